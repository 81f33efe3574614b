/*
 * A value class whose data sits in an implicitly shared private object. Copying a rule only shares
 * that object; the first setter called on a shared copy detaches it, so other copies keep their
 * values. The setters check nothing, and it is up to the user of a rule to ask isValid().
 */
#include "dkimrule.h"

using namespace Medulo;

class Medulo::DKIMRulePrivate : public QSharedData
{
public:
    QList<QString> signedDomainIdentifier;
    QString domain;
    QString from;
    QString listId;
    // Unknown makes a fresh rule invalid until a type is set.
    DKIMRule::RuleType ruleType = DKIMRule::RuleType::Unknown;
    int priority = 1000;
    bool enabled = true;
};

DKIMRule::DKIMRule()
    : d(new DKIMRulePrivate)
{
    // The static initializer runs once, when the first rule is built, and registers the enum under
    // its qualified name for use by the meta-type system.
    static const bool registered = [] {
        qRegisterMetaType<DKIMRule::RuleType>("Medulo::DKIMRule::RuleType");
        return true;
    }();
    Q_UNUSED(registered)
}

// Defaulted here rather than in the header because QSharedDataPointer needs the complete
// DKIMRulePrivate to copy and destroy it.
DKIMRule::DKIMRule(const DKIMRule &other) = default;
DKIMRule &DKIMRule::operator=(const DKIMRule &other) = default;
DKIMRule::~DKIMRule() = default;

bool DKIMRule::isValid() const
{
    // A disabled rule can still be valid, and neither the list id nor the signing domains are
    // required.
    return !d->domain.isEmpty() && !d->from.isEmpty() && d->ruleType != RuleType::Unknown;
}

QList<QString> DKIMRule::signedDomainIdentifier() const
{
    return d->signedDomainIdentifier;
}

void DKIMRule::setSignedDomainIdentifier(const QList<QString> &list)
{
    d->signedDomainIdentifier = list;
}

QString DKIMRule::domain() const
{
    return d->domain;
}

void DKIMRule::setDomain(const QString &domain)
{
    d->domain = domain;
}

QString DKIMRule::from() const
{
    return d->from;
}

void DKIMRule::setFrom(const QString &from)
{
    d->from = from;
}

QString DKIMRule::listId() const
{
    return d->listId;
}

void DKIMRule::setListId(const QString &listId)
{
    d->listId = listId;
}

DKIMRule::RuleType DKIMRule::ruleType() const
{
    return d->ruleType;
}

void DKIMRule::setRuleType(RuleType type)
{
    d->ruleType = type;
}

int DKIMRule::priority() const
{
    return d->priority;
}

void DKIMRule::setPriority(int priority)
{
    d->priority = priority;
}

bool DKIMRule::enabled() const
{
    return d->enabled;
}

void DKIMRule::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool DKIMRule::operator==(const DKIMRule &other) const
{
    // Every field counts, as does the order of the signing domains: a, b differs from b, a. Two
    // rules that differ only in priority, 1000 and 900, are therefore both kept by
    // DKIMManagerRules::addRule().
    return d->signedDomainIdentifier == other.d->signedDomainIdentifier
        && d->domain == other.d->domain && d->from == other.d->from && d->listId == other.d->listId
        && d->ruleType == other.d->ruleType && d->priority == other.d->priority
        && d->enabled == other.d->enabled;
}

bool DKIMRule::operator!=(const DKIMRule &other) const
{
    return !(*this == other);
}

QDebug Medulo::operator<<(QDebug d, const DKIMRule &t)
{
    QDebugStateSaver saver(d);
    d << " mDomain: " << t.domain();
    d << " mSignedDomainIdentifier: " << t.signedDomainIdentifier();
    d << " mFrom: " << t.from();
    d << " mEnabled: " << (t.enabled() ? "true" : "false");
    d << " mRuleType " << t.ruleType();
    d << " mListId " << t.listId();
    d << " mPriority " << t.priority();
    return d;
}
