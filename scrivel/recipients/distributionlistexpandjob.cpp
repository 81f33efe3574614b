/*
 * Runs two jobs in a row, a search for the group by name and then the expansion of the group
 * found, and emits one result at the end of whichever path is taken. Errors of either job are
 * passed on unchanged.
 */
#include "distributionlistexpandjob_p.h"

#include "olvenda/contactgroupexpandjob.h"
#include "olvenda/contactgroupsearchjob.h"

using namespace Scrivel;

DistributionListExpandJob::DistributionListExpandJob(const QString &name, QObject *parent)
    : ZuvoJob(parent)
    , mListName(name)
{ }

DistributionListExpandJob::~DistributionListExpandJob() = default;

void DistributionListExpandJob::start()
{
    auto *job = new Olvenda::ContactGroupSearchJob(this);
    job->setQuery(Olvenda::ContactGroupSearchJob::Name, mListName);
    connect(job, &ZuvoJob::result, this, &DistributionListExpandJob::slotSearchResult);
}

QStringList DistributionListExpandJob::memberAddresses() const
{
    return mMemberAddresses;
}

bool DistributionListExpandJob::isEmptyList() const
{
    return mIsEmpty;
}

void DistributionListExpandJob::slotSearchResult(ZuvoJob *job)
{
    if (job->error()) {
        setError(job->error());
        setErrorText(job->errorText());
        emitResult();
        return;
    }
    const auto groups = static_cast<Olvenda::ContactGroupSearchJob *>(job)->contactGroups();
    // An unknown name is no error: the job ends with no addresses and isEmptyList() false, which
    // is how the caller tells it from a group without members.
    if (groups.isEmpty()) {
        emitResult();
        return;
    }
    // If several groups bear the name, only the first is expanded.
    auto *expand = new Olvenda::ContactGroupExpandJob(groups.constFirst());
    connect(expand, &ZuvoJob::result, this, &DistributionListExpandJob::slotExpandResult);
    expand->start();
}

void DistributionListExpandJob::slotExpandResult(ZuvoJob *job)
{
    if (job->error()) {
        setError(job->error());
        setErrorText(job->errorText());
        emitResult();
        return;
    }
    const auto contacts = static_cast<Olvenda::ContactGroupExpandJob *>(job)->contacts();
    for (const ZuvoContacts::Addressee &contact : contacts) {
        mMemberAddresses.append(contact.fullEmail());
    }
    // Set only here, after a successful expansion, so true implies that the group was found.
    mIsEmpty = contacts.isEmpty();
    emitResult();
}
