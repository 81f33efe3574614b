#include "configurefilterswidget.h"

#include "rostrel/search/configurefilterslistwidget.h"
#include "rostrel/search/filterlistwidgetitem.h"
#include "rostrel/search/filternamedialog.h"
#include "rostrel/search/filtersavedmanager.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

using namespace Rostrel::Core;

class Rostrel::Core::ConfigureFiltersWidgetPrivate
{
public:
    ConfigureFiltersListWidget *listFiltersWidget = nullptr;
};

ConfigureFiltersWidget::ConfigureFiltersWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ConfigureFiltersWidgetPrivate>())
{
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});

    d->listFiltersWidget = new ConfigureFiltersListWidget(this);
    d->listFiltersWidget->setObjectName(QStringLiteral("mListFiltersWidget"));
    mainLayout->addWidget(d->listFiltersWidget);

    d->listFiltersWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->listFiltersWidget, &QListWidget::customContextMenuRequested, this,
        &ConfigureFiltersWidget::showContextMenu);
    connect(d->listFiltersWidget, &QListWidget::itemDoubleClicked, this,
        &ConfigureFiltersWidget::editItem);
    fillList();
}

ConfigureFiltersWidget::~ConfigureFiltersWidget() = default;

void ConfigureFiltersWidget::fillList()
{
    const QList<FilterSavedManager::FilterInfo> infos = FilterSavedManager::self()->filterInfos();
    for (const FilterSavedManager::FilterInfo &info : infos) {
        auto item = new FilterListWidgetItem(d->listFiltersWidget);
        item->setText(info.filterName);
        item->setIdentifier(info.identifier);
        item->setIconName(info.iconName);
        item->setIcon(QIcon::fromTheme(info.iconName));
    }
}

void ConfigureFiltersWidget::showContextMenu(const QPoint &pos)
{
    QListWidgetItem *item = d->listFiltersWidget->itemAt(pos);
    if (!item) {
        return;
    }
    QMenu menu(this);
    menu.addAction(QIcon::fromTheme(QStringLiteral("edit-rename")), zuvoi18n("Configure..."), this,
        [this, item]() { editItem(item); });
    menu.addSeparator();
    menu.addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("Remove"), this,
        [this, item]() { removeItem(item); });
    menu.exec(QCursor::pos());
}

void ConfigureFiltersWidget::editItem(QListWidgetItem *listItem)
{
    auto item = static_cast<FilterListWidgetItem *>(listItem);
    if (!item) {
        return;
    }
    const QString identifier = item->identifier();
    QPointer<FilterNameDialog> dlg = new FilterNameDialog(this);
    dlg->setFilterName(item->text());
    dlg->setIconName(item->iconName());
    if (dlg->exec() && dlg) {
        const QString name = dlg->filterName().trimmed();
        const QString iconName = dlg->iconName();
        if (!name.isEmpty() && (name != item->text() || iconName != item->iconName())) {
            if (!identifier.isEmpty()) {
                FilterSavedManager::self()->updateFilter(identifier, name, iconName);
            }
            item->setText(name);
            item->setIconName(iconName);
            item->setIcon(QIcon::fromTheme(iconName));
        }
    }
    delete dlg;
}

void ConfigureFiltersWidget::removeItem(QListWidgetItem *listItem)
{
    auto item = static_cast<FilterListWidgetItem *>(listItem);
    const QString identifier = item->identifier();
    const int answer = ZuvoMessageBox::questionTwoActions(this,
        zuvoi18n("Do you want to delete this filter?"), zuvoi18nc("@title:window", "Remove Filter"),
        ZuvoStandardGuiItem::del(), ZuvoStandardGuiItem::cancel());
    if (answer != ZuvoMessageBox::PrimaryAction) {
        return;
    }
    if (!identifier.isEmpty()) {
        FilterSavedManager::self()->removeFilter(identifier);
    }
    delete item;
}
