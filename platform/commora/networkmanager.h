// Whether the machine is online, for code that must not try the network when it is not.
#pragma once

#include "commora/commora_export.h"

#include <QObject>

#include <memory>

class NetworkManagerPrivate;

namespace Commora
{
class COMMORA_EXPORT NetworkManager : public QObject
{
    Q_OBJECT
public:
    static NetworkManager *self();
    ~NetworkManager() override;

    [[nodiscard]] bool isOnline() const;
    // Overrides the platform's answer (tests, or a host with its own offline switch).
    void setOnline(bool online);

Q_SIGNALS:
    void networkStatusChanged(bool isOnline);

private:
    explicit NetworkManager(QObject *parent = nullptr);
    std::unique_ptr<NetworkManagerPrivate> const d;
};
}
