/*
 * Copies crypto preferences between a ContactPreference and the custom fields of a contact, all
 * kept as text under one application name. fillFromAddressee and fillAddressee share the five
 * field names and the comma separator, so a change to either must be made in both, or stored
 * values no longer read back.
 */
#include "scrivel/keys/contactpreference.h"

#include "zuvocontacts/addressee.h"

namespace Scrivel
{
namespace
{
const QString app = QStringLiteral("MARNIO");

// The contact drops empty fields rather than storing them, so an emptied value is removed: it
// reads back as the same empty text, and an old value never survives a cleared preference.
void writeField(ZuvoContacts::Addressee &contact, const QString &name, const QString &value)
{
    if (value.isEmpty()) {
        contact.removeCustom(app, name);
    } else {
        contact.insertCustom(app, name, value);
    }
}
}

ContactPreference::ContactPreference() = default;

void ContactPreference::fillFromAddressee(const ZuvoContacts::Addressee &contact)
{
    encryptionPreference = Sigvard::stringToEncryptionPreference(
        contact.custom(app, QStringLiteral("CRYPTOENCRYPTPREF")));
    signingPreference
        = Sigvard::stringToSigningPreference(contact.custom(app, QStringLiteral("CRYPTOSIGNPREF")));
    cryptoMessageFormat = Sigvard::stringToCryptoMessageFormat(
        contact.custom(app, QStringLiteral("CRYPTOPROTOPREF")));
    // SkipEmptyParts turns a missing field into an empty list, where a plain split of an empty
    // string would give one empty fingerprint. "AB,,CD" gives the two entries AB and CD.
    pgpKeyFingerprints = contact.custom(app, QStringLiteral("OPENPGPFP"))
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
    smimeCertFingerprints = contact.custom(app, QStringLiteral("SMIMEFP"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void ContactPreference::fillAddressee(ZuvoContacts::Addressee &contact) const
{
    writeField(contact, QStringLiteral("CRYPTOENCRYPTPREF"),
        Sigvard::encryptionPreferenceToString(encryptionPreference));
    writeField(contact, QStringLiteral("CRYPTOSIGNPREF"),
        Sigvard::signingPreferenceToString(signingPreference));
    writeField(contact, QStringLiteral("CRYPTOPROTOPREF"),
        Sigvard::cryptoMessageFormatToString(cryptoMessageFormat));
    // An empty list joins to an empty string, so writeField removes the field instead of keeping
    // the old fingerprints.
    writeField(contact, QStringLiteral("OPENPGPFP"), pgpKeyFingerprints.join(QLatin1Char(',')));
    writeField(contact, QStringLiteral("SMIMEFP"), smimeCertFingerprints.join(QLatin1Char(',')));
}
}
