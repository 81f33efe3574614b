/*
 * Turns a command line into arguments and back without running a shell. splitArgs() scans the text
 * once, collecting a word until an unquoted blank ends it, and leaves a leading tilde to
 * tildeExpand(), which looks up named users in the password database. quoteArg() is the way back:
 * its output splits into the same single argument, and joinArgs() strings such words together.
 * Variables and globs are never expanded, only refused on request.
 */
#include "zuvoshell.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace
{
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Newline is not listed, because splitArgs() meets it first as a blank.
bool isMeta(QChar c)
{
    static const QString meta = QStringLiteral("|&;<>()$`*?[]{}");
    return meta.contains(c);
}

QString homeOf(const QString &user)
{
    if (user.isEmpty()) {
        return QDir::homePath();
    }
    const QByteArray name = QFile::encodeName(user);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when the system names no limit.
    if (size <= 0) {
        size = 16384;
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd record {};
    passwd *result = nullptr;
    if (getpwnam_r(name.constData(), &record, buffer.data(), buffer.size(), &result) != 0
        || !result) {
        return QString();
    }
    return QFile::decodeName(result->pw_dir);
}
}

QString ZuvoShell::tildeExpand(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~'))) {
        return path;
    }
    qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        slash = path.size();
    }
    // For "~bob/x" slash is 4, so the user is "bob" and "/x" is kept; for "~" alone the user is
    // empty and means the current one.
    const QString home = homeOf(path.mid(1, slash - 1));
    if (home.isEmpty()) {
        return path;
    }
    return home + path.mid(slash);
}

QStringList ZuvoShell::splitArgs(const QString &cmd, Options flags, Errors *err)
{
    QStringList args;
    QString current;
    bool inWord = false;
    bool wordQuoted = false; // a quote anywhere in the word turns tilde expansion off
    auto fail = [&](Errors e) {
        if (err) {
            *err = e;
        }
        return QStringList();
    };
    auto finishWord = [&] {
        // inWord rather than the collected text decides, so '' yields an empty argument while
        // repeated blanks yield none.
        if (inWord) {
            if ((flags & TildeExpand) && !wordQuoted) {
                current = tildeExpand(current);
            }
            args.append(current);
        }
        current.clear();
        inWord = false;
        wordQuoted = false;
    };
    const qsizetype n = cmd.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = cmd.at(i);
        if (isSpace(c)) {
            // An unquoted newline separates commands in a shell, so it counts as a meta character
            // here, though otherwise it just splits words.
            if ((flags & AbortOnMeta) && c == QLatin1Char('\n')) {
                return fail(FoundMeta);
            }
            finishWord();
            continue;
        }
        if (c == QLatin1Char('\'')) {
            const qsizetype end = cmd.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0) {
                return fail(BadQuoting);
            }
            // Quoted text joins what surrounds it: a'b c'd is one word, "ab cd".
            current += cmd.mid(i + 1, end - i - 1);
            inWord = true;
            wordQuoted = true;
            i = end;
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < n; ++j) {
                const QChar d = cmd.at(j);
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('\\') && j + 1 < n) {
                    const QChar e = cmd.at(j + 1);
                    if (e == QLatin1Char('$') || e == QLatin1Char('`') || e == QLatin1Char('"')
                        || e == QLatin1Char('\\')) {
                        current += e;
                        ++j;
                        continue;
                    }
                    if (e == QLatin1Char('\n')) {
                        ++j;
                        continue;
                    }
                }
                // $ and ` keep their meaning inside double quotes; the escaped forms were consumed
                // above and do not get here.
                if ((flags & AbortOnMeta) && (d == QLatin1Char('$') || d == QLatin1Char('`'))) {
                    return fail(FoundMeta);
                }
                // A backslash before any other character stays in the text.
                current += d;
            }
            if (!closed) {
                return fail(BadQuoting);
            }
            inWord = true;
            wordQuoted = true;
            i = j;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n) {
                return fail(BadQuoting);
            }
            const QChar e = cmd.at(++i);
            // Backslash and newline continue the line: both vanish and no word begins.
            if (e != QLatin1Char('\n')) {
                current += e;
                inWord = true;
                wordQuoted = true;
            }
            continue;
        }
        if ((flags & AbortOnMeta) && isMeta(c)) {
            return fail(FoundMeta);
        }
        current += c;
        inWord = true;
    }
    finishWord();
    if (err) {
        *err = NoError;
    }
    return args;
}

QString ZuvoShell::quoteArg(const QString &arg)
{
    if (arg.isEmpty()) {
        return QStringLiteral("''");
    }
    bool plain = true;
    for (const QChar c : arg) {
        // A tilde is not in the plain set, so an argument such as ~bob comes back quoted and is
        // not expanded later.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80)
            && !QStringLiteral("-_./=:,+@%").contains(c)) {
            plain = false;
            break;
        }
    }
    if (plain) {
        return arg;
    }
    QString quoted = arg;
    // it's becomes 'it'\''s': close the quote, add an escaped quote, open again.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ZuvoShell::joinArgs(const QStringList &args)
{
    QStringList quoted;
    quoted.reserve(args.size());
    for (const QString &arg : args) {
        quoted.append(quoteArg(arg));
    }
    return quoted.join(QLatin1Char(' '));
}
