/*
 * Adapts the shared dialog logic of OptionSetsDialogPrivate to themes. The base class drives the
 * list, the buttons and OK, and calls the overrides here whenever it needs a text, a widget or a
 * step that depends on the kind of set. A theme travels as an OptionSet: a unique_ptr passes it to
 * a list entry, which owns it while the dialog is open, and at OK it moves on to the manager. The
 * public dialog merely forwards to the private object, whose setUp and tearDown must bracket its
 * use.
 */
#include "configurethemesdialog.h"

#include "newcolumn_p.h"
#include "optionsetsdialog_p.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/theme.h"
#include "themeeditor.h"
#include "themelistwidget.h"

#include <zuvoi18n/zuvoi18n.h>

using namespace Rostrel::Core;

namespace Rostrel::Utils
{
// The static casts to Theme below hold because the sets that reach them come from emptySet,
// copyOf, the manager's themes or a theme entry.
class ConfigureThemesDialogPrivate : public OptionSetsDialogPrivate
{
public:
    explicit ConfigureThemesDialogPrivate(ConfigureThemesDialog *qq)
        : OptionSetsDialogPrivate(qq)
        , q(qq)
    { }

    [[nodiscard]] QString text(Text which) const override
    {
        switch (which) {
        case Text::WindowTitle:
            return zuvoi18nc("@title:window", "Customize Themes");
        case Text::NewButton:
            return zuvoi18nc("@action:button", "New Theme");
        case Text::CloneButton:
            return zuvoi18nc("@action:button", "Clone Theme");
        case Text::ExportButton:
            return zuvoi18nc("@action:button", "Export Theme...");
        case Text::ImportButton:
            return zuvoi18nc("@action:button", "Import Theme...");
        case Text::DeleteButton:
            return zuvoi18nc("@action:button", "Delete Theme");
        case Text::UnnamedSet:
            return zuvoi18n("Unnamed Theme");
        case Text::NewSet:
            return zuvoi18n("New Theme");
        case Text::ImportTitle:
            return zuvoi18nc("@title:window", "Import Theme");
        case Text::ExportTitle:
            return zuvoi18nc("@title:window", "Export Theme");
        case Text::DeleteTitle:
            return zuvoi18nc("@title:window", "Delete Theme");
        case Text::DeleteSeveral:
            return zuvoi18n("Do you want to delete selected themes?");
        }
        // The cases cover the whole enum and there is no default label, so a compiler can warn
        // when a new Text value lacks its string here.
        return {};
    }
    [[nodiscard]] QString damagedText(int refused) const override
    {
        return zuvoi18np("One theme in the file is damaged and was not imported.",
            "%1 themes in the file are damaged and were not imported.", refused);
    }
    [[nodiscard]] QString writeFailedText(const QString &path) const override
    {
        return zuvoi18n("The themes could not be written to \"%1\".", path);
    }
    [[nodiscard]] QString fileGroup() const override
    {
        // Import and export both use this group name; after a change, files exported earlier would
        // read as holding no themes.
        return QStringLiteral("RostrelView::Themes");
    }
    // Row 4 of the grid built in setUp holds the Import button.
    [[nodiscard]] int stretchRow() const override { return 4; }
    [[nodiscard]] bool keepsLastSet() const override
    {
        // With no theme left the manager brings back its defaults at OK.
        return false;
    }
    [[nodiscard]] QListWidget *createList(QWidget *parent) override
    {
        return new ThemeListWidget(parent);
    }
    [[nodiscard]] OptionSetEditor *createEditor(QWidget *parent) override
    {
        mEditor = new ThemeEditor(parent);
        // tearDown cuts this connection by disconnecting the editor from q, so q has to stay the
        // receiver.
        QObject::connect(mEditor, &ThemeEditor::themeNameChanged, q, [this]() { slotNameTyped(); });
        return mEditor;
    }
    QListWidgetItem *addEntry(std::unique_ptr<OptionSet> set) override
    {
        return new ThemeListWidgetItem(mSetList, static_cast<Theme *>(set.release()));
    }
    [[nodiscard]] OptionSet *setOf(QListWidgetItem *item) const override
    {
        // The cast yields null for a null item or a foreign entry type, which callers treat as "no
        // set".
        auto entry = dynamic_cast<ThemeListWidgetItem *>(item);
        return entry ? entry->theme() : nullptr;
    }
    [[nodiscard]] OptionSet *takeSet(QListWidgetItem *item) override
    {
        auto entry = dynamic_cast<ThemeListWidgetItem *>(item);
        return entry ? entry->takeTheme() : nullptr;
    }
    // The next three overrides use mEditor unchecked, so they may run only after createEditor.
    [[nodiscard]] OptionSet *shownSet() const override { return mEditor->shownTheme(); }
    void showSet(OptionSet *set) override { mEditor->showTheme(static_cast<Theme *>(set)); }
    void storeEditorFields() override { mEditor->storeFields(); }
    [[nodiscard]] std::unique_ptr<OptionSet> emptySet() const override
    {
        return std::make_unique<Theme>();
    }
    void addNewSetContents(OptionSet *set) const override
    {
        // The new theme takes over the raw column pointer, hence the release.
        static_cast<Theme *>(set)->addColumn(newDefaultColumn().release());
    }
    [[nodiscard]] std::unique_ptr<OptionSet> copyOf(const OptionSet &set) const override
    {
        return std::make_unique<Theme>(static_cast<const Theme &>(set));
    }
    void detach(OptionSet *set) const override { static_cast<Theme *>(set)->detach(); }
    void resetRuntimeState(OptionSet *set) const override
    {
        static_cast<Theme *>(set)->resetColumnState();
    }
    [[nodiscard]] QList<const OptionSet *> managerSets(Manager *manager) const override
    {
        QList<const OptionSet *> sets;
        // These pointers remain the manager's; the base class reads and copies them but must not
        // edit or delete them.
        for (const Theme *set : manager->themes()) {
            sets.append(set);
        }
        return sets;
    }
    void commitToManager(Manager *manager, QList<OptionSet *> sets) override
    {
        // Removing everything first makes the manager match the list: with A and B stored, B
        // deleted here and C created, it ends up with the edited A and C. The commit comes last,
        // once the collection is complete.
        manager->removeAllThemes();
        for (OptionSet *set : sets) {
            manager->addTheme(static_cast<Theme *>(set));
        }
        manager->commitThemes();
    }
    void connectManager(Manager *manager) override
    {
        QObject::connect(manager, &Manager::themesChanged, q, [this]() { copyNewSetsIntoList(); });
    }
    void emitOkClicked() override { Q_EMIT q->okClicked(); }

    // Hides the base class's q, which is a plain QDialog and has no okClicked signal.
    ConfigureThemesDialog *const q;
    // The same object as the base's mSetEditor, kept with its concrete type.
    ThemeEditor *mEditor = nullptr;
};
}

using namespace Rostrel::Utils;

ConfigureThemesDialog::ConfigureThemesDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ConfigureThemesDialogPrivate>(this))
{
    // setUp calls virtual methods of the kind, so it has to wait until the private object is fully
    // constructed and cannot move into the base constructor.
    d->setUp();
}

ConfigureThemesDialog::~ConfigureThemesDialog()
{
    // Must happen while d is alive, since the child widgets are destroyed later, by the base
    // destructors.
    d->tearDown();
}

void ConfigureThemesDialog::selectTheme(const QString &themeId)
{
    d->selectSet(themeId);
}
