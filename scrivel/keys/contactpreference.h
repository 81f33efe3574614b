// A recipient's crypto preferences as the address book keeps them in the recipient's contact.
#pragma once

#include "scrivel/scrivel_export.h"

#include "sigvard/enum.h"

#include <QStringList>

namespace ZuvoContacts
{
class Addressee;
}

namespace Scrivel
{
class SCRIVEL_EXPORT ContactPreference
{
public:
    ContactPreference();

    // Replaces every field from the contact's custom fields; a missing field reads as empty.
    void fillFromAddressee(const ZuvoContacts::Addressee &contact);
    // Writes all five custom fields; the contact's other custom fields stay.
    void fillAddressee(ZuvoContacts::Addressee &contact) const;

    Sigvard::EncryptionPreference encryptionPreference = Sigvard::EncryptionPrefUnset;
    Sigvard::SigningPreference signingPreference = Sigvard::SigningPrefUnset;
    Sigvard::CryptoMessageFormat cryptoMessageFormat = Sigvard::FormatAny;
    QStringList pgpKeyFingerprints;
    QStringList smimeCertFingerprints;
};
}
