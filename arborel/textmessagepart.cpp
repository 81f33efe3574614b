/*
 * Splits the decoded body of a text node into blocks and gives each block that is shown a child
 * part, in the order of the body. Plain blocks keep their bytes until text() is called, while
 * OpenPGP blocks go to an encrypted or signed part that is started during the parse.
 * parseContent() runs from the constructor and adds up what the blocks report into one signature
 * and one encryption state. The limit on OpenPGP blocks is counted in the parser, so parts built
 * with the same parser share it.
 */
#include "textmessagepart.h"

#include "objecttreeparser_p.h"
#include "textmessagepart_p.h"

#include "arborel_debug.h"
#include "armorblock.h"
#include "decodedbody_p.h"
#include "decodetext_p.h"
#include "encryptedmessagepart.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "partmetadata.h"
#include "signedmessagepart.h"
#include "util.h"

#include "qgpgme/protocol.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <algorithm>

using namespace Arborel;

namespace
{
// Works on the raw, undecoded bytes and knows only the six ASCII whitespace characters. Empty
// input counts as blank, since std::all_of is true for an empty range.
bool isBlank(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

// A block of plain text, decoded when its text is first read. An attachment's bytes are seldom
// read as text, and decoding them costs more than the rest of the walk. Without Q_OBJECT it is an
// Arborel::MessagePart to the renderer, as the part built from the decoded text was.
class PlainTextBlockPart : public MessagePart
{
public:
    PlainTextBlockPart(ObjectTreeParser *otp, const QByteArray &bytes, const QByteArray &codec)
        : MessagePart(otp, QString())
        , mBytes(bytes)
        , mCodec(codec)
    { }

    // The method is const for its callers, yet the first call decodes mBytes with mCodec and
    // stores the text in the base class; later calls only read it. The mutable members are
    // unguarded, so a part must be read from one thread at a time.
    QString text() const override
    {
        if (mPending) {
            // Cleared before setText(), so a call to text() made from inside it would go straight
            // to the base and not decode again.
            mPending = false;
            const_cast<PlainTextBlockPart *>(this)->setText(decodeText(mCodec, mBytes));
            mBytes = QByteArray();
        }
        return MessagePart::text();
    }

private:
    mutable QByteArray mBytes;
    const QByteArray mCodec;
    mutable bool mPending = true;
};
}

TextMessagePart::TextMessagePart(
    ObjectTreeParser *otp, ZuvoMime::Content *node, bool decryptMessage)
    : MessagePartList(otp)
    , d(std::make_unique<TextMessagePartPrivate>())
{
    d->mDecryptMessage = decryptMessage;
    // Without a node the part stays an empty list: no content is set, nothing is parsed and both
    // states keep their defaults of not signed and not encrypted.
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }
    // parseContent() reads the node through content(), so it has to be set first.
    setContent(node);
    parseContent();
}

TextMessagePart::~TextMessagePart() = default;

void TextMessagePart::parseContent()
{
    ObjectTreeParser *otp = objectTreeParser();
    NodeHelper *helper = nodeHelper();
    const QByteArray codec = otp ? otp->codecNameForNode(content()) : QByteArray("utf-8");
    d->mSignatureState = PelorinMsgNotSigned;
    d->mEncryptionState = PelorinMsgNotEncrypted;

    const QList<ArmorBlock> blocks = splitArmoredBlocks(decodedBody(content()));
    if (blocks.isEmpty()) {
        return;
    }
    // Only armour needs the sender and the OpenPGP engine; most text has none.
    QString from;
    const QGpgME::Protocol *protocol = nullptr;
    bool cryptoReady = false;
    auto prepareCrypto = [&]() {
        if (!cryptoReady) {
            from = helper ? helper->fromAsString(content()) : QString();
            protocol = QGpgME::openpgp();
            cryptoReady = true;
        }
    };

    bool fully = true;
    bool plainSeen = false;
    // Counts every block, including blank ones that get no part, so a block's number depends only
    // on its position in the body.
    int blockIndex = -1;
    for (const ArmorBlock &block : blocks) {
        ++blockIndex;
        if (plainSeen) {
            fully = false;
        }
        // Each block's memento is kept apart by the block's place in this node.
        auto mementoName = [&](const QByteArray &name) {
            const QString href = helper ? helper->asHREF(content(), QString::number(blockIndex))
                                        : QString::number(blockIndex);
            return name + '-' + href.toLocal8Bit();
        };

        ArmorBlockKind kind = block.kind();
        // Only blocks that would start crypto work are counted, and the order of the && operands
        // matters, as the increment must not run for other kinds or without a parser. Were the
        // limit 3, blocks 1 to 3 would be processed, block 4 would add the notice and be shown as
        // text, and later ones would be shown as text without a second notice.
        if ((kind == ArmoredMessageBlock || kind == SignedTextBlock) && otp
            && ++otp->d->mInlineCryptoBlocks > ObjectTreeParserPrivate::maxInlineCryptoBlocks) {
            if (otp->d->mInlineCryptoBlocks == ObjectTreeParserPrivate::maxInlineCryptoBlocks + 1) {
                appendSubPart(QSharedPointer<PlainTextBlockPart>::create(otp,
                    zuvoi18n("[This message holds more than %1 OpenPGP blocks; the rest are "
                             "shown as they were sent, neither decrypted nor verified.]\n",
                        ObjectTreeParserPrivate::maxInlineCryptoBlocks)
                        .toUtf8(),
                    QByteArray("utf-8")));
            }
            kind = UnknownArmorBlock;
        }

        MessagePart::Ptr appended;
        switch (kind) {
        case PlainTextBlock:
        // An armour without END line, or one of a kind we do not know, is no block of ours:
        // it is shown as it stands, so no text around it is lost.
        case UnknownArmorBlock:
            if (isBlank(block.text())) {
                continue;
            }
            appendSubPart(QSharedPointer<PlainTextBlockPart>::create(otp, block.text(), codec));
            plainSeen = true;
            continue;
        case ArmoredMessageBlock: {
            prepareCrypto();
            auto mp = EncryptedMessagePart::Ptr::create(otp, QString(), protocol, from, nullptr);
            mp->setDecryptMessage(d->mDecryptMessage);
            mp->setIsEncrypted(true);
            mp->setMementoName(mementoName(mp->mementoName()));
            // Added before decryption starts, so the part is in the tree also when decryption is
            // switched off or still running. In both of those cases the block leaves the two
            // states alone.
            appendSubPart(mp);
            if (!d->mDecryptMessage) {
                continue;
            }
            mp->startDecryption(block.text(), codec);
            if (mp->partMetaData()->inProgress) {
                continue;
            }
            appended = mp;
            break;
        }
        case SignedTextBlock: {
            prepareCrypto();
            auto mp = SignedMessagePart::Ptr::create(otp, QString(), protocol, from, nullptr);
            mp->setMementoName(mementoName(mp->mementoName()));
            appendSubPart(mp);
            mp->startVerification(block.text(), codec);
            appended = mp;
            break;
        }
        default:
            continue;
        }

        const PartMetaData *md = appended->partMetaData();
        // The engine reported neither encryption nor a signature, so the block as it was sent
        // becomes the part's text.
        if (!md->isEncrypted && !md->isSigned && !isBlank(block.text())) {
            appended->setText(decodeText(codec, block.text()));
        }
        if (md->isEncrypted) {
            d->mEncryptionState = PelorinMsgPartiallyEncrypted;
        }
        if (md->isSigned) {
            d->mSignatureState = PelorinMsgPartiallySigned;
        }
    }

    if (fully) {
        if (d->mSignatureState == PelorinMsgPartiallySigned) {
            d->mSignatureState = PelorinMsgFullySigned;
        }
        if (d->mEncryptionState == PelorinMsgPartiallyEncrypted) {
            d->mEncryptionState = PelorinMsgFullyEncrypted;
        }
    }
}

PelorinMsgSignatureState TextMessagePart::signatureState() const
{
    return d->mSignatureState;
}

PelorinMsgEncryptionState TextMessagePart::encryptionState() const
{
    return d->mEncryptionState;
}

void TextMessagePart::setSignatureState(PelorinMsgSignatureState state)
{
    d->mSignatureState = state;
}

void TextMessagePart::setEncryptionState(PelorinMsgEncryptionState state)
{
    d->mEncryptionState = state;
}

bool TextMessagePart::decryptMessage() const
{
    return d->mDecryptMessage;
}

QString TextMessagePart::temporaryFilePath() const
{
    NodeHelper *helper = nodeHelper();
    return helper ? helper->writeNodeToTempFile(content()) : QString();
}

bool TextMessagePart::showLink() const
{
    return !temporaryFilePath().isEmpty();
}

// Until the parser has filled in mFirstTextPart, the answer is worked out anew on each call, and
// is then false for a part without a node.
bool TextMessagePart::isFirstTextPart() const
{
    // Finding the text content walks the message up to it, for every text part that asks.
    if (d->mFirstTextPart) {
        return *d->mFirstTextPart;
    }
    const ZuvoMime::Content *node = content();
    return node && node->topLevel()->textContent() == node;
}

bool TextMessagePart::hasLabel() const
{
    return !NodeHelper::fileName(content()).isEmpty();
}

// Takes the Content-Type name first, then the file name, then a fixed translated text. The
// argument false keeps contentType() from creating a header, so asking for a label does not change
// the message.
QString TextMessagePart::label() const
{
    const ZuvoMime::Content *node = content();
    if (const auto ct = node ? node->contentType(false) : nullptr) {
        const QString name = ct->name();
        if (!name.isEmpty()) {
            return Util::nameForDisplay(name);
        }
    }
    const QString fileName = NodeHelper::fileName(node);
    if (!fileName.isEmpty()) {
        return Util::nameForDisplay(fileName);
    }
    return zuvoi18nc("display name for an unnamed attachment", "Unnamed");
}

QString TextMessagePart::comment() const
{
    const ZuvoMime::Content *node = content();
    if (!node) {
        return QString();
    }
    const auto cd = node->contentDescription(false);
    if (!cd) {
        return QString();
    }
    const QString comment = cd->asUnicodeString();
    // The comparison is with the label in its displayed form. A description "report.pdf" on a node
    // named report.pdf gives an empty comment, so the name is not shown twice.
    if (comment == label()) {
        return QString();
    }
    return comment;
}
