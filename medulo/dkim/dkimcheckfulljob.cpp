/*
 * Runs the DKIM check of one message as a chain of jobs: the Authentication-Results fields if the
 * policy wants them, the signature, and for unsigned mail possibly a policy check. The result
 * signal of one job starts the next step, and all paths that ran a signature check meet in
 * finish(), which stores, generates a rule and reports. Policy, message, item and header parser
 * are shared by the steps through the private class. The policy has to be set before the check
 * starts, and an object serves one check, since it deletes itself after reporting.
 */
#include "dkimcheckfulljob.h"
#include "dkimcheckauthenticationstatusjob.h"
#include "dkimcheckpolicyjob.h"
#include "dkimgeneraterulejob.h"
#include "dkimheaderparser.h"
#include "dkimmanagerauthenticationserver.h"
#include "dkimmanagerkey.h"
#include "dkimstoreresultjob.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvomime/message.h"

#include <QDateTime>
#include <QTimer>

using namespace Medulo;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;

// Carries the state from one step to the next. The lambdas capture this object, and their
// connections use q as context, so none of them runs after q is gone.
class Medulo::DKIMCheckFullJobPrivate
{
public:
    explicit DKIMCheckFullJobPrivate(DKIMCheckFullJob *qq)
        : q(qq)
    { }

    void cannotCheck();
    void checkAuthenticationResults();
    void startSignatureCheck(
        const QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult> &lst);
    void onStoreKey(const QString &key, const QString &domain, const QString &selector);
    void storeFetchedKey(
        const QString &key, const QString &domain, const QString &selector, bool compare);
    void onSignatureResult(const Result &checkResult);
    void finish(const Result &checkResult);
    void generateRule(const Result &checkResult);

    DKIMCheckFullJob *const q;
    DKIMCheckPolicy checkPolicy;
    std::shared_ptr<ZuvoMime::Message> message;
    // Set by checkItem() only. After checkMessage() it is still default-constructed, and its id
    // goes out with the result all the same.
    Olvenda::Item item;
    // Filled only when the policy uses Authentication-Results; otherwise the signature job
    // receives it as constructed.
    DKIMHeaderParser headerParser;
};

// The viewer waits for an answer to every check it asked for; one that cannot run says so.
void DKIMCheckFullJobPrivate::cannotCheck()
{
    // The zero timer delays the answer until control is back in the event loop, so a caller may
    // connect to result after asking for the check.
    QTimer::singleShot(0, q, [this] {
        Result checkResult;
        checkResult.status = Status::Invalid;
        Q_EMIT q->result(checkResult, item.id());
        q->deleteLater();
    });
}

void DKIMCheckFullJobPrivate::checkAuthenticationResults()
{
    if (!checkPolicy.useAuthenticationResults()) {
        // An empty list is also what the conversion yields when no field counted, so the signature
        // check sees the same input in both cases.
        startSignatureCheck({});
        return;
    }
    auto job = new DKIMCheckAuthenticationStatusJob(q);
    headerParser.setHead(message->head());
    // Parsing has to come before the parser is handed over, because the job gives up with an empty
    // info on an unparsed one.
    headerParser.parse();
    // The job drains its own copy, so headerParser still has these fields when the signature job
    // gets it.
    job->setHeaderParser(headerParser);
    job->setUseRelaxedParsing(checkPolicy.useRelaxedParsing());
    job->setAuthenticationServers(DKIMManagerAuthenticationServer::self()->serverList());
    // Connected before start(), which emits result before it returns; a later connection would
    // miss it and the chain would stop here.
    QObject::connect(job, &DKIMCheckAuthenticationStatusJob::result, q,
        [this](const DKIMAuthenticationStatusInfo &info) {
            startSignatureCheck(convertAuthenticationStatusInfo(info));
        });
    job->start();
}

void DKIMCheckFullJobPrivate::startSignatureCheck(
    const QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult> &lst)
{
    auto job = new DKIMCheckSignatureJob(q);
    QObject::connect(job, &DKIMCheckSignatureJob::storeKey, q,
        [this](const QString &key, const QString &domain, const QString &selector) {
            onStoreKey(key, domain, selector);
        });
    QObject::connect(job, &DKIMCheckSignatureJob::result, q,
        [this](const Result &checkResult) { onSignatureResult(checkResult); });
    job->setMessage(message);
    job->setHeaderParser(headerParser);
    job->setPolicy(checkPolicy);
    job->setCheckSignatureAuthenticationResult(lst);
    job->start();
}

void DKIMCheckFullJobPrivate::onStoreKey(
    const QString &key, const QString &domain, const QString &selector)
{
    // 1 stores every fetched key unasked, 2 compares it with the stored one first, and any other
    // value stores nothing.
    switch (checkPolicy.saveKey()) {
    case 1:
        storeFetchedKey(key, domain, selector, false);
        break;
    case 2:
        storeFetchedKey(key, domain, selector, true);
        break;
    default:
        break;
    }
}

void DKIMCheckFullJobPrivate::storeFetchedKey(
    const QString &key, const QString &domain, const QString &selector, bool compare)
{
    KeyInfo info;
    info.keyValue = key;
    info.selector = selector;
    info.domain = domain;
    info.storedAtDateTime = QDateTime::currentDateTime();
    DKIMManagerKey *store = DKIMManagerKey::self();
    if (compare) {
        // A first key or an unchanged one is stored without asking. A different key needs the
        // approval callback to agree; if no callback is set or it declines, the stored key stays
        // as it is.
        const QString stored = store->keyValue(selector, domain);
        if (!stored.isEmpty() && stored != key) {
            const DKIMCheckPolicy::KeyChangeApproval &approval = checkPolicy.keyChangeApproval();
            if (!approval || !approval(key, domain, selector)) {
                return;
            }
        }
    }
    store->addKey(info);
}

void DKIMCheckFullJobPrivate::onSignatureResult(const Result &checkResult)
{
    // Only an unsigned message goes on to the policy check, and only if the policy asks for it;
    // any other status is final here.
    if (!checkPolicy.checkIfEmailShouldBeSigned() || checkResult.status != Status::EmailNotSigned) {
        finish(checkResult);
        return;
    }
    auto job = new DKIMCheckPolicyJob(q);
    QObject::connect(
        job, &DKIMCheckPolicyJob::result, q, [this](const Result &judged) { finish(judged); });
    job->setPolicy(checkPolicy);
    job->setCheckResult(checkResult);
    job->setEmailAddress(checkResult.fromEmail);
    // If the job cannot start, the unsigned result is reported unchanged. This relies on start()
    // not emitting result when it returns false, or finish() would run twice.
    if (!job->start()) {
        finish(checkResult);
    }
}

void DKIMCheckFullJobPrivate::finish(const Result &checkResult)
{
    // A check that could not run for want of libcrypto says nothing about the message: kept, it
    // would be shown instead of checking again once the library is there.
    if (checkPolicy.saveDkimResult()
        && (checkResult.status == Status::Valid || checkResult.status == Status::Invalid
            || checkResult.status == Status::NeedToBeSigned)
        && checkResult.error != DKIMCheckSignatureJob::DKIMError::CryptographyUnavailable) {
        auto job = new DKIMStoreResultJob(q);
        job->setItem(item);
        job->setResult(checkResult);
        job->start();
    }
    if (checkPolicy.autogenerateRule()) {
        generateRule(checkResult);
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG)
        << "result : status " << checkResult.status << " error : " << checkResult.error
        << " warning " << checkResult.warning;
    // Emitted before deletion is scheduled, and whether or not the result was stored or led to a
    // rule.
    Q_EMIT q->result(checkResult, item.id());
    q->deleteLater();
}

void DKIMCheckFullJobPrivate::generateRule(const Result &checkResult)
{
    // Only a valid signature may lead to a rule; otherwise one failed or unsigned message could
    // shape how later ones are judged.
    if (checkResult.status != Status::Valid) {
        return;
    }
    auto job = new DKIMGenerateRuleJob(q);
    job->setResult(checkResult);
    job->setOnlyIfSenderInSDID(checkPolicy.autogenerateRuleOnlyIfSenderInSDID());
    // A failure is just logged, since the result of the check does not depend on the rule.
    if (!job->start()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start autogenerate rule";
    }
}

DKIMCheckFullJob::DKIMCheckFullJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMCheckFullJobPrivate(this))
{
    // Both argument types of result() are registered so that the signal also works over queued
    // connections.
    qRegisterMetaType<Result>("Medulo::DKIMCheckSignatureJob::CheckSignatureResult");
    qRegisterMetaType<Olvenda::Item::Id>("Olvenda::Item::Id");
}

DKIMCheckFullJob::~DKIMCheckFullJob() = default;

DKIMCheckPolicy DKIMCheckFullJob::policy() const
{
    return d->checkPolicy;
}

void DKIMCheckFullJob::setPolicy(const DKIMCheckPolicy &policy)
{
    d->checkPolicy = policy;
}

void DKIMCheckFullJob::checkItem(const Olvenda::Item &item)
{
    if (!item.isValid()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Invalid item";
        // Kept even though it is invalid, because cannotCheck() reports the id of this item.
        d->item = item;
        d->cannotCheck();
        return;
    }
    d->item = item;
    // Without a payload of this type the message of a new job stays null, and the test below
    // answers for that case too.
    if (item.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        d->message = item.payload<std::shared_ptr<ZuvoMime::Message>>();
    }
    if (!d->message) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Invalid message";
        d->cannotCheck();
        return;
    }
    d->checkAuthenticationResults();
}

void DKIMCheckFullJob::checkMessage(const std::shared_ptr<ZuvoMime::Message> &message)
{
    d->message = message;
    if (!d->message) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Invalid message";
        d->cannotCheck();
        return;
    }
    d->checkAuthenticationResults();
}
