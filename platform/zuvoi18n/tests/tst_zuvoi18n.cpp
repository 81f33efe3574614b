/*
 * Checks placeholder substitution, plural choice, markup and late translation of the i18n
 * functions. Most tests run without a translator, so the source text itself is what comes back;
 * two install one through ZuvoI18n::setTranslator to see what it receives and when it is asked.
 * That translator is shared by all tests, which is why it is reset after each of them.
 */
#include "testsupport/testenvironment.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoi18n/zuvolocalizedstring.h"

#include <QTest>

class ZuvoI18nTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function and data row. One translator captures local
    // variables by reference, so it must not stay installed once its test has returned.
    void cleanup() { ZuvoI18n::setTranslator({}); }

    void substitute_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "no args" << QStringList() << "no args";
        QTest::newRow("ordered") << "%1 of %2" << QStringList { "a", "b" } << "a of b";
        QTest::newRow("reordered") << "%2 before %1" << QStringList { "a", "b" } << "b before a";
        // Inserted text is not scanned again; a second pass would turn the inserted %2 into x and
        // give x and x.
        QTest::newRow("one pass") << "%1 and %2" << QStringList { "%2", "x" } << "%2 and x";
        QTest::newRow("missing arg kept") << "%1 %3" << QStringList { "a" } << "a %3";
        // Reading just one digit would take %10 as %1 followed by 0 and give 10|1.
        QTest::newRow("two digits")
            << "%10|%1" << QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten" }
            << "ten|1";
        QTest::newRow("percent literal") << "100% sure %1" << QStringList { "x" } << "100% sure x";
        QTest::newRow("zero is not a placeholder") << "%0 %1" << QStringList { "x" } << "%0 x";
    }
    void substitute()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(ZuvoI18n::substitute(text, args), expected);
    }

    void plural_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // Zero takes the plural form.
        QTest::newRow("zero") << 0 << "Processed 0 Messages of 7";
        QTest::newRow("one") << 1 << "Processed 1 Message of 7";
        QTest::newRow("many") << 5 << "Processed 5 Messages of 7";
    }
    void plural()
    {
        QFETCH(int, n);
        QFETCH(QString, expected);
        // The count is %1 and 7 is %2. The singular text leaves %1 out, yet %2 still has to become
        // 7, so the numbering must not shift.
        QCOMPARE(
            zuvoi18ndp("test", "Processed 1 Message of %2", "Processed %1 Messages of %2", n, 7),
            expected);
    }

    void markupEscapesArguments()
    {
        const QString s
            = zuvoxi18nd("test", "Do you really want to execute <filename>%1</filename>?<nl/>Sure",
                QStringLiteral("<b>x&y</b>"));
        // Only the argument is escaped; the tags of the message are converted, filename to curly
        // quotes and nl to a line break.
        QCOMPARE(s,
            QStringLiteral(
                "Do you really want to execute \u2018&lt;b&gt;x&amp;y&lt;/b&gt;\u2019?<br/>Sure"));
        QCOMPARE(zuvoxi18nd("test", "<placeholder>Undefined</placeholder>"),
            QStringLiteral("&lt;Undefined&gt;"));
    }

    void translatorSeesDomainAndContext()
    {
        QByteArray seenDomain, seenContext;
        ZuvoI18n::setTranslator([&](const char *domain, const char *context, const char *text) {
            seenDomain = domain;
            seenContext = context;
            return QStringLiteral("\u00AB%1\u00BB").arg(QString::fromUtf8(text));
        });
        // The argument is itself the text %1 and has to arrive unchanged inside the translated
        // message.
        QCOMPARE(zuvoi18ndc("libtest6", "@title:window", "Hello %1", QStringLiteral("%1")),
            QStringLiteral("\u00ABHello %1\u00BB"));
        QCOMPARE(seenDomain, QByteArray("libtest6"));
        QCOMPARE(seenContext, QByteArray("@title:window"));
    }

    void localizedStringTranslatesLate()
    {
        const ZuvoLocalizedString s
            = zuvoki18ndc("libtest6", "@label", "Width: %1").subs(QStringLiteral("12"));
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.toString(), QStringLiteral("Width: 12"));
        ZuvoI18n::setTranslator([](const char *, const char *, const char *text) {
            return QStringLiteral("T:") + QString::fromUtf8(text);
        });
        // The same object gives a new result once a translator is set, so toString has to look up
        // the translation on each call instead of keeping the first one.
        QCOMPARE(s.toString(), QStringLiteral("T:Width: 12"));
        QVERIFY(ZuvoLocalizedString().isEmpty());
        QCOMPARE(ZuvoLocalizedString().toString(), QString());
    }

    void localizedPlural()
    {
        const ZuvoLocalizedString s = zuvoki18ndp("libtest6", "%1 pixel", "%1 pixels");
        // Both calls start from the same constant object: the 1 given first must not stick, or the
        // second result would not be 3 pixels.
        QCOMPARE(s.subs(1).toString(), QStringLiteral("1 pixel"));
        QCOMPARE(s.subs(3).toString(), QStringLiteral("3 pixels"));
    }
};

ZUVO_TEST_CORE_MAIN(ZuvoI18nTest)
#include "tst_zuvoi18n.moc"
