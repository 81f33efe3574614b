// Shell splitting and quoting, macro expansion into command lines, processes, byte sizes,
// logical string length, random strings, user records, application data and HTML escaping.
#include "testsupport/testenvironment.h"

#include "zuvocoreaddons/zuvoaboutdata.h"
#include "zuvocoreaddons/zuvoformat.h"
#include "zuvocoreaddons/zuvomacroexpander.h"
#include "zuvocoreaddons/zuvoprocess.h"
#include "zuvocoreaddons/zuvorandom.h"
#include "zuvocoreaddons/zuvoshell.h"
#include "zuvocoreaddons/zuvostringhandler.h"
#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvocoreaddons/zuvotexttohtml.h"
#include "zuvocoreaddons/zuvouser.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <unistd.h>

// Each slot ending in _data() fills a table, and the slot of the same name without that ending
// runs once for each row, fetching the columns by name.
class TestZuvoUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows that expect an error also expect an empty list: words read before the error, such as
    // the "a" in "a 'b", are not returned.
    void splitArgs_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("error");
        // Runs of blanks and tabs separate words, and those at either end add no empty ones.
        QTest::newRow("words") << QStringLiteral("  a  b\tc ") << 0
                               << QStringList { QStringLiteral("a"), QStringLiteral("b"),
                                      QStringLiteral("c") }
                               << 0;
        // Pieces that touch form one word. In 'it'\''s' the quote closes, an escaped quote follows
        // and a new quoted part opens, which gives it's.
        QTest::newRow("single quotes")
            << QStringLiteral("'a b' 'it'\\''s' x'y'z") << 0
            << QStringList { QStringLiteral("a b"), QStringLiteral("it's"), QStringLiteral("xyz") }
            << 0;
        // Within double quotes a backslash is dropped before a quote or a dollar sign but kept
        // before the q. The pair of quotes at the end is an empty argument, not nothing.
        QTest::newRow("double quotes")
            << QStringLiteral("\"a \\\"b\\\" \\$x \\q\" \"\"") << 0
            << QStringList { QStringLiteral("a \"b\" $x \\q"), QString() } << 0;
        // Outside quotes a backslash makes the next character literal, so the escaped blank does
        // not split "a b".
        QTest::newRow("backslash")
            << QStringLiteral("a\\ b c\\\\") << 0
            << QStringList { QStringLiteral("a b"), QStringLiteral("c\\") } << 0;
        QTest::newRow("unterminated single")
            << QStringLiteral("a 'b") << 0 << QStringList() << int(ZuvoShell::BadQuoting);
        QTest::newRow("unterminated double")
            << QStringLiteral("\"b") << 0 << QStringList() << int(ZuvoShell::BadQuoting);
        QTest::newRow("trailing backslash")
            << QStringLiteral("b\\") << 0 << QStringList() << int(ZuvoShell::BadQuoting);
        // Without AbortOnMeta a pipe is an ordinary character and stays in the word.
        QTest::newRow("meta allowed")
            << QStringLiteral("a|b") << 0 << QStringList { QStringLiteral("a|b") } << 0;
        QTest::newRow("meta refused") << QStringLiteral("a | b") << int(ZuvoShell::AbortOnMeta)
                                      << QStringList() << int(ZuvoShell::FoundMeta);
        // A shell still expands a dollar sign inside double quotes, so it counts as meta there.
        // The single-quoted pipe before it does not, as the next row shows.
        QTest::newRow("dollar inside double quotes")
            << QStringLiteral("'a | b' \"$\"") << int(ZuvoShell::AbortOnMeta) << QStringList()
            << int(ZuvoShell::FoundMeta);
        QTest::newRow("single-quoted meta")
            << QStringLiteral("'a | $b'") << int(ZuvoShell::AbortOnMeta)
            << QStringList { QStringLiteral("a | $b") } << 0;
    }
    void splitArgs()
    {
        QFETCH(QString, cmd);
        QFETCH(int, options);
        QFETCH(QStringList, expected);
        QFETCH(int, error);
        // Starts with an error value, so the rows expecting 0 also prove that splitArgs() writes
        // the result on success.
        ZuvoShell::Errors err = ZuvoShell::BadQuoting;
        QCOMPARE(ZuvoShell::splitArgs(cmd, ZuvoShell::Options(options), &err), expected);
        QCOMPARE(int(err), error);
    }

    void quoteRoundTrip_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::newRow("plain") << QStringLiteral("file.txt");
        // Has to come back as one empty argument; left unquoted, it would vanish from the command
        // line.
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and quotes") << QStringLiteral("it's a \"test\"");
        // Outside quotes a shell would act on these characters: substitution, command separators,
        // a pipe and a wildcard.
        QTest::newRow("shell specials") << QStringLiteral("$(rm -rf ~); `id` | & ; \\ *");
    }
    void quoteRoundTrip()
    {
        QFETCH(QString, arg);
        const QString quoted = ZuvoShell::quoteArg(arg);
        QCOMPARE(ZuvoShell::splitArgs(quoted), QStringList { arg });
        QCOMPARE(
            ZuvoShell::splitArgs(ZuvoShell::joinArgs({ arg, arg })), (QStringList { arg, arg }));
        // The real shell must see the same single word.
        ZuvoProcess proc;
        // printf repeats its format for each further argument, so a value split at its blanks
        // would come out with the blanks missing. No newline is added, so the output must equal
        // the argument exactly.
        proc.setShellCommand(QStringLiteral("printf '%s' ") + quoted);
        QCOMPARE(proc.execute(15000), 0);
        QCOMPARE(QString::fromUtf8(proc.readAllStandardOutput()), arg);
    }

    void tildeExpand()
    {
        const QString home = QDir::homePath();
        QCOMPARE(ZuvoShell::tildeExpand(QStringLiteral("~")), home);
        QCOMPARE(ZuvoShell::tildeExpand(QStringLiteral("~/mail/sig.txt")),
            home + QStringLiteral("/mail/sig.txt"));
        // Only a tilde at the start is expanded.
        QCOMPARE(ZuvoShell::tildeExpand(QStringLiteral("/abs/~x")), QStringLiteral("/abs/~x"));
        // A name that matches no user leaves the text as it was.
        QCOMPARE(ZuvoShell::tildeExpand(QStringLiteral("~no-such-user-zuvo/x")),
            QStringLiteral("~no-such-user-zuvo/x"));
        const ZuvoUser me;
        QVERIFY(me.isValid());
        // Compared with the home folder of the user record, since QDir::homePath() follows the
        // HOME variable on Unix and may differ.
        QCOMPARE(ZuvoShell::tildeExpand(QLatin1Char('~') + me.loginName() + QStringLiteral("/x")),
            me.homeDir() + QStringLiteral("/x"));
        // The quotes are gone after splitting, but a tilde that was quoted must stay literal, so
        // expansion has to happen while the quoting is still known.
        QCOMPARE(ZuvoShell::splitArgs(QStringLiteral("~/a '~/b'"), ZuvoShell::TildeExpand),
            (QStringList { home + QStringLiteral("/a"), QStringLiteral("~/b") }));
    }

    void macroExpansion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expanded");
        // Outside quotes the expander adds single quotes around the value itself, so the command
        // template needs none.
        QTest::newRow("plain") << QStringLiteral("browser %u")
                               << QStringLiteral("https://a.example/x") << true
                               << QStringLiteral("browser 'https://a.example/x'");
        // Each single quote in the value becomes '\'' (close, escaped quote, reopen). The
        // semicolons therefore stay inside quotes and separate no commands.
        QTest::newRow("injection attempt")
            << QStringLiteral("browser %u") << QStringLiteral("http://x/'; touch pwned; '") << true
            << QStringLiteral("browser 'http://x/'\\''; touch pwned; '\\'''");
        // A doubled percent sign gives one, and a macro missing from the map, here %z, stays as
        // written.
        QTest::newRow("percent escape") << QStringLiteral("echo 100%% %u %z") << QStringLiteral("a")
                                        << true << QStringLiteral("echo 100% 'a' %z");
        // Between double quotes no further quotes are added; the quote and the dollar sign in the
        // value get a backslash instead.
        QTest::newRow("inside double quotes")
            << QStringLiteral("open \"%u\"") << QStringLiteral("a\"$b") << true
            << QStringLiteral("open \"a\\\"\\$b\"");
        QTest::newRow("inside single quotes")
            << QStringLiteral("open '%u'") << QStringLiteral("it's") << true
            << QStringLiteral("open 'it'\\''s'");
        // With the quote left open there is no sound way to quote the value, so the call returns
        // false and the text stays unchanged.
        QTest::newRow("unbalanced") << QStringLiteral("open '%u") << QStringLiteral("a") << false
                                    << QStringLiteral("open '%u");
    }
    void macroExpansion()
    {
        QFETCH(QString, command);
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QString, expanded);
        // The expander edits its argument in place, so it works on a copy and the original command
        // stays available for the check below.
        QString text = command;
        QCOMPARE(
            ZuvoMacroExpander::expandMacrosShellQuote(text, { { QLatin1Char('u'), url } }), ok);
        QCOMPARE(text, expanded);
        if (ok && command.startsWith(QLatin1String("browser"))) {
            // Whatever the URL holds, it stays one argument.
            QCOMPARE(ZuvoShell::splitArgs(text), (QStringList { QStringLiteral("browser"), url }));
        }
    }

    void processPipes()
    {
        ZuvoProcess proc;
        proc.setShellCommand(QStringLiteral("tr a-z A-Z"));
        proc.setOutputChannelMode(ZuvoProcess::SeparateChannels);
        proc.start();
        QVERIFY(proc.waitForStarted(15000));
        proc.write("hello template\n");
        QVERIFY(proc.waitForBytesWritten(15000));
        // tr reads until its input ends; without this it would keep waiting and waitForFinished()
        // would time out.
        proc.closeWriteChannel();
        QVERIFY(proc.waitForFinished(15000));
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.readAllStandardOutput(), QByteArray("HELLO TEMPLATE\n"));

        ZuvoProcess argv;
        // With sh -c the first word after the script becomes $0. Getting "two words" back shows
        // that the list reaches the program without being split again.
        argv.setProgram(QStringList { QStringLiteral("/bin/sh"), QStringLiteral("-c"),
            QStringLiteral("echo \"$0\"; exit 3"), QStringLiteral("two words") });
        QCOMPARE(argv.program().first(), QStringLiteral("/bin/sh"));
        QCOMPARE(argv.execute(15000), 3);
        QCOMPARE(argv.readAllStandardOutput(), QByteArray("two words\n"));

        ZuvoProcess missing;
        missing.setProgram(QStringList { QStringLiteral("/nonexistent/zuvo-program") });
        // A program that cannot be started gives -2, which is distinct from the exit codes 0 to
        // 255 of one that ran.
        QCOMPARE(missing.execute(15000), -2);
    }

    void byteSizes_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("expected");
        // Whole bytes are shown without decimals, although the test asks for a precision of 1.
        QTest::newRow("bytes") << 512.0 << int(ZuvoFormat::DefaultBinaryDialect)
                               << QStringLiteral("512 B");
        QTest::newRow("zero") << 0.0 << int(ZuvoFormat::DefaultBinaryDialect)
                              << QStringLiteral("0 B");
        QTest::newRow("1.5 KiB") << 1536.0 << int(ZuvoFormat::DefaultBinaryDialect)
                                 << QStringLiteral("1.5 KiB");
        // The same 1536 / 1024 = 1.5 as in the row above; only the unit name differs.
        QTest::newRow("JEDEC") << 1536.0 << int(ZuvoFormat::JEDECBinaryDialect)
                               << QStringLiteral("1.5 KB");
        // The metric dialect divides by 1000, so 1500 gives 1.5, and its prefix is a lower-case k.
        QTest::newRow("metric") << 1500.0 << int(ZuvoFormat::MetricBinaryDialect)
                                << QStringLiteral("1.5 kB");
        QTest::newRow("MiB") << 5.0 * 1024 * 1024 << int(ZuvoFormat::IECBinaryDialect)
                             << QStringLiteral("5.0 MiB");
        // The unit changes at 1024, so 1023 stays in bytes; the comma is the grouping sign of the
        // US locale.
        QTest::newRow("just below next unit")
            << 1023.0 << int(ZuvoFormat::IECBinaryDialect) << QStringLiteral("1,023 B");
    }
    void byteSizes()
    {
        QFETCH(double, size);
        QFETCH(int, dialect);
        QFETCH(QString, expected);
        // A fixed locale keeps the decimal and grouping signs the same on every machine.
        const ZuvoFormat format(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(
            format.formatByteSize(size, 1, ZuvoFormat::BinaryPrefixDialect(dialect)), expected);
    }

    // Wide characters count as 2 and the others as 1: the Hangul syllable and the Latin letter
    // give 2 + 1 = 3.
    void logicalLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("latin") << QStringLiteral("abc") << 3;
        QTest::newRow("accents") << QStringLiteral("Müller") << 6;
        QTest::newRow("kanji") << QStringLiteral("日本") << 4;
        QTest::newRow("hangul and latin") << QStringLiteral("한a") << 3;
        QTest::newRow("fullwidth") << QStringLiteral("ＡＢ") << 4;
        // Takes two UTF-16 units but is one wide character, so the length is 2 and not 4.
        QTest::newRow("astral ideograph") << QString::fromUcs4(U"\U00020000") << 2;
        QTest::newRow("empty") << QString() << 0;
    }
    void logicalLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(ZuvoStringHandler::logicalLength(text), length);
    }

    void randomStrings()
    {
        const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9]{16}$"));
        const QString a = ZuvoRandom::randomString(16);
        QVERIFY(allowed.match(a).hasMatch());
        QVERIFY(ZuvoRandom::randomString(0).isEmpty());
        // A negative length is treated like 0.
        QVERIFY(ZuvoRandom::randomString(-4).isEmpty());
        // Seeding again with the same number restarts the sequence, so the two strings must match.
        ZuvoRandom::setSeedForTesting(42);
        const QString seeded = ZuvoRandom::randomString(16);
        ZuvoRandom::setSeedForTesting(42);
        QCOMPARE(ZuvoRandom::randomString(16), seeded);
        ZuvoTestHooks::resetAll();
        // With 32 characters from a set of 62, two equal draws are practically ruled out.
        QVERIFY(ZuvoRandom::randomString(32) != ZuvoRandom::randomString(32));
    }

    void userRecords()
    {
        const ZuvoUser me;
        QVERIFY(me.isValid());
        const ZuvoUser byName(me.loginName());
        QVERIFY(byName.isValid());
        QCOMPARE(byName.homeDir(), me.homeDir());
        // The name field of a passwd entry may hold further details after a comma; these must not
        // show up in the full name.
        QVERIFY(!byName.fullName().contains(QLatin1Char(',')));
        QCOMPARE(byName.property(ZuvoUser::FullName).toString(), byName.fullName());
        const ZuvoUser nobody(QStringLiteral("no-such-user-zuvo"));
        QVERIFY(!nobody.isValid());
        QVERIFY(nobody.fullName().isEmpty());
        // An empty name is not a request for the current user, unlike the default constructor.
        QVERIFY(!ZuvoUser(QString()).isValid());
    }

    void applicationData()
    {
        // The name is process-wide and stays set for the slots that run after this one.
        QCoreApplication::setApplicationName(QStringLiteral("pelorin"));
        QCOMPARE(ZuvoAboutData::applicationData().componentName(), QStringLiteral("pelorin"));
    }

    void htmlEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("html");
        QTest::newRow("markup") << QStringLiteral("<b>a & \"b\"</b>") << 0
                                << QStringLiteral("&lt;b&gt;a &amp; &quot;b&quot;&lt;/b&gt;");
        // The input is taken as plain text, so an ampersand is escaped even where it already
        // begins an entity.
        QTest::newRow("already escaped")
            << QStringLiteral("&amp;") << 0 << QStringLiteral("&amp;amp;");
        // HTML collapses a run of plain blanks into one. Turning the middle one of the three into
        // &nbsp; keeps the full width.
        QTest::newRow("spaces kept")
            << QStringLiteral("a   b") << int(ZuvoTextToHTML::PreserveSpaces)
            << QStringLiteral("a &nbsp; b");
        QTest::newRow("spaces plain") << QStringLiteral("a   b") << 0 << QStringLiteral("a   b");
    }
    void htmlEscaping()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QString, html);
        QCOMPARE(ZuvoTextToHTML::convertToHtml(text, ZuvoTextToHTML::Options(flags)), html);
    }
};

ZUVO_TEST_CORE_MAIN(TestZuvoUtilities)
#include "tst_zuvoutilities.moc"
