/*
 * Keeps the list in memory and mirrors it to the configuration: read once on construction,
 * rewritten as a whole on a change and again on destruction. Callers receive and hand over
 * complete lists, so editing means fetching the list, changing the copy and setting it back.
 */
#include "scamdetectionwhitelistsettingsmanager.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <memory>

using namespace Vistrel;

namespace
{
const char kGroupName[] = "ScamDetectionWhiteList";

// Entries "Count", then "DomainOrEmail<n>", "Enabled<n>" and "ScamChecks<n>" for n = 0, 1, ...
// in list order.
QString key(const char *name, int index)
{
    // For example, key("Enabled", 2) gives "Enabled2", the switch of the third entry.
    return QLatin1String(name) + QString::number(index);
}
}

ScamDetectionWhiteListSettingsManager::ScamDetectionWhiteListSettingsManager(QObject *parent)
    : QObject(parent)
{
    loadSettings();
}

ScamDetectionWhiteListSettingsManager::~ScamDetectionWhiteListSettingsManager()
{
    // Runs even when nothing changed, so the list held here replaces whatever the group contains
    // by then.
    writeSettings();
}

ScamDetectionWhiteListSettingsManager *ScamDetectionWhiteListSettingsManager::self()
{
    // Created on the first call and owned by this static; callers must not delete the pointer.
    static std::unique_ptr<ScamDetectionWhiteListSettingsManager> sInstance(
        new ScamDetectionWhiteListSettingsManager);
    return sInstance.get();
}

QList<ScamDetectionInfo> ScamDetectionWhiteListSettingsManager::scamDetectionInfoList() const
{
    return mScamDetectionInfoList;
}

void ScamDetectionWhiteListSettingsManager::setScamDetectionInfoList(
    const QList<ScamDetectionInfo> &list)
{
    // Order counts in this comparison, so merely rearranging entries is saved too.
    if (mScamDetectionInfoList == list) {
        return;
    }
    mScamDetectionInfoList = list;
    writeSettings();
}

void ScamDetectionWhiteListSettingsManager::loadSettings()
{
    mScamDetectionInfoList.clear();
    const ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QLatin1String(kGroupName));
    // A missing count reads as 0 and gives an empty list.
    const int count = group.readEntry(QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        ScamDetectionInfo info;
        info.setDomainOrEmail(group.readEntry(key("DomainOrEmail", i), QString()));
        info.setEnabled(group.readEntry(key("Enabled", i), false));
        // Set directly through friendship, since the class has no setter for the checks; a missing
        // entry becomes None.
        info.mScamChecks
            = ScamDetectionInfo::ScamDetectionFields(group.readEntry(key("ScamChecks", i), 0));
        mScamDetectionInfoList.append(info);
    }
}

void ScamDetectionWhiteListSettingsManager::writeSettings()
{
    ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QLatin1String(kGroupName));
    // Emptying the group first keeps a shortened list from leaving old entries behind: going from
    // three entries to one would otherwise keep "DomainOrEmail1" and "DomainOrEmail2".
    group.deleteGroup();
    group.writeEntry(QStringLiteral("Count"), int(mScamDetectionInfoList.size()));
    for (int i = 0; i < mScamDetectionInfoList.size(); ++i) {
        const ScamDetectionInfo &info = mScamDetectionInfoList.at(i);
        group.writeEntry(key("DomainOrEmail", i), info.domainOrEmail());
        group.writeEntry(key("Enabled", i), info.enabled());
        group.writeEntry(key("ScamChecks", i), int(info.scamChecks()));
    }
    group.sync();
}
