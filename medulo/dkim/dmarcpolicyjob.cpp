/*
 * Looks up the DMARC record at the domain of the sender address and, if that gives no usable
 * policy, once more at the organisational domain. Each look-up is a DMARCRecordJob whose signals
 * lead to recordReceived or recordFailed; the organizational flag tells them which round they are
 * in and so whether a second one may follow. Every path after a successful start ends in
 * emitResult, which sends one result and schedules the job's deletion. The address must be set
 * before start().
 */
#include "dmarcpolicyjob.h"
#include "dkimutil.h"
#include "dmarcinfo.h"
#include "dmarcpublicsuffix_p.h"
#include "dmarcrecordjob.h"
#include "medulo_dkimchecker_debug.h"

using namespace Medulo;

class Medulo::DMARCPolicyJobPrivate
{
public:
    explicit DMARCPolicyJobPrivate(DMARCPolicyJob *qq)
        : q(qq)
    { }

    bool startRecordJob(const QString &domain, bool organizational);
    void recordReceived(DMARCRecordJob *job, const QList<QByteArray> &strings,
        const QString &domain, bool organizational);
    void recordFailed(
        DMARCRecordJob *job, const QString &err, const QString &domain, bool organizational);
    void tryOrganizationalDomain(const QString &domain);
    void emitResult(const DMARCPolicyJob::DMARCResult &value);

    DMARCPolicyJob *const q;
    QString emailAddress;
    // Shared by both rounds: a failure in the first stays recorded through the second unless that
    // one finds a usable policy.
    bool lookupFailed = false;
};

namespace
{
// RFC 7489 section 6.6.3: of the TXT records at a name only those that start with v=DMARC1 count.
bool isDmarcRecord(const QByteArray &record)
{
    qsizetype i = 0;
    const auto skipBlanks = [&record, &i] {
        while (i < record.size() && (record.at(i) == ' ' || record.at(i) == '\t')) {
            ++i;
        }
    };
    skipBlanks();
    if (i >= record.size() || record.at(i) != 'v') {
        return false;
    }
    ++i;
    skipBlanks();
    if (i >= record.size() || record.at(i) != '=') {
        return false;
    }
    ++i;
    skipBlanks();
    // sliced(i) is valid even when the blanks ran to the end: i then equals the size and the slice
    // is empty.
    if (!record.sliced(i).startsWith("DMARC1")) {
        return false;
    }
    i += 6;
    skipBlanks();
    // The version must end here, so "v = DMARC1 ; p=none" passes and "v=DMARC10" does not.
    return i == record.size() || record.at(i) == ';';
}

// The DMARC records at a name, each with its character strings joined. Without the records (the
// strings alone) the strings form one record, as some publishers split it.
QList<QByteArray> dmarcRecords(const QList<QByteArray> &strings, const QList<QByteArray> &records)
{
    QList<QByteArray> candidates = records;
    // For example, "v=DMARC1; p=rej" and "ect" become one record with the policy "reject".
    if (candidates.isEmpty() && !strings.isEmpty()) {
        candidates.append(strings.join());
    }
    if (candidates.size() == 1 && strings.size() > 1) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "DMARCPolicyJob Key result has more that 1 element" << strings;
    }
    QList<QByteArray> found;
    for (const QByteArray &record : std::as_const(candidates)) {
        if (isDmarcRecord(record)) {
            found.append(record);
        }
    }
    return found;
}

bool parseUsable(const QString &record, DMARCInfo &info)
{
    const bool parsed = info.parseDMARC(record);
    // parseDMARC also succeeds on text without a version or policy, so both are required here. A
    // percentage of -1 means no valid pct= and does not spoil the record.
    return parsed && info.version() == QLatin1String("DMARC1") && !info.policy().isEmpty()
        && (info.percentage() == -1 || (info.percentage() >= 0 && info.percentage() <= 100));
}
}

bool DMARCPolicyJob::DMARCResult::operator==(const DMARCResult &other) const
{
    return adkim == other.adkim && policy == other.policy && domain == other.domain
        && source == other.source && percentage == other.percentage;
}

DMARCPolicyJob::DMARCPolicyJob(QObject *parent)
    : QObject(parent)
    , d(new DMARCPolicyJobPrivate(this))
{
    // Lets queued connections carry the result type under its qualified name.
    qRegisterMetaType<DMARCResult>("Medulo::DMARCPolicyJob::DMARCResult");
}

DMARCPolicyJob::~DMARCPolicyJob() = default;

bool DMARCPolicyJob::canStart() const
{
    return !d->emailAddress.isEmpty();
}

bool DMARCPolicyJob::start()
{
    if (!canStart()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << " Impossible to start DMARCPolicyJob" << d->emailAddress;
        // A failed start also disposes of the job, so the caller must not keep using the pointer
        // after false.
        deleteLater();
        return false;
    }
    if (!d->startRecordJob(DKIMUtil::emailDomain(d->emailAddress), false)) {
        deleteLater();
        return false;
    }
    return true;
}

QString DMARCPolicyJob::emailAddress() const
{
    return d->emailAddress;
}

void DMARCPolicyJob::setEmailAddress(const QString &emailAddress)
{
    d->emailAddress = emailAddress;
}

bool DMARCPolicyJob::lookupFailed() const
{
    return d->lookupFailed;
}

bool DMARCPolicyJobPrivate::startRecordJob(const QString &domain, bool organizational)
{
    // The record job is a child of this job and the connections use this job as context, so
    // neither outlives it and the captured pointers stay valid in the handlers. Connecting comes
    // before start() so that no signal is missed.
    auto job = new DMARCRecordJob(q);
    job->setDomainName(domain);
    QObject::connect(job, &DMARCRecordJob::success, q,
        [this, job, organizational](const QList<QByteArray> &lst, const QString &name) {
            recordReceived(job, lst, name, organizational);
        });
    QObject::connect(job, &DMARCRecordJob::error, q,
        [this, job, organizational](const QString &err, const QString &name) {
            recordFailed(job, err, name, organizational);
        });
    return job->start();
}

void DMARCPolicyJobPrivate::recordReceived(DMARCRecordJob *job, const QList<QByteArray> &strings,
    const QString &domain, bool organizational)
{
    const QList<QByteArray> records = dmarcRecords(strings, job->textRecords());
    if (records.size() > 1) {
        // Two records leave the policy undetermined: no DMARC applies, and the organisational
        // domain is not asked (RFC 7489 section 6.6.3).
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "More than one DMARC record at" << domain;
        emitResult({});
        return;
    }
    DMARCInfo info;
    // constFirst() is reached only when the list has an entry. A record that cannot be used counts
    // like a missing one: the first round moves on to the organisational domain, the second ends
    // with a default result.
    if (records.isEmpty() || !parseUsable(QString::fromLocal8Bit(records.constFirst()), info)) {
        if (organizational) {
            emitResult({});
        } else {
            tryOrganizationalDomain(domain);
        }
        return;
    }
    DMARCPolicyJob::DMARCResult value;
    value.adkim = info.adkim();
    value.percentage = info.percentage();
    if (organizational) {
        // For a sender at mail.example.com and a record "v=DMARC1; p=none; sp=reject" at
        // example.com, the policy is "reject", the domain mail.example.com and the source
        // example.com.
        value.policy = info.subDomainPolicy().isEmpty() ? info.policy() : info.subDomainPolicy();
        value.domain = DKIMUtil::emailDomain(emailAddress);
        value.source = domain;
    } else {
        value.policy = info.policy();
        value.domain = domain;
        value.source = domain;
    }
    // The first round may have failed before the second found this policy; lookupFailed() reports
    // only failures that left the sender without one.
    lookupFailed = false;
    emitResult(value);
}

void DMARCPolicyJobPrivate::recordFailed(
    DMARCRecordJob *job, const QString &err, const QString &domain, bool organizational)
{
    qCWarning(MEDULO_DKIMCHECKER_LOG) << "error: " << err << " domain " << domain;
    if (!job->answeredNoRecord()) {
        // The name may well hold a record that we could not read this time.
        lookupFailed = true;
    }
    if (organizational) {
        emitResult({});
    } else {
        tryOrganizationalDomain(domain);
    }
}

void DMARCPolicyJobPrivate::tryOrganizationalDomain(const QString &domain)
{
    const QString organizational = DMARCPublicSuffix::organizationalDomain(domain);
    // An equal name would only repeat the query just made, so the search ends here.
    if (organizational == domain || organizational.isEmpty()) {
        emitResult({});
        return;
    }
    // start() has already returned true by this time, so a second round that cannot begin must
    // still deliver the promised result.
    if (!startRecordJob(organizational, true)) {
        emitResult({});
    }
}

void DMARCPolicyJobPrivate::emitResult(const DMARCPolicyJob::DMARCResult &value)
{
    // Deletion is deferred to the event loop, so directly connected slots can still call
    // lookupFailed() on the job while the signal is being delivered.
    q->deleteLater();
    Q_EMIT q->result(value, emailAddress);
}

QDebug Medulo::operator<<(QDebug d, const DMARCPolicyJob::DMARCResult &t)
{
    d << " adkim " << t.adkim << " policy " << t.policy << " domain " << t.domain << " source "
      << t.source << " percentage " << t.percentage;
    return d;
}
