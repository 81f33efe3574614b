// The plain header style: which lines it writes under a strategy and in what order, the list of
// every header, directions, and escaping of every value a sender controls.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/plainheaderstyle.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace Vistrel;

namespace
{
// A file that can't be opened gives a parsed but empty message without any warning, so a missing
// fixture only shows in the checks of the calling test.
std::unique_ptr<ZuvoMime::Message> load(const QString &path)
{
    QFile file(path);
    auto m = std::make_unique<ZuvoMime::Message>();
    if (file.open(QIODevice::ReadOnly)) {
        m->setContent(file.readAll());
    }
    m->parse();
    return m;
}

std::unique_ptr<ZuvoMime::Message> fromText(const QByteArray &text)
{
    auto m = std::make_unique<ZuvoMime::Message>();
    m->setContent(text);
    m->parse();
    return m;
}

// Names no headers at all and relies on the Display policy alone. This is what makes the style
// list every header instead of writing its fixed lines.
class AllHeaders : public HeaderStrategy
{
public:
    const char *name() const override { return "all"; }
    DefaultPolicy defaultPolicy() const override { return Display; }
};

// The counterpart of AllHeaders: whatever is not in the list is hidden, so a test can switch on
// single lines.
class Listed : public HeaderStrategy
{
public:
    explicit Listed(QStringList list)
        : mList(std::move(list))
    { }
    const char *name() const override { return "listed"; }
    QStringList headersToDisplay() const override { return mList; }
    DefaultPolicy defaultPolicy() const override { return Hide; }

private:
    QStringList mList;
};
}

class PlainHeaderStyleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nullMessage()
    {
        PlainHeaderStyle style;
        const RichHeaderStrategy rich;
        // The strategy is set before the call so that the empty result can only come from the null
        // message.
        style.setHeaderStrategy(&rich);
        QCOMPARE(style.format(nullptr), QString());
        QCOMPARE(style.name(), "plain");
    }

    void richLinesInOrder()
    {
        auto m = load(ZUVO_TEST_DATA("plain.eml"));
        PlainHeaderStyle style;
        const RichHeaderStrategy rich;
        style.setHeaderStrategy(&rich);
        const QString html = style.format(m.get());
        QVERIFY(html.startsWith(QLatin1String("<div class=\"header\" dir=\"ltr\">")));
        QVERIFY(html.endsWith(QLatin1String("</div>\n")));
        const qsizetype subject
            = html.indexOf(QLatin1String("<b style=\"font-size:130%\">Engines</b>"));
        const qsizetype date = html.indexOf(QLatin1String("Date: "));
        const qsizetype from = html.indexOf(QLatin1String("From: "));
        const qsizetype organization
            = html.indexOf(QLatin1String("&nbsp;&nbsp;(Analytical Society)<br/>"));
        const qsizetype to = html.indexOf(QLatin1String("To: "));
        // indexOf() gives -1 for text that is not found. With the subject above 0 and each later
        // position greater than the one before, the chain below also proves that all five pieces
        // exist.
        QVERIFY(subject > 0);
        QVERIFY(subject < date && date < from && from < organization && organization < to);
        QVERIFY(html.contains(QLatin1String("ada@example.org")));
        // Headers outside the style's eight are never written.
        QVERIFY(!html.contains(QLatin1String("X-Custom")));
        QVERIFY(!html.contains(QLatin1String("CC: ")));
        // No vCard name has been set on this style, so the From line must come without the link.
        QVERIFY(!html.contains(QLatin1String("[vCard]")));
    }

    void missingHeaders()
    {
        // Date and To are missing altogether, while Cc is there but empty. The first two lines are
        // still written, with "Unknown" and with nothing, whereas an empty CC line is left out.
        auto m = fromText("Subject: s\nCc: \n\nbody\n");
        PlainHeaderStyle style;
        const RichHeaderStrategy rich;
        style.setHeaderStrategy(&rich);
        const QString html = style.format(m.get());
        QVERIFY(html.contains(QLatin1String("Date: Unknown<br/>")));
        QVERIFY(html.contains(QLatin1String("To: <br/>")));
        QVERIFY(!html.contains(QLatin1String("CC: ")));
    }

    void vCardLinkOnFromLine()
    {
        auto m = load(ZUVO_TEST_DATA("plain.eml"));
        PlainHeaderStyle style;
        // With only "from" shown, neither the subject nor the organisation may appear, although
        // the fixture has both.
        const Listed fromOnly({ QStringLiteral("from") });
        style.setHeaderStrategy(&fromOnly);
        style.setVCardName(QStringLiteral("attachment:2?place=body"));
        const QString html = style.format(m.get());
        // The name given to setVCardName() is used as the link target, and the link comes before
        // the line break, on the From line itself.
        QVERIFY(html.contains(
            QLatin1String("&nbsp;&nbsp;<a href=\"attachment:2?place=body\">[vCard]</a><br/>")));
        QVERIFY(!html.contains(QLatin1String("Engines")));
        // Organisation only when the strategy shows it as well.
        QVERIFY(!html.contains(QLatin1String("Analytical")));
    }

    void everyHeaderListing()
    {
        auto m = load(ZUVO_TEST_DATA("plain.eml"));
        PlainHeaderStyle style;
        const AllHeaders all;
        style.setHeaderStrategy(&all);
        const QString html = style.format(m.get());
        // In this mode the output starts directly with the first header of the message. There is
        // no subject line in large type above it.
        QVERIFY(html.startsWith(QLatin1String("<div class=\"header\" dir=\"ltr\">From: ")));
        // The ending differs from the fixed layout: each entry closes with "<br />" and a line
        // break, and no line break follows the final "</div>".
        QVERIFY(html.endsWith(QLatin1String("<br />\n</div>")));
        QVERIFY(html.indexOf(QLatin1String("From: ")) < html.indexOf(QLatin1String("X-Custom: ")));
        QVERIFY(!html.contains(QLatin1String("font-size:130%")));
        // Every listed header ends with one such break, so 7 is the number of headers listed from
        // the fixture. Adding a header to plain.eml means changing it.
        QCOMPARE(html.count(QLatin1String("<br />\n")), 7);
    }

    // Two directions are independent of each other: the outer block follows the layout direction
    // of the application, the subject's own block follows its text.
    void directions()
    {
        auto m = fromText("Subject: =?UTF-8?B?16nXnNeV150=?=\n\nbody\n");
        PlainHeaderStyle style;
        const RichHeaderStrategy rich;
        style.setHeaderStrategy(&rich);
        QString html = style.format(m.get());
        QVERIFY(html.startsWith(QLatin1String("<div class=\"header\" dir=\"ltr\">")));
        QVERIFY(html.contains(QLatin1String("<div dir=\"rtl\"><b")));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        html = style.format(m.get());
        // The layout direction is global to the application. It is restored before the check
        // because a failing QVERIFY leaves the function at once, and later tests would then run
        // right-to-left.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(html.startsWith(QLatin1String("<div class=\"header\" dir=\"rtl\">")));
    }

    // The fixed layout and the full listing produce their HTML differently, so the same hostile
    // message is put through both.
    void markupIsEscaped_data()
    {
        QTest::addColumn<bool>("allHeaders");
        QTest::newRow("rich") << false;
        QTest::newRow("every header") << true;
    }
    void markupIsEscaped()
    {
        QFETCH(bool, allHeaders);
        auto m = load(ZUVO_TEST_DATA("markup-headers.eml"));
        PlainHeaderStyle style;
        const RichHeaderStrategy rich;
        const AllHeaders all;
        // The cast is needed because pointers to two sibling classes have no common type in a
        // conditional expression.
        style.setHeaderStrategy(allHeaders ? static_cast<const HeaderStrategy *>(&all) : &rich);
        const QString html = style.format(m.get());
        // Addresses become mailto links and web addresses links: those are ours, made from
        // escaped text. What the sender wrote as markup must show as text.
        for (const char *tag :
            { "<b>", "<i>", "<script", "<u>", "<img", "\">ACME</a>", "<marquee", "<blink" }) {
            // A bare "<a" can't be on the list, since the style writes links of its own. The entry
            // with ACME catches a link taken over from the sender.
            QVERIFY2(!html.contains(QLatin1String(tag)), qPrintable(html));
        }
        // Leaving the values out would also satisfy the loop above. This makes sure that the
        // markup is still shown, as text.
        QVERIFY2(html.contains(QLatin1String("&lt;")), qPrintable(html));
        // Escaped once, not twice.
        QVERIFY(!html.contains(QLatin1String("&amp;lt;")));
    }
};

ZUVO_TEST_GUI_MAIN(PlainHeaderStyleTest)
#include "tst_plainheaderstyle.moc"
