// The remote-content rules of the process, in order: every look-up takes the first rule that
// matches. Every change is written to the application's configuration at once, so that a crash
// loses no rule.
#pragma once

#include "vistrel/viewer/remotecontentinfo.h"
#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>

class QUrl;

namespace Vistrel
{
class VISTREL_EXPORT RemoteContentManager : public QObject
{
    Q_OBJECT
public:
    static RemoteContentManager *self();

    explicit RemoteContentManager(QObject *parent = nullptr);
    ~RemoteContentManager() override;

    // Whether the first rule matching the URL (its text or its host) authorizes, or blocks, it;
    // *contains tells whether any rule matched at all.
    [[nodiscard]] bool isAuthorized(const QUrl &url, bool &contains) const;
    [[nodiscard]] bool isBlocked(const QUrl &url, bool &contains) const;
    [[nodiscard]] bool isAuthorized(const QString &url) const;

    void addRemoteContent(const RemoteContentInfo &info);
    // Puts the rule in place of every earlier rule for the same address or its host, so that it
    // decides.
    void replaceRemoteContent(const RemoteContentInfo &info);
    [[nodiscard]] QList<RemoteContentInfo> remoteContentInfo() const;
    void setRemoteContentInfo(const QList<RemoteContentInfo> &remoteContentInfo);
    [[nodiscard]] bool isUnique(const RemoteContentInfo &info) const;
    void clear();

    // Reads the rules from the configuration again.
    void loadSettings();

private:
    void writeSettings();
    [[nodiscard]] const RemoteContentInfo *match(const QUrl &url) const;

    QList<RemoteContentInfo> mRemoveContentInfo;
};
}
