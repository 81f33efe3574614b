/*
 * Takes a received message's headers apart and feeds them to the peer store.
 * processAutocryptfromMail() requires a single sender address, then handles the Autocrypt header,
 * then gossip, and saves once at the end. A header is split by paramsFromAutocryptHeader() and
 * vetted here before any peer is created, since addRecipient() makes a lasting record. The peers
 * parse the same header again when they are updated, and share the recipient and key data helpers
 * with this code.
 */
#include "autocryptutils.h"
#include "autocryptutils_p.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "medulo/core/headermixupnodehelper.h"
#include "medulo/core/medulo_debug.h"

#include "arborel/messagepart.h"
#include "zuvomime/headers.h"

#include <QList>

namespace
{
// The attributes an Autocrypt header may carry; any other name that does not begin with '_' is
// critical and unknown to us, which makes the whole header invalid.
bool isKnownOrNonCriticalAttribute(const QByteArray &name)
{
    return name == "addr" || name == "keydata" || name == "prefer-encrypt" || name.startsWith('_');
}
}

QHash<QByteArray, QByteArray> Medulo::paramsFromAutocryptHeader(
    const ZuvoMime::Headers::Base *header)
{
    QHash<QByteArray, QByteArray> params;
    if (!header) {
        return params;
    }
    const QByteArray value = header->as7BitString(false);
    // For "prefer-encrypt=mutual; _x=1;" the pieces give two entries, "prefer-encrypt" with
    // "mutual" and "_x" with "1", and the empty third piece is skipped. A repeated name keeps its
    // last value.
    for (const QByteArray &attribute : value.split(';')) {
        const QList<QByteArray> pieces = attribute.split('=');
        const QByteArray name = pieces.constFirst().trimmed();
        if (pieces.size() == 1) {
            // The empty piece after a final ';' is no attribute; a bare name is one without a
            // value, so an unknown critical one still invalidates the header.
            if (!name.isEmpty()) {
                params.insert(name, QByteArray());
            }
            continue;
        }
        params.insert(name, pieces.at(1).trimmed());
    }
    return params;
}

bool Medulo::isAutocryptGossipRecipient(
    const HeaderMixupNodeHelper &mixup, const QByteArray &address)
{
    // An empty address stands for a gossip header without "addr", which can match nobody.
    if (address.isEmpty()) {
        return false;
    }
    for (const char *field : { "to", "cc" }) {
        const auto list = mixup.mailHeaderAsAddressList(field);
        if (list && list->addresses().contains(address)) {
            return true;
        }
    }
    return false;
}

QByteArray Medulo::autocryptKeydataFromParameter(const QByteArray &value)
{
    QByteArray keydata = value;
    // The parser trims only the ends of a value, so folds inside it are still there: "AB\r\n CD"
    // becomes "ABCD".
    keydata.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return keydata;
}

void Medulo::processAutocryptfromMail(const HeaderMixupNodeHelper &mixup)
{
    const AutocryptStorage::Ptr storage = AutocryptStorage::self();

    QByteArray messageId = QByteArrayLiteral("<NO Message-ID header>");
    if (const ZuvoMime::Headers::Base *header = mixup.mailHeaderAsBase("Message-ID")) {
        messageId = header->as7BitString(false);
    }

    const auto from = mixup.mailHeaderAsAddressList("from");
    const QList<QByteArray> fromAddresses = from ? from->addresses() : QList<QByteArray>();
    // A peer is tied to one sender address, so with none or several there is nobody to credit.
    // Returning here also skips the gossip and the save.
    if (fromAddresses.size() != 1) {
        qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
            << "Don't update Autocrypt storage, none or multiple From headers found in "
            << messageId;
        return;
    }
    const QByteArray fromAddress = fromAddresses.constFirst();

    if (mixup.hasMailHeader("Autocrypt")) {
        int validHeaders = 0;
        const ZuvoMime::Headers::Base *validHeader = nullptr;
        for (const ZuvoMime::Headers::Base *header : mixup.headers("Autocrypt")) {
            const auto params = paramsFromAutocryptHeader(header);
            // The comparison is byte for byte, so a header can only speak for the address the mail
            // claims to come from.
            if (params.value("addr") != fromAddress) {
                continue;
            }
            bool valid = true;
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                // One unknown critical name is enough to reject the header: "type=1" does, while
                // "_type=1" is tolerated.
                if (!isKnownOrNonCriticalAttribute(it.key())) {
                    valid = false;
                    break;
                }
            }
            if (!valid) {
                continue;
            }
            if (validHeaders == 0) {
                validHeader = header;
            }
            ++validHeaders;
        }
        // With two valid headers nothing tells which key is right, so neither is taken and the
        // peer stays as it was.
        if (validHeaders == 1) {
            const auto params = paramsFromAutocryptHeader(validHeader);
            const AutocryptRecipient::Ptr recipient = storage->addRecipient(params.value("addr"));
            recipient->updateFromMessage(mixup, validHeader);
            qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
                << "Update Autocrypt information for " << recipient->addr() << " from "
                << messageId;
        } else {
            qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
                << "Don't update Autocrypt storage, because we have multiple valid Autocrypt "
                   "headers found in "
                << messageId;
        }
    } else {
        // getRecipient() is used instead of addRecipient() so that a sender who has no record does
        // not get one merely for writing without Autocrypt.
        if (const AutocryptRecipient::Ptr recipient = storage->getRecipient(fromAddress)) {
            recipient->updateFromMessage(mixup, nullptr);
            qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
                << "Update Autocrypt information for " << recipient->addr() << " from "
                << messageId;
        }
    }

    if (mixup.hasMailHeader("Autocrypt-Gossip")) {
        // Only gossip inside the encryption counts: the outer header block of a message is
        // anybody's to write.
        QSharedPointer<Arborel::MessagePart> gossipPart;
        // Only the first non-null part supplies gossip; further parts are not looked at.
        for (const auto &part : mixup.messagePartsOfMailHeader("Autocrypt-Gossip")) {
            if (part) {
                gossipPart = part;
                break;
            }
        }
        if (gossipPart) {
            for (const ZuvoMime::Headers::Base *header : gossipPart->headers("Autocrypt-Gossip")) {
                const auto params = paramsFromAutocryptHeader(header);
                const QByteArray addr = params.value("addr");
                // updateFromGossip() makes the same check, but by then addRecipient() would
                // already have created a record for an address outside the message's recipients.
                if (!isAutocryptGossipRecipient(mixup, addr)) {
                    qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
                        << "Ignore Autocrypt Gossip for " << addr << ", not a recipient of "
                        << messageId;
                    continue;
                }
                const AutocryptRecipient::Ptr recipient = storage->addRecipient(addr);
                recipient->updateFromGossip(mixup, header);
                qCInfo(MEDULO_AUTOCRYPT_LOG).noquote().nospace()
                    << "Update Autocrypt Gossip information for " << recipient->addr() << " from "
                    << messageId;
            }
        }
    }

    // The result is not used: a peer that could not be written keeps its changed flag, so the save
    // after a later message tries again.
    storage->save();
}
