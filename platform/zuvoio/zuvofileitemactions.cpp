/*
 * Builds the "Open With" submenu for a set of items and starts the picked application as a job.
 * The items' type selects the candidates from the trader, and each application's action holds on
 * to the service it will launch. The URLs are read from the stored properties only when an entry
 * is triggered, so the properties have to be set before the menu is built and stay the same while
 * it is in use.
 */
#include "zuvofileitemactions.h"

#include "zuvoio/applicationlauncherjob.h"
#include "zuvoio/jobuidelegatefactory.h"
#include "zuvoio/openurljob.h"
#include "zuvoio/zuvoapplicationtrader.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>

class ZuvoFileItemActionsPrivate
{
public:
    void launch(const ZuvoService::Ptr &service) const;

    ZuvoFileItemListProperties properties;
    // Turns null when the widget is destroyed, so a later launch passes no dangling parent.
    QPointer<QWidget> parentWidget;
};

// The "Other Application" entry comes here with a null service, which leaves the choice to the
// job.
void ZuvoFileItemActionsPrivate::launch(const ZuvoService::Ptr &service) const
{
    auto *job = new ZuvoIO::ApplicationLauncherJob(service);
    job->setUrls(properties.urlList());
    job->setUiDelegate(
        ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingEnabled, parentWidget));
    job->start();
}

ZuvoFileItemActions::ZuvoFileItemActions(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZuvoFileItemActionsPrivate>())
{ }

ZuvoFileItemActions::~ZuvoFileItemActions() = default;

void ZuvoFileItemActions::setItemListProperties(const ZuvoFileItemListProperties &properties)
{
    d->properties = properties;
}

void ZuvoFileItemActions::setParentWidget(QWidget *widget)
{
    d->parentWidget = widget;
}

int ZuvoFileItemActions::insertOpenWithActionsTo(
    QAction *before, QMenu *menu, const QStringList &excludedDesktopEntryNames)
{
    if (!menu) {
        return 0;
    }
    const ZuvoFileItemList items = d->properties.items();
    QString type = d->properties.mimeType();
    // The first item stands for the whole set. A remote one keeps the declared type, which is
    // empty when the items differ.
    if (!items.isEmpty() && items.first().isLocalFile()
        && !items.first().url().toLocalFile().isEmpty()) {
        type = ZuvoIO::detectedMimeType(items.first().url().toLocalFile());
    }
    // A program is opened as the text it is, never by what would run it.
    if (ZuvoIO::isExecutableType(type)) {
        type = QStringLiteral("text/plain");
    }
    QList<ZuvoService::Ptr> services;
    for (const ZuvoService::Ptr &service : ZuvoApplicationTrader::queryByMimeType(type)) {
        // Excluded names are compared without the ".desktop" ending, so they are given as "foo".
        if (!excludedDesktopEntryNames.contains(service->desktopEntryName())
            && !service->noDisplay()) {
            services.append(service);
        }
    }
    auto *subMenu = new QMenu(zuvoi18nc("@title:menu", "&Open With"), menu);
    subMenu->setIcon(QIcon::fromTheme(QStringLiteral("system-run")));
    for (const ZuvoService::Ptr &service : std::as_const(services)) {
        QAction *action = subMenu->addAction(QIcon::fromTheme(service->icon()), service->name());
        action->setData(QVariant::fromValue(service));
        // The lambda shares ownership of the service, which thus outlives the local list. With
        // `this` as context the connection ends when this object is destroyed, even if the menu
        // lives on.
        connect(action, &QAction::triggered, this, [this, service]() { d->launch(service); });
    }
    if (!services.isEmpty()) {
        subMenu->addSeparator();
    }
    QAction *other
        = subMenu->addAction(zuvoi18nc("@action:inmenu Open With", "&Other Application..."));
    connect(other, &QAction::triggered, this, [this]() { d->launch({}); });
    menu->insertMenu(before, subMenu);
    // The extra one is the "Other Application" entry: no matching application gives 1, and 0 means
    // there was no menu.
    return int(services.size()) + 1;
}
