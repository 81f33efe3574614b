// What received mail taught us about one autocrypt peer: the key it announced, whether it wants
// encrypted mail, how often it was seen with and without autocrypt headers, and keys other senders
// passed on for it by gossip.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QSharedPointer>

#include <memory>

namespace GpgME
{
class Key;
}

namespace ZuvoMime
{
namespace Headers
{
class Base;
}
}

namespace Medulo
{
class AutocryptRecipientPrivate;
class HeaderMixupNodeHelper;

class MEDULO_EXPORT AutocryptRecipient
{
public:
    using Ptr = QSharedPointer<AutocryptRecipient>;

    AutocryptRecipient();
    ~AutocryptRecipient();

    // Counts one message of this peer; header is its Autocrypt header, or null when it had none.
    // Messages not newer than the last counted one, or dated in the future, change nothing.
    void updateFromMessage(
        const HeaderMixupNodeHelper &mixup, const ZuvoMime::Headers::Base *header);
    // Takes the key of an Autocrypt-Gossip header; only gossip for this peer's address that names
    // one of the message's To or Cc recipients is accepted.
    void updateFromGossip(
        const HeaderMixupNodeHelper &mixup, const ZuvoMime::Headers::Base *header);

    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    void fromJson(const QByteArray &json);

    bool hasChanged() const;
    void setChangedFlag(bool changed);

    // Read from the stored key data without touching any key ring; null when there is no key.
    GpgME::Key gpgKey() const;
    QByteArray gpgKeydata() const;
    GpgME::Key gossipKey() const;
    QByteArray gossipKeydata() const;

    QByteArray addr() const;
    QByteArray bad_user_agent() const;

    QDateTime last_seen() const;
    QDateTime autocrypt_timestamp() const;
    QDateTime counting_since() const;
    QDateTime gossip_timestamp() const;

    int count_have_ach() const;
    int count_no_ach() const;

    // True when the last counted Autocrypt header asked for "prefer-encrypt=mutual".
    bool prefer_encrypt() const;

private:
    friend class AutocryptStorage;
    Q_DISABLE_COPY(AutocryptRecipient)
    std::unique_ptr<AutocryptRecipientPrivate> const d;
};
}
