/*
 * Keeps a group's id, its name and two separate lists, written entries and contact references, in
 * a private object that copies share until one of them is written to. The setters, append(), the
 * removers and clear() reach that object through the non-const pointer, which detaches first, so a
 * change never shows in another copy. Each list has its own index from 0, and count() adds the two
 * sizes.
 */
#include "contactgroup.h"

using namespace ZuvoContacts;

class ZuvoContacts::ContactGroupPrivate : public QSharedData
{
public:
    QString id;
    QString name;
    QList<ContactGroup::Data> data;
    QList<ContactGroup::ContactReference> references;
};

ContactGroup::Data::Data(const QString &name, const QString &email)
    : mName(name)
    , mEmail(email)
{ }

ContactGroup::ContactReference::ContactReference(const QString &uid)
    : mUid(uid)
{ }

ContactGroup::ContactGroup()
    : d(new ContactGroupPrivate)
{ }

ContactGroup::ContactGroup(const QString &name)
    : d(new ContactGroupPrivate)
{
    d->name = name;
}

ContactGroup::ContactGroup(const ContactGroup &other) = default;
ContactGroup &ContactGroup::operator=(const ContactGroup &other) = default;
ContactGroup::~ContactGroup() = default;

QString ContactGroup::mimeType()
{
    return QStringLiteral("application/x-vnd.zuvo.contactgroup");
}

QString ContactGroup::id() const
{
    return d->id;
}

void ContactGroup::setId(const QString &id)
{
    d->id = id;
}

QString ContactGroup::name() const
{
    return d->name;
}

void ContactGroup::setName(const QString &name)
{
    d->name = name;
}

void ContactGroup::append(const Data &data)
{
    d->data.append(data);
}

void ContactGroup::append(const ContactReference &reference)
{
    d->references.append(reference);
}

void ContactGroup::removeData(int index)
{
    if (index >= 0 && index < d->data.size()) {
        d->data.removeAt(index);
    }
}

void ContactGroup::removeContactReference(int index)
{
    if (index >= 0 && index < d->references.size()) {
        d->references.removeAt(index);
    }
}

void ContactGroup::clear()
{
    // The id and name stay, so a cleared group keeps its identity.
    d->data.clear();
    d->references.clear();
}

int ContactGroup::count() const
{
    return dataCount() + contactReferenceCount();
}

int ContactGroup::dataCount() const
{
    return int(d->data.size());
}

ContactGroup::Data ContactGroup::data(int index) const
{
    // value() gives a default-constructed entry for an index outside the list: with one entry,
    // data(5) has an empty name and address.
    return d->data.value(index);
}

int ContactGroup::contactReferenceCount() const
{
    return int(d->references.size());
}

ContactGroup::ContactReference ContactGroup::contactReference(int index) const
{
    return d->references.value(index);
}

bool ContactGroup::operator==(const ContactGroup &other) const
{
    // Order counts in both lists: equal entries appended in a different order make the groups
    // unequal.
    return d->id == other.d->id && d->name == other.d->name && d->data == other.d->data
        && d->references == other.d->references;
}
