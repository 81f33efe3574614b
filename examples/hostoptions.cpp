/*
 * Turns the typed arguments into a HostOptions, writes the usage text and checks the named paths
 * against the disk. One option table feeds the parser, the usage and the checks for repeated and
 * misplaced options. main() parses first, looks at the error, then passes the result to the path
 * check, before the application object exists. Parse and path check both stop at the first problem
 * and word it for the user; an empty string means none.
 */
#include "hostoptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <utility>
#include <vector>

#include <sys/stat.h>

namespace
{
struct OptionSpec
{
    const char *name;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// Built on the first call and shared afterwards. The order of the rows is the order of the usage
// text, and it decides which of several bad options a check reports, since the checks walk the
// table from the top.
const std::vector<OptionSpec> &optionSpecs()
{
    static const std::vector<OptionSpec> specs {
        { "html", "FILE", "Write the page the viewer would show for the message to FILE." },
        { "view", nullptr, "Show the message in the viewer window (needs a display)." },
        { "screenshot", "FILE",
            "Save a picture of the message (or, with --mbox or --maildir, of the window once the "
            "first message is shown) to FILE; needs no display." },
        { "mbox", "FILE",
            "Import the mbox FILE into a temporary store and show it in the message list." },
        { "maildir", "DIR",
            "Import the Maildir folder DIR into a temporary store and show it in the message "
            "list." },
        { "reply", "IN.eml",
            "Compose the reply to IN.eml and write it to the file given after it." },
        { "send", "DRAFT.eml",
            "Send the draft through the composer and the outbox (with --smtp)." },
        { "smtp", "URL",
            "The SMTP server to send through: smtp://[user[:password]@]host:port[?starttls] or "
            "smtps://…" },
    };
    return specs;
}

// The argument the user typed for an option the parser knows only by its name.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After a bare -- the parser takes everything as a file name, so a later --html is no
        // option.
        if (argument == QLatin1String("--")) {
            break;
        }
        QString bare = argument;
        while (bare.startsWith(QLatin1Char('-'))) {
            bare.remove(0, 1);
        }
        // The = keeps longer names from matching: for html, --html and -html=a.htm match, --htmlx
        // does not. The whole argument is returned, value included.
        if (bare == name || bare.startsWith(name + QLatin1Char('='))) {
            return argument;
        }
    }
    return QStringLiteral("--") + name;
}

QString dashed(const char *name)
{
    return QStringLiteral("--") + QLatin1String(name);
}
}

// main() asks this before creating the application, to choose between looking for a display and
// setting the offscreen platform. --mbox a gives true, --mbox a --screenshot b.png gives false.
// Message mode needs no look at the screenshot, as the parse refuses it together with --view.
bool HostOptions::needsDisplay() const
{
    return (mode == Mode::Message && view) || (mode == Mode::Folder && screenshot.isEmpty());
}

QString hostUsage()
{
    QString text = QStringLiteral(
        "Usage:\n"
        "  zuvo-example-host [--html FILE | --view | --screenshot FILE] [MESSAGE.eml]\n"
        "  zuvo-example-host --mbox FILE | --maildir DIR [--screenshot FILE]\n"
        "  zuvo-example-host --reply IN.eml OUT.eml\n"
        "  zuvo-example-host --send DRAFT.eml --smtp URL\n"
        "  zuvo-example-host --help\n"
        "\n"
        "Without a message file the sample message is read; its part tree is printed.\n"
        "\n"
        "Options:\n");
    for (const OptionSpec &spec : optionSpecs()) {
        // For html this is "  --html FILE", 13 characters, padded below to 24. Each word then
        // brings its own leading space, so descriptions start after 25 characters.
        QString left = QStringLiteral("  --") + QLatin1String(spec.name);
        if (spec.valueName) {
            left += QLatin1Char(' ') + QString::fromUtf8(spec.valueName);
        }
        // The description in lines that fit a terminal, below one another.
        QString line = left.leftJustified(24);
        // Read as UTF-8 because the smtp description holds a character outside ASCII, which
        // Latin-1 would garble.
        const QStringList words = QString::fromUtf8(spec.description).split(QLatin1Char(' '));
        for (const QString &word : words) {
            // Breaks before a word that would take the line past 100 characters. The second test
            // is false while the line holds only the padded left column, so a word of over 75
            // characters stays on that line instead of leaving a row without a description.
            if (line.size() + 1 + word.size() > 100 && line.size() > 25) {
                text += line + QLatin1Char('\n');
                line = QString(24, QLatin1Char(' '));
            }
            line += QLatin1Char(' ') + word;
        }
        text += line + QLatin1Char('\n');
    }
    text
        += QStringLiteral("  -h, --help").leftJustified(24) + QStringLiteral(" Print this text.\n");
    return text;
}

// The steps build on each other: syntax, help, repeated or empty values, the mode, options foreign
// to the mode, then the files. The last step can use parser.value() because a repeated value has
// been refused by then.
HostOptions parseHostOptions(const QStringList &arguments)
{
    HostOptions result;
    QCommandLineParser parser;
    // "-mbox" is "--mbox", not the switches m, b, o and x.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({ { QStringLiteral("h"), QStringLiteral("help") }, QString() });
    for (const OptionSpec &spec : optionSpecs()) {
        if (spec.valueName) {
            parser.addOption(
                { QString::fromUtf8(spec.name), QString(), QString::fromUtf8(spec.valueName) });
        } else {
            parser.addOption({ QString::fromUtf8(spec.name), QString() });
        }
    }
    // Returns a copy of the result with the error set. The mode may still be the default or may
    // already be chosen by then, so a caller has to look at error before using the other fields.
    auto refuse = [&result](const QString &error) {
        result.error = error;
        return result;
    };
    // parse() reports failure through its return value, where process() would print a message and
    // exit the program by itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return refuse(QStringLiteral("Unknown option '%1'.")
                              .arg(typedOption(arguments, unknown.constFirst())));
        }
        // The parser's own words name the option without its dashes; the one without its value
        // is the last argument.
        const QString last = arguments.size() > 1 ? arguments.constLast() : QString();
        for (const OptionSpec &spec : optionSpecs()) {
            // typedOption() skips the first entry, hence the empty string in front. With -mbox as
            // the last argument it returns -mbox, which equals last, and the message reads "-mbox
            // needs a FILE after it."; for --html it returns --mbox, which differs.
            if (spec.valueName
                && typedOption({ QString(), last }, QString::fromUtf8(spec.name)) == last
                && !last.contains(QLatin1Char('='))) {
                return refuse(QStringLiteral("%1 needs a %2 after it.")
                                  .arg(last, QString::fromUtf8(spec.valueName)));
            }
        }
        return refuse(parser.errorText());
    }
    // Comes after the syntax check but before the others: --help --mbox a --send b prints the
    // usage, while --help --foo is refused.
    if (parser.isSet(QStringLiteral("help"))) {
        result.mode = HostOptions::Mode::Help;
        return result;
    }

    // Every value option once, with a value that names something.
    for (const OptionSpec &spec : optionSpecs()) {
        const QString name = QString::fromUtf8(spec.name);
        if (!spec.valueName || !parser.isSet(name)) {
            continue;
        }
        const QStringList values = parser.values(name);
        if (values.size() > 1) {
            // Both values go into one arg() call, which replaces the markers in a single pass, so
            // a file name containing %2 is left as it is.
            return refuse(QStringLiteral("%1 was given twice ('%2' and '%3'); give it once.")
                              .arg(dashed(spec.name), values.at(0), values.at(1)));
        }
        // --html= ends here. The fields use the empty string for "not given", so --mbox a
        // --screenshot= would otherwise open a window instead of saving a picture.
        if (values.constFirst().isEmpty()) {
            return refuse(QStringLiteral("%1 was given an empty %2.")
                              .arg(dashed(spec.name), QString::fromUtf8(spec.valueName)));
        }
    }
    if (parser.isSet(QStringLiteral("view")) && parser.values(QStringLiteral("view")).size() > 1) {
        return refuse(QStringLiteral("--view was given twice; give it once."));
    }

    // The mode: at most one of the options that choose one.
    const char *const modeOptions[] = { "mbox", "maildir", "reply", "send" };
    const char *chosen = nullptr;
    for (const char *name : modeOptions) {
        if (!parser.isSet(QString::fromLatin1(name))) {
            continue;
        }
        if (chosen) {
            return refuse(QStringLiteral("%1 and %2 cannot be used together.")
                              .arg(typedOption(arguments, QString::fromLatin1(chosen)),
                                  typedOption(arguments, QString::fromLatin1(name))));
        }
        chosen = name;
    }
    const QString mode = chosen ? QString::fromLatin1(chosen) : QString();
    // The options each mode takes besides the one that chose it.
    QStringList allowed;
    if (mode.isEmpty()) {
        result.mode = HostOptions::Mode::Message;
        allowed = { QStringLiteral("html"), QStringLiteral("view"), QStringLiteral("screenshot") };
    } else if (mode == QLatin1String("mbox") || mode == QLatin1String("maildir")) {
        result.mode = HostOptions::Mode::Folder;
        allowed = { QStringLiteral("screenshot") };
    } else if (mode == QLatin1String("reply")) {
        result.mode = HostOptions::Mode::Reply;
    } else {
        result.mode = HostOptions::Mode::Send;
        allowed = { QStringLiteral("smtp") };
    }
    for (const OptionSpec &spec : optionSpecs()) {
        const QString name = QString::fromUtf8(spec.name);
        if (name == mode || allowed.contains(name) || !parser.isSet(name)) {
            continue;
        }
        // In message mode smtp is the one option that can get here, since the others are either
        // allowed or choose a mode. Its own text keeps the message below from ending in an empty
        // mode name.
        if (name == QLatin1String("smtp")) {
            return refuse(QStringLiteral("--smtp is only used with --send DRAFT.eml."));
        }
        return refuse(
            QStringLiteral("%1 cannot be used with --%2.").arg(typedOption(arguments, name), mode));
    }
    if (result.mode == HostOptions::Mode::Message) {
        // The three options for a message exclude one another: --html a --view counts 2 and is
        // refused as "--html and --view". None at all is fine and just prints the part tree.
        int ways = 0;
        for (const QString &name : allowed) {
            ways += parser.isSet(name) ? 1 : 0;
        }
        if (ways > 1) {
            QStringList given;
            for (const QString &name : allowed) {
                if (parser.isSet(name)) {
                    given << QStringLiteral("--") + name;
                }
            }
            return refuse(
                QStringLiteral("%1 cannot be used together; choose one.").arg(given.join(" and ")));
        }
    }

    const QStringList files = parser.positionalArguments();
    switch (result.mode) {
    case HostOptions::Mode::Message:
        if (files.size() > 1) {
            return refuse(
                QStringLiteral("One message file is read at a time; '%1' is one too many.")
                    .arg(files.at(1)));
        }
        // value(0) gives an empty string when no file was named, where at(0) would be out of
        // range; main() then puts the sample message in.
        result.message = files.value(0);
        result.html = parser.value(QStringLiteral("html"));
        result.view = parser.isSet(QStringLiteral("view"));
        result.screenshot = parser.value(QStringLiteral("screenshot"));
        break;
    case HostOptions::Mode::Folder:
        if (!files.isEmpty()) {
            return refuse(QStringLiteral("--%1 shows a folder and reads no message file; '%2' is "
                                         "one too many.")
                              .arg(mode, files.constFirst()));
        }
        result.maildir = mode == QLatin1String("maildir");
        // mode is also the name of the option that was given, so this reads the mbox file or the
        // Maildir folder alike.
        result.folder = parser.value(mode);
        result.screenshot = parser.value(QStringLiteral("screenshot"));
        break;
    case HostOptions::Mode::Reply:
        // An option takes a single value, so OUT arrives as a file argument: --reply in.eml
        // out.eml gives the value in.eml and leaves out.eml in files.
        if (files.isEmpty()) {
            return refuse(QStringLiteral("--reply %1 needs the file to write the reply to: "
                                         "--reply IN.eml OUT.eml.")
                              .arg(parser.value(QStringLiteral("reply"))));
        }
        if (files.size() > 1) {
            return refuse(
                QStringLiteral("--reply writes one reply; '%1' is one too many.").arg(files.at(1)));
        }
        result.replyTo = parser.value(QStringLiteral("reply"));
        result.replyOut = files.constFirst();
        break;
    case HostOptions::Mode::Send:
        if (!files.isEmpty()) {
            return refuse(QStringLiteral("--send sends one draft; '%1' is one too many.")
                              .arg(files.constFirst()));
        }
        if (!parser.isSet(QStringLiteral("smtp"))) {
            return refuse(QStringLiteral("--send %1 needs --smtp URL, the server to send through.")
                              .arg(parser.value(QStringLiteral("send"))));
        }
        result.draft = parser.value(QStringLiteral("send"));
        result.smtp = parser.value(QStringLiteral("smtp"));
        break;
    case HostOptions::Mode::Help:
        break;
    }
    return result;
}

namespace
{
// Whether both paths name one file that exists, by whatever names or links.
bool sameFile(const QString &a, const QString &b)
{
    // stat() follows symbolic links, and device and inode together identify a file, so hard links
    // and different spellings compare equal. If stat() fails for either path, as for an output not
    // yet written, the answer is false.
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Whether the path lies inside the folder (the folder's links resolved).
bool insideFolder(const QString &path, const QString &folder)
{
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    const QString resolvedPath = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, which counts as not inside. The
    // added slash keeps /mail/inbox/a from counting as inside /mail/in.
    return !resolvedFolder.isEmpty() && !resolvedPath.isEmpty()
        && resolvedPath.startsWith(resolvedFolder + QLatin1Char('/'));
}
}

QString pictureFormatProblem(const QString &path)
{
    // Only the part after the last dot counts, in lower case as the supported formats are listed:
    // a.b.PNG gives png, while shot has no suffix and falls back to PNG.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty()) {
        format = "png";
    }
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        return QStringLiteral("the picture format \"%1\" is not known; use .png.")
            .arg(QString::fromLatin1(format));
    }
    return QString();
}

// main() fills in the sample message before this call, so the sample is guarded against
// overwriting like a file the user named.
QString checkHostPaths(const HostOptions &options)
{
    // The files the run writes, each with the words that name it on the command line.
    std::vector<std::pair<QString, QString>> outputs;
    if (!options.html.isEmpty()) {
        outputs.emplace_back(QStringLiteral("--html ") + options.html, options.html);
    }
    if (!options.screenshot.isEmpty()) {
        outputs.emplace_back(
            QStringLiteral("--screenshot ") + options.screenshot, options.screenshot);
    }
    if (options.mode == HostOptions::Mode::Reply) {
        outputs.emplace_back(QStringLiteral("--reply %1 %2").arg(options.replyTo, options.replyOut),
            options.replyOut);
    }
    // The files it reads, which no output may overwrite.
    QStringList inputs;
    for (const QString &input : { options.message, options.replyTo, options.draft }) {
        if (!input.isEmpty()) {
            inputs << input;
        }
    }
    // A Maildir is a folder of many files, so it is not listed here; insideFolder() covers it
    // below.
    if (options.mode == HostOptions::Mode::Folder && !options.maildir) {
        inputs << options.folder;
    }
    for (const auto &[named, path] : outputs) {
        const QFileInfo target(path);
        if (target.isDir()) {
            return QStringLiteral("%1: that is a folder; give the file name to write to.")
                .arg(named);
        }
        if (!target.dir().exists()) {
            return QStringLiteral("%1: the folder %2 does not exist.")
                .arg(named, target.dir().path());
        }
        for (const QString &input : std::as_const(inputs)) {
            // Catches --html a.eml a.eml as well as a link to the message, before main() opens the
            // output for writing and so empties it.
            if (sameFile(path, input)) {
                return QStringLiteral("%1: that is the file %2 that is read; writing it would "
                                      "destroy it. Give another file to write to.")
                    .arg(named, input);
            }
        }
        if (options.mode == HostOptions::Mode::Folder && options.maildir && target.exists()
            && insideFolder(path, options.folder)) {
            return QStringLiteral("%1: that file is in the Maildir folder %2 that is read; "
                                  "writing it would destroy it. Give a file outside it.")
                .arg(named, options.folder);
        }
    }
    if (!options.screenshot.isEmpty()) {
        if (const QString problem = pictureFormatProblem(options.screenshot); !problem.isEmpty()) {
            return QStringLiteral("--screenshot %1: %2").arg(options.screenshot, problem);
        }
    }
    if (options.mode == HostOptions::Mode::Folder) {
        const QFileInfo source(options.folder);
        const QString option
            = options.maildir ? QStringLiteral("--maildir") : QStringLiteral("--mbox");
        // Tested first because isDir() and isReadable() are false for a missing path too, and the
        // message would then blame the kind or the permission.
        if (!source.exists()) {
            return QStringLiteral("%1 %2: no such %3.")
                .arg(option, options.folder,
                    options.maildir ? QStringLiteral("folder") : QStringLiteral("file"));
        }
        if (options.maildir && !source.isDir()) {
            return QStringLiteral(
                "--maildir %1: that is a file, not a Maildir folder; an mbox file "
                "is read with --mbox.")
                .arg(options.folder);
        }
        if (!options.maildir && source.isDir()) {
            return QStringLiteral("--mbox %1: that is a folder, not an mbox file; a Maildir folder "
                                  "is read with --maildir.")
                .arg(options.folder);
        }
        // Looks at the named file or folder alone, not at what lies inside a Maildir.
        if (!source.isReadable()) {
            return QStringLiteral("%1 %2: it cannot be read (no permission).")
                .arg(option, options.folder);
        }
    }
    return QString();
}
