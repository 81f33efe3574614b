#include "filtersavedmenu.h"

#include "rostrel/search/filtersavedmanager.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QIcon>

using namespace Rostrel::Core;

class Rostrel::Core::FilterSavedMenuPrivate
{
public:
    QAction *saveAction = nullptr;
    QAction *configureAction = nullptr;
};

FilterSavedMenu::FilterSavedMenu(QWidget *parent)
    : QMenu(parent)
    , d(std::make_unique<FilterSavedMenuPrivate>())
{
    d->saveAction = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
        zuvoi18nc("@action", "Save Filter..."), this);
    // The action itself is the context: a menu cuts every connection of an action to itself
    // when the action is removed, and rebuild() removes these two each time.
    connect(d->saveAction, &QAction::triggered, d->saveAction, [this]() { Q_EMIT saveFilter(); });
    d->configureAction = new QAction(QIcon::fromTheme(QStringLiteral("settings-configure")),
        zuvoi18nc("@action", "Configure..."), this);
    connect(d->configureAction, &QAction::triggered, d->configureAction,
        [this]() { Q_EMIT configureFilters(); });
    connect(this, &QMenu::aboutToShow, this, &FilterSavedMenu::rebuild);
}

FilterSavedMenu::~FilterSavedMenu() = default;

void FilterSavedMenu::rebuild()
{
    // The two fixed actions are taken out first: clear() deletes the actions the menu owns,
    // which are the saved filters added last time.
    removeAction(d->saveAction);
    removeAction(d->configureAction);
    clear();
    FilterSavedManager::self()->fillMenu(this);
    if (!isEmpty()) {
        addSeparator();
    }
    addAction(d->saveAction);
    addSeparator();
    addAction(d->configureAction);
}
