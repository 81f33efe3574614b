// A distribution list: entries written into the group (name and address) and references to
// contacts of the address book by their uid.
#pragma once

#include "zuvocontacts/zuvocontacts_export.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace ZuvoContacts
{
class ContactGroupPrivate;

class ZUVOCONTACTS_EXPORT ContactGroup
{
public:
    using List = QList<ContactGroup>;

    class ZUVOCONTACTS_EXPORT Data
    {
    public:
        Data() = default;
        Data(const QString &name, const QString &email);
        [[nodiscard]] QString name() const { return mName; }
        void setName(const QString &name) { mName = name; }
        [[nodiscard]] QString email() const { return mEmail; }
        void setEmail(const QString &email) { mEmail = email; }
        bool operator==(const Data &other) const = default;

    private:
        QString mName;
        QString mEmail;
    };

    class ZUVOCONTACTS_EXPORT ContactReference
    {
    public:
        ContactReference() = default;
        explicit ContactReference(const QString &uid);
        [[nodiscard]] QString uid() const { return mUid; }
        void setUid(const QString &uid) { mUid = uid; }
        // The address of the contact to use; empty means its preferred one.
        [[nodiscard]] QString preferredEmail() const { return mPreferredEmail; }
        void setPreferredEmail(const QString &email) { mPreferredEmail = email; }
        bool operator==(const ContactReference &other) const = default;

    private:
        QString mUid;
        QString mPreferredEmail;
    };

    ContactGroup();
    explicit ContactGroup(const QString &name);
    ContactGroup(const ContactGroup &other);
    ContactGroup &operator=(const ContactGroup &other);
    ~ContactGroup();

    // The MIME type of contact-group items in the storage service.
    static QString mimeType();

    [[nodiscard]] QString id() const;
    void setId(const QString &id);
    [[nodiscard]] QString name() const;
    void setName(const QString &name);

    void append(const Data &data);
    void append(const ContactReference &reference);
    void removeData(int index);
    void removeContactReference(int index);
    void clear();

    [[nodiscard]] int count() const;
    [[nodiscard]] int dataCount() const;
    // Index must be below dataCount().
    [[nodiscard]] Data data(int index) const;
    [[nodiscard]] int contactReferenceCount() const;
    // Index must be below contactReferenceCount().
    [[nodiscard]] ContactReference contactReference(int index) const;

    bool operator==(const ContactGroup &other) const;

private:
    QSharedDataPointer<ContactGroupPrivate> d;
};
}

Q_DECLARE_METATYPE(ZuvoContacts::ContactGroup)
