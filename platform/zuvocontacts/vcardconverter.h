// Reads and writes vCards (2.1, 3.0 and 4.0) for the fields an Addressee holds: FN, N, NICKNAME,
// EMAIL with its preference, PHOTO (inline or by address), UID and the X-APP-NAME custom fields.
// Other properties are read over and dropped.
#pragma once

#include "zuvocontacts/addressee.h"
#include "zuvocontacts/zuvocontacts_export.h"

#include <QByteArray>

namespace ZuvoContacts
{
class ZUVOCONTACTS_EXPORT VCardConverter
{
public:
    enum Version
    {
        v2_1 = 0,
        v3_0 = 1,
        v4_0 = 2
    };

    // Every complete BEGIN:VCARD ... END:VCARD block of the data; an empty list for data that
    // holds none, so "at least one contact" tells whether the data is a vCard at all.
    [[nodiscard]] Addressee::List parseVCards(const QByteArray &data) const;
    [[nodiscard]] Addressee parseVCard(const QByteArray &data) const;

    // UTF-8, CRLF line ends, lines folded at 75 bytes.
    [[nodiscard]] QByteArray exportVCards(
        const Addressee::List &addressees, Version version = v3_0) const;
    [[nodiscard]] QByteArray exportVCard(const Addressee &addressee, Version version = v3_0) const;
};

// Brings instant-messaging properties of exported vCards into the form address books read. The
// contacts here carry no such properties, so the data comes back as it went in.
ZUVOCONTACTS_EXPORT QByteArray adaptIMAttributes(const QByteArray &data);
}
