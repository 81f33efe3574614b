/*
 * Asks the DNS for the TXT records at the name built from selector and domain, and reports them by
 * signal. Domain and selector must be set before start(), which creates the look-up and returns at
 * once; resolvDnsDone() runs when the answer arrives. It emits either error or success, then
 * schedules the job's deletion, so a job serves for one query.
 */
#include "dkimdownloadkeyjob.h"
#include "dkimdnslookup_p.h"
#include "medulo_dkimchecker_debug.h"

#include <QDnsLookup>
#include <QPointer>

using namespace Medulo;

class Medulo::DKIMDownloadKeyJobPrivate
{
public:
    QString domain;
    QString selector;
    QDnsLookup *dnsLookup = nullptr;
};

DKIMDownloadKeyJob::DKIMDownloadKeyJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMDownloadKeyJobPrivate)
{ }

DKIMDownloadKeyJob::~DKIMDownloadKeyJob() = default;

bool DKIMDownloadKeyJob::start()
{
    if (!canStart()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start download public keys";
        deleteLater();
        return false;
    }
    d->dnsLookup = DKIMDnsLookup::create(QDnsLookup::TXT, resolvDnsValue(), this);
    // Connected before lookup() so that the finished signal cannot be missed.
    connect(d->dnsLookup, &QDnsLookup::finished, this, &DKIMDownloadKeyJob::resolvDnsDone);
    d->dnsLookup->lookup();
    return true;
}

bool DKIMDownloadKeyJob::canStart() const
{
    return !d->domain.isEmpty() && !d->selector.isEmpty();
}

QString DKIMDownloadKeyJob::domain() const
{
    return d->domain;
}

void DKIMDownloadKeyJob::setDomain(const QString &domain)
{
    d->domain = domain;
}

QString DKIMDownloadKeyJob::selector() const
{
    return d->selector;
}

void DKIMDownloadKeyJob::setSelector(const QString &selector)
{
    d->selector = selector;
}

QDnsLookup *DKIMDownloadKeyJob::dnsLookup() const
{
    return d->dnsLookup;
}

QString DKIMDownloadKeyJob::resolvDnsValue() const
{
    // Selector "s1" and domain "mail.example" give "s1._domainkey.mail.example".
    const QString name = d->selector + QLatin1String("._domainkey.") + d->domain;
    qCDebug(MEDULO_DKIMCHECKER_LOG) << "DKIMDownloadKeyJob::resolvDnsValue" << name;
    return name;
}

void DKIMDownloadKeyJob::resolvDnsDone()
{
    if (d->dnsLookup->error() != QDnsLookup::NoError) {
        const QString errorString = d->dnsLookup->errorString();
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error during resolving: " << errorString;
        // The receiver may delete this job, or its parent, from its slot.
        const QPointer<DKIMDownloadKeyJob> guard(this);
        Q_EMIT error(errorString);
        // The guard turns null if the job was destroyed during the signal; calling deleteLater()
        // then would touch freed memory.
        if (guard) {
            deleteLater();
        }
        return;
    }
    QList<QByteArray> values;
    const QList<QDnsTextRecord> records = d->dnsLookup->textRecords();
    // One record may hold several strings. Records ("a", "b") and ("c") become a, b, c, so the
    // receiver cannot tell where a record ended. No records at all gives success with an empty
    // list.
    for (const QDnsTextRecord &record : records) {
        values += record.values();
    }
    const QPointer<DKIMDownloadKeyJob> guard(this);
    Q_EMIT success(values, d->domain, d->selector);
    if (guard) {
        deleteLater();
    }
}
