// The options of one DKIM check: how weak signatures and keys are judged, what is stored, which
// other sources are consulted, and who approves the replacement of a stored key.
#pragma once

#include "medulo/medulo_export.h"

#include <QSharedDataPointer>
#include <QString>

#include <functional>

namespace Medulo
{
class DKIMCheckPolicyPrivate;

class MEDULO_EXPORT DKIMCheckPolicy
{
public:
    // Arguments: the newly fetched key, the signing domain, the selector. True lets the new key
    // replace the stored one.
    using KeyChangeApproval
        = std::function<bool(const QString &key, const QString &domain, const QString &selector)>;

    DKIMCheckPolicy();
    DKIMCheckPolicy(const DKIMCheckPolicy &other);
    DKIMCheckPolicy &operator=(const DKIMCheckPolicy &other);
    ~DKIMCheckPolicy();

    const KeyChangeApproval &keyChangeApproval() const;
    void setKeyChangeApproval(KeyChangeApproval approval);

    // 0 nothing, 1 warning, 2 error; any other value acts as 0.
    [[nodiscard]] int rsaSha1Policy() const;
    void setRsaSha1Policy(int policy);

    // 0 not saving, 1 save (a stored key replaces the DNS query), 2 save and compare.
    [[nodiscard]] int saveKey() const;
    void setSaveKey(int saveKey);

    // 0 nothing, 1 warning, 2 error; any other value acts as 0.
    [[nodiscard]] int publicRsaTooSmallPolicy() const;
    void setPublicRsaTooSmallPolicy(int policy);

    [[nodiscard]] bool verifySignatureWhenOnlyTest() const;
    void setVerifySignatureWhenOnlyTest(bool verify);

    [[nodiscard]] bool saveDkimResult() const;
    void setSaveDkimResult(bool save);

    [[nodiscard]] bool autogenerateRule() const;
    void setAutogenerateRule(bool autogenerate);

    [[nodiscard]] bool checkIfEmailShouldBeSigned() const;
    void setCheckIfEmailShouldBeSigned(bool check);

    [[nodiscard]] bool useDMarc() const;
    void setUseDMarc(bool use);

    [[nodiscard]] bool useDefaultRules() const;
    void setUseDefaultRules(bool use);

    [[nodiscard]] bool useAuthenticationResults() const;
    void setUseAuthenticationResults(bool use);

    [[nodiscard]] bool useRelaxedParsing() const;
    void setUseRelaxedParsing(bool use);

    [[nodiscard]] bool useOnlyAuthenticationResults() const;
    void setUseOnlyAuthenticationResults(bool use);

    [[nodiscard]] bool autogenerateRuleOnlyIfSenderInSDID() const;
    void setAutogenerateRuleOnlyIfSenderInSDID(bool autogenerate);

private:
    QSharedDataPointer<DKIMCheckPolicyPrivate> d;
};
}
