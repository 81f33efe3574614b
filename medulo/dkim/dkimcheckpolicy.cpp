/*
 * Holds the options of one DKIM check in an implicitly shared value object. Copying a policy
 * copies a pointer and raises a reference count, so jobs can pass it by value cheaply; a setter
 * called on one copy detaches it first and leaves the others as they were. Values are stored as
 * given, without a range check.
 */
#include "dkimcheckpolicy.h"

using namespace Medulo;

class Medulo::DKIMCheckPolicyPrivate : public QSharedData
{
public:
    // Empty until setKeyChangeApproval() fills it, and calling an empty std::function throws, so
    // test it before use.
    DKIMCheckPolicy::KeyChangeApproval keyChangeApproval;
    // RFC 8301: SHA-1 signatures are not to be trusted; warning or nothing stay to be chosen.
    int rsaSha1Policy = 2;
    int saveKey = 0;
    int publicRsaTooSmallPolicy = 1;
    bool verifySignatureWhenOnlyTest = false;
    bool saveDkimResult = false;
    bool autogenerateRule = false;
    bool checkIfEmailShouldBeSigned = false;
    bool useDMarc = false;
    bool useDefaultRules = false;
    bool useAuthenticationResults = false;
    bool useRelaxedParsing = false;
    bool useOnlyAuthenticationResults = false;
    bool autogenerateRuleOnlyIfSenderInSDID = false;
};

DKIMCheckPolicy::DKIMCheckPolicy()
    : d(new DKIMCheckPolicyPrivate)
{ }

// Defaulted here and not in the header, because QSharedDataPointer needs the complete private
// class to copy or release it. As no move operations are declared, moving a policy copies the
// pointer too.
DKIMCheckPolicy::DKIMCheckPolicy(const DKIMCheckPolicy &other) = default;
DKIMCheckPolicy &DKIMCheckPolicy::operator=(const DKIMCheckPolicy &other) = default;
DKIMCheckPolicy::~DKIMCheckPolicy() = default;

const DKIMCheckPolicy::KeyChangeApproval &DKIMCheckPolicy::keyChangeApproval() const
{
    return d->keyChangeApproval;
}

void DKIMCheckPolicy::setKeyChangeApproval(KeyChangeApproval approval)
{
    d->keyChangeApproval = std::move(approval);
}

// The getter's name doubles as the field's name, so the two must be spelt alike. The const getter
// reads the shared data as it is, while the non-const access in the setter detaches before it
// writes.
#define MEDULO_DKIM_POLICY_FIELD(Type, getter, setter)                                             \
    Type DKIMCheckPolicy::getter() const                                                           \
    {                                                                                              \
        return d->getter;                                                                          \
    }                                                                                              \
    void DKIMCheckPolicy::setter(Type value)                                                       \
    {                                                                                              \
        d->getter = value;                                                                         \
    }

MEDULO_DKIM_POLICY_FIELD(int, rsaSha1Policy, setRsaSha1Policy)
MEDULO_DKIM_POLICY_FIELD(int, saveKey, setSaveKey)
MEDULO_DKIM_POLICY_FIELD(int, publicRsaTooSmallPolicy, setPublicRsaTooSmallPolicy)
MEDULO_DKIM_POLICY_FIELD(bool, verifySignatureWhenOnlyTest, setVerifySignatureWhenOnlyTest)
MEDULO_DKIM_POLICY_FIELD(bool, saveDkimResult, setSaveDkimResult)
MEDULO_DKIM_POLICY_FIELD(bool, autogenerateRule, setAutogenerateRule)
MEDULO_DKIM_POLICY_FIELD(bool, checkIfEmailShouldBeSigned, setCheckIfEmailShouldBeSigned)
MEDULO_DKIM_POLICY_FIELD(bool, useDMarc, setUseDMarc)
MEDULO_DKIM_POLICY_FIELD(bool, useDefaultRules, setUseDefaultRules)
MEDULO_DKIM_POLICY_FIELD(bool, useAuthenticationResults, setUseAuthenticationResults)
MEDULO_DKIM_POLICY_FIELD(bool, useRelaxedParsing, setUseRelaxedParsing)
MEDULO_DKIM_POLICY_FIELD(bool, useOnlyAuthenticationResults, setUseOnlyAuthenticationResults)
MEDULO_DKIM_POLICY_FIELD(
    bool, autogenerateRuleOnlyIfSenderInSDID, setAutogenerateRuleOnlyIfSenderInSDID)

#undef MEDULO_DKIM_POLICY_FIELD
