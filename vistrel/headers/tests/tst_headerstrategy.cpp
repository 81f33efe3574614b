// Header strategies decide which headers a style shows; the style base carries the per-render
// settings from one page to the next.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/headerstyle.h"

#include <QTest>

using namespace Vistrel;

namespace
{
// A strategy whose two lists and default policy come from the test row, so that the rules of
// showHeader() can be tried one by one. fromTable() merely gives the tests a way to the base's
// stringList().
class ListStrategy : public HeaderStrategy
{
public:
    ListStrategy(QStringList display, QStringList hide, DefaultPolicy policy)
        : mDisplay(std::move(display))
        , mHide(std::move(hide))
        , mPolicy(policy)
    { }
    const char *name() const override { return "list"; }
    QStringList headersToDisplay() const override { return mDisplay; }
    QStringList headersToHide() const override { return mHide; }
    DefaultPolicy defaultPolicy() const override { return mPolicy; }

    static QStringList fromTable(const char *table[], int n) { return stringList(table, n); }

private:
    QStringList mDisplay;
    QStringList mHide;
    DefaultPolicy mPolicy;
};

class NullStyle : public HeaderStyle
{
public:
    const char *name() const override { return "null"; }
    QString format(ZuvoMime::Message *) const override { return QString(); }
};
}

class HeaderStrategyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The three spellings of Subject show that case does not matter, and organisation is known in
    // both its British and American forms. Names that are not listed, the empty one included, fall
    // through to the Hide policy.
    void richStrategy_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Subject") << "Subject" << true;
        QTest::newRow("SUBJECT") << "SUBJECT" << true;
        QTest::newRow("subject") << "subject" << true;
        QTest::newRow("organization") << "Organization" << true;
        QTest::newRow("organisation") << "organisation" << true;
        QTest::newRow("x-bugzilla-url") << "X-Bugzilla-URL" << true;
        QTest::newRow("disposition") << "Disposition-Notification-To" << true;
        QTest::newRow("Message-Id") << "Message-Id" << false;
        QTest::newRow("Received") << "Received" << false;
        QTest::newRow("empty") << "" << false;
    }
    void richStrategy()
    {
        QFETCH(QString, header);
        const RichHeaderStrategy rich;
        QCOMPARE(rich.name(), "rich");
        QCOMPARE(rich.defaultPolicy(), HeaderStrategy::Hide);
        // Tied to the built-in list: adding or removing a header there has to change this number
        // too.
        QCOMPARE(rich.headersToDisplay().size(), 13);
        QVERIFY(rich.headersToHide().isEmpty());
        QTEST(rich.showHeader(header), "shown");
    }

    void listRules_data()
    {
        QTest::addColumn<QStringList>("display");
        QTest::addColumn<QStringList>("hide");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("shown");
        // The enum values travel as plain int, a type QtTest can store in a column as it is;
        // listRules() casts them back.
        const int display = HeaderStrategy::Display;
        const int hide = HeaderStrategy::Hide;
        QTest::newRow("empty lists, display all")
            << QStringList() << QStringList() << display << "X-Anything" << true;
        QTest::newRow("empty lists, hide all")
            << QStringList() << QStringList() << hide << "Subject" << false;
        // "Date" is lowered to "date" and found in the display list, which is asked first; neither
        // the hide entry nor the Hide policy gets a say.
        QTest::newRow("in both lists: display wins")
            << QStringList { "date" } << QStringList { "date" } << hide << "Date" << true;
        // "RECEIVED" becomes "received", is absent from the display list and present in the hide
        // list, so the Display policy is never reached.
        QTest::newRow("hidden over display policy")
            << QStringList() << QStringList { "received" } << display << "RECEIVED" << false;
        // Only the header name is lowered, not the list: "date" is compared with "Date" and
        // differs. Strategies must therefore write their entries in lower case.
        QTest::newRow("upper-case entry never matches")
            << QStringList { "Date" } << QStringList() << hide << "Date" << false;
    }
    void listRules()
    {
        QFETCH(QStringList, display);
        QFETCH(QStringList, hide);
        QFETCH(int, policy);
        QFETCH(QString, header);
        const ListStrategy strategy(display, hide, HeaderStrategy::DefaultPolicy(policy));
        QTEST(strategy.showHeader(header), "shown");
    }

    void stringListKeepsNullEntries()
    {
        // The byte e9 is é in Latin-1 and would be invalid as UTF-8 here, so the last entry also
        // pins down how tables are decoded. The escape ends by itself before the t, which is no
        // hex digit.
        const char *table[] = { "a", nullptr, "\xe9t\xe9" };
        // The count alone ends the table, as a null pointer is an ordinary entry: it becomes an
        // empty string and keeps its place, so later indexes do not shift.
        const QStringList list = ListStrategy::fromTable(table, 3);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(1), QString());
        QCOMPARE(list.at(2), QStringLiteral("été"));
    }

    void styleDefaultsAndPersistence()
    {
        NullStyle style;
        QVERIFY(style.isTopLevel());
        QVERIFY(style.showEmoticons());
        QVERIFY(!style.isPrinting());
        QVERIFY(!style.allowAsync());
        QVERIFY(!style.readOnlyMessage());
        QVERIFY(!style.headerStrategy());
        QVERIFY(!style.nodeHelper());
        QVERIFY(!style.sourceObject());
        QVERIFY(style.vCardName().isEmpty());
        QVERIFY(style.attachmentHtml().isEmpty());
        QCOMPARE(style.theme(), TessalyTheme::Theme());
        QCOMPARE(style.messageStatus().toQInt32(), Olvenda::MessageStatus().toQInt32());

        const RichHeaderStrategy rich;
        // The style stores the address it is given, as the comparison further down shows, so a
        // strategy has to live for as long as the style may use it.
        style.setHeaderStrategy(&rich);
        style.setReadOnlyMessage(true);
        style.setVCardName(QStringLiteral("attachment:2?place=body"));
        style.setTopLevel(false);
        // Later pages keep what the last setter said.
        QCOMPARE(style.format(nullptr), QString());
        QVERIFY(style.readOnlyMessage());
        QCOMPARE(style.headerStrategy(), &rich);
        QCOMPARE(style.vCardName(), QStringLiteral("attachment:2?place=body"));
        QVERIFY(!style.isTopLevel());
        style.setReadOnlyMessage(false);
        QVERIFY(!style.readOnlyMessage());
    }
};

ZUVO_TEST_GUI_MAIN(HeaderStrategyTest)
#include "tst_headerstrategy.moc"
