// The application's status-bar line: code that has something to tell the user in passing posts
// it here, and the host's status bar shows what arrives.
#pragma once

#include "commora/commora_export.h"

#include <QObject>
#include <QString>

namespace Commora
{
class COMMORA_EXPORT BroadcastStatus : public QObject
{
    Q_OBJECT
public:
    static BroadcastStatus *instance();
    ~BroadcastStatus() override;

    void setStatusMsg(const QString &message);
    [[nodiscard]] QString statusMsg() const;

Q_SIGNALS:
    void statusMsgChanged(const QString &message);

private:
    BroadcastStatus();
    QString mStatusMsg;
};
}
