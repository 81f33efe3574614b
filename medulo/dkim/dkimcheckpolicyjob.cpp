/*
 * Judges whether a message without a signature ought to have had one, and turns its result into
 * NeedToBeSigned if so. start() picks one route: a DMARC look-up, the user's rules, or neither,
 * with DMARC winning when both options are on. Each route ends in finish(), which emits the result
 * and schedules the job's deletion. Without a look-up that happens before start() returns, so set
 * the address, result and policy and connect to the signal first.
 */
#include "dkimcheckpolicyjob.h"
#include "dkimmanagerrules.h"
#include "dkimnodmarcaddresslist_p.h"
#include "dkimrule.h"
#include "dkimutil.h"
#include "dmarcpolicyjob.h"
#include "medulo_dkimchecker_debug.h"

using namespace Medulo;
using Status = DKIMCheckSignatureJob::DKIMStatus;

class Medulo::DKIMCheckPolicyJobPrivate
{
public:
    explicit DKIMCheckPolicyJobPrivate(DKIMCheckPolicyJob *qq)
        : q(qq)
    { }

    void finish();
    void dmarcResult(const DMARCPolicyJob::DMARCResult &value, const QString &address, bool failed);
    void applyRules();
    [[nodiscard]] bool ruleApplies(const DKIMRule &rule) const;

    DKIMCheckPolicyJob *const q;
    DKIMCheckSignatureJob::CheckSignatureResult checkResult;
    QString emailAddress;
    DKIMCheckPolicy policy;
};

void DKIMCheckPolicyJobPrivate::finish()
{
    Q_EMIT q->result(checkResult);
    q->deleteLater();
}

void DKIMCheckPolicyJobPrivate::dmarcResult(
    const DMARCPolicyJob::DMARCResult &value, const QString &address, bool failed)
{
    // A record counts only with all four fields filled. The new status is limited to
    // EmailNotSigned, so a verdict on an existing signature is left as it was.
    if (value.adkim.isEmpty() || value.policy.isEmpty() || value.domain.isEmpty()
        || value.source.isEmpty()) {
        // Only a DNS that answered is believed: after a time-out or a server failure the sender
        // may well publish a record, and remembering it would stop every later look-up.
        if (!failed) {
            addNoDmarcAddress(noDmarcAddressList(), address);
        }
    } else if (checkResult.status == Status::EmailNotSigned) {
        checkResult.status = Status::NeedToBeSigned;
        checkResult.signedBy = value.source;
    }
    finish();
}

// An unsigned message carries no signing domain to hold against the rule's list, so a rule for
// the sender's own address stands as it is; a rule for any sender ("*") is limited to the senders
// of the domains it lists.
bool DKIMCheckPolicyJobPrivate::ruleApplies(const DKIMRule &rule) const
{
    const QList<QString> sdids = rule.signedDomainIdentifier();
    if (!checkResult.signedBy.isEmpty()) {
        // An exact, case-sensitive match, unlike the comparison with the sender's domain below.
        return sdids.contains(checkResult.signedBy);
    }
    if (rule.from() == emailAddress) {
        return true;
    }
    // A "*" rule listing example.com covers a sender at example.com and not one at example.org.
    // Empty entries are skipped because they would match a sender whose domain came out empty.
    const QString senderDomain = DKIMUtil::emailDomain(emailAddress);
    for (const QString &sdid : sdids) {
        if (!sdid.isEmpty() && sdid.compare(senderDomain, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void DKIMCheckPolicyJobPrivate::applyRules()
{
    const QList<DKIMRule> rules = DKIMManagerRules::self()->rules();
    // The loop does not stop at the first match. Since MustBeSigned is the one type that changes
    // the status, a single such match decides, wherever it stands in the list.
    for (const DKIMRule &rule : rules) {
        if (!rule.enabled()) {
            continue;
        }
        if (rule.from() != emailAddress && rule.from() != QLatin1String("*")) {
            continue;
        }
        if (!ruleApplies(rule)) {
            continue;
        }
        switch (rule.ruleType()) {
        case DKIMRule::RuleType::MustBeSigned:
            checkResult.status = Status::NeedToBeSigned;
            break;
        case DKIMRule::RuleType::CanBeSigned:
        case DKIMRule::RuleType::IgnoreEmailNotSigned:
            break;
        default:
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Invalid rule found " << rule;
            break;
        }
    }
    finish();
}

DKIMCheckPolicyJob::DKIMCheckPolicyJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMCheckPolicyJobPrivate(this))
{ }

DKIMCheckPolicyJob::~DKIMCheckPolicyJob() = default;

bool DKIMCheckPolicyJob::canStart() const
{
    return !d->emailAddress.isEmpty();
}

bool DKIMCheckPolicyJob::start()
{
    if (!canStart()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Impossible to start DKIMCheckPolicyJob" << d->emailAddress;
        deleteLater();
        return false;
    }
    if (d->policy.useDMarc()) {
        // An address remembered from an earlier look-up without a record ends at once, with the
        // result unchanged.
        if (noDmarcAddressList().contains(d->emailAddress)) {
            d->finish();
            return true;
        }
        auto job = new DMARCPolicyJob(this);
        job->setEmailAddress(d->emailAddress);
        // The look-up job is still alive while it emits, so lookupFailed() can be read in the
        // slot. Naming this as context drops the connection if the policy job goes first.
        connect(job, &DMARCPolicyJob::result, this,
            [this, job](const DMARCPolicyJob::DMARCResult &value, const QString &address) {
                d->dmarcResult(value, address, job->lookupFailed());
            });
        if (!job->start()) {
            qCWarning(MEDULO_DKIMCHECKER_LOG)
                << "Impossible to start DKIMCheckPolicyJob" << d->emailAddress;
            // No result will come, so the job removes itself, and its child look-up job goes with
            // it.
            deleteLater();
            return false;
        }
        return true;
    }
    if (d->policy.useDefaultRules()) {
        d->applyRules();
        return true;
    }
    d->finish();
    return true;
}

DKIMCheckSignatureJob::CheckSignatureResult DKIMCheckPolicyJob::checkResult() const
{
    return d->checkResult;
}

void DKIMCheckPolicyJob::setCheckResult(
    const DKIMCheckSignatureJob::CheckSignatureResult &checkResult)
{
    d->checkResult = checkResult;
}

QString DKIMCheckPolicyJob::emailAddress() const
{
    return d->emailAddress;
}

void DKIMCheckPolicyJob::setEmailAddress(const QString &emailAddress)
{
    d->emailAddress = emailAddress;
}

DKIMCheckPolicy DKIMCheckPolicyJob::policy() const
{
    return d->policy;
}

void DKIMCheckPolicyJob::setPolicy(const DKIMCheckPolicy &policy)
{
    d->policy = policy;
}
