// The charset names that the conversion sweeps of several test folders run over hostile bytes.
#pragma once

#include "zuvocharsets/zuvocharsets.h"

#include <QStringList>

namespace ZuvoCharsetsTest
{
// Every name offered to users, the aliases mail carries, and names that are none.
inline QStringList charsetNamesToTry()
{
    QStringList names = ZuvoCharsets::charsets()->availableEncodingNames();
    names += QStringList { QStringLiteral("latin1"), QStringLiteral("cp1252"),
        QStringLiteral("utf8"), QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE"),
        QStringLiteral("UTF-32"), QStringLiteral("UTF-32BE"), QStringLiteral("macintosh"),
        QStringLiteral("x-mac-cyrillic"), QStringLiteral("IBM437"), QStringLiteral("cp850"),
        QStringLiteral("windows-31j"), QStringLiteral("ks_c_5601-1987"),
        QStringLiteral("ISO-2022-KR"), QStringLiteral("ISO-2022-CN"), QStringLiteral("HZ-GB-2312"),
        QStringLiteral("EUC-TW"), QStringLiteral("SCSU"), QStringLiteral("BOCU-1"),
        QStringLiteral("CESU-8"), QStringLiteral("x-user-defined"),
        QStringLiteral("unicode-1-1-utf-7"), QStringLiteral("iso-ir-100"), QStringLiteral("ascii"),
        QStringLiteral("x-unknown"), QString(), QStringLiteral(" "), QStringLiteral("utf-8\"'"),
        QString(300, QLatin1Char('x')) };
    return names;
}
}
