/*
 * Keeps the state of one peer and moves it between message headers, JSON and GpgME keys. The two
 * update methods first compare the message date with a stored timestamp, then overwrite the
 * matching fields and set the changed flag. Direct headers and gossip have separate timestamps and
 * key fields, so neither can displace the other. The store loads a peer with fromJson(), writes it
 * with toJson() when hasChanged() is true, and clears the flag after a successful write. Keys stay
 * base64 text and are decoded on request.
 */
#include "autocryptrecipient.h"
#include "autocryptrecipient_p.h"

#include "medulo/core/autocryptutils.h"
#include "medulo/core/autocryptutils_p.h"
#include "medulo/core/headermixupnodehelper.h"
#include "medulo/core/medulo_debug.h"

#include "qgpgme/qbytearraydataprovider.h"
#include "zuvocodecs/zuvocodecs.h"
#include "zuvomime/headers.h"

#include <QJsonObject>
#include <QJsonValue>

#include <gpgme++/data.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <mutex>

using namespace Medulo;

namespace
{
// An invalid date-time is earlier than every valid one.
bool isLater(const QDateTime &a, const QDateTime &b)
{
    // Testing a first makes two invalid dates compare as not later, in either order.
    if (!a.isValid()) {
        return false;
    }
    if (!b.isValid()) {
        return true;
    }
    return a > b;
}

QString isoDate(const QDateTime &dt)
{
    // Qt::ISODate has whole seconds only, so fractions of a second do not survive a save and
    // reload.
    return dt.isValid() ? dt.toString(Qt::ISODate) : QString();
}

QDateTime dateFromJson(const QJsonObject &object, const QString &name)
{
    // A missing name yields an empty string and therefore an invalid date, which the rest of the
    // class reads as "never happened".
    return QDateTime::fromString(object.value(name).toString(), Qt::ISODate);
}

QByteArray latin1FromJson(const QJsonObject &object, const QString &name)
{
    return object.value(name).toString().toLatin1();
}

// The key is only read from the data, never imported into a key ring.
GpgME::Key keyFromBase64(const QByteArray &base64)
{
    const QByteArray bytes = ZuvoCodecs::base64Decode(base64);
    if (bytes.isEmpty()) {
        return GpgME::Key();
    }
    static std::once_flag initialized;
    std::call_once(initialized, [] { GpgME::initializeLibrary(); });
    // GpgME::Data reads through a pointer to the provider, so the provider must be declared first
    // and outlive it.
    QGpgME::QByteArrayDataProvider provider(bytes);
    GpgME::Data data(&provider);
    const std::vector<GpgME::Key> keys = data.toKeys(GpgME::OpenPGP);
    // Key data may hold several keys; only the first one is used.
    return keys.empty() ? GpgME::Key() : keys.front();
}
}

AutocryptRecipient::AutocryptRecipient()
    : d(new AutocryptRecipientPrivate)
{ }

AutocryptRecipient::~AutocryptRecipient() = default;

void AutocryptRecipient::updateFromMessage(
    const HeaderMixupNodeHelper &mixup, const ZuvoMime::Headers::Base *header)
{
    // A future date is refused because it would become the stored timestamp and block every
    // genuine message until that day. With 10:00 stored, a message of 10:00 or 09:00 is dropped
    // and one of 11:00 is counted, provided 11:00 has already passed.
    const QDateTime date = mixup.dateHeader();
    const QDateTime now = QDateTime::currentDateTime();
    // A message shown a second time, or an older one shown later, must not count again.
    if (isLater(date, now)
        || (d->autocrypt_timestamp.isValid() && !isLater(date, d->autocrypt_timestamp))) {
        return;
    }

    // This timestamp moves for messages with and without a header, whereas last_seen moves only
    // with one. A last_seen older than autocrypt_timestamp thus means that the newest counted
    // message had no header.
    d->autocrypt_timestamp = date;
    d->changed = true;

    // The counters are only meaningful together with their start date, so both restart at zero
    // when that date is missing, for instance after loading a file without it.
    if (!d->counting_since.isValid()) {
        d->counting_since = date;
        d->count_have_ach = 0;
        d->count_no_ach = 0;
    }

    if (header) {
        const auto params = paramsFromAutocryptHeader(header);
        // An address set by the store is kept; only a peer without one adopts the header's.
        if (d->addr.isEmpty()) {
            d->addr = params.value("addr");
        }
        // Only "mutual" asks for encryption; "nopreference" or an unknown value does not.
        d->prefer_encrypt = params.value("prefer-encrypt") == "mutual";
        d->keydata = autocryptKeydataFromParameter(params.value("keydata"));
        d->last_seen = date;
        ++d->count_have_ach;
    } else {
        // The stored key and encryption preference survive a message without a header; only the
        // count and perhaps the user agent change.
        ++d->count_no_ach;
        if (const ZuvoMime::Headers::Base *userAgent = mixup.mailHeaderAsBase("User-Agent")) {
            d->bad_user_agent = userAgent->as7BitString(false);
        }
    }
}

void AutocryptRecipient::updateFromGossip(
    const HeaderMixupNodeHelper &mixup, const ZuvoMime::Headers::Base *header)
{
    const QDateTime date = mixup.dateHeader();
    const QDateTime now = QDateTime::currentDateTime();
    if (isLater(date, now)
        || (d->gossip_timestamp.isValid() && !isLater(date, d->gossip_timestamp))) {
        return;
    }

    // A null header gives no parameters, hence an empty address, which the recipient check below
    // rejects.
    const auto params = paramsFromAutocryptHeader(header);
    const QByteArray addr = params.value("addr");
    if (!isAutocryptGossipRecipient(mixup, addr)) {
        qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
            << "Ignore Autocrypt Gossip for " << addr << ", it is no recipient of the message";
        return;
    }
    if (d->addr.isEmpty()) {
        d->addr = addr;
    } else if (addr != d->addr) {
        return;
    }

    // State changes only after all checks have passed, so rejected gossip cannot advance the
    // timestamp and shut out a good header. When one dated message carries two gossip headers for
    // this peer, the first wins, as the second is no longer newer.
    d->changed = true;
    d->gossip_timestamp = date;
    d->gossip_key = autocryptKeydataFromParameter(params.value("keydata"));
}

QByteArray AutocryptRecipient::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject entry;
    entry.insert(QStringLiteral("addr"), QString::fromLatin1(d->addr));
    entry.insert(QStringLiteral("prefer_encrypt"), d->prefer_encrypt);
    entry.insert(QStringLiteral("keydata"), QString::fromLatin1(d->keydata));
    // Written even when invalid, as for a peer known by gossip alone; the empty text reads back as
    // an invalid date.
    entry.insert(QStringLiteral("autocrypt_timestamp"), isoDate(d->autocrypt_timestamp));
    entry.insert(QStringLiteral("count_have_ach"), d->count_have_ach);
    entry.insert(QStringLiteral("count_no_ach"), d->count_no_ach);
    if (d->last_seen.isValid()) {
        entry.insert(QStringLiteral("last_seen"), isoDate(d->last_seen));
    }
    if (d->counting_since.isValid()) {
        entry.insert(QStringLiteral("counting_since"), isoDate(d->counting_since));
    }
    if (!d->bad_user_agent.isEmpty()) {
        entry.insert(QStringLiteral("bad_user_agent"), QString::fromLatin1(d->bad_user_agent));
    }
    // Key and timestamp are stored as a pair, and fromJson() looks for the timestamp alone to
    // decide whether to read both.
    if (d->gossip_timestamp.isValid()) {
        entry.insert(QStringLiteral("gossip_timestamp"), isoDate(d->gossip_timestamp));
        entry.insert(QStringLiteral("gossip_key"), QString::fromLatin1(d->gossip_key));
    }
    return QJsonDocument(entry).toJson(format);
}

void AutocryptRecipient::fromJson(const QByteArray &json)
{
    // Malformed JSON gives an empty object, so the fields below fall back to empty, zero or false
    // instead of keeping earlier values.
    const QJsonObject entry = QJsonDocument::fromJson(json).object();

    d->addr = latin1FromJson(entry, QStringLiteral("addr"));
    d->count_have_ach = entry.value(QStringLiteral("count_have_ach")).toInt();
    d->count_no_ach = entry.value(QStringLiteral("count_no_ach")).toInt();
    d->prefer_encrypt = entry.value(QStringLiteral("prefer_encrypt")).toBool();
    d->keydata = latin1FromJson(entry, QStringLiteral("keydata"));
    d->autocrypt_timestamp = dateFromJson(entry, QStringLiteral("autocrypt_timestamp"));
    d->last_seen = entry.contains(QStringLiteral("last_seen"))
        ? dateFromJson(entry, QStringLiteral("last_seen"))
        : QDateTime();
    d->counting_since = entry.contains(QStringLiteral("counting_since"))
        ? dateFromJson(entry, QStringLiteral("counting_since"))
        : QDateTime();
    d->bad_user_agent = latin1FromJson(entry, QStringLiteral("bad_user_agent"));
    if (entry.contains(QStringLiteral("gossip_timestamp"))) {
        d->gossip_timestamp = dateFromJson(entry, QStringLiteral("gossip_timestamp"));
        d->gossip_key = latin1FromJson(entry, QStringLiteral("gossip_key"));
    } else {
        d->gossip_timestamp = QDateTime();
        d->gossip_key.clear();
    }
    // The fields now match the file, so the next save can skip this peer.
    d->changed = false;
}

bool AutocryptRecipient::hasChanged() const
{
    return d->changed;
}

void AutocryptRecipient::setChangedFlag(bool changed)
{
    d->changed = changed;
}

GpgME::Key AutocryptRecipient::gpgKey() const
{
    // The key is parsed anew on each call, so a caller that needs it repeatedly should keep the
    // result.
    return keyFromBase64(d->keydata);
}

QByteArray AutocryptRecipient::gpgKeydata() const
{
    return ZuvoCodecs::base64Decode(d->keydata);
}

GpgME::Key AutocryptRecipient::gossipKey() const
{
    return keyFromBase64(d->gossip_key);
}

QByteArray AutocryptRecipient::gossipKeydata() const
{
    return ZuvoCodecs::base64Decode(d->gossip_key);
}

QByteArray AutocryptRecipient::addr() const
{
    return d->addr;
}

QByteArray AutocryptRecipient::bad_user_agent() const
{
    return d->bad_user_agent;
}

QDateTime AutocryptRecipient::last_seen() const
{
    return d->last_seen;
}

QDateTime AutocryptRecipient::autocrypt_timestamp() const
{
    return d->autocrypt_timestamp;
}

QDateTime AutocryptRecipient::counting_since() const
{
    return d->counting_since;
}

QDateTime AutocryptRecipient::gossip_timestamp() const
{
    return d->gossip_timestamp;
}

int AutocryptRecipient::count_have_ach() const
{
    return d->count_have_ach;
}

int AutocryptRecipient::count_no_ach() const
{
    return d->count_no_ach;
}

bool AutocryptRecipient::prefer_encrypt() const
{
    return d->prefer_encrypt;
}
