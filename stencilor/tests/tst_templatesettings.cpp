// The stored template sets, the global settings with their built-in defaults, and the small
// helpers the commands rely on.
#include "stencilor/ctemplates.h"
#include "stencilor/defaulttemplates.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/stencilorutil.h"
#include "stencilor/templates.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace Stencilor;

// Checks the settings at two levels: the accessors, and the bytes of the files, where group and
// key names matter. A typical test writes through setters and save(), looks at the file, then
// calls dropAll() so that the next object reads from disk and not from a shared copy. The
// remaining tests call the DefaultTemplates and Util helpers directly and need no files. There is
// a cleanup but no init, so each test leaves an empty state for the next.
class TemplateSettingsTest : public QObject
{
    Q_OBJECT
private:
    static QString configPath(const QString &name)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1Char('/') + name;
    }
    // A file that cannot be opened gives an empty array. A check that something is absent would
    // then pass too, so pair it with a check for content that must be there.
    static QByteArray readFile(const QString &name)
    {
        QFile f(configPath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Runs after each test function and data row, also after a failed one. The shared
    // configurations are dropped last, so that the next test does not get the cached content of
    // files that are already removed.
    void cleanup()
    {
        ZuvoTest::resetSingletons();
        for (const char *name :
            { "templatesconfigurationrc", "customtemplatesrc", "stencilorrc" }) {
            QFile::remove(configPath(QString::fromLatin1(name)));
        }
        ZuvoSharedConfig::dropAll();
    }

    // Without a stencilorrc the global accessors return the built-in values. A Templates group
    // behaves differently: its unset reply is empty, as templateSetRoundTrip shows.
    void freshInstallGivesBuiltIns()
    {
        QCOMPARE(StencilorSettings::self()->templateReply(), DefaultTemplates::defaultReply());
        QCOMPARE(StencilorSettings::self()->templateForward(), DefaultTemplates::defaultForward());
        QCOMPARE(
            StencilorSettings::self()->templateNewMessage(), DefaultTemplates::defaultNewMessage());
        QCOMPARE(
            StencilorSettings::self()->templateReplyAll(), DefaultTemplates::defaultReplyAll());
        QCOMPARE(StencilorSettings::self()->quoteString(), QStringLiteral("> "));
        QVERIFY(StencilorSettings::self()->stripSignature());
        QVERIFY(StencilorSettings::self()->smartQuote());
        QVERIFY(!StencilorSettings::self()->replyUsingVisualFormat());
        QVERIFY(StencilorSettings::self()->customTemplates().isEmpty());
    }

    // Pins the spelling of the keys in the file. A key spelled differently would leave values that
    // users have already stored unread.
    void globalKeysAsStored()
    {
        // Both switches get the opposite of their defaults, so finding them in the file shows that
        // save() wrote the new values.
        StencilorSettings::self()->setSmartQuote(false);
        StencilorSettings::self()->setReplyUsingVisualFormat(true);
        StencilorSettings::self()->setCustomTemplates({ QStringLiteral("a"), QStringLiteral("b") });
        StencilorSettings::self()->save();
        const QByteArray file = readFile(QStringLiteral("stencilorrc"));
        QVERIFY2(file.contains("[Stencilor]"), file.constData());
        QVERIFY2(file.contains("smart-quote=false"), file.constData());
        QVERIFY2(file.contains("replyUsingVisualFormat=true"), file.constData());
        // The capitalised forms must not appear beside the real keys, or one setting would be
        // stored under two names.
        QVERIFY(!file.contains("SmartQuote="));
        QVERIFY(!file.contains("ReplyUsingVisualFormat="));
    }

    void templateSetRoundTrip()
    {
        // Reading a group that does not exist is allowed: the flag is off and the reply is empty.
        QVERIFY(!Templates(QStringLiteral("42")).useCustomTemplates());
        QVERIFY(Templates(QStringLiteral("42")).templateReply().isEmpty());
        {
            Templates t(QStringLiteral("42"));
            t.setUseCustomTemplates(true);
            t.setTemplateReply(QStringLiteral("%QUOTE"));
            t.setQuoteString(QStringLiteral("| "));
            t.save();
        }
        const QByteArray file = readFile(QStringLiteral("templatesconfigurationrc"));
        // The group name is built from "Templates #" and the id given to the constructor. Folder
        // ids and identity ids share this file and are kept apart by that name alone.
        QVERIFY2(file.contains("[Templates #42]"), file.constData());
        // Without this the object below could be served from the configuration still held in
        // memory, and the test would not show that the file can be read back.
        ZuvoSharedConfig::dropAll();
        Templates back(QStringLiteral("42"));
        QVERIFY(back.useCustomTemplates());
        QCOMPARE(back.templateReply(), QStringLiteral("%QUOTE"));
        QCOMPARE(back.quoteString(), QStringLiteral("| "));
        // Switching on the flag for "42" must not reach another id in the same file.
        QVERIFY(!Templates(QStringLiteral("IDENTITY_7")).useCustomTemplates());
    }

    void customTemplateRoundTrip()
    {
        {
            CTemplates c(QStringLiteral("Thanks"));
            c.setContent(QStringLiteral("Thanks, %OFROMFNAME"));
            c.setType(2);
            c.setTo(QStringLiteral("bob@example.org"));
            c.setCC(QStringLiteral("carol@example.org"));
            c.save();
        }
        // Custom templates have a file and a group prefix of their own, with the template's name
        // as the id.
        QVERIFY(readFile(QStringLiteral("customtemplatesrc")).contains("[CTemplates #Thanks]"));
        ZuvoSharedConfig::dropAll();
        CTemplates back(QStringLiteral("Thanks"));
        QCOMPARE(back.content(), QStringLiteral("Thanks, %OFROMFNAME"));
        QCOMPARE(back.type(), 2);
        QCOMPARE(back.to(), QStringLiteral("bob@example.org"));
        QCOMPARE(back.cC(), QStringLiteral("carol@example.org"));
    }

    // An entry locked in the system-wide file wins over later changes. The setter reports nothing;
    // the getter just goes on returning the locked value.
    void lockedEntryKeepsValue()
    {
        QFile shipped(ZuvoTest::systemConfigDir() + QStringLiteral("/templatesconfigurationrc"));
        QVERIFY(shipped.open(QIODevice::WriteOnly));
        // The "[$i]" after the key is what locks this entry.
        shipped.write("[Templates #9]\nTemplateReply[$i]=locked\n");
        // Closing flushes the buffered text, so it is on disk before the configuration is read.
        shipped.close();
        // Drops what may already be loaded, so that the file just written takes part in the next
        // read.
        ZuvoSharedConfig::dropAll();
        Templates t(QStringLiteral("9"));
        QCOMPARE(t.templateReply(), QStringLiteral("locked"));
        t.setTemplateReply(QStringLiteral("changed"));
        QCOMPARE(t.templateReply(), QStringLiteral("locked"));
        // cleanup() removes files from the user's configuration folder only, so this one has to be
        // removed here.
        QFile::remove(shipped.fileName());
    }

    void deleteTemplate()
    {
        {
            // Two groups are stored, so the test can tell removing one group from emptying the
            // file.
            Templates t(QStringLiteral("5"));
            t.setUseCustomTemplates(true);
            t.save();
            Templates u(QStringLiteral("6"));
            u.setUseCustomTemplates(true);
            u.save();
        }
        const QString path = configPath(QStringLiteral("templatesconfigurationrc"));
        // The argument is the bare id, not the group name: "5" removes "[Templates #5]".
        Util::deleteTemplate(QStringLiteral("5"));
        QByteArray file = readFile(QStringLiteral("templatesconfigurationrc"));
        QVERIFY2(!file.contains("[Templates #5]"), file.constData());
        QVERIFY(file.contains("[Templates #6]"));

        // A missing group does not write the file: its time stays where it was set back to.
        const QDateTime before = QFileInfo(path).lastModified().addSecs(-3600);
        {
            // setFileTime() needs an open file. ReadWrite keeps the content, where WriteOnly alone
            // would truncate it, and the end of the block closes the file before the next
            // deletion.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before, QFileDevice::FileModificationTime));
        }
        Util::deleteTemplate(QStringLiteral("77"));
        QCOMPARE(QFileInfo(path).lastModified(), before);
        // The file still equals the bytes read after the first deletion, so the call changed
        // neither the time nor the content.
        QCOMPARE(readFile(QStringLiteral("templatesconfigurationrc")), file);
    }

    void builtInTexts()
    {
        QCOMPARE(DefaultTemplates::defaultReply(),
            QStringLiteral("%REM=\"Default reply template\"%-\nOn %ODATE %OTIMELONG you "
                           "wrote:\n%QUOTE\n%CURSOR"));
        QCOMPARE(DefaultTemplates::defaultReplyAll(),
            QStringLiteral("%REM=\"Default reply all template\"%-\nOn %ODATE %OTIMELONG %OFROMNAME "
                           "wrote:\n%QUOTE\n%CURSOR"));
        QCOMPARE(DefaultTemplates::defaultNewMessage(),
            QStringLiteral("%REM=\"Default new message template\"%-\n%BLANK"));
        const QString forward = DefaultTemplates::defaultForward();
        QVERIFY(forward.startsWith(QStringLiteral("%REM=\"Default forward template\"%-\n\n")));
        // Splitting keeps empty lines, so the indexes are real line numbers from 0: the %REM line,
        // an empty line, then the banner at 2.
        const QStringList lines = forward.split(QLatin1Char('\n'));
        QCOMPARE(lines.at(2), QStringLiteral("----------  Forwarded Message  ----------"));
        // 10 dashes, 2 spaces, the 17 characters of "Forwarded Message", 2 spaces and 10 dashes
        // make 41, the width of the closing line of dashes.
        QCOMPARE(lines.at(2).size(), 41);
        QCOMPARE(lines.at(4), QStringLiteral("Subject: %OFULLSUBJECT"));
        QCOMPARE(lines.at(5), QStringLiteral("Date: %ODATE, %OTIMELONG"));
        QCOMPARE(lines.at(6), QStringLiteral("From: %OFROMADDR"));
        QCOMPARE(lines.at(7), QStringLiteral("%OADDRESSEESADDR"));
        QCOMPARE(lines.at(9), QStringLiteral("%TEXT"));
        // If the text ended in a line feed, the last element would be empty, so this also rules
        // out a trailing one.
        QCOMPARE(lines.last(), QString(41, QLatin1Char('-')));
    }

    // The sizes are fixed numbers: adding or removing a keyword means changing them here. The
    // first and last entries also pin the order.
    void keywordLists()
    {
        const QStringList plain = Util::commandKeywords();
        QCOMPARE(plain.size(), 63);
        QCOMPARE(plain.first(), QStringLiteral("%QUOTE"));
        QCOMPARE(plain.last(), QStringLiteral("%SIGNATURE"));
        // The C++ literal holds one backslash, so this keyword is stored with its parenthesis
        // escaped. The editor offers it for completion without the backslash.
        QVERIFY(plain.contains(QStringLiteral("%HEADER\\( ")));
        const QStringList withArgs = Util::commandKeywordsWithArguments();
        QCOMPARE(withArgs.size(), 12);
        QCOMPARE(withArgs.first(), QStringLiteral("%REM=\"\"%-"));
        QCOMPARE(withArgs.last(), QStringLiteral("%LANGUAGE=\"\""));
    }

    void names_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("two words") << "Alice Liddell <alice@example.org>"
                                   << "Alice"
                                   << "Liddell";
        // A comma reverses the order: the part after it is the first name.
        QTest::newRow("last, first") << "\"Liddell, Alice\" <alice@example.org>"
                                     << "Alice"
                                     << "Liddell";
        // A single word serves as both names. A bare address, in the next row, gives its local
        // part as first name and an empty last name.
        QTest::newRow("one word") << "Alice <alice@example.org>"
                                  << "Alice"
                                  << "Alice";
        QTest::newRow("bare address") << "alice@example.org"
                                      << "alice"
                                      << "";
        // Just the outer words count, so "Ann" appears in neither result.
        QTest::newRow("three words") << "Mary Ann Smith <m@example.org>"
                                     << "Mary"
                                     << "Smith";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // Text without any address is still read as a name, in both the plain and the comma form.
        QTest::newRow("display name only") << "Alice Liddell"
                                           << "Alice"
                                           << "Liddell";
        QTest::newRow("display name only, comma form") << "Liddell, Alice"
                                                       << "Alice"
                                                       << "Liddell";
    }
    void names()
    {
        QFETCH(QString, address);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(Util::getFirstNameFromEmail(address), first);
        QCOMPARE(Util::getLastNameFromEmail(address), last);
    }

    // In these rows the text is cut at the last line feed before the first visible character, and
    // that line feed stays. "\n\n  word" loses one line feed and keeps its indentation, while
    // "\nword" is unchanged. Without a line feed before the first word nothing is removed.
    void leadingBlankLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two line feeds and spaces") << "\n\n  word\nmore"
                                                   << "\n  word\nmore";
        QTest::newRow("first line has text") << "  word\n\nmore"
                                             << "  word\n\nmore";
        QTest::newRow("white space only") << " \n \n  "
                                          << "\n  ";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("starts with line feed") << "\nword"
                                               << "\nword";
    }
    void leadingBlankLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Util::removeLeadingBlankLines(text), expected);
    }
};

// No widget is created here, so the core variant is used, unlike in the two widget tests.
ZUVO_TEST_CORE_MAIN(TemplateSettingsTest)
#include "tst_templatesettings.moc"
