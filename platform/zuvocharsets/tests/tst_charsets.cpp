// The list of character encodings and their descriptions.
#include "testsupport/testenvironment.h"

#include "zuvocharsets/zuvocharsets.h"

#include <QStringDecoder>
#include <QTest>

// Checks the one ZuvoCharsets instance: the names it lists, the description built for a name, and
// the way back from description to name. The table-driven slots compare exact English strings,
// while roundTrip ties both directions together over the whole list, whose length depends on what
// Qt can convert on the running system.
class CharsetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void available()
    {
        const QStringList names = ZuvoCharsets::charsets()->availableEncodingNames();
        // The list is filtered at run time, so this fixed subset fails the test where Qt lacks a
        // converter for one of them.
        for (const char *needed : { "UTF-8", "US-ASCII", "ISO-8859-1", "ISO-8859-2", "ISO-8859-15",
                 "windows-1252", "KOI8-R", "Shift_JIS", "GB18030", "Big5", "EUC-JP" }) {
            QVERIFY2(names.contains(QString::fromLatin1(needed)), needed);
        }
        for (const QString &n : names) {
            QVERIFY2(QStringDecoder(n.toLatin1().constData()).isValid(), qPrintable(n));
        }
        // A second call must give the same names in the same order, because callers match names
        // and descriptions by position.
        QCOMPARE(ZuvoCharsets::charsets()->availableEncodingNames(), names);
        QCOMPARE(ZuvoCharsets::charsets()->descriptiveEncodingNames().size(), names.size());
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("latin-1") << QStringLiteral("ISO-8859-1")
                                 << QStringLiteral("Western European ( ISO 8859-1 )");
        // The look-up ignores case, and the description shows the listed spelling instead of the
        // caller's.
        QTest::newRow("case") << QStringLiteral("iso-8859-2")
                              << QStringLiteral("Central European ( ISO 8859-2 )");
        QTest::newRow("koi8-r") << QStringLiteral("KOI8-R")
                                << QStringLiteral("Cyrillic ( KOI8-R )");
        QTest::newRow("utf-8") << QStringLiteral("UTF-8") << QStringLiteral("Unicode ( UTF-8 )");
        QTest::newRow("unknown") << QStringLiteral("x-foo") << QStringLiteral("Other ( x-foo )");
    }
    void descriptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QCOMPARE(ZuvoCharsets::charsets()->descriptionForEncoding(name), description);
    }

    void encodingForName_data()
    {
        QTest::addColumn<QString>("descriptive");
        QTest::addColumn<QString>("name");
        QTest::newRow("iso") << QStringLiteral("Western European ( ISO 8859-15 )")
                             << QStringLiteral("ISO-8859-15");
        QTest::newRow("plain") << QStringLiteral("Japanese ( Shift_JIS )")
                               << QStringLiteral("Shift_JIS");
        QTest::newRow("unknown inside")
            << QStringLiteral("Other ( x-foo )") << QStringLiteral("x-foo");
        // Without parentheses the text comes back unchanged, so a menu entry such as "Auto" passes
        // through.
        QTest::newRow("no encoding") << QStringLiteral("Auto") << QStringLiteral("Auto");
        QTest::newRow("bare name") << QStringLiteral("utf-8") << QStringLiteral("utf-8");
    }
    void encodingForName()
    {
        QFETCH(QString, descriptive);
        QFETCH(QString, name);
        QCOMPARE(ZuvoCharsets::charsets()->encodingForName(descriptive), name);
    }

    void roundTrip()
    {
        // For "ISO-8859-1" the description reads "ISO 8859-1", so the way back has to restore the
        // first dash.
        for (const QString &n : ZuvoCharsets::charsets()->availableEncodingNames()) {
            const QString desc = ZuvoCharsets::charsets()->descriptionForEncoding(n);
            QCOMPARE(ZuvoCharsets::charsets()->encodingForName(desc), n);
        }
    }
};

ZUVO_TEST_CORE_MAIN(CharsetsTest)
#include "tst_charsets.moc"
