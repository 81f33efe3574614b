/*
 * Tracks one online flag, taken from Qt's reachability backend at construction and updated by its
 * signal, until setOnline() takes over. Listeners hear only of real changes.
 */
#include "networkmanager.h"

#include <QNetworkInformation>

class NetworkManagerPrivate
{
public:
    // Stays true when no backend can be loaded.
    bool mOnline = true;
    bool mOverridden = false;
};

namespace Commora
{
NetworkManager::NetworkManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<NetworkManagerPrivate>())
{
    // The platform's default backend is tried first, then one that can report reachability.
    if (QNetworkInformation::loadDefaultBackend()
        || QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation *info = QNetworkInformation::instance()) {
            // Unknown reachability counts as online: a missing backend must not cut the user off.
            d->mOnline = info->reachability() != QNetworkInformation::Reachability::Disconnected;
            connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    if (d->mOverridden) {
                        return;
                    }
                    const bool online
                        = reachability != QNetworkInformation::Reachability::Disconnected;
                    if (online != d->mOnline) {
                        d->mOnline = online;
                        Q_EMIT networkStatusChanged(online);
                    }
                });
        }
    }
}

NetworkManager::~NetworkManager() = default;

NetworkManager *NetworkManager::self()
{
    static NetworkManager manager;
    return &manager;
}

bool NetworkManager::isOnline() const
{
    return d->mOnline;
}

void NetworkManager::setOnline(bool online)
{
    // Set even if the value is unchanged: from here on platform reports are ignored, and nothing
    // in this class clears the flag.
    d->mOverridden = true;
    if (online != d->mOnline) {
        d->mOnline = online;
        Q_EMIT networkStatusChanged(online);
    }
}
}
