/*
 * Turns address-book payloads into bytes and back, a contact as one vCard and a group as a JSON
 * object. In each class serialize() and deserialize() are two halves of one format, so a key
 * changed in one alone makes stored items lose that field. serialize() takes the payload type for
 * granted, which is what canSerialize() is there to establish. deserialize() sets the payload as
 * its last step and otherwise returns false with the item untouched.
 */
#include "contactpayloadserializer_p.h"

#include "olvenda/item.h"

#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvocontacts/vcardconverter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Olvenda;

QByteArray ContactPayloadSerializer::name() const
{
    return QByteArrayLiteral("vcard");
}

QStringList ContactPayloadSerializer::mimeTypes() const
{
    return { ZuvoContacts::Addressee::mimeType() };
}

bool ContactPayloadSerializer::canSerialize(const Item &item) const
{
    return item.hasPayload<ZuvoContacts::Addressee>();
}

QByteArray ContactPayloadSerializer::serialize(const Item &item) const
{
    return ZuvoContacts::VCardConverter().exportVCard(
        item.payload<ZuvoContacts::Addressee>(), ZuvoContacts::VCardConverter::v4_0);
}

bool ContactPayloadSerializer::deserialize(Item &item, const QByteArray &data) const
{
    const ZuvoContacts::Addressee::List contacts = ZuvoContacts::VCardConverter().parseVCards(data);
    // An item stands for one contact, so data that parses to no card or to two is refused rather
    // than cut down to the first.
    if (contacts.size() != 1) {
        return false;
    }
    item.setPayload<ZuvoContacts::Addressee>(contacts.constFirst());
    return true;
}

QByteArray ContactGroupPayloadSerializer::name() const
{
    return QByteArrayLiteral("contactgroup");
}

QStringList ContactGroupPayloadSerializer::mimeTypes() const
{
    return { ZuvoContacts::ContactGroup::mimeType() };
}

bool ContactGroupPayloadSerializer::canSerialize(const Item &item) const
{
    return item.hasPayload<ZuvoContacts::ContactGroup>();
}

QByteArray ContactGroupPayloadSerializer::serialize(const Item &item) const
{
    const auto group = item.payload<ZuvoContacts::ContactGroup>();
    // Entries and references have different fields, so each kind gets its own array, in the
    // group's order. How the two kinds were mixed is not recorded.
    QJsonArray data;
    for (int i = 0; i < group.dataCount(); ++i) {
        const ZuvoContacts::ContactGroup::Data entry = group.data(i);
        data.append(QJsonObject {
            { QStringLiteral("name"), entry.name() }, { QStringLiteral("email"), entry.email() } });
    }
    QJsonArray references;
    for (int i = 0; i < group.contactReferenceCount(); ++i) {
        const ZuvoContacts::ContactGroup::ContactReference reference = group.contactReference(i);
        references.append(QJsonObject { { QStringLiteral("uid"), reference.uid() },
            { QStringLiteral("preferredEmail"), reference.preferredEmail() } });
    }
    const QJsonObject root { { QStringLiteral("id"), group.id() },
        { QStringLiteral("name"), group.name() }, { QStringLiteral("data"), data },
        { QStringLiteral("references"), references } };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool ContactGroupPayloadSerializer::deserialize(Item &item, const QByteArray &data) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // JSON that parses but has another root, such as [], is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    // From here on nothing fails: a missing key, or one of the wrong type, reads as an empty
    // string or array. The document {} therefore gives a group without name, id or members, and
    // the result is true.
    ZuvoContacts::ContactGroup group(root.value(QStringLiteral("name")).toString());
    group.setId(root.value(QStringLiteral("id")).toString());
    for (const QJsonValue &value : root.value(QStringLiteral("data")).toArray()) {
        // An element that is not an object reads as an empty one and becomes an entry with empty
        // name and address; it is not skipped.
        const QJsonObject entry = value.toObject();
        group.append(
            ZuvoContacts::ContactGroup::Data(entry.value(QStringLiteral("name")).toString(),
                entry.value(QStringLiteral("email")).toString()));
    }
    for (const QJsonValue &value : root.value(QStringLiteral("references")).toArray()) {
        const QJsonObject entry = value.toObject();
        ZuvoContacts::ContactGroup::ContactReference reference(
            entry.value(QStringLiteral("uid")).toString());
        // Empty when the reference names no address; ContactGroupExpandJob tests for that and then
        // adds none to the contact.
        reference.setPreferredEmail(entry.value(QStringLiteral("preferredEmail")).toString());
        group.append(reference);
    }
    item.setPayload<ZuvoContacts::ContactGroup>(group);
    return true;
}
