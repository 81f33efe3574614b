// The example host's command line through its own parser: what each mode takes, and what it
// refuses, in words that name what was typed.
#include "hostoptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using Mode = HostOptions::Mode;
// Lets a Mode travel in a QVariant, which is how Qt Test keeps the cells of a data table. Without
// it the "mode" column could be neither added nor fetched.
Q_DECLARE_METATYPE(HostOptions::Mode)

class HostOptionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without that
    // ending then runs once for each row. Renaming one of a pair means renaming the other.
    void taken_data();
    void taken();
    void refused_data();
    void refused();
    void paths_data();
    void paths();
    void usageNamesEveryMode();
};

// Turns a typed line into the argument list a program gets, with the program name first. The split
// is on single spaces and knows no quoting, so a value in a row cannot hold a space, and two
// spaces in a row would give an empty argument.
static QStringList command(const QString &line)
{
    QStringList arguments { QStringLiteral("zuvo-example-host") };
    // Splitting an empty string yields one empty string, not an empty list. The check keeps the
    // "sample" row at the program name alone, instead of adding an empty file name.
    if (!line.isEmpty()) {
        arguments += line.split(QLatin1Char(' '));
    }
    return arguments;
}

// Lines the parser must accept. Which option field "first" and "second" are compared with depends
// on the mode, as the switch in taken() shows; a field the line leaves unset is expected to be
// empty.
void HostOptionsTest::taken_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Mode>("mode");
    // The file the mode works on and the second one it names (output, picture, server).
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // No argument at all is accepted: it gives message mode with an empty file name.
    QTest::newRow("sample") << "" << Mode::Message << ""
                            << "";
    QTest::newRow("part tree") << "a.eml" << Mode::Message << "a.eml"
                               << "";
    QTest::newRow("html") << "--html out.html a.eml" << Mode::Message << "a.eml"
                          << "out.html";
    QTest::newRow("view") << "--view a.eml" << Mode::Message << "a.eml"
                          << "";
    QTest::newRow("screenshot") << "--screenshot s.png a.eml" << Mode::Message << "a.eml"
                                << "s.png";
    QTest::newRow("mbox") << "--mbox m.mbox" << Mode::Folder << "m.mbox"
                          << "";
    // The picture option works with a folder too. Here "second" also decides the display check in
    // taken(): with s.png given, no display may be asked for.
    QTest::newRow("maildir screenshot")
        << "--maildir Mail --screenshot s.png" << Mode::Folder << "Mail"
        << "s.png";
    // One dash before a long name counts as two, so -mbox is read as --mbox and not as a run of
    // one-letter options.
    QTest::newRow("single dash") << "-mbox m.mbox" << Mode::Folder << "m.mbox"
                                 << "";
    QTest::newRow("reply") << "--reply in.eml out.eml" << Mode::Reply << "in.eml"
                           << "out.eml";
    QTest::newRow("send") << "--send d.eml --smtp smtp://h:25" << Mode::Send << "d.eml"
                          << "smtp://h:25";
    // Help wins over another mode on the same line, and the parser reports no error for the pair.
    // The two file columns stay empty because taken() does not compare them in help mode.
    QTest::newRow("help beside a mode") << "--mbox m.mbox --help" << Mode::Help << ""
                                        << "";
    QTest::newRow("short help") << "-h" << Mode::Help << ""
                                << "";
}

// Checks the error first, so that a refused line fails with the parser's own words rather than
// with a puzzling difference in mode or file name.
void HostOptionsTest::taken()
{
    QFETCH(QString, line);
    QFETCH(Mode, mode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const HostOptions options = parseHostOptions(command(line));
    QCOMPARE(options.error, QString());
    QCOMPARE(options.mode, mode);
    switch (mode) {
    case Mode::Message:
        QCOMPARE(options.message, first);
        // One column serves two options that exclude each other: for "--html out.html a.eml" the
        // html field is compared, otherwise the screenshot field. When neither was given, both
        // sides are empty.
        QCOMPARE(options.html.isEmpty() ? options.screenshot : options.html, second);
        // The expected flag is read off the line itself, which saves a column but means that no
        // file name in a message row may contain --view.
        QCOMPARE(options.view, line.contains(QLatin1String("--view")));
        QCOMPARE(options.needsDisplay(), options.view);
        break;
    case Mode::Folder:
        QCOMPARE(options.folder, first);
        QCOMPARE(options.screenshot, second);
        // The search is case-sensitive, so the folder name Mail does not count, only the option
        // does.
        QCOMPARE(options.maildir, line.contains(QLatin1String("maildir")));
        // The window is for a user to look at; the picture is taken without a display.
        QCOMPARE(options.needsDisplay(), second.isEmpty());
        break;
    case Mode::Reply:
        QCOMPARE(options.replyTo, first);
        QCOMPARE(options.replyOut, second);
        break;
    case Mode::Send:
        QCOMPARE(options.draft, first);
        QCOMPARE(options.smtp, second);
        break;
    case Mode::Help:
        QVERIFY(!options.needsDisplay());
        break;
    }
}

// Lines the parser must refuse without looking at the disk. An expected text may be just a part of
// the message, but it must not be empty, since any message contains the empty string.
void HostOptionsTest::refused_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");

    // The same mistake is tried in several modes, because an unknown option must be named
    // whichever mode the rest of the line selects.
    QTest::newRow("unknown, message mode") << "--frob a.eml"
                                           << "Unknown option '--frob'.";
    QTest::newRow("unknown, folder mode") << "--mbox m.mbox --frob"
                                          << "Unknown option '--frob'.";
    QTest::newRow("unknown, send mode") << "--send d.eml --smtp smtp://h:25 --verbose"
                                        << "Unknown option '--verbose'.";
    QTest::newRow("unknown, single dash") << "-x a.eml"
                                          << "Unknown option '-x'.";
    // The option stands last, so no argument is left to be its value. The empty value in the last
    // row is a different case with its own message.
    QTest::newRow("value missing") << "a.eml --html"
                                   << "--html needs a FILE after it.";
    QTest::newRow("reply without output") << "--reply in.eml"
                                          << "--reply in.eml needs the file to write the reply to";
    // The first free argument, a.eml, is taken as the reply's output, so the one reported as too
    // many is b.eml.
    QTest::newRow("reply with two outputs") << "--reply in.eml a.eml b.eml"
                                            << "'b.eml' is one too many";
    QTest::newRow("html beside screenshot") << "--html o.html --screenshot s.png a.eml"
                                            << "--html and --screenshot cannot be used together";
    QTest::newRow("view beside screenshot") << "--view --screenshot s.png a.eml"
                                            << "--view and --screenshot cannot be used together";
    QTest::newRow("html beside reply") << "--reply in.eml out.eml --html o.html"
                                       << "--html cannot be used with --reply.";
    QTest::newRow("maildir beside mbox") << "--mbox m.mbox --maildir Mail"
                                         << "--mbox and --maildir cannot be used together.";
    // Each mode is complete here, with its output or its server, so the clash between the two is
    // all there is to complain about.
    QTest::newRow("reply beside send") << "--reply in.eml out.eml --send d.eml --smtp smtp://h:25"
                                       << "--reply and --send cannot be used together.";
    QTest::newRow("second message file") << "a.eml b.eml"
                                         << "'b.eml' is one too many";
    QTest::newRow("message file beside mbox") << "--mbox m.mbox a.eml"
                                              << "'a.eml' is one too many";
    QTest::newRow("view beside mbox") << "--mbox m.mbox --view"
                                      << "--view cannot be used with --mbox.";
    QTest::newRow("html beside maildir") << "--maildir Mail --html o.html"
                                         << "--html cannot be used with --maildir.";
    QTest::newRow("send without smtp") << "--send d.eml"
                                       << "--send d.eml needs --smtp URL";
    QTest::newRow("smtp without send") << "--smtp smtp://h:25 a.eml"
                                       << "--smtp is only used with --send";
    QTest::newRow("file after send") << "--send d.eml --smtp smtp://h:25 x.eml"
                                     << "'x.eml' is one too many";
    QTest::newRow("twice") << "--mbox a.mbox --mbox b.mbox"
                           << "--mbox was given twice ('a.mbox' and 'b.mbox')";
    // The equals sign supplies a value of no characters, so a.eml stays the message file and is
    // not swallowed as the picture's name.
    QTest::newRow("empty value") << "--screenshot= a.eml"
                                 << "--screenshot was given an empty FILE.";
}

// Looks for the expected text anywhere in the error. A line that is wrongly accepted fails as
// well, as its empty error cannot contain the text.
void HostOptionsTest::refused()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    const HostOptions options = parseHostOptions(command(line));
    QVERIFY2(options.error.contains(error), qPrintable(options.error));
}

// Lines that parse well but may name unusable files. They run against the small tree that paths()
// builds, and an expected text need only be the start of the message.
void HostOptionsTest::paths_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // with "@" for the test's folder; empty: taken

    QTest::newRow("mbox file") << "--mbox @/m.mbox"
                               << "";
    QTest::newRow("maildir folder") << "--maildir @/Mail --screenshot @/s.png"
                                    << "";
    QTest::newRow("mbox that is a folder")
        << "--mbox @/Mail"
        << "--mbox @/Mail: that is a folder, not an mbox file; a Maildir "
           "folder is read with --maildir.";
    QTest::newRow("maildir that is a file")
        << "--maildir @/m.mbox"
        << "--maildir @/m.mbox: that is a file, not a Maildir folder";
    QTest::newRow("missing mbox") << "--mbox @/none.mbox"
                                  << "--mbox @/none.mbox: no such file.";
    QTest::newRow("missing maildir") << "--maildir @/none"
                                     << "--maildir @/none: no such folder.";
    QTest::newRow("screenshot to a folder") << "--screenshot @/Mail a.eml"
                                            << "--screenshot @/Mail: that is a folder";
    // A missing output file is fine, a missing folder for it is not: the message names the folder
    // @/none as well as the path typed.
    QTest::newRow("screenshot in a missing folder")
        << "--mbox @/m.mbox --screenshot @/none/s.png"
        << "--screenshot @/none/s.png: the folder @/none does not exist.";
    QTest::newRow("html to a folder") << "--html @/Mail @/a.eml"
                                      << "--html @/Mail: that is a folder";
    QTest::newRow("html in a missing folder")
        << "--html @/none/p.html @/a.eml"
        << "--html @/none/p.html: the folder @/none does not exist.";
    QTest::newRow("reply to a folder") << "--reply @/a.eml @/Mail"
                                       << "--reply @/a.eml @/Mail: that is a folder";
    QTest::newRow("reply in a missing folder")
        << "--reply @/a.eml @/none/r.eml"
        << "--reply @/a.eml @/none/r.eml: the folder @/none does not exist.";
    QTest::newRow("picture format not known") << "--screenshot @/s.gif2 @/a.eml"
                                              << "--screenshot @/s.gif2: the picture format";
    QTest::newRow("folder picture format not known") << "--mbox @/m.mbox --screenshot @/s.xyz"
                                                     << "--screenshot @/s.xyz: the picture format";
    QTest::newRow("jpeg picture") << "--screenshot @/s.jpg @/a.eml"
                                  << "";
    // An output that is the file read, by whatever name: nothing may be written over it.
    QTest::newRow("reply over its message") << "--reply @/a.eml @/a.eml"
                                            << "--reply @/a.eml @/a.eml: that is the file @/a.eml";
    QTest::newRow("reply over its message by another path")
        << "--reply @/a.eml @/Mail/../a.eml"
        << "--reply @/a.eml @/Mail/../a.eml: that is the file @/a.eml";
    QTest::newRow("html over its message through a link")
        << "--html @/link.eml @/a.eml"
        << "--html @/link.eml: that is the file @/a.eml";
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved paths
    // would miss it. Only the identity of the file on disk shows that hard.eml and a.eml are one.
    QTest::newRow("html over a hard link of its message")
        << "--html @/hard.eml @/a.eml"
        << "--html @/hard.eml: that is the file @/a.eml";
    // The message is called a.png so that the picture format cannot be the reason for the refusal.
    QTest::newRow("screenshot over its message")
        << "--screenshot @/a.png @/a.png"
        << "--screenshot @/a.png: that is the file @/a.png";
    // The name has no picture ending either, so this row also fixes which problem is reported:
    // overwriting the input comes before the format.
    QTest::newRow("screenshot over the mbox") << "--mbox @/m.mbox --screenshot @/m.mbox"
                                              << "--screenshot @/m.mbox: that is the file @/m.mbox";
    // A Maildir is read as a whole folder, so the output is refused for lying inside it, not for
    // matching one input file.
    QTest::newRow("screenshot over a message of the maildir")
        << "--maildir @/Mail --screenshot @/Mail/cur/1.png"
        << "--screenshot @/Mail/cur/1.png: that file is in the Maildir folder @/Mail";
    // b.eml does not exist yet, which is the normal case for an output whose folder is there.
    QTest::newRow("reply beside its message") << "--reply @/a.eml @/b.eml"
                                              << "";
}

// Builds a fresh tree for each row, so no row depends on what another left behind. The temporary
// folder and its files go away with dir.
void HostOptionsTest::paths()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Mail/cur")));
    // The files stay empty. Rows such as "mbox file" are still accepted, so the path check does
    // not depend on their content.
    for (const char *name : { "m.mbox", "a.eml", "a.png", "Mail/cur/1.png" }) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(
        dir.filePath(QStringLiteral("a.eml")), dir.filePath(QStringLiteral("link.eml"))));
    // QFile::link() makes a symbolic link on Unix, so the hard link needs the POSIX call, which
    // returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("a.eml"))).constData(),
                 QFile::encodeName(dir.filePath(QStringLiteral("hard.eml"))).constData()),
        0);
    // The folder is put in before the line is split into arguments, so its path must not contain a
    // space.
    const HostOptions options
        = parseHostOptions(command(QString(line).replace(QLatin1Char('@'), dir.path())));
    // Parsing must succeed even for missing files: "--mbox @/none.mbox" is a valid line, and only
    // checkHostPaths() may object to it.
    QCOMPARE(options.error, QString());
    const QString problem = checkHostPaths(options);
    if (error.isEmpty()) {
        QCOMPARE(problem, QString());
    } else {
        const QString expected = QString(error).replace(QLatin1Char('@'), dir.path());
        QVERIFY2(problem.startsWith(expected), qPrintable(problem));
    }
}

// Compares each option together with its placeholder, so changing FILE or DIR in the help text
// means changing this list too.
void HostOptionsTest::usageNamesEveryMode()
{
    const QString usage = hostUsage();
    for (const char *option : { "--html FILE", "--view", "--screenshot FILE", "--mbox FILE",
             "--maildir DIR", "--reply IN.eml OUT.eml", "--send DRAFT.eml --smtp URL", "--help" }) {
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    }
}

// Runs under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(HostOptionsTest)
#include "tst_hostoptions.moc"
