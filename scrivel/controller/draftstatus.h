// Whether a draft stored without encryption was meant to be signed or encrypted, and in which
// crypto format: the message remembers it in private headers, so that opening the draft again
// restores the user's choices.
#pragma once

#include "scrivel/scrivel_export.h"

#include "sigvard/enum.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
// "X-Pelorin-SignatureActionEnabled": "true" or "false".
class SCRIVEL_EXPORT DraftSignatureState
{
public:
    explicit DraftSignatureState(const std::shared_ptr<ZuvoMime::Message> &message);
    void setState(bool sign);
    void removeState();
    [[nodiscard]] bool signState() const;
    [[nodiscard]] bool isDefined() const;

private:
    std::shared_ptr<ZuvoMime::Message> mMessage;
};

// "X-Pelorin-EncryptActionEnabled": "true" or "false".
class SCRIVEL_EXPORT DraftEncryptionState
{
public:
    explicit DraftEncryptionState(const std::shared_ptr<ZuvoMime::Message> &message);
    void setState(bool encrypt);
    void removeState();
    [[nodiscard]] bool encryptionState() const;
    [[nodiscard]] bool isDefined() const;

private:
    std::shared_ptr<ZuvoMime::Message> mMessage;
};

// "X-Pelorin-CryptoMessageFormat": the format number in decimal.
class SCRIVEL_EXPORT DraftCryptoMessageFormatState
{
public:
    explicit DraftCryptoMessageFormatState(const std::shared_ptr<ZuvoMime::Message> &message);
    void setState(Sigvard::CryptoMessageFormat format);
    void removeState();
    // FormatAny without the header, 0 when its text is no number.
    [[nodiscard]] Sigvard::CryptoMessageFormat cryptoMessageFormatState() const;
    [[nodiscard]] bool isDefined() const;

private:
    std::shared_ptr<ZuvoMime::Message> mMessage;
};

SCRIVEL_EXPORT void removeDraftCryptoHeaders(const std::shared_ptr<ZuvoMime::Message> &message);
}
