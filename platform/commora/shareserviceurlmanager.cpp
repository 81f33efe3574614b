/*
 * Builds a menu with one entry per web service and turns a link and title into that service's
 * address. Choosing an entry only emits serviceUrlSelected() and opens nothing; the receiver can
 * then pass the type to generateServiceUrl() and the result to openUrl(). The ServiceType values
 * tie this together as loop range, menu order and switch cases.
 */
#include "commora/shareserviceurlmanager.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrlQuery>

using namespace Commora;

namespace Commora
{
class ShareServiceUrlManagerPrivate
{
public:
    std::unique_ptr<QMenu> mMenu;
    QAction *mMenuAction = nullptr;
};
}

namespace
{
QString serviceName(ShareServiceUrlManager::ServiceType type)
{
    switch (type) {
    case ShareServiceUrlManager::Fbook:
        return zuvoi18n("Facebook");
    case ShareServiceUrlManager::Twitter:
        return zuvoi18n("Twitter");
    case ShareServiceUrlManager::Mail:
        return zuvoi18n("Mail");
    case ShareServiceUrlManager::LinkedIn:
        return zuvoi18n("LinkedIn");
    case ShareServiceUrlManager::Evernote:
        return zuvoi18n("Evernote");
    case ShareServiceUrlManager::Pocket:
        return zuvoi18n("Pocket");
    // LastType marks the end of the range and is no service, so it falls through to the empty
    // name.
    case ShareServiceUrlManager::LastType:
        break;
    }
    return {};
}
}

ShareServiceUrlManager::ShareServiceUrlManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ShareServiceUrlManagerPrivate>())
{
    d->mMenu = std::make_unique<QMenu>();
    d->mMenuAction = new QAction(zuvoi18n("Share On..."), this);
    d->mMenuAction->setObjectName(QStringLiteral("shareservice_menu"));
    d->mMenuAction->setMenu(d->mMenu.get());
    // Relies on the service values running without gaps from 0 up to LastType: 6 entries appear,
    // and the entry at index 2 is Mail.
    for (int i = Fbook; i < LastType; ++i) {
        const auto type = static_cast<ServiceType>(i);
        QAction *action = d->mMenu->addAction(serviceName(type));
        action->setData(i);
        // The type is captured by value because the loop is long over when an entry is clicked.
        connect(
            action, &QAction::triggered, this, [this, type]() { Q_EMIT serviceUrlSelected(type); });
    }
}

// Left to QObject, the action would be deleted as a child of the manager only after d had already
// destroyed the menu.
ShareServiceUrlManager::~ShareServiceUrlManager()
{
    // The action refers to the menu; it goes first.
    delete d->mMenuAction;
}

QAction *ShareServiceUrlManager::menu() const
{
    return d->mMenuAction;
}

QUrl ShareServiceUrlManager::generateServiceUrl(
    const QString &link, const QString &title, ServiceType type) const
{
    if (link.isEmpty()) {
        return {};
    }
    // The services differ in address and parameter names: the link goes into "u" for Fbook, "body"
    // for Mail and "url" for the others. Values are added plain here, since the encoding is done
    // once for all of them after the switch.
    QUrl url;
    QUrlQuery query;
    switch (type) {
    case Fbook:
        url = QUrl(QStringLiteral("https://www.facebook.com/sharer.php"));
        query.addQueryItem(QStringLiteral("u"), link);
        query.addQueryItem(QStringLiteral("t"), title);
        break;
    case Twitter:
        url = QUrl(QStringLiteral("https://twitter.com/share"));
        query.addQueryItem(QStringLiteral("text"), title);
        query.addQueryItem(QStringLiteral("url"), link);
        break;
    case Mail:
        url = QUrl(QStringLiteral("mailto:"));
        query.addQueryItem(QStringLiteral("subject"), title);
        query.addQueryItem(QStringLiteral("body"), link);
        break;
    case LinkedIn:
        url = QUrl(QStringLiteral("https://www.linkedin.com/shareArticle"));
        query.addQueryItem(QStringLiteral("mini"), QStringLiteral("true"));
        query.addQueryItem(QStringLiteral("url"), link);
        query.addQueryItem(QStringLiteral("title"), title);
        break;
    case Evernote:
        url = QUrl(QStringLiteral("https://www.evernote.com/clip.action"));
        query.addQueryItem(QStringLiteral("url"), link);
        query.addQueryItem(QStringLiteral("title"), title);
        break;
    case Pocket:
        url = QUrl(QStringLiteral("https://getpocket.com/save"));
        query.addQueryItem(QStringLiteral("url"), link);
        query.addQueryItem(QStringLiteral("title"), title);
        break;
    case LastType:
        return {};
    }
    // Every character that means something in a query is encoded inside the values.
    const auto encode
        = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // A second query takes the encoded values. "Tom & Jerry" becomes "Tom%20%26%20Jerry", so its
    // '&' cannot start a new parameter, and a '+' becomes "%2B", which a form decoder would
    // otherwise read as a space.
    QUrlQuery encoded;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        encoded.addQueryItem(item.first, encode(item.second));
    }
    // The query is fully encoded by now, so it is set strictly, without the corrections of the
    // tolerant mode.
    url.setQuery(encoded.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool ShareServiceUrlManager::openUrl(const QUrl &url)
{
    // The empty URL that generateServiceUrl() returns for an empty link stops here, before the
    // desktop is asked.
    if (!url.isValid() || url.isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
