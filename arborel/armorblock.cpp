#include "armorblock.h"

using namespace Arborel;

ArmorBlock::ArmorBlock(const QByteArray &text, ArmorBlockKind kind)
    : mText(text)
    , mKind(kind)
{ }

QByteArray ArmorBlock::text() const
{
    return mText;
}

ArmorBlockKind ArmorBlock::kind() const
{
    return mKind;
}

ArmorBlockKind Arborel::classifyArmorBlock(const QByteArray &text)
{
    if (text.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----")) {
        // A pasted public key is text to read, not data to process.
        return PlainTextBlock;
    }
    if (text.startsWith("-----BEGIN PGP SIGNED")) {
        return SignedTextBlock;
    }
    if (text.startsWith("-----BEGIN PGP SIGNATURE")) {
        return DetachedSignatureBlock;
    }
    if (text.startsWith("-----BEGIN PGP PUBLIC")) {
        return PublicKeyArmorBlock;
    }
    if (text.startsWith("-----BEGIN PGP PRIVATE") || text.startsWith("-----BEGIN PGP SECRET")) {
        return PrivateKeyArmorBlock;
    }
    if (text.startsWith("-----BEGIN PGP MESSAGE")) {
        return text.startsWith("-----BEGIN PGP MESSAGE PART") ? ArmoredMessagePartBlock
                                                              : ArmoredMessageBlock;
    }
    if (text.startsWith("-----BEGIN PGP ARMORED FILE")) {
        return ArmoredMessageBlock;
    }
    if (text.startsWith("-----BEGIN PGP ")) {
        return UnknownArmorBlock;
    }
    return PlainTextBlock;
}

QList<ArmorBlock> Arborel::splitArmoredBlocks(const QByteArray &text)
{
    static constexpr qsizetype beginLength = 15; // "-----BEGIN PGP "
    static constexpr qsizetype endLength = 14; // "\n-----END PGP "
    QList<ArmorBlock> blocks;
    if (text.isEmpty()) {
        return blocks;
    }

    qsizetype start = 0;
    if (!text.startsWith("-----BEGIN PGP ")) {
        const qsizetype p = text.indexOf("\n-----BEGIN PGP ");
        if (p < 0) {
            blocks.append(ArmorBlock(text, PlainTextBlock));
            return blocks;
        }
        start = p + 1;
    }

    auto appendPlain = [&blocks, &text](qsizetype from, qsizetype to) {
        if (to > from) {
            blocks.append(ArmorBlock(text.mid(from, to - from), PlainTextBlock));
        }
    };

    qsizetype lastEnd = -1;
    while (true) {
        const bool isSigned = text.mid(start + beginLength, 6) == "SIGNED";
        const qsizetype nextEnd = text.indexOf("\n-----END PGP ", start + beginLength);
        qsizetype nextStart = text.indexOf("\n-----BEGIN PGP ", start + beginLength);

        if (nextEnd < 0) {
            // An armour without END line is no block: the text before it is kept as text, and
            // the rest is handed on as unknown armour (which the text part shows as it stands).
            appendPlain(lastEnd + 1, start);
            blocks.append(ArmorBlock(text.mid(start), UnknownArmorBlock));
            return blocks;
        }
        if (nextStart < 0 || isSigned || nextEnd < nextStart) {
            appendPlain(lastEnd + 1, start);
            lastEnd = text.indexOf('\n', nextEnd + endLength);
            if (lastEnd < 0) {
                if (start < text.size()) {
                    const QByteArray rest = text.mid(start);
                    blocks.append(ArmorBlock(rest, classifyArmorBlock(rest)));
                }
                return blocks;
            }
            const QByteArray block = text.mid(start, lastEnd + 1 - start);
            blocks.append(ArmorBlock(block, classifyArmorBlock(block)));
            if (nextStart >= 0 && nextStart < nextEnd) {
                // The signature armour inside a clear-signed text belongs to it.
                nextStart = text.indexOf("\n-----BEGIN PGP ", lastEnd + 1);
            }
            if (nextStart < 0) {
                appendPlain(lastEnd + 1, text.size());
                return blocks;
            }
        }
        // Otherwise a further BEGIN line comes before the END line of a block that is not
        // clear-signed: the earlier BEGIN line is no block, and its text is kept as plain text
        // in front of the next one.
        start = nextStart + 1;
    }
}
