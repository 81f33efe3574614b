// Turns the verified signature of a sender into a rule that their mail must be signed, so that a
// later unsigned message in their name stands out. Internal to the DKIM check.
#pragma once

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include <QObject>

#include <memory>

namespace Medulo
{
class DKIMGenerateRuleJobPrivate;

class MEDULO_EXPORT DKIMGenerateRuleJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMGenerateRuleJob(QObject *parent = nullptr);
    ~DKIMGenerateRuleJob() override;

    // Adds the rule to the rule store unless a rule for the sender is there already, and deletes
    // itself afterwards. False (and deleted as well) when the result is not valid.
    bool start();
    [[nodiscard]] bool canStart() const;

    [[nodiscard]] DKIMCheckSignatureJob::CheckSignatureResult result() const;
    void setResult(const DKIMCheckSignatureJob::CheckSignatureResult &checkResult);

    // Only senders whose domain is the signing domain or lies below it get a rule.
    [[nodiscard]] bool onlyIfSenderInSDID() const;
    void setOnlyIfSenderInSDID(bool only);

private:
    std::unique_ptr<DKIMGenerateRuleJobPrivate> const d;
};
}
