/*
 * Makes a "must be signed" rule from a signature check result and adds it to the shared rule
 * store. setResult() has to come before start(), which does all its work synchronously. The rule
 * is dropped if it is incomplete, if the optional domain test fails, or if the store already has
 * one for the same sender.
 */
#include "dkimgeneraterulejob.h"
#include "dkimmanagerrules.h"
#include "dkimrule.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include <algorithm>

using namespace Medulo;

class Medulo::DKIMGenerateRuleJobPrivate
{
public:
    DKIMCheckSignatureJob::CheckSignatureResult result;
    bool onlyIfSenderInSDID = false;
};

namespace
{
// With sdid "mail.example", the domains "mail.example" and "a.mail.example" match but
// "xmail.example" does not, because the suffix compared starts with a dot. An empty sdid would
// reduce that suffix to a bare dot; start() rules it out beforehand.
bool senderInSigningDomain(const QString &senderDomain, const QString &sdid)
{
    return senderDomain.compare(sdid, Qt::CaseInsensitive) == 0
        || senderDomain.endsWith(QLatin1Char('.') + sdid, Qt::CaseInsensitive);
}
}

DKIMGenerateRuleJob::DKIMGenerateRuleJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMGenerateRuleJobPrivate)
{ }

DKIMGenerateRuleJob::~DKIMGenerateRuleJob() = default;

bool DKIMGenerateRuleJob::canStart() const
{
    if (!d->result.isValid()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Rule is not valid";
        return false;
    }
    return true;
}

bool DKIMGenerateRuleJob::start()
{
    if (!canStart()) {
        deleteLater();
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start DKIMGenerateRuleJob";
        return false;
    }
    // Deletion waits for the event loop, so the members stay usable until start() returns, and
    // scheduling it here covers every return below.
    deleteLater();

    const QString from = d->result.fromEmail;
    const QString signedBy = d->result.signedBy;
    // The sender's own domain makes the rule complete; without it the store would drop the rule
    // as invalid when it next reads the file.
    const QString domain
        = from.contains(QLatin1Char('@')) ? DKIMUtil::emailDomain(from) : QString();
    DKIMRule rule;
    rule.setEnabled(true);
    rule.setFrom(from);
    rule.setDomain(domain);
    rule.setSignedDomainIdentifier({ signedBy });
    rule.setRuleType(DKIMRule::RuleType::MustBeSigned);
    // True is returned although nothing is stored: it means that the job ran, not that a rule was
    // added.
    if (!rule.isValid() || signedBy.isEmpty()) {
        qCDebug(MEDULO_DKIMCHECKER_LOG) << "No rule generated for" << rule;
        return true;
    }
    if (d->onlyIfSenderInSDID && !senderInSigningDomain(domain, signedBy)) {
        qCDebug(MEDULO_DKIMCHECKER_LOG)
            << "Sender" << from << "is not in signing domain" << signedBy;
        return true;
    }
    DKIMManagerRules *store = DKIMManagerRules::self();
    const QList<DKIMRule> rules = store->rules();
    // A rule the user already has for this sender (perhaps edited or disabled on purpose) stays in
    // charge; a generated one beside it would undo their choice.
    const bool known = std::any_of(rules.cbegin(), rules.cend(),
        [&from](const DKIMRule &existing) { return existing.from() == from; });
    if (!known) {
        store->addRule(rule);
    }
    return true;
}

DKIMCheckSignatureJob::CheckSignatureResult DKIMGenerateRuleJob::result() const
{
    return d->result;
}

void DKIMGenerateRuleJob::setResult(const DKIMCheckSignatureJob::CheckSignatureResult &checkResult)
{
    d->result = checkResult;
}

bool DKIMGenerateRuleJob::onlyIfSenderInSDID() const
{
    return d->onlyIfSenderInSDID;
}

void DKIMGenerateRuleJob::setOnlyIfSenderInSDID(bool only)
{
    d->onlyIfSenderInSDID = only;
}
