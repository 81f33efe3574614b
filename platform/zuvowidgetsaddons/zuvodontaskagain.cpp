// Where don't-ask-again answers live: group "Notification Messages" of the application's main
// configuration, written through at once so a crash loses no answer.
#include "zuvomessagebox.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

namespace
{
ZuvoConfigGroup notificationGroup(const ZuvoSharedConfig::Ptr &config)
{
    return ZuvoConfigGroup(config, QStringLiteral("Notification Messages"));
}
}

namespace ZuvoMessageBox
{
bool storedAnswer(const QString &dontAskAgainName, int *code)
{
    // An empty name means the caller offers no don't-ask-again choice, so it counts as unanswered.
    if (dontAskAgainName.isEmpty()) {
        return false;
    }
    const ZuvoConfigGroup group = notificationGroup(ZuvoSharedConfig::openConfig());
    // The presence of the key decides, not its value, so a stored 0 would still count as an
    // answer.
    if (!group.hasKey(dontAskAgainName)) {
        return false;
    }
    // A null code asks only whether an answer exists. When the result is false, *code keeps its
    // old value.
    if (code) {
        *code = group.readEntry(dontAskAgainName, 0);
    }
    return true;
}

void storeAnswer(const QString &dontAskAgainName, int code)
{
    // Cancel is refused for every caller: once remembered, it would make the box abort each time
    // without being shown.
    if (dontAskAgainName.isEmpty() || code == Cancel) {
        return;
    }
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup group = notificationGroup(config);
    group.writeEntry(dontAskAgainName, code);
    config->sync();
}

void forgetAnswer(const QString &dontAskAgainName)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup group = notificationGroup(config);
    group.deleteEntry(dontAskAgainName);
    config->sync();
}

void forgetAllAnswers()
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup group = notificationGroup(config);
    // Drops the whole group, so anything else kept under that name goes too.
    group.deleteGroup();
    config->sync();
}
}
