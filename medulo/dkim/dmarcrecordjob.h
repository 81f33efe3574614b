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

    // While success() is being delivered: each TXT record of the answer as one text (its
    // character strings joined), in the order of the answer. success() itself hands on the
    // strings without telling where one record ends and the next begins.
    [[nodiscard]] QList<QByteArray> textRecords() const;

    // While error() is being delivered: why the look-up failed.
    [[nodiscard]] QDnsLookup::Error lookupError() const;
    // While error() is being delivered: true when the DNS answered that the name does not exist,
    // so that there is no record. Every other failure (time-out, server failure, refusal, bad
    // reply) says nothing about the record.
    [[nodiscard]] bool answeredNoRecord() const;

Q_SIGNALS:
    // Every character string of every TXT record, in the order of the answer.
    void success(const QList<QByteArray> &lst, const QString &domainName);
    void error(const QString &err, const QString &domainName);

private:
    void resolvDnsDone();
    std::unique_ptr<DMARCRecordJobPrivate> const d;
};
}
