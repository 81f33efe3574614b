/*
 * Writes the outcome of a signature check onto a stored item as a DKIMResultAttribute. The caller
 * sets the item and the result, then calls start(). From there the object deletes itself on either
 * path, so it must live on the heap and not be used afterwards.
 */
#include "dkimstoreresultjob.h"
#include "dkimresultattribute.h"
#include "medulo_dkimchecker_debug.h"

#include "olvenda/itemmodifyjob.h"

using namespace Medulo;

class Medulo::DKIMStoreResultJobPrivate
{
public:
    DKIMCheckSignatureJob::CheckSignatureResult result;
    Olvenda::Item item;
};

DKIMStoreResultJob::DKIMStoreResultJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMStoreResultJobPrivate)
{ }

DKIMStoreResultJob::~DKIMStoreResultJob() = default;

bool DKIMStoreResultJob::canStart() const
{
    return d->item.isValid() && d->result.isValid();
}

void DKIMStoreResultJob::start()
{
    if (!canStart()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to store dkim result";
        deleteLater();
        return;
    }
    // An attribute left by an earlier check is reused and all three values are overwritten.
    auto *attribute = d->item.attribute<DKIMResultAttribute>(Olvenda::Item::AddIfMissing);
    attribute->setError(static_cast<int>(d->result.error));
    attribute->setWarning(static_cast<int>(d->result.warning));
    attribute->setStatus(static_cast<int>(d->result.status));

    // No parent: the write goes on when the check that asked for it has gone.
    auto modifyJob = new Olvenda::ItemModifyJob(d->item);
    // Only the attribute has changed, so the job is told to leave the payload aside.
    modifyJob->setIgnorePayload(true);
    modifyJob->disableRevisionCheck();
    // With this as context, the lambda is not called once this object is gone. A failed write is
    // only logged.
    connect(modifyJob, &ZuvoJob::result, this, [this](ZuvoJob *job) {
        if (job->error()) {
            qCDebug(MEDULO_DKIMCHECKER_LOG)
                << "DKIMStoreResultJob: modify item failed " << job->errorString();
        }
        deleteLater();
    });
}

void DKIMStoreResultJob::setResult(const DKIMCheckSignatureJob::CheckSignatureResult &checkResult)
{
    d->result = checkResult;
}

void DKIMStoreResultJob::setItem(const Olvenda::Item &item)
{
    d->item = item;
}
