/*
 * Keeps the rules in one ordered list and answers look-ups by a linear search that stops at the
 * first hit. The list is filled from the configuration on construction, and the methods that add,
 * replace, set or clear rules then call writeSettings(), which writes the whole list out again. In
 * the configuration the rules are two lists of addresses, one per status, and loading puts the
 * blocked ones first.
 */
#include "vistrel/viewer/remotecontentmanager.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QUrl>

using namespace Vistrel;

namespace
{
const char groupName[] = "RemoteContent";
}

RemoteContentManager *RemoteContentManager::self()
{
    // Built at the first call, which therefore also reads the configuration.
    static RemoteContentManager s_self;
    return &s_self;
}

RemoteContentManager::RemoteContentManager(QObject *parent)
    : QObject(parent)
{
    loadSettings();
}

RemoteContentManager::~RemoteContentManager() = default;

void RemoteContentManager::loadSettings()
{
    // Without this, reading the configuration again would append its rules a second time.
    mRemoveContentInfo.clear();
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const ZuvoConfigGroup group = config->group(QLatin1String(groupName));
    const QStringList blocked = group.readEntry("Blocked", QStringList());
    const QStringList authorized = group.readEntry("Authorized", QStringList());
    for (const QString &url : blocked) {
        RemoteContentInfo info;
        info.setUrl(url);
        info.setStatus(RemoteContentInfo::RemoteContentInfoStatus::Blocked);
        mRemoveContentInfo.append(info);
    }
    // These come after the blocked rules, so an address found in both lists counts as blocked.
    for (const QString &url : authorized) {
        RemoteContentInfo info;
        info.setUrl(url);
        info.setStatus(RemoteContentInfo::RemoteContentInfoStatus::Authorized);
        mRemoveContentInfo.append(info);
    }
}

void RemoteContentManager::writeSettings()
{
    QStringList blocked;
    QStringList authorized;
    for (const RemoteContentInfo &info : std::as_const(mRemoveContentInfo)) {
        switch (info.status()) {
        case RemoteContentInfo::RemoteContentInfoStatus::Blocked:
            blocked.append(info.url());
            break;
        case RemoteContentInfo::RemoteContentInfoStatus::Authorized:
            authorized.append(info.url());
            break;
        // Neither list can hold such a rule: it stays in memory and is gone after the next load.
        case RemoteContentInfo::RemoteContentInfoStatus::Unknown:
            break;
        }
    }
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup group = config->group(QLatin1String(groupName));
    group.writeEntry("Blocked", blocked);
    group.writeEntry("Authorized", authorized);
    // The configuration replaces its file in one step, so a crash leaves the old or new rules.
    config->sync();
}

// Compares whole strings, so a rule for example.org matches a picture on that host, but not one on
// img.example.org. The result points into the list and must not be kept across a change of the
// rules.
const RemoteContentInfo *RemoteContentManager::match(const QUrl &url) const
{
    const QString host = url.host(QUrl::FullyDecoded);
    const QString text = url.toString();
    for (const RemoteContentInfo &info : mRemoveContentInfo) {
        if (info.url() == text || info.url() == host) {
            return &info;
        }
    }
    return nullptr;
}

bool RemoteContentManager::isAuthorized(const QUrl &url, bool &contains) const
{
    const RemoteContentInfo *info = match(url);
    // Tells the two kinds of false apart: with contains set, a rule matched but does not
    // authorize; without it, no rule matched and the caller has to decide.
    contains = info != nullptr;
    return info && info->status() == RemoteContentInfo::RemoteContentInfoStatus::Authorized;
}

bool RemoteContentManager::isBlocked(const QUrl &url, bool &contains) const
{
    const RemoteContentInfo *info = match(url);
    contains = info != nullptr;
    return info && info->status() == RemoteContentInfo::RemoteContentInfoStatus::Blocked;
}

// Unlike the QUrl overload this never looks at the host: a rule for example.org does not authorize
// the text of a full URL there.
bool RemoteContentManager::isAuthorized(const QString &url) const
{
    for (const RemoteContentInfo &info : mRemoveContentInfo) {
        if (info.url() == url) {
            return info.status() == RemoteContentInfo::RemoteContentInfoStatus::Authorized;
        }
    }
    return false;
}

void RemoteContentManager::addRemoteContent(const RemoteContentInfo &info)
{
    // Goes to the end, so an earlier rule that matches the same URL keeps deciding;
    // replaceRemoteContent() takes such rules out first.
    mRemoveContentInfo.append(info);
    writeSettings();
}

void RemoteContentManager::replaceRemoteContent(const RemoteContentInfo &info)
{
    // A rule for the address's host decides the same look-ups as one for the address itself.
    const QString host = QUrl(info.url(), QUrl::TolerantMode).host(QUrl::FullyDecoded);
    // For a full URL on example.org this drops rules for that URL and for example.org. A bare
    // "example.org" parses as a path and yields no host; the isEmpty() test then keeps rules with
    // an empty address from being removed.
    mRemoveContentInfo.removeIf([&info, &host](const RemoteContentInfo &rule) {
        return rule.url() == info.url() || (!host.isEmpty() && rule.url() == host);
    });
    mRemoveContentInfo.append(info);
    writeSettings();
}

QList<RemoteContentInfo> RemoteContentManager::remoteContentInfo() const
{
    return mRemoveContentInfo;
}

void RemoteContentManager::setRemoteContentInfo(const QList<RemoteContentInfo> &remoteContentInfo)
{
    mRemoveContentInfo = remoteContentInfo;
    writeSettings();
}

bool RemoteContentManager::isUnique(const RemoteContentInfo &info) const
{
    for (const RemoteContentInfo &rule : mRemoveContentInfo) {
        // The status is left out, so the same address with another status is not unique either.
        if (rule.url() == info.url()) {
            return false;
        }
    }
    return true;
}

void RemoteContentManager::clear()
{
    mRemoveContentInfo.clear();
    writeSettings();
}
