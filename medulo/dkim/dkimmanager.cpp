/*
 * Answers requests for DKIM checks and passes each outcome on through the result() signal. A
 * request for an item first tries the result stored on it, if the policy allows that; otherwise,
 * and for a bare message, a full check job is created, given the policy, connected and started.
 * The policy is the only state kept between requests.
 */
#include "dkimmanager.h"
#include "dkimcheckfulljob.h"
#include "dkimmanagerkey.h"
#include "dkimresultattribute.h"
#include "medulo_dkimchecker_debug.h"

#include "olvenda/attributefactory.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QMetaEnum>

using namespace Medulo;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;

class Medulo::DKIMManagerPrivate
{
public:
    DKIMCheckPolicy policy;
};

namespace
{
// valueToKey() returns null for a number that names no enumerator. The enum must be known to the
// meta-object system for this to compile.
template <typename Enum> bool isKnown(int value)
{
    return QMetaEnum::fromType<Enum>().valueToKey(value) != nullptr;
}

// A stored result is believed as it stands, but only when it is one a check can end in: an
// attribute that was never filled in, or damaged, would show a verdict nobody reached.
bool storedResult(const DKIMResultAttribute &attribute, Result &checkResult)
{
    using Status = DKIMCheckSignatureJob::DKIMStatus;
    // Tested before the casts, because static_cast would accept any integer. On this early return
    // checkResult is untouched.
    if (!isKnown<DKIMCheckSignatureJob::DKIMStatus>(attribute.status())
        || !isKnown<DKIMCheckSignatureJob::DKIMWarning>(attribute.warning())
        || !isKnown<DKIMCheckSignatureJob::DKIMError>(attribute.error())) {
        return false;
    }
    checkResult.status = static_cast<Status>(attribute.status());
    checkResult.warning = static_cast<DKIMCheckSignatureJob::DKIMWarning>(attribute.warning());
    checkResult.error = static_cast<DKIMCheckSignatureJob::DKIMError>(attribute.error());
    // Unknown is a proper enumerator and so passes the test above; it has to be refused
    // separately. By now checkResult is filled, so the caller may use it only when this returns
    // true.
    return checkResult.status != Status::Unknown;
}
}

DKIMManager::DKIMManager(QObject *parent)
    : QObject(parent)
    , d(new DKIMManagerPrivate)
{
    // Queued connections find argument types by name, so the names given here must match the
    // spelling in the signal's declaration.
    qRegisterMetaType<Result>("Medulo::DKIMCheckSignatureJob::CheckSignatureResult");
    qRegisterMetaType<Olvenda::Item::Id>("Olvenda::Item::Id");
    DKIMManagerKey::self();
    // The factory is reached through static calls and not owned by this object, so the type may
    // already be registered when another manager is created.
    if (!Olvenda::AttributeFactory::isRegistered(DKIMResultAttribute().type())) {
        Olvenda::AttributeFactory::registerAttribute<DKIMResultAttribute>();
    }
}

DKIMManager::~DKIMManager() = default;

DKIMManager *DKIMManager::self()
{
    // Its running checks are its children; they go while the application object still exists.
    return ZuvoAppSingleton<DKIMManager>::get([] { return new DKIMManager; });
}

DKIMCheckPolicy DKIMManager::policy() const
{
    return d->policy;
}

void DKIMManager::setPolicy(const DKIMCheckPolicy &policy)
{
    d->policy = policy;
}

void DKIMManager::checkDKim(const Olvenda::Item &item)
{
    if (d->policy.saveDkimResult()) {
        if (const auto *attribute = item.attribute<DKIMResultAttribute>()) {
            Result checkResult;
            if (storedResult(*attribute, checkResult)) {
                qCDebug(MEDULO_DKIMCHECKER_LOG)
                    << "result : status " << checkResult.status << " error : " << checkResult.error
                    << " warning " << checkResult.warning;
                // Receivers must be connected before they call checkDKim(), or they miss this
                // answer.
                Q_EMIT result(checkResult, item.id());
                return;
            }
            qCDebug(MEDULO_DKIMCHECKER_LOG) << "Stored DKIM result not usable, checking again";
        }
    }
    recheckDKim(item);
}

void DKIMManager::checkDKim(const std::shared_ptr<ZuvoMime::Message> &message)
{
    // The job is a child of the manager, which bounds its lifetime. It gets its policy and its
    // connection before it starts, so that an outcome reported during the start is not lost.
    auto job = new DKIMCheckFullJob(this);
    job->setPolicy(d->policy);
    connect(job, &DKIMCheckFullJob::result, this, &DKIMManager::result);
    job->checkMessage(message);
}

void DKIMManager::recheckDKim(const Olvenda::Item &item)
{
    auto job = new DKIMCheckFullJob(this);
    job->setPolicy(d->policy);
    connect(job, &DKIMCheckFullJob::result, this, &DKIMManager::result);
    job->checkItem(item);
}

void DKIMManager::clearInfoWidget()
{
    Q_EMIT clearInfo();
}
