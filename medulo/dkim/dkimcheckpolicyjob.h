// Decides whether an unsigned message should have been signed: by the DMARC policy of the
// sender's domain, or by the user's rules. Internal to the DKIM check.
#pragma once

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include <QObject>

#include <memory>

namespace Medulo
{
class DKIMCheckPolicyJobPrivate;

class MEDULO_EXPORT DKIMCheckPolicyJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMCheckPolicyJob(QObject *parent = nullptr);
    ~DKIMCheckPolicyJob() override;

    // True: exactly one result follows (possibly before this returns) and the job deletes itself
    // after it. False: no result; the caller goes on with the unchanged result.
    bool start();
    [[nodiscard]] bool canStart() const;

    [[nodiscard]] DKIMCheckSignatureJob::CheckSignatureResult checkResult() const;
    void setCheckResult(const DKIMCheckSignatureJob::CheckSignatureResult &checkResult);

    [[nodiscard]] QString emailAddress() const;
    void setEmailAddress(const QString &emailAddress);

    [[nodiscard]] DKIMCheckPolicy policy() const;
    void setPolicy(const DKIMCheckPolicy &policy);

Q_SIGNALS:
    void result(const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &checkResult);

private:
    friend class DKIMCheckPolicyJobPrivate;
    std::unique_ptr<DKIMCheckPolicyJobPrivate> const d;
};
}
