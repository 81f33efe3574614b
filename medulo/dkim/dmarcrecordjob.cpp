/*
 * Runs one asynchronous TXT look-up per job: the caller sets the domain and calls start(), and the
 * finished signal of QDnsLookup leads to resolvDnsDone(), which stores the outcome and then emits
 * success or error. The job schedules its own deletion on either path, so callers read the results
 * in their slots.
 */
#include "dmarcrecordjob.h"
#include "dkimdnslookup_p.h"
#include "medulo_dkimchecker_debug.h"

using namespace Medulo;

class Medulo::DMARCRecordJobPrivate
{
public:
    QString domainName;
    QDnsLookup *dnsLookup = nullptr;
    QList<QByteArray> textRecords;
    QDnsLookup::Error lookupError = QDnsLookup::NoError;
};

DMARCRecordJob::DMARCRecordJob(QObject *parent)
    : QObject(parent)
    , d(new DMARCRecordJobPrivate)
{ }

DMARCRecordJob::~DMARCRecordJob() = default;

bool DMARCRecordJob::canStart() const
{
    return !d->domainName.isEmpty();
}

bool DMARCRecordJob::start()
{
    if (!canStart()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start download dmarc key.";
        deleteLater();
        return false;
    }
    d->dnsLookup = DKIMDnsLookup::create(QDnsLookup::TXT, resolvDnsValue(), this);
    // Connected before lookup() starts, so that no result can arrive unheard.
    connect(d->dnsLookup, &QDnsLookup::finished, this, &DMARCRecordJob::resolvDnsDone);
    d->dnsLookup->lookup();
    return true;
}

QString DMARCRecordJob::domainName() const
{
    return d->domainName;
}

void DMARCRecordJob::setDomainName(const QString &domainName)
{
    d->domainName = domainName;
}

QString DMARCRecordJob::resolvDnsValue() const
{
    const QString name = QLatin1String("_dmarc.") + d->domainName;
    qCWarning(MEDULO_DKIMCHECKER_LOG) << "DMARCRecordJob::resolvDnsValue" << name;
    return name;
}

QList<QByteArray> DMARCRecordJob::textRecords() const
{
    return d->textRecords;
}

QDnsLookup::Error DMARCRecordJob::lookupError() const
{
    return d->lookupError;
}

bool DMARCRecordJob::answeredNoRecord() const
{
    return d->lookupError == QDnsLookup::NotFoundError;
}

void DMARCRecordJob::resolvDnsDone()
{
    // Deletion waits for the event loop, so the job and its look-up outlive the signals emitted
    // below.
    deleteLater();
    // Stored before error() is emitted, because slots ask lookupError() and answeredNoRecord() for
    // it.
    d->lookupError = d->dnsLookup->error();
    if (d->lookupError != QDnsLookup::NoError) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Error during resolving: " << d->dnsLookup->errorString() << " mDnsLookup->error() "
            << d->lookupError;
        Q_EMIT error(d->dnsLookup->errorString(), d->domainName);
        return;
    }
    QList<QByteArray> values;
    const auto records = d->dnsLookup->textRecords();
    for (const QDnsTextRecord &record : records) {
        const QList<QByteArray> strings = record.values();
        values += strings;
        // A record split into "v=DMARC1; " and "p=none" adds two entries to values but the single
        // text "v=DMARC1; p=none" here.
        d->textRecords.append(strings.join());
    }
    Q_EMIT success(values, d->domainName);
}
