#include "dkimmanagerrules.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QRegularExpression>

using namespace Medulo;

namespace
{
const QRegularExpression &ruleGroupPattern()
{
    static const QRegularExpression pattern(QStringLiteral("DKIM Rule #\\d+"));
    return pattern;
}

ZuvoSharedConfig::Ptr openSettings()
{
    return ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
}

DKIMRule readRule(const ZuvoConfigGroup &group)
{
    DKIMRule rule;
    rule.setEnabled(group.readEntry(QStringLiteral("Enabled"), true));
    rule.setDomain(group.readEntry(QStringLiteral("Domain"), QString()));
    rule.setFrom(group.readEntry(QStringLiteral("From"), QString()));
    rule.setListId(group.readEntry(QStringLiteral("List-Id"), QString()));
    rule.setSignedDomainIdentifier(
        group.readEntry(QStringLiteral("SignedDomainIdentifier"), QStringList()));
    rule.setRuleType(
        static_cast<DKIMRule::RuleType>(group.readEntry(QStringLiteral("RuleType"), 0)));
    rule.setPriority(group.readEntry(QStringLiteral("Priority"), 1000));
    return rule;
}

// Appends the valid rules of the config's rule groups; the names of the others go to unreadable.
int readRules(const ZuvoConfig &config, QList<DKIMRule> &rules, QStringList *unreadable)
{
    const QStringList groups = config.groupList().filter(ruleGroupPattern());
    int count = 0;
    for (const QString &groupName : groups) {
        const DKIMRule rule = readRule(config.group(groupName));
        if (rule.isValid()) {
            rules.append(rule);
            ++count;
        } else if (unreadable) {
            unreadable->append(groupName);
        }
    }
    return count;
}

// Replaces the config's rule groups by the rules, leaving the groups named in keep untouched.
void writeRules(ZuvoConfig &config, const QList<DKIMRule> &rules, const QStringList &keep)
{
    const QStringList groups = config.groupList().filter(ruleGroupPattern());
    for (const QString &groupName : groups) {
        if (!keep.contains(groupName)) {
            config.deleteGroup(groupName);
        }
    }
    int number = 0;
    for (const DKIMRule &rule : rules) {
        QString groupName;
        do {
            groupName = QStringLiteral("DKIM Rule #%1").arg(number++);
        } while (keep.contains(groupName));
        ZuvoConfigGroup group = config.group(groupName);
        group.writeEntry(QStringLiteral("SignedDomainIdentifier"),
            QStringList(rule.signedDomainIdentifier()), ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("From"), rule.from(), ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("Domain"), rule.domain(), ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("Enabled"), rule.enabled(), ZuvoConfig::Persistent);
        group.writeEntry(
            QStringLiteral("RuleType"), static_cast<int>(rule.ruleType()), ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("List-Id"), rule.listId(), ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("Priority"), rule.priority(), ZuvoConfig::Persistent);
    }
    if (!config.sync()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Impossible to write the DKIM rules to" << config.name();
    }
}
}

class Medulo::DKIMManagerRulesPrivate
{
public:
    void save()
    {
        const ZuvoSharedConfig::Ptr config = openSettings();
        writeRules(*config, rules, unreadableGroups);
    }

    QList<DKIMRule> rules;
    // Rule groups of the settings file that hold no valid rule (written by a newer version, or
    // edited by hand). They stay in the file as they are rather than vanish at the next write.
    QStringList unreadableGroups;
};

DKIMManagerRules::DKIMManagerRules(QObject *parent)
    : QObject(parent)
    , d(new DKIMManagerRulesPrivate)
{
    const ZuvoSharedConfig::Ptr config = openSettings();
    readRules(*config, d->rules, &d->unreadableGroups);
    if (!d->unreadableGroups.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "DKIM rule groups that hold no valid rule are kept as they are:"
            << d->unreadableGroups;
    }
}

DKIMManagerRules::~DKIMManagerRules()
{
    d->save();
}

DKIMManagerRules *DKIMManagerRules::self()
{
    // Written back while the application object goes, when the configuration still works.
    return ZuvoAppSingleton<DKIMManagerRules>::get([] { return new DKIMManagerRules; });
}

QList<DKIMRule> DKIMManagerRules::rules() const
{
    return d->rules;
}

bool DKIMManagerRules::isEmpty() const
{
    return d->rules.isEmpty();
}

void DKIMManagerRules::addRule(const DKIMRule &rule)
{
    if (d->rules.contains(rule)) {
        return;
    }
    d->rules.append(rule);
    d->save();
}

void DKIMManagerRules::saveRules(const QList<DKIMRule> &lst)
{
    d->rules = lst;
    d->save();
}

void DKIMManagerRules::clear()
{
    // The user asked for no rules at all, the ones we could not read included.
    d->rules.clear();
    d->unreadableGroups.clear();
    d->save();
}

int DKIMManagerRules::importRules(const QString &fileName)
{
    // An empty name would open the application's own settings file.
    if (fileName.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "No file to import DKIM rules from";
        return 0;
    }
    const ZuvoConfig config(fileName, ZuvoConfig::NoGlobals);
    return readRules(config, d->rules, nullptr);
}

void DKIMManagerRules::exportRules(const QString &fileName, const QList<DKIMRule> &lst)
{
    if (fileName.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "No file to export DKIM rules to";
        return;
    }
    ZuvoConfig config(fileName, ZuvoConfig::NoGlobals);
    writeRules(config, lst.isEmpty() ? d->rules : lst, {});
}
