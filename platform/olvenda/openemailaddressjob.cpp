/*
 * Runs as a chain of asynchronous steps: search for the contact, write it as a vCard, open the
 * file. Each step starts in the result handler of the one before, and a failure ends the chain
 * with its own error. The job's result is held back until the last step reports.
 */
#include "olvenda/openemailaddressjob.h"

#include "olvenda/contactsearchjob.h"

#include "zuvocontacts/vcardconverter.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/openurljob.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

using namespace Olvenda;

namespace Olvenda
{
class OpenEmailAddressJobPrivate
{
public:
    QString uid;
    QPointer<QWidget> parentWidget;
    QString vCardFile;
};
}

OpenEmailAddressJob::OpenEmailAddressJob(const QString &uid, QWidget *parentWidget, QObject *parent)
    : Job(parent)
    , d(std::make_unique<OpenEmailAddressJobPrivate>())
{
    d->uid = uid;
    d->parentWidget = parentWidget;
}

OpenEmailAddressJob::~OpenEmailAddressJob() = default;

QString OpenEmailAddressJob::vCardFile() const
{
    return d->vCardFile;
}

void OpenEmailAddressJob::doStart()
{
    if (d->uid.isEmpty()) {
        setError(InvalidArgument);
        setErrorText(zuvoi18n("The link names no contact."));
        return;
    }
    // From here on the job ends only through emitResult(), so each path through the handlers below
    // must reach it exactly once and return afterwards.
    holdResult();
    auto search = new ContactSearchJob(this);
    search->setQuery(ContactSearchJob::ContactUid, d->uid, ContactSearchJob::ExactMatch);
    // One match is enough; if several contacts shared the uid, only one would be opened.
    search->setLimit(1);
    connect(search, &ZuvoJob::result, this, [this, search]() {
        if (search->error()) {
            setError(search->error());
            setErrorText(search->errorText());
            emitResult();
            return;
        }
        const ZuvoContacts::Addressee::List contacts = search->contacts();
        if (contacts.isEmpty()) {
            setError(NotFound);
            setErrorText(
                zuvoi18n("There is no contact with the id %1 in the address book.", d->uid));
            emitResult();
            return;
        }
        // Refers into the local list, which lives until this handler ends.
        const ZuvoContacts::Addressee &contact = contacts.constFirst();
        // A private folder: the card holds the contact's addresses and must not be read by
        // other users while the application has it open.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/olvenda-contact-XXXXXX"));
        // The QTemporaryDir goes out of scope when this handler returns, before the application
        // has read the card, so it must not take the folder with it.
        dir.setAutoRemove(false);
        // A fixed name: the contact's own name may hold anything, slashes included.
        const QString path = dir.filePath(QStringLiteral("contact.vcf"));
        QFile file(path);
        // The order matters: the file is opened only in a valid folder and written only once open.
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
            || file.write(ZuvoContacts::VCardConverter().exportVCard(contact)) < 0) {
            setError(StoreFailed);
            setErrorText(zuvoi18n("The contact could not be written to %1.", path));
            emitResult();
            return;
        }
        // Flushes the buffered card to disk before another program reads it.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Set only after the write succeeded, so it stays empty on the failures above.
        d->vCardFile = path;
        auto open = new ZuvoIO::OpenUrlJob(QUrl::fromLocalFile(path), QString(), this);
        open->setDeleteTemporaryFile(true);
        connect(open, &ZuvoJob::result, this, [this, open]() {
            if (open->error()) {
                setError(Unknown);
                setErrorText(zuvoi18n("The contact could not be opened: %1", open->errorText()));
            }
            // Reached with and without an error, as both outcomes finish the job.
            emitResult();
        });
        open->start();
    });
    search->start();
}
