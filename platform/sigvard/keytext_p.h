// Private to Sigvard: not installed, not part of its API (tests may include it).
// Texts taken from keys and addresses, shared by the messages and look-ups of this library.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace Sigvard::KeyText
{
// The CN of a distinguished name such as "CN=Sam Smime,O=Zuvo Test"; fallback when it has none.
inline QString commonName(const QString &dn, const QString &fallback = QString())
{
    static const QRegularExpression cn(QStringLiteral("(?:^|,)\\s*CN=((?:[^,\\\\]|\\\\.)*)"));
    const QRegularExpressionMatch m = cn.match(dn);
    return m.hasMatch() ? m.captured(1).trimmed() : fallback;
}

// A user ID's address without the angle brackets that gpgsm keeps it in.
inline QString withoutAngleBrackets(const QString &email)
{
    return email.startsWith(QLatin1Char('<')) && email.endsWith(QLatin1Char('>'))
        ? email.mid(1, email.size() - 2)
        : email;
}

// "Name <addr>" gives addr; anything else is taken as the address itself.
inline QString bareAddress(const QString &text)
{
    const QString s = text.trimmed();
    if (s.endsWith(QLatin1Char('>'))) {
        const qsizetype open = s.lastIndexOf(QLatin1Char('<'));
        if (open >= 0) {
            return s.mid(open + 1, s.size() - open - 2).trimmed();
        }
    }
    return s;
}
}
