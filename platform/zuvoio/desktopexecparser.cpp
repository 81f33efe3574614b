/*
 * Splits the Exec line into words and expands the field codes in each word, putting the URLs to
 * open where the codes ask for them. The constructor stores the service and the URLs, and
 * resultingArguments() does the work afresh on every call, so errorMessage() speaks of the latest
 * call. Splitting comes before expansion, so text put in by a code is never split or unquoted
 * again.
 */
#include "desktopexecparser.h"

#include "zuvoio/zuvoservice.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFileInfo>

namespace ZuvoIO
{
class DesktopExecParserPrivate
{
public:
    // Copies the service, so the parser does not rely on the caller's object staying alive.
    explicit DesktopExecParserPrivate(const ZuvoService &service)
        : service(service)
    { }

    ZuvoService service;
    QList<QUrl> urls;
    bool tempFiles = false;
    // Mutable because the const resultingArguments() records its failure here.
    mutable QString error;
};

DesktopExecParser::DesktopExecParser(const ZuvoService &service, const QList<QUrl> &urls)
    : d(std::make_unique<DesktopExecParserPrivate>(service))
{
    d->urls = urls;
}

DesktopExecParser::~DesktopExecParser() = default;

void DesktopExecParser::setUrlsAreTempFiles(bool tempFiles)
{
    d->tempFiles = tempFiles;
}

bool DesktopExecParser::urlsAreTempFiles() const
{
    return d->tempFiles;
}

QString DesktopExecParser::errorMessage() const
{
    return d->error;
}

QStringList DesktopExecParser::splitExec(const QString &exec, bool *ok)
{
    QStringList words;
    QString current;
    // Kept apart from an empty `current` so that a quoted empty word counts: a "" b gives three
    // words, the middle one empty.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                // Between quotes a backslash escapes only a quote, backtick, dollar or backslash;
                // before other characters it stays as text.
                current.append(exec.at(++i));
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord) {
                words.append(current);
                current.clear();
                inWord = false;
            }
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current.append(exec.at(++i));
            inWord = true;
        } else {
            current.append(c);
            inWord = true;
        }
    }
    if (quoted) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    if (inWord) {
        words.append(current);
    }
    if (ok) {
        *ok = true;
    }
    return words;
}

bool DesktopExecParser::supportsMultipleFiles(const ZuvoService &service)
{
    // Only a whole word counts, since resultingArguments() ignores a list code inside a longer
    // word. A broken quote splits to nothing and gives false.
    const QStringList words = splitExec(service.exec());
    return std::any_of(words.cbegin(), words.cend(),
        [](const QString &w) { return w == QLatin1String("%F") || w == QLatin1String("%U"); });
}

QStringList DesktopExecParser::resultingArguments() const
{
    d->error.clear();
    bool ok = false;
    const QStringList words = splitExec(d->service.exec(), &ok);
    if (!ok) {
        d->error = zuvoi18n("The command line of %1 has an unbalanced quote.", d->service.name());
        return {};
    }
    if (words.isEmpty()) {
        d->error = zuvoi18n("%1 has no command to run.", d->service.name());
        return {};
    }

    bool remoteRefused = false;
    auto fileArg = [&](const QUrl &url) -> QString {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
        // Only noted here: the whole result is rejected after the loop, so the empty string never
        // reaches the caller.
        remoteRefused = true;
        return QString();
    };
    auto urlArg = [](const QUrl &url) {
        return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    };

    QStringList args;
    bool usedUrls = false;
    for (const QString &word : words) {
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            usedUrls = true;
            for (const QUrl &url : std::as_const(d->urls)) {
                // Each URL becomes one argument, whatever spaces it holds; with no URLs the word
                // vanishes.
                args.append(word == QLatin1String("%F") ? fileArg(url) : urlArg(url));
            }
            continue;
        }
        if (word == QLatin1String("%i")) {
            if (!d->service.icon().isEmpty()) {
                args << QStringLiteral("--icon") << d->service.icon();
            }
            continue;
        }
        // Codes inside a word are expanded in place; a list code there would make no sense and
        // is dropped like the obsolete ones.
        QString out;
        bool dropWord = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word.at(i);
            if (c != QLatin1Char('%') || i + 1 == word.size()) {
                out.append(c);
                continue;
            }
            const QChar code = word.at(++i);
            switch (code.unicode()) {
            case '%':
                out.append(QLatin1Char('%'));
                break;
            case 'f':
                usedUrls = true;
                if (d->urls.isEmpty()) {
                    // `i` already stands on the code letter, so this asks whether the code is all
                    // the word has given. Without URLs "%f" is dropped, while "--file=%f" stays as
                    // "--file=".
                    dropWord = out.isEmpty() && i + 1 == word.size();
                } else {
                    out.append(fileArg(d->urls.first()));
                }
                break;
            case 'u':
                usedUrls = true;
                if (d->urls.isEmpty()) {
                    dropWord = out.isEmpty() && i + 1 == word.size();
                } else {
                    out.append(urlArg(d->urls.first()));
                }
                break;
            case 'c':
                out.append(d->service.name());
                break;
            case 'k':
                out.append(d->service.entryPath());
                break;
            default:
                break;
            }
        }
        // A word that begins with a code and expands to nothing, such as "%d", is left out; a
        // quoted empty word from the Exec line is kept.
        if (!dropWord && !(out.isEmpty() && word.startsWith(QLatin1Char('%')))) {
            args.append(out);
        }
    }
    // Going through fileArg means an application without a URL code refuses remote URLs.
    if (!usedUrls) {
        for (const QUrl &url : std::as_const(d->urls)) {
            args.append(fileArg(url));
        }
    }
    if (remoteRefused) {
        d->error = zuvoi18n("%1 can only open local files.", d->service.name());
        return {};
    }
    // The first argument is the program, so it may not be empty.
    if (args.isEmpty() || args.first().isEmpty()) {
        d->error = zuvoi18n("%1 has no command to run.", d->service.name());
        return {};
    }
    return args;
}
}
