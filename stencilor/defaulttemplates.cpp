/*
 * Assembles the built-in template texts from command words and translated sentences. The four
 * message templates begin with a commentLine() that names them. Commands such as %ODATE go into
 * the sentence as arguments, so a translation can move them around without spelling them. Every
 * call builds its text anew and keeps no state. The quote string stands apart: it is neither
 * translated nor a template.
 */
#include "defaulttemplates.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Stencilor;

namespace
{
// Every built-in template starts with a comment line that the discard command joins away.
QString commentLine(const QString &comment)
{
    // For the comment "Default reply template" this gives %REM="Default reply template"%- and a
    // line feed.
    return QStringLiteral("%REM=\"") + comment + QStringLiteral("\"%-\n");
}
}

QString DefaultTemplates::defaultNewMessage()
{
    return commentLine(zuvoi18n("Default new message template")) + QStringLiteral("%BLANK");
}

QString DefaultTemplates::defaultReply()
{
    return commentLine(zuvoi18n("Default reply template"))
        + zuvoi18nc(
            "Default reply template.%1: date of original message, %2: time of original message, "
            "%3: quoted text of original message, %4: cursor Position",
            "On %1 %2 you wrote:\n%3\n%4", QStringLiteral("%ODATE"), QStringLiteral("%OTIMELONG"),
            QStringLiteral("%QUOTE"), QStringLiteral("%CURSOR"));
}

QString DefaultTemplates::defaultReplyAll()
{
    return commentLine(zuvoi18n("Default reply all template"))
        + zuvoi18nc("Default reply all template: %1: date, %2: time, %3: name of original sender, "
                    "%4: quoted text of original message, %5: cursor position",
            "On %1 %2 %3 wrote:\n%4\n%5", QStringLiteral("%ODATE"), QStringLiteral("%OTIMELONG"),
            QStringLiteral("%OFROMNAME"), QStringLiteral("%QUOTE"), QStringLiteral("%CURSOR"));
}

QString DefaultTemplates::defaultForward()
{
    // Unlike the other commands, %OADDRESSEESADDR stands in the translated sentence itself, so a
    // translation has to carry it over unchanged.
    return commentLine(zuvoi18n("Default forward template"))
        + zuvoi18nc(
            "Default forward template: %1: subject of original message, %2: date of original "
            "message, %3: time of original message, %4: mail address of original sender, "
            "%5: original message text",
            "\n----------  Forwarded Message  ----------\n\nSubject: %1\nDate: %2, %3\nFrom: "
            "%4\n%OADDRESSEESADDR\n\n%5\n-----------------------------------------",
            QStringLiteral("%OFULLSUBJECT"), QStringLiteral("%ODATE"), QStringLiteral("%OTIMELONG"),
            QStringLiteral("%OFROMADDR"), QStringLiteral("%TEXT"));
}

QString DefaultTemplates::defaultQuoteString()
{
    return QStringLiteral("> ");
}
