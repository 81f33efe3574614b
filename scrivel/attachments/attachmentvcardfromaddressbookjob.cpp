#include "attachmentvcardfromaddressbookjob.h"

#include "olvenda/contactgroupexpandjob.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvocontacts/vcardconverter.h"
#include "zuvoi18n/zuvoi18n.h"

using namespace Scrivel;

class AttachmentVcardFromAddressBookJob::AttachmentVcardFromAddressBookJobPrivate
{
public:
    explicit AttachmentVcardFromAddressBookJobPrivate(const Olvenda::Item &item)
        : item(item)
    { }

    Olvenda::Item item;
};

AttachmentVcardFromAddressBookJob::AttachmentVcardFromAddressBookJob(
    const Olvenda::Item &item, QObject *parent)
    : Medulo::AttachmentLoadJob(parent)
    , d(std::make_unique<AttachmentVcardFromAddressBookJobPrivate>(item))
{ }

AttachmentVcardFromAddressBookJob::~AttachmentVcardFromAddressBookJob() = default;

namespace
{
QString vcardName(const QString &name)
{
    return (name.isEmpty() ? QStringLiteral("vcard") : name) + QLatin1String(".vcf");
}
}

void AttachmentVcardFromAddressBookJob::doStart()
{
    const auto fail = [this](const QString &text) {
        setError(UserDefinedError);
        setErrorText(text);
        emitResult();
    };
    // A blank part reported as success would attach nothing while saying it did.
    const auto makePart = [this, fail](const QString &name, const QByteArray &data) {
        if (data.isEmpty()) {
            fail(zuvoi18n("Impossible to generate vCard."));
            return;
        }
        auto part = Medulo::AttachmentPart::Ptr::create();
        part->setName(name);
        part->setFileName(name);
        part->setData(data);
        part->setMimeType("text/x-vcard");
        setAttachmentPart(part);
        emitResult();
    };

    if (!d->item.isValid()) {
        fail(zuvoi18n("Invalid Contact"));
        return;
    }
    if (d->item.hasPayload<ZuvoContacts::Addressee>()) {
        const auto contact = d->item.payload<ZuvoContacts::Addressee>();
        if (contact.isEmpty()) {
            fail(zuvoi18n("Invalid Contact"));
            return;
        }
        makePart(
            vcardName(contact.realName()), ZuvoContacts::adaptIMAttributes(d->item.payloadData()));
        return;
    }
    if (d->item.hasPayload<ZuvoContacts::ContactGroup>()) {
        const auto group = d->item.payload<ZuvoContacts::ContactGroup>();
        auto *expandJob = new Olvenda::ContactGroupExpandJob(group, this);
        expandJob->setProperty("groupName", vcardName(group.name()));
        connect(expandJob, &Olvenda::Job::result, this, [this, expandJob, makePart] {
            const QString name = expandJob->property("groupName").toString();
            ZuvoContacts::VCardConverter converter;
            makePart(name,
                converter.exportVCards(expandJob->contacts(), ZuvoContacts::VCardConverter::v4_0));
        });
        expandJob->start();
        return;
    }
    fail(zuvoi18n("Unknown Contact Type"));
}
