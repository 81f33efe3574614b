// String measures for user input.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QString>

namespace ZuvoStringHandler
{
// The length as it looks on screen: East Asian wide and fullwidth characters (CJK ideographs,
// kana, Hangul syllables, fullwidth forms, wide emoji) count 2, every other character 1; a
// surrogate pair is one character.
ZUVOCOREADDONS_EXPORT int logicalLength(const QString &text);
}
