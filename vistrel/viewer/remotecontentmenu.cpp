/*
 * Offers the collected addresses for authorizing and opens the rule table. Addresses gather in
 * mUrls, and aboutToShow makes updateMenu() turn them into actions just before the menu opens.
 * Triggering one puts an Authorized rule into the shared RemoteContentManager, emits updateEmail()
 * and drops the address from mUrls, so that the next opening no longer lists it.
 */
#include "vistrel/viewer/remotecontentmenu.h"

#include "vistrel/viewer/remotecontentconfiguredialog.h"
#include "vistrel/viewer/remotecontentmanager.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QIcon>
#include <QPointer>

using namespace Vistrel;

RemoteContentMenu::RemoteContentMenu(QWidget *parent)
    : QMenu(parent)
{
    mConfigureRemoteContentAction = new QAction(
        QIcon::fromTheme(QStringLiteral("settings-configure")), zuvoi18n("Configure"), this);
    connect(mConfigureRemoteContentAction, &QAction::triggered, this,
        &RemoteContentMenu::slotConfigure);
    setTitle(zuvoi18n("Remote Content"));
    connect(this, &QMenu::aboutToShow, this, &RemoteContentMenu::updateMenu);
}

RemoteContentMenu::~RemoteContentMenu() = default;

void RemoteContentMenu::slotConfigure()
{
    // exec() runs its own event loop, in which the menu, and with it the dialog, may be destroyed;
    // the pointer is then null and the delete does nothing.
    QPointer<RemoteContentConfigureDialog> dlg = new RemoteContentConfigureDialog(this);
    dlg->exec();
    delete dlg;
}

void RemoteContentMenu::appendUrl(const QString &url)
{
    if (!mUrls.contains(url)) {
        mUrls.append(url);
    }
}

void RemoteContentMenu::clearUrls()
{
    mUrls.clear();
}

QStringList RemoteContentMenu::urls() const
{
    return mUrls;
}

void RemoteContentMenu::setUrls(const QStringList &urls)
{
    mUrls = urls;
}

QAction *RemoteContentMenu::configureAction() const
{
    return mConfigureRemoteContentAction;
}

void RemoteContentMenu::authorize(const QString &url)
{
    RemoteContentInfo info;
    info.setUrl(url);
    info.setStatus(RemoteContentInfo::RemoteContentInfoStatus::Authorized);
    // An earlier rule for the address (a Blocked one) would keep deciding behind a new one.
    RemoteContentManager::self()->replaceRemoteContent(info);
    // Comes after the rule is in place, so a receiver that looks the address up finds it
    // authorized.
    Q_EMIT updateEmail();
}

void RemoteContentMenu::updateMenu()
{
    // Deleting a QAction also takes it out of the menu. The list has to be emptied too, or the
    // next run would delete the same pointers again. The configure action is kept out of it
    // because it is reused.
    qDeleteAll(mListAction);
    mListAction.clear();
    if (!mUrls.isEmpty()) {
        for (const QString &url : std::as_const(mUrls)) {
            QAction *act = addAction(zuvoi18n("Authorize %1", url));
            connect(act, &QAction::triggered, this, [this, url]() {
                authorize(url);
                mUrls.removeAll(url);
            });
            mListAction << act;
        }
        mListAction << addSeparator();
        QAction *all = addAction(zuvoi18n("Authorize all Urls"));
        connect(all, &QAction::triggered, this, [this]() {
            // A copy, because authorize() emits updateEmail() for each address and a receiver may
            // change mUrls during the loop.
            const QStringList urls = mUrls;
            for (const QString &url : urls) {
                authorize(url);
            }
            mUrls.clear();
        });
        mListAction << all;
        mListAction << addSeparator();
    }
    // Kept last; adding it again moves it to the end.
    removeAction(mConfigureRemoteContentAction);
    addAction(mConfigureRemoteContentAction);
}
