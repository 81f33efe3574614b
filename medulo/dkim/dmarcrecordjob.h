// Fetches the TXT strings published at "_dmarc." plus a domain; internal to the DMARC look-up.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QDnsLookup>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Medulo
{
class DMARCRecordJobPrivate;

class MEDULO_EXPORT DMARCRecordJob : public QObject
{
    Q_OBJECT
public:
    explicit DMARCRecordJob(QObject *parent = nullptr);
    ~DMARCRecordJob() override;

    // False (and no signal) without a domain name; the job then deletes itself.
    bool start();
    [[nodiscard]] bool canStart() const;

    [[nodiscard]] QString domainName() const;
    void setDomainName(const QString &domainName);

    [[nodiscard]] QString resolvDnsValue() const;

    // Why the look-up failed, while error() is being delivered.
    [[nodiscard]] QDnsLookup::Error lookupError() const;

Q_SIGNALS:
    // Every character string of every TXT record, in the order of the answer.
    void success(const QList<QByteArray> &lst, const QString &domainName);
    void error(const QString &err, const QString &domainName);

private:
    void resolvDnsDone();
    std::unique_ptr<DMARCRecordJobPrivate> const d;
};
}
