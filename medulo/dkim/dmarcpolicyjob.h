// Finds the DMARC policy (RFC 7489) that governs a sender address: the record of the address's
// domain, else the one of its organisational domain.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace Medulo
{
class DMARCPolicyJobPrivate;

class MEDULO_EXPORT DMARCPolicyJob : public QObject
{
    Q_OBJECT
public:
    // A default result (all strings empty, percentage -1) means that no usable policy was found.
    struct MEDULO_EXPORT DMARCResult
    {
        QString adkim;
        // For a record found at the organisational domain, its sp= value when it has one.
        QString policy;
        // The domain of the sender address.
        QString domain;
        // The domain whose "_dmarc." record answered.
        QString source;
        int percentage = -1;

        [[nodiscard]] bool operator==(const DMARCResult &other) const;
    };

    explicit DMARCPolicyJob(QObject *parent = nullptr);
    ~DMARCPolicyJob() override;

    // True: exactly one result follows, and the job deletes itself after it. False: no result.
    bool start();
    [[nodiscard]] bool canStart() const;

    [[nodiscard]] QString emailAddress() const;
    void setEmailAddress(const QString &emailAddress);

    // While result() is being delivered (through a direct connection: the job is gone by the time
    // a queued one runs): true when no policy was found and a look-up failed (time-out, server
    // failure, refusal, an answer without TXT records, which the DNS look-up cannot tell from a
    // time-out) rather than the DNS answering that the name does not exist. Such a sender may
    // well publish a record.
    [[nodiscard]] bool lookupFailed() const;

Q_SIGNALS:
    void result(const Medulo::DMARCPolicyJob::DMARCResult &value, const QString &emailAddress);

private:
    friend class DMARCPolicyJobPrivate;
    std::unique_ptr<DMARCPolicyJobPrivate> const d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DMARCPolicyJob::DMARCResult &t);
}

Q_DECLARE_METATYPE(Medulo::DMARCPolicyJob::DMARCResult)
