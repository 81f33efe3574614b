#include "draftstatus.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

using namespace Scrivel;

namespace
{
constexpr const char signatureHeader[] = "X-Pelorin-SignatureActionEnabled";
constexpr const char encryptionHeader[] = "X-Pelorin-EncryptActionEnabled";
constexpr const char formatHeader[] = "X-Pelorin-CryptoMessageFormat";

void setHeader(
    const std::shared_ptr<ZuvoMime::Message> &msg, const char *name, const QString &value)
{
    auto header = new ZuvoMime::Headers::Generic(name);
    header->fromUnicodeString(value);
    msg->setHeader(header);
}

bool readBool(const std::shared_ptr<ZuvoMime::Message> &msg, const char *name)
{
    const auto header = msg->headerByType(name);
    return header && header->as7BitString(false).contains("true");
}
}

DraftSignatureState::DraftSignatureState(const std::shared_ptr<ZuvoMime::Message> &message)
    : mMessage(message)
{ }

void DraftSignatureState::setState(bool sign)
{
    setHeader(mMessage, signatureHeader, sign ? QStringLiteral("true") : QStringLiteral("false"));
}

void DraftSignatureState::removeState()
{
    mMessage->removeHeader(signatureHeader);
}

bool DraftSignatureState::signState() const
{
    return readBool(mMessage, signatureHeader);
}

bool DraftSignatureState::isDefined() const
{
    return mMessage->headerByType(signatureHeader) != nullptr;
}

DraftEncryptionState::DraftEncryptionState(const std::shared_ptr<ZuvoMime::Message> &message)
    : mMessage(message)
{ }

void DraftEncryptionState::setState(bool encrypt)
{
    setHeader(
        mMessage, encryptionHeader, encrypt ? QStringLiteral("true") : QStringLiteral("false"));
}

void DraftEncryptionState::removeState()
{
    mMessage->removeHeader(encryptionHeader);
}

bool DraftEncryptionState::encryptionState() const
{
    return readBool(mMessage, encryptionHeader);
}

bool DraftEncryptionState::isDefined() const
{
    return mMessage->headerByType(encryptionHeader) != nullptr;
}

DraftCryptoMessageFormatState::DraftCryptoMessageFormatState(
    const std::shared_ptr<ZuvoMime::Message> &message)
    : mMessage(message)
{ }

void DraftCryptoMessageFormatState::setState(Sigvard::CryptoMessageFormat format)
{
    setHeader(mMessage, formatHeader, QString::number(int(format)));
}

void DraftCryptoMessageFormatState::removeState()
{
    mMessage->removeHeader(formatHeader);
}

Sigvard::CryptoMessageFormat DraftCryptoMessageFormatState::cryptoMessageFormatState() const
{
    const auto header = mMessage->headerByType(formatHeader);
    if (!header) {
        return Sigvard::FormatAny;
    }
    return static_cast<Sigvard::CryptoMessageFormat>(header->asUnicodeString().toInt());
}

bool DraftCryptoMessageFormatState::isDefined() const
{
    return mMessage->headerByType(formatHeader) != nullptr;
}

void Scrivel::removeDraftCryptoHeaders(const std::shared_ptr<ZuvoMime::Message> &message)
{
    message->removeHeader(encryptionHeader);
    message->removeHeader(signatureHeader);
    message->removeHeader(formatHeader);
}
