#include "textmessagepart.h"
#include "textmessagepart_p.h"

#include "arborel_debug.h"
#include "nodehelper.h"
#include "objecttreeparser.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QStringDecoder>

using namespace Arborel;

TextMessagePart::TextMessagePart(
    ObjectTreeParser *otp, ZuvoMime::Content *node, bool decryptMessage)
    : MessagePartList(otp)
    , d(std::make_unique<TextMessagePartPrivate>())
{
    d->mDecryptMessage = decryptMessage;
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }
    setContent(node);
    parseContent();
}

TextMessagePart::~TextMessagePart() = default;

void TextMessagePart::parseContent()
{
    ObjectTreeParser *otp = objectTreeParser();
    const QByteArray codec = otp ? otp->codecNameForNode(content()) : QByteArray("utf-8");
    d->mSignatureState = PelorinMsgNotSigned;
    d->mEncryptionState = PelorinMsgNotEncrypted;

    const QByteArray body = content()->decodedBody();
    if (body.trimmed().isEmpty()) {
        return;
    }
    // A charset no decoder knows yields empty text rather than guessed text.
    QString text;
    QStringDecoder decoder(codec.constData());
    if (decoder.isValid()) {
        text = decoder.decode(body);
    }
    appendSubPart(MessagePart::Ptr::create(otp, text));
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

bool TextMessagePart::isFirstTextPart() const
{
    const ZuvoMime::Content *node = content();
    return node && node->topLevel()->textContent() == node;
}

bool TextMessagePart::hasLabel() const
{
    return !NodeHelper::fileName(content()).isEmpty();
}

QString TextMessagePart::label() const
{
    const ZuvoMime::Content *node = content();
    if (const auto ct = node ? node->contentType(false) : nullptr) {
        const QString name = ct->name();
        if (!name.isEmpty()) {
            return name;
        }
    }
    const QString fileName = NodeHelper::fileName(node);
    if (!fileName.isEmpty()) {
        return fileName;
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
    if (comment == label()) {
        return QString();
    }
    return comment;
}
