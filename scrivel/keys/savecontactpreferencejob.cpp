/*
 * Stores a ContactPreference in the address book contact of one email address, and makes a contact
 * when none is found. start() puts the job into a static queue keyed by the lower-case address,
 * and begin() runs for the head of that queue and searches for the contact. slotContactFound()
 * then either changes the contact found or asks for a name and a folder, and slotItemStored()
 * hears how the write went. Unless the job is destroyed on the way, these paths end in finish(),
 * which reports the outcome, starts the next job of the queue and deletes this one.
 */
#include "scrivel/keys/savecontactpreferencejob.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/keys/addressbookfolder_p.h"

#include "olvenda/contactsearchjob.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/itemmodifyjob.h"
#include "zuvocontacts/addressee.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace Scrivel
{
namespace
{
// Saves waiting per lower-case address, the running one first: two saves for an address without
// a contact must not both create one.
QHash<QString, QList<SaveContactPreferenceJob *>> &queues()
{
    static QHash<QString, QList<SaveContactPreferenceJob *>> q;
    return q;
}
}

class SaveContactPreferenceJobPrivate
{
public:
    QString email;
    ContactPreference pref;
    // True from start() until finish() has taken the job out of its queue; tells the destructor
    // whether there is an entry to remove.
    bool queued = false;
    bool finished = false;
};

SaveContactPreferenceJob::SaveContactPreferenceJob(
    const QString &email, const ContactPreference &pref, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SaveContactPreferenceJobPrivate>())
{
    d->email = email;
    d->pref = pref;
}

SaveContactPreferenceJob::~SaveContactPreferenceJob()
{
    if (d->queued) {
        // Destroyed before it finished (its parent went away): let the next save run.
        auto &queue = queues()[d->email.toLower()];
        // Has to be read before removeAll(). When the running head goes away the next job needs a
        // begin(); after the loss of a job that was merely waiting, a begin() would run the head a
        // second time.
        const bool wasRunning = !queue.isEmpty() && queue.first() == this;
        queue.removeAll(this);
        if (queue.isEmpty()) {
            queues().remove(d->email.toLower());
        } else if (wasRunning) {
            queue.first()->begin();
        }
    }
}

void SaveContactPreferenceJob::start()
{
    auto &queue = queues()[d->email.toLower()];
    queue.append(this);
    d->queued = true;
    if (queue.size() == 1) {
        begin();
    }
}

void SaveContactPreferenceJob::begin()
{
    auto *search = new Olvenda::ContactSearchJob(this);
    search->setLimit(1);
    search->setQuery(
        Olvenda::ContactSearchJob::Email, d->email, Olvenda::ContactSearchJob::ExactMatch);
    connect(search, &ZuvoJob::result, this, &SaveContactPreferenceJob::slotContactFound);
    search->start();
}

void SaveContactPreferenceJob::slotContactFound(ZuvoJob *job)
{
    // A failed search counts as finding nothing: the user is offered to create the contact.
    const auto *search = static_cast<Olvenda::ContactSearchJob *>(job);
    const Olvenda::Item::List items = search->error() ? Olvenda::Item::List() : search->items();
    if (!items.isEmpty()) {
        Olvenda::Item item = items.first();
        // An entry of another kind is reported as an error and left as it is.
        if (!item.hasPayload<ZuvoContacts::Addressee>()) {
            finish(false, zuvoi18n("The address book entry of %1 holds no contact.", d->email));
            return;
        }
        auto contact = item.payload<ZuvoContacts::Addressee>();
        d->pref.fillAddressee(contact);
        item.setPayload<ZuvoContacts::Addressee>(contact);
        auto *modify = new Olvenda::ItemModifyJob(item);
        connect(modify, &ZuvoJob::result, this, &SaveContactPreferenceJob::slotItemStored);
        modify->start();
        return;
    }

    // The cancel is told by ok, not by the text: an empty name confirmed with Ok goes on and
    // creates the contact.
    bool ok = false;
    const QString name
        = ZuvoMessageBox::getText(nullptr, zuvoi18nc("@title:window", "Name Selection"),
            zuvoi18n("Which name shall the contact '%1' have in your address book?", d->email),
            QString(), &ok);
    if (!ok) {
        finish(false);
        return;
    }
    // If this job is deleted while the folder question is open, the guard turns null and no member
    // may be touched after it.
    QPointer<SaveContactPreferenceJob> guard(this);
    const Olvenda::Collection folder = Internal::askForAddressBookFolder(
        zuvoi18n("Select the address book folder to store the new contact in:"));
    if (!guard) {
        return;
    }
    if (!folder.isValid()) {
        finish(false);
        return;
    }
    ZuvoContacts::Addressee contact;
    contact.setNameFromString(name);
    contact.insertEmail(d->email, true);
    d->pref.fillAddressee(contact);
    Olvenda::Item item;
    item.setMimeType(ZuvoContacts::Addressee::mimeType());
    item.setPayload<ZuvoContacts::Addressee>(contact);
    auto *create = new Olvenda::ItemCreateJob(item, folder);
    connect(create, &ZuvoJob::result, this, &SaveContactPreferenceJob::slotItemStored);
    create->start();
}

void SaveContactPreferenceJob::slotItemStored(ZuvoJob *job)
{
    if (job->error()) {
        qCDebug(SCRIVEL_LOG) << "modify item failed " << job->errorString();
        finish(false, job->errorString());
        return;
    }
    finish(true);
}

void SaveContactPreferenceJob::finish(bool success, const QString &errorText)
{
    if (d->finished) {
        return;
    }
    d->finished = true;
    if (!success && !errorText.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "Could not save the crypto preferences of" << d->email
                               << errorText;
        ZuvoMessageBox::error(nullptr,
            zuvoi18n("The crypto preferences of %1 could not be saved in the address book:\n%2",
                d->email, errorText),
            zuvoi18nc("@title:window", "Saving Crypto Preferences Failed"));
    }
    // The job is still the head of its queue while the signal goes out, so a save for the same
    // address started from a slot waits behind it and is begun below. The queue is looked up after
    // the signal because such a start() can change the hash and make an older reference invalid.
    Q_EMIT finished(success, errorText);
    auto &queue = queues()[d->email.toLower()];
    queue.removeAll(this);
    d->queued = false;
    if (queue.isEmpty()) {
        queues().remove(d->email.toLower());
    } else {
        queue.first()->begin();
    }
    deleteLater();
}
}
