/*
 * Keeps one current token for the whole process in a function-local static. TokenScope sets it
 * while a page is written, suffix() reads it for each link, and carriesToken() compares a URL's
 * fragment with the token its caller passes, not with the current one.
 */
#include "vistrel/render/viewercommandlink.h"

#include <QRandomGenerator>
#include <QUrl>

using namespace Vistrel;

namespace
{
QString &current()
{
    static QString token;
    return token;
}
}

QString ViewerCommandLink::createToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (const quint32 word : words) {
        // Padding to eight hex digits keeps the length at 32: 0x1f becomes "0000001f".
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    }
    return token;
}

QString ViewerCommandLink::currentToken()
{
    return current();
}

void ViewerCommandLink::setCurrentToken(const QString &token)
{
    current() = token;
}

QString ViewerCommandLink::suffix()
{
    const QString &token = current();
    return token.isEmpty() ? QString() : QLatin1Char('#') + token;
}

bool ViewerCommandLink::carriesToken(const QUrl &url, const QString &token)
{
    // Without the first test, an empty token would match a URL ending in a bare "#".
    return !token.isEmpty() && url.hasFragment() && url.fragment(QUrl::FullyDecoded) == token;
}

ViewerCommandLink::TokenScope::TokenScope(const QString &token)
    : mPrevious(current())
{
    current() = token;
}

ViewerCommandLink::TokenScope::~TokenScope()
{
    current() = mPrevious;
}
