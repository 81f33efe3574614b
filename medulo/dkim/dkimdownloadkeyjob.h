// Fetches the TXT records of a DKIM key ("selector._domainkey.domain") from the DNS.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QDnsLookup;

namespace Medulo
{
class DKIMDownloadKeyJobPrivate;

class MEDULO_EXPORT DKIMDownloadKeyJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMDownloadKeyJob(QObject *parent = nullptr);
    ~DKIMDownloadKeyJob() override;

    // False when it did not start; the job has then scheduled its own deletion and emits nothing.
    bool start();

    [[nodiscard]] bool canStart() const;

    [[nodiscard]] QString domain() const;
    void setDomain(const QString &domain);

    [[nodiscard]] QString selector() const;
    void setSelector(const QString &selector);

    [[nodiscard]] QDnsLookup *dnsLookup() const;

    [[nodiscard]] QString resolvDnsValue() const;

Q_SIGNALS:
    void error(const QString &error);
    // The character strings of every TXT record received, first record first, unjoined.
    void success(const QList<QByteArray> &values, const QString &domain, const QString &selector);

private:
    void resolvDnsDone();
    std::unique_ptr<DKIMDownloadKeyJobPrivate> const d;
};
}
