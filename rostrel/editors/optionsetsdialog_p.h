// Private to Rostrel: not installed, not part of its API (tests may include it).
// Private, not API: what the aggregations and the themes dialogs share. Both edit the manager's
// whole collection of one kind of option set on copies; the kind supplies its texts, its list,
// its editor and the few steps where the kinds really differ.
#pragma once

#include <QSet>
#include <QString>

#include <memory>

class QDialog;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace Rostrel
{
namespace Core
{
class Manager;
class OptionSet;
}
namespace Utils
{
class OptionSetEditor;

class OptionSetsDialogPrivate
{
public:
    enum class Text
    {
        WindowTitle,
        NewButton,
        CloneButton,
        ExportButton,
        ImportButton,
        DeleteButton,
        UnnamedSet,
        NewSet,
        ImportTitle,
        ExportTitle,
        DeleteTitle,
        DeleteSeveral,
    };

    explicit OptionSetsDialogPrivate(QDialog *qq);
    virtual ~OptionSetsDialogPrivate();

    // Builds the layout and fills the list; the dialog's constructor calls it once.
    void setUp();
    // The entries go with the list after the dialog's destructor, when this object is gone.
    void tearDown();

    void selectSet(const QString &id);

    // The kind's own parts.
    [[nodiscard]] virtual QString text(Text which) const = 0;
    [[nodiscard]] virtual QString damagedText(int refused) const = 0;
    [[nodiscard]] virtual QString writeFailedText(const QString &path) const = 0;
    [[nodiscard]] virtual QString fileGroup() const = 0;
    [[nodiscard]] virtual int stretchRow() const = 0;
    // Whether the last entry must stay (Delete is off when the list holds a single entry).
    [[nodiscard]] virtual bool keepsLastSet() const = 0;
    [[nodiscard]] virtual QListWidget *createList(QWidget *parent) = 0;
    // The editor; the kind connects its name-changed signal to slotNameTyped.
    [[nodiscard]] virtual OptionSetEditor *createEditor(QWidget *parent) = 0;
    // Appends an entry that owns `set`.
    virtual QListWidgetItem *addEntry(std::unique_ptr<Core::OptionSet> set) = 0;
    [[nodiscard]] virtual Core::OptionSet *setOf(QListWidgetItem *item) const = 0;
    [[nodiscard]] virtual Core::OptionSet *takeSet(QListWidgetItem *item) = 0;
    [[nodiscard]] virtual Core::OptionSet *shownSet() const = 0;
    virtual void showSet(Core::OptionSet *set) = 0;
    virtual void storeEditorFields() = 0;
    // A default-constructed set, as an import parses into.
    [[nodiscard]] virtual std::unique_ptr<Core::OptionSet> emptySet() const = 0;
    // What New gives a set beyond the defaults.
    virtual void addNewSetContents(Core::OptionSet *) const { }
    [[nodiscard]] virtual std::unique_ptr<Core::OptionSet> copyOf(
        const Core::OptionSet &set) const = 0;
    // A copy that becomes a set of its own (clone, import) stops sharing runtime state.
    virtual void detach(Core::OptionSet *) const { }
    // Runtime state that must not be stored with an edited set.
    virtual void resetRuntimeState(Core::OptionSet *) const { }
    [[nodiscard]] virtual QList<const Core::OptionSet *> managerSets(
        Core::Manager *manager) const = 0;
    // Replaces the manager's sets of this kind by `sets` (ownership passes) and commits them.
    virtual void commitToManager(Core::Manager *manager, QList<Core::OptionSet *> sets) = 0;
    virtual void connectManager(Core::Manager *manager) = 0;
    virtual void emitOkClicked() = 0;

    void slotNameTyped();
    // The manager changed while the dialog is open.
    void copyNewSetsIntoList();

    QDialog *const q;
    QListWidget *mSetList = nullptr;
    OptionSetEditor *mSetEditor = nullptr;
    QPushButton *mNewButton = nullptr;
    QPushButton *mCloneButton = nullptr;
    QPushButton *mDeleteButton = nullptr;
    QPushButton *mExportButton = nullptr;
    QPushButton *mImportButton = nullptr;

private:
    void fillList();
    [[nodiscard]] QListWidgetItem *findItemById(const QString &id) const;
    [[nodiscard]] QListWidgetItem *findItemBySet(const Core::OptionSet *set) const;
    [[nodiscard]] QString uniqueName(
        const QString &baseName, const Core::OptionSet *skip = nullptr) const;
    [[nodiscard]] bool deletable(QListWidgetItem *item) const;
    void storeEditedSet();
    void showEntry(QListWidgetItem *item);
    // A set that has just been made (new, clone) becomes the current entry.
    void showMadeEntry(QListWidgetItem *item);

    void slotEntryChosen(QListWidgetItem *item);
    void slotNew();
    void slotClone();
    void slotDelete();
    void slotImport();
    void slotExport();
    void slotAcceptSets();

    // Ids of the manager's sets this dialog has copied, so sets another dialog commits meanwhile
    // can be told apart from the ones deleted here.
    QSet<QString> mSeenManagerIds;
    bool mCommitting = false;
};
}
}
