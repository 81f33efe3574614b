// A contact of the address book as a value: names, e-mail addresses (the preferred one first),
// a photo and the custom fields applications keep with it ("APP-NAME" keys). It is also the
// payload of contact items in the storage service.
#pragma once

#include "zuvocontacts/picture.h"
#include "zuvocontacts/zuvocontacts_export.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace ZuvoContacts
{
class AddresseePrivate;

class ZUVOCONTACTS_EXPORT Addressee
{
public:
    using List = QList<Addressee>;

    Addressee();
    Addressee(const Addressee &other);
    Addressee &operator=(const Addressee &other);
    ~Addressee();

    // The MIME type of contact items in the storage service.
    static QString mimeType();

    // No name, no address, no photo and no custom field.
    [[nodiscard]] bool isEmpty() const;

    [[nodiscard]] QString uid() const;
    void setUid(const QString &uid);

    // The formatted name when there is one, otherwise the name assembled from its parts.
    [[nodiscard]] QString realName() const;
    [[nodiscard]] QString formattedName() const;
    void setFormattedName(const QString &name);
    [[nodiscard]] QString givenName() const;
    void setGivenName(const QString &name);
    [[nodiscard]] QString familyName() const;
    void setFamilyName(const QString &name);
    [[nodiscard]] QString additionalName() const;
    void setAdditionalName(const QString &name);
    [[nodiscard]] QString prefix() const;
    void setPrefix(const QString &prefix);
    [[nodiscard]] QString suffix() const;
    void setSuffix(const QString &suffix);
    [[nodiscard]] QString nickName() const;
    void setNickName(const QString &name);
    // Takes a full name as people write it, "Given Family" or "Family, Given", as the formatted
    // name and splits it into given and family name.
    void setNameFromString(const QString &text);

    [[nodiscard]] QStringList emails() const;
    // The first address; empty when there is none.
    [[nodiscard]] QString preferredEmail() const;
    // Adds the address once (compared without regard to case); a preferred one moves to the
    // front. An empty address is ignored.
    void insertEmail(const QString &email, bool preferred = false);
    void removeEmail(const QString &email);
    // "Real Name <address>" for the given address, or the preferred one when none is given; just
    // the address when the contact has no name. A name with characters that mean something in
    // an address header is quoted.
    [[nodiscard]] QString fullEmail(const QString &email = QString()) const;

    [[nodiscard]] Picture photo() const;
    void setPhoto(const Picture &photo);

    // The value of the custom field "app-name"; empty when not set.
    [[nodiscard]] QString custom(const QString &app, const QString &name) const;
    // Sets or replaces the field; an empty app, name or value is ignored.
    void insertCustom(const QString &app, const QString &name, const QString &value);
    void removeCustom(const QString &app, const QString &name);
    // Every field as "APP-NAME:value", ordered by key.
    [[nodiscard]] QStringList customs() const;

    // Splits "Name <address>", "\"Name\" <address>", "address (Name)" and a bare address.
    static void parseEmailAddress(const QString &entry, QString &name, QString &email);

    bool operator==(const Addressee &other) const;
    bool operator!=(const Addressee &other) const { return !(*this == other); }

private:
    QSharedDataPointer<AddresseePrivate> d;
};
}

Q_DECLARE_METATYPE(ZuvoContacts::Addressee)
Q_DECLARE_METATYPE(ZuvoContacts::Addressee::List)
