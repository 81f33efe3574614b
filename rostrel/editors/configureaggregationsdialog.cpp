/*
 * Supplies the aggregation side of a general dialog for editing option sets. The private class
 * overrides the hooks of OptionSetsDialogPrivate: the texts, the list and editor widgets, the step
 * from OptionSet to Aggregation, and the exchange with the manager. The dialog class itself only
 * forwards to setUp(), tearDown() and selectSet(). The static downcasts rely on each set being an
 * Aggregation, which is what emptySet() and copyOf() create.
 */
#include "configureaggregationsdialog.h"

#include "aggregationeditor.h"
#include "aggregationlistwidget.h"
#include "optionsetsdialog_p.h"
#include "rostrel/model/aggregation.h"
#include "rostrel/model/manager.h"

#include <zuvoi18n/zuvoi18n.h>

using namespace Rostrel::Core;

namespace Rostrel::Utils
{
class ConfigureAggregationsDialogPrivate : public OptionSetsDialogPrivate
{
public:
    explicit ConfigureAggregationsDialogPrivate(ConfigureAggregationsDialog *qq)
        : OptionSetsDialogPrivate(qq)
        , q(qq)
    { }

    [[nodiscard]] QString text(Text which) const override
    {
        switch (which) {
        case Text::WindowTitle:
            return zuvoi18nc("@title:window", "Customize Message Aggregation Modes");
        case Text::NewButton:
            return zuvoi18nc("@action:button", "New Aggregation");
        case Text::CloneButton:
            return zuvoi18nc("@action:button", "Clone Aggregation");
        case Text::ExportButton:
            return zuvoi18nc("@action:button", "Export Aggregation...");
        case Text::ImportButton:
            return zuvoi18nc("@action:button", "Import Aggregation...");
        case Text::DeleteButton:
            return zuvoi18nc("@action:button", "Delete Aggregation");
        case Text::UnnamedSet:
            return zuvoi18n("Unnamed Aggregation");
        case Text::NewSet:
            return zuvoi18n("New Aggregation");
        case Text::ImportTitle:
            return zuvoi18nc("@title:window", "Import Aggregation");
        case Text::ExportTitle:
            return zuvoi18nc("@title:window", "Export Aggregation");
        case Text::DeleteTitle:
            return zuvoi18nc("@title:window", "Delete Aggregation");
        case Text::DeleteSeveral:
            return zuvoi18n("Do you want to delete selected aggregations?");
        }
        // Reached only for a value the switch does not name; gives an empty string.
        return {};
    }
    [[nodiscard]] QString damagedText(int refused) const override
    {
        return zuvoi18np("One aggregation in the file is damaged and was not imported.",
            "%1 aggregations in the file are damaged and were not imported.", refused);
    }
    [[nodiscard]] QString writeFailedText(const QString &path) const override
    {
        return zuvoi18n("The aggregations could not be written to \"%1\".", path);
    }
    [[nodiscard]] QString fileGroup() const override
    {
        return QStringLiteral("RostrelView::Aggregations");
    }
    [[nodiscard]] int stretchRow() const override { return 7; }
    [[nodiscard]] bool keepsLastSet() const override { return true; }
    [[nodiscard]] QListWidget *createList(QWidget *parent) override
    {
        return new AggregationListWidget(parent);
    }
    [[nodiscard]] OptionSetEditor *createEditor(QWidget *parent) override
    {
        // Has to run before showSet(), shownSet() and storeEditorFields(), which use mEditor
        // without a null check.
        mEditor = new AggregationEditor(parent);
        // The editor has already stored the typed name in the set when this signal arrives.
        QObject::connect(
            mEditor, &AggregationEditor::aggregationNameChanged, q, [this]() { slotNameTyped(); });
        return mEditor;
    }
    QListWidgetItem *addEntry(std::unique_ptr<OptionSet> set) override
    {
        // release() hands the set to the entry, which deletes it unless takeSet() is called first.
        return new AggregationListWidgetItem(mSetList, static_cast<Aggregation *>(set.release()));
    }
    [[nodiscard]] OptionSet *setOf(QListWidgetItem *item) const override
    {
        // The cast gives null for a null item or another entry type; an entry whose set was taken
        // also yields null.
        auto entry = dynamic_cast<AggregationListWidgetItem *>(item);
        return entry ? entry->aggregation() : nullptr;
    }
    [[nodiscard]] OptionSet *takeSet(QListWidgetItem *item) override
    {
        // The caller owns the set from here on, while the entry stays in place without one.
        auto entry = dynamic_cast<AggregationListWidgetItem *>(item);
        return entry ? entry->takeAggregation() : nullptr;
    }
    [[nodiscard]] OptionSet *shownSet() const override { return mEditor->shownAggregation(); }
    void showSet(OptionSet *set) override
    {
        // A null set passes through the cast as null, and the editor then disables itself.
        mEditor->showAggregation(static_cast<Aggregation *>(set));
    }
    void storeEditorFields() override { mEditor->storeFields(); }
    [[nodiscard]] std::unique_ptr<OptionSet> emptySet() const override
    {
        return std::make_unique<Aggregation>();
    }
    [[nodiscard]] std::unique_ptr<OptionSet> copyOf(const OptionSet &set) const override
    {
        // The cast makes the copy a complete Aggregation and not just its OptionSet part.
        return std::make_unique<Aggregation>(static_cast<const Aggregation &>(set));
    }
    [[nodiscard]] QList<const OptionSet *> managerSets(Manager *manager) const override
    {
        // Collects pointers to the manager's sets without copying them, so they are valid only as
        // long as the sets themselves.
        QList<const OptionSet *> sets;
        for (const Aggregation *set : manager->aggregations()) {
            sets.append(set);
        }
        return sets;
    }
    void commitToManager(Manager *manager, QList<OptionSet *> sets) override
    {
        // The old sets go first, so the list replaces them instead of adding to them: with A and B
        // in the manager and B and C in the list, B and C remain. The commit runs once, after the
        // last set is added.
        manager->removeAllAggregations();
        for (OptionSet *set : sets) {
            manager->addAggregation(static_cast<Aggregation *>(set));
        }
        manager->commitAggregations();
    }
    void connectManager(Manager *manager) override
    {
        // With `q` as context object the connection ends with the dialog, even if the manager
        // lives on.
        QObject::connect(
            manager, &Manager::aggregationsChanged, q, [this]() { copyNewSetsIntoList(); });
    }
    void emitOkClicked() override { Q_EMIT q->okClicked(); }

    // Keeps the dialog under its concrete type, which emitting okClicked() requires.
    ConfigureAggregationsDialog *const q;
    AggregationEditor *mEditor = nullptr;
};
}

using namespace Rostrel::Utils;

ConfigureAggregationsDialog::ConfigureAggregationsDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ConfigureAggregationsDialogPrivate>(this))
{
    // Called once `d` is complete: virtual calls made in the base class constructor would not
    // reach the overrides above.
    d->setUp();
}

ConfigureAggregationsDialog::~ConfigureAggregationsDialog()
{
    // Runs while the private object and the dialog's child widgets still exist; `d` is destroyed
    // after this body, and the children after that.
    d->tearDown();
}

void ConfigureAggregationsDialog::selectAggregation(const QString &aggregationId)
{
    // The id is empty when the configure button has no combo box or its box has no selection.
    d->selectSet(aggregationId);
}
