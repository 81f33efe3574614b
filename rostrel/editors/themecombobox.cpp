/*
 * Lists the manager's themes in a combo box, each entry carrying the theme's id as its user data,
 * and translates between that choice and the stored settings. Reading asks the manager which theme
 * applies and selects its entry; writing passes an id to the configuration or the manager and then
 * commits. Entries are matched by id, so two themes may share a name. A box built without a
 * manager starts empty and disabled, and reads and writes return early while there is none.
 */
#include "themecombobox.h"

#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodelbase.h"

#include <olvenda/collection.h>
#include <zuvoconfig/zuvoconfiggroup.h>

#include <QIcon>

#include <algorithm>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace Rostrel::Utils
{
class ThemeComboBoxPrivate
{
public:
    explicit ThemeComboBoxPrivate(ThemeComboBox *qq)
        : q(qq)
    { }

    void loadThemeEntries();
    void pickThemeEntry(const Theme *set);

    ThemeComboBox *const q;
};
}

void ThemeComboBoxPrivate::loadThemeEntries()
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    q->clear();
    QList<const Theme *> sets;
    for (const Theme *set : manager->themes()) {
        sets.append(set);
    }
    // QString's < compares character codes, not the user's alphabet: "Zebra" sorts before "apple".
    std::sort(sets.begin(), sets.end(),
        [](const Theme *a, const Theme *b) { return a->name() < b->name(); });
    for (const Theme *set : std::as_const(sets)) {
        q->addItem(QIcon(), set->name(), QVariant(set->id()));
    }
}

// A null theme, or an id that findData() does not find (-1), leaves nothing selected.
void ThemeComboBoxPrivate::pickThemeEntry(const Theme *set)
{
    q->setCurrentIndex(
        set ? q->findData(set->id(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

ThemeComboBox::ThemeComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<ThemeComboBoxPrivate>(this))
{
    if (Manager::instance()) {
        d->loadThemeEntries();
    } else {
        setEnabled(false);
    }
}

ThemeComboBox::~ThemeComboBox() = default;

QString ThemeComboBox::currentTheme() const
{
    // With nothing selected the index is -1, itemData() gives an invalid QVariant and the result
    // is an empty string.
    return itemData(currentIndex(), Qt::UserRole).toString();
}

void ThemeComboBox::writeDefaultConfig() const
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        QStringLiteral("RostrelView::StorageModelThemes"));
    group.writeEntry(QStringLiteral("DefaultSet"), currentTheme(), ZuvoConfig::Persistent);
    manager->commitThemes();
}

void ThemeComboBox::writeStorageModelConfig(
    Core::StorageModel *storageModel, bool isPrivateSetting) const
{
    // storageModel must not be null: its id is read here, before the manager is checked.
    writeStorageModelConfig(storageModel->id(), isPrivateSetting);
}

void ThemeComboBox::writeStorageModelConfig(const QString &id, bool isPrivateSetting) const
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    // Only a private setting stores the box's choice. Otherwise the manager's default id is
    // stored, or an empty id when there is no default.
    QString themeID;
    if (isPrivateSetting) {
        themeID = currentTheme();
    } else if (const Theme *def = manager->defaultTheme()) {
        themeID = def->id();
    }
    manager->saveThemeForStorageModel(id, themeID, isPrivateSetting);
    manager->commitThemes();
}

// Without a manager both the selection and isPrivateSetting keep their values.
void ThemeComboBox::readStorageModelConfig(const Olvenda::Collection &col, bool &isPrivateSetting)
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    d->pickThemeEntry(manager->themeForStorageModel(col, &isPrivateSetting));
}

void ThemeComboBox::readStorageModelConfig(Core::StorageModel *storageModel, bool &isPrivateSetting)
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    d->pickThemeEntry(manager->themeForStorageModel(storageModel, &isPrivateSetting));
}

void ThemeComboBox::selectDefault()
{
    if (Manager *manager = Manager::instance()) {
        d->pickThemeEntry(manager->defaultTheme());
    }
}

void ThemeComboBox::slotLoadThemes()
{
    d->loadThemeEntries();
}
