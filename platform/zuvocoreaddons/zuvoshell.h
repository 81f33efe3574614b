// Splitting and quoting command lines by the rules of the POSIX shell.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QString>
#include <QStringList>

namespace ZuvoShell
{
enum Option
{
    NoOptions = 0,
    // Expand a leading "~" or "~user" of each unquoted word.
    TildeExpand = 1,
    // Refuse the text when it holds unquoted shell meta characters (| & ; < > ( ) $ ` \n, and
    // globbing * ? [ ] { }) whose meaning a plain split cannot give.
    AbortOnMeta = 2,
};
Q_DECLARE_FLAGS(Options, Option)

enum Errors
{
    NoError = 0,
    // Unterminated quote or trailing backslash.
    BadQuoting = 1,
    FoundMeta = 2,
};

// Splits the text into words, removing quotes: '…' quotes literally, "…" allows \$ \` \" \\
// and \newline, a backslash outside quotes quotes the next character. On an error the result
// is empty and *err says why.
ZUVOCOREADDONS_EXPORT QStringList splitArgs(
    const QString &cmd, Options flags = NoOptions, Errors *err = nullptr);
// One shell word that stands for the argument exactly ('…' with '\'' for embedded quotes; plain
// when the argument has no special character).
ZUVOCOREADDONS_EXPORT QString quoteArg(const QString &arg);
// The arguments quoted and joined by spaces.
ZUVOCOREADDONS_EXPORT QString joinArgs(const QStringList &args);
// "~" and "~/…" become the user's home, "~name/…" that user's home; anything else, and an
// unknown user, stays as it is.
ZUVOCOREADDONS_EXPORT QString tildeExpand(const QString &path);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoShell::Options)
