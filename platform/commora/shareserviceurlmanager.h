// The "Share On..." menu of web services: each service turns a link and its title into the
// service's sharing address, which the caller opens in the desktop's browser.
#pragma once

#include "commora/commora_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QAction;

namespace Commora
{
class ShareServiceUrlManagerPrivate;

class COMMORA_EXPORT ShareServiceUrlManager : public QObject
{
    Q_OBJECT
public:
    enum ServiceType
    {
        Fbook = 0,
        Twitter,
        Mail,
        LinkedIn,
        Evernote,
        Pocket,
        LastType,
    };
    Q_ENUM(ServiceType)

    explicit ShareServiceUrlManager(QObject *parent = nullptr);
    ~ShareServiceUrlManager() override;

    // An action with a menu of one entry per service; owned by the manager.
    [[nodiscard]] QAction *menu() const;
    // Empty for an empty link or an unknown service. The link and title are passed encoded, so
    // neither can change the address's own query.
    [[nodiscard]] QUrl generateServiceUrl(
        const QString &link, const QString &title, ServiceType type) const;
    // Hands the address to the desktop's default handler; false when it is not valid.
    bool openUrl(const QUrl &url);

Q_SIGNALS:
    void serviceUrlSelected(Commora::ShareServiceUrlManager::ServiceType type);

private:
    std::unique_ptr<ShareServiceUrlManagerPrivate> const d;
};
}
