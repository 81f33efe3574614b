/*
 * Keeps the rules that say which program opens links to which host, and finds the rule for a given
 * link. Rules come from the user's config first and then from shipped files, in one list whose
 * order decides which rule wins. Lookups go through match(), which skips disabled rules. Edits
 * change the list in memory until saveRules() writes the user's rules back.
 */
#include "vistrel/viewer/openurlwithmanager.h"

#include "vistrel/support/vistrel_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

using namespace Vistrel;

namespace
{
const char groupName[] = "OpenUrlWith";

// Links the viewer handles itself, or that carry no host a rule could name.
bool isExternalLink(const QUrl &url)
{
    static const QStringList internalSchemes
        = { QStringLiteral("pelorin"), QStringLiteral("x-pelorin"), QStringLiteral("attachment"),
              QStringLiteral("cid"), QStringLiteral("key"), QStringLiteral("uid"),
              QStringLiteral("mailto"), QStringLiteral("data"), QStringLiteral("file"),
              QStringLiteral("help"), QStringLiteral("qrc") };
    // QUrl keeps schemes in lower case, so the plain comparison with the list is enough.
    return !internalSchemes.contains(url.scheme()) && !url.host(QUrl::FullyDecoded).isEmpty();
}
}

OpenUrlWithManager *OpenUrlWithManager::self()
{
    // Created on the first call, which also loads the rules.
    static OpenUrlWithManager s_self;
    return &s_self;
}

OpenUrlWithManager::OpenUrlWithManager(QObject *parent)
    : QObject(parent)
{
    loadRules();
}

OpenUrlWithManager::~OpenUrlWithManager() = default;

void OpenUrlWithManager::loadRules()
{
    // Emptied first because both loaders append. The user's rules go in first, so match() finds
    // them before a shipped rule for the same host.
    mOpenWithUrlInfo.clear();
    loadUserRules();
    loadShippedRules();
}

void OpenUrlWithManager::loadUserRules()
{
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const ZuvoConfigGroup group = config->group(QLatin1String(groupName));
    const QStringList urls = group.readEntry("Urls", QStringList());
    const QStringList commands = group.readEntry("Commands", QStringList());
    const QStringList commandLines = group.readEntry("CommandLines", QStringList());
    const QVariantList enabled = group.readEntry("EnabledCommandLines", QVariantList());
    mOpenWithUrlInfo.reserve(mOpenWithUrlInfo.size() + urls.size());
    // The four lists belong together by position, and the list of URLs sets the count. With three
    // URLs and two commands, the third rule keeps its default command. Incomplete rules are kept
    // here, unlike shipped ones.
    for (int i = 0; i < urls.size(); ++i) {
        OpenWithUrlInfo info;
        if (i < commands.size()) {
            info.setCommand(commands.at(i));
        }
        info.setUrl(urls.at(i));
        if (i < commandLines.size()) {
            info.setCommandLine(commandLines.at(i));
        }
        if (i < enabled.size()) {
            info.setEnabled(enabled.at(i).toBool());
        }
        mOpenWithUrlInfo.append(info);
    }
}

void OpenUrlWithManager::loadShippedRules()
{
    const QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
        QStringLiteral("vistrel/openurlwith/"), QStandardPaths::LocateDirectory);
    for (const QString &dir : dirs) {
        // Sorted by name regardless of case, so that the order of rules, and with it the winner
        // for a host, is the same on each load.
        const QStringList files = QDir(dir).entryList(
            { QStringLiteral("*.openurl") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &file : files) {
            qCDebug(VISTREL_LOG) << "files: " << file;
            const QSettings settings(dir + QLatin1Char('/') + file, QSettings::IniFormat);
            OpenWithUrlInfo info;
            // Marks the rule as shipped, which keeps saveRules() from copying it into the user's
            // config.
            info.setIsLocalOpenWithInfo(false);
            info.setCommand(settings.value(QStringLiteral("Command")).toString());
            info.setCommandLine(settings.value(QStringLiteral("CommandLine")).toString());
            info.setUrl(settings.value(QStringLiteral("Url")).toString());
            if (info.isValid()) {
                mOpenWithUrlInfo.append(info);
            }
        }
    }
}

// The returned pointer refers into the rule list and is good only until that list changes.
const OpenWithUrlInfo *OpenUrlWithManager::match(const QUrl &url) const
{
    if (!isExternalLink(url)) {
        return nullptr;
    }
    const QString host = url.host(QUrl::FullyDecoded);
    for (const OpenWithUrlInfo &info : mOpenWithUrlInfo) {
        // A disabled rule is passed over but does not block its host: a later enabled rule for it
        // can still match.
        if (!info.enabled()) {
            continue;
        }
        // A rule names one host; one without (a bare word) names none.
        const QString ruleHost = QUrl(info.url(), QUrl::TolerantMode).host(QUrl::FullyDecoded);
        // Hosts must be equal as a whole, so a rule for a domain does not cover its subdomains.
        // Scheme, port and path of the rule play no part.
        if (!ruleHost.isEmpty() && ruleHost == host) {
            return &info;
        }
    }
    return nullptr;
}

OpenWithUrlInfo OpenUrlWithManager::openWith(const QUrl &url)
{
    const OpenWithUrlInfo *info = match(url);
    // Hands out a copy, so the caller's rule survives a reload; without a match it is a
    // default-constructed one.
    return info ? *info : OpenWithUrlInfo();
}

bool OpenUrlWithManager::alwaysRuleForHost(const QUrl &url)
{
    return match(url) != nullptr;
}

QStringList OpenUrlWithManager::hosts() const
{
    QStringList result;
    result.reserve(mOpenWithUrlInfo.size());
    for (const OpenWithUrlInfo &info : mOpenWithUrlInfo) {
        // This is the rule's URL text as stored, not the host taken from it. Disabled rules and
        // duplicates are included.
        result.append(info.url());
    }
    return result;
}

QList<OpenWithUrlInfo> OpenUrlWithManager::openWithUrlInfo() const
{
    return mOpenWithUrlInfo;
}

void OpenUrlWithManager::setOpenWithUrlInfo(const QList<OpenWithUrlInfo> &infos)
{
    // Replaces shipped rules as well, and in memory only; loadRules() would bring back the stored
    // state.
    mOpenWithUrlInfo = infos;
}

void OpenUrlWithManager::saveRules()
{
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup group = config->group(QLatin1String(groupName));
    QStringList urls;
    QStringList commands;
    QStringList commandLines;
    QVariantList enabled;
    for (const OpenWithUrlInfo &info : std::as_const(mOpenWithUrlInfo)) {
        // Shipped rules are read from their files on each load; saving them would make them appear
        // twice. Changes made to them here last until the next loadRules().
        if (!info.isLocalOpenWithInfo()) {
            continue;
        }
        urls.append(info.url());
        commands.append(info.command());
        commandLines.append(info.commandLine());
        enabled.append(info.enabled());
    }
    // The lists have equal length and the same order, as loadUserRules() needs to put the rules
    // together again.
    group.writeEntry("Urls", urls);
    group.writeEntry("Commands", commands);
    group.writeEntry("CommandLines", commandLines);
    group.writeEntry("EnabledCommandLines", QVariant(enabled));
    group.sync();
}

void OpenUrlWithManager::clear()
{
    // The config is untouched, but a saveRules() after this writes empty lists and so drops the
    // user's stored rules.
    mOpenWithUrlInfo.clear();
}
