// The ASCII-armoured OpenPGP blocks of a text and the plain text between them.
#pragma once

#include "arborel/arborel_export.h"

#include <QByteArray>
#include <QList>

namespace Arborel
{
enum ArmorBlockKind : int
{
    UnknownArmorBlock = -1,
    PlainTextBlock = 0,
    ArmoredMessageBlock = 1,
    ArmoredMessagePartBlock = 2,
    DetachedSignatureBlock = 3,
    SignedTextBlock = 4,
    PublicKeyArmorBlock = 5,
    PrivateKeyArmorBlock = 6,
};

// A block's bytes (lines with their line ends) and its kind.
class ARBOREL_EXPORT ArmorBlock
{
public:
    ArmorBlock() = default;
    ArmorBlock(const QByteArray &text, ArmorBlockKind kind);

    QByteArray text() const;
    ArmorBlockKind kind() const;

    bool operator==(const ArmorBlock &other) const = default;

private:
    QByteArray mText;
    ArmorBlockKind mKind = UnknownArmorBlock;
};

// The kind of a block, from its first line.
ARBOREL_EXPORT ArmorBlockKind classifyArmorBlock(const QByteArray &text);
// Cuts the text into complete armour blocks and the text outside them; no byte is lost.
ARBOREL_EXPORT QList<ArmorBlock> splitArmoredBlocks(const QByteArray &text);
}
