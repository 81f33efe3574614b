/*
 * Shows one aggregation in combo boxes on two tabs and writes the choices back on request. The
 * offered values depend on each other: grouping decides the group expand policies, threading the
 * thread expand policies, and both together the thread leaders. So the grouping and threading
 * boxes must hold their values before the three dependent boxes are filled. The name is written to
 * the set while the user types, the other fields only by storeFields().
 */
#include "aggregationeditor.h"

#include "optionchoices.h"
#include "rostrel/model/aggregation.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;
using namespace Rostrel::Utils::OptionChoices;

namespace
{
// Puts a label in column 0 and an empty box in column 1 of the row. Both are children of `page`,
// which deletes them.
QComboBox *addChoice(QGridLayout *grid, QWidget *page, int row, const QString &label)
{
    grid->addWidget(new QLabel(label, page), row, 0);
    auto box = new QComboBox(page);
    grid->addWidget(box, row, 1);
    return box;
}
}

AggregationEditor::AggregationEditor(QWidget *parent)
    : OptionSetEditor(parent)
{
    auto tab = new QWidget(this);
    addTab(tab, zuvoi18n("Groups && Threading"));
    auto tabg = new QGridLayout(tab);
    mGroupingBox = addChoice(tabg, tab, 0, zuvoi18nc("@label:textbox", "Grouping:"));
    mGroupExpandBox = addChoice(tabg, tab, 3, zuvoi18nc("@label:textbox", "Group expand policy:"));
    mThreadingBox = addChoice(tabg, tab, 4, zuvoi18nc("@label:textbox", "Threading:"));
    mThreadLeaderBox = addChoice(tabg, tab, 5, zuvoi18nc("@label:textbox", "Thread leader:"));
    mThreadExpandBox
        = addChoice(tabg, tab, 6, zuvoi18nc("@label:textbox", "Thread expand policy:"));
    tabg->setColumnStretch(1, 1);
    // No widget sits in row 9, so it takes up the spare height and the rows above stay together at
    // the top.
    tabg->setRowStretch(9, 1);

    tab = new QWidget(this);
    addTab(tab, zuvoi18nc("@title:tab Advanced settings tab for aggregation mode", "Advanced"));
    tabg = new QGridLayout(tab);
    mFillStrategyBox = addChoice(tabg, tab, 0, zuvoi18nc("@label:textbox", "Fill view strategy:"));
    tabg->setColumnStretch(1, 1);
    tabg->setRowStretch(1, 1);

    // `activated` is emitted only for a choice made by the user, so filling a box or selecting
    // from code does not start these slots.
    connect(mGroupingBox, &QComboBox::activated, this, &AggregationEditor::slotGroupingChosen);
    connect(mThreadingBox, &QComboBox::activated, this, &AggregationEditor::slotThreadingChosen);

    // The independent boxes are filled first because the three calls at the end read the grouping
    // and threading choices.
    fillChoices(mGroupingBox, Aggregation::enumerateGroupingOptions());
    fillChoices(mThreadingBox, Aggregation::enumerateThreadingOptions());
    fillChoices(mFillStrategyBox, Aggregation::enumerateFillViewStrategyOptions());
    fillThreadLeaderBox();
    fillThreadExpandBox();
    fillGroupExpandBox();
}

AggregationEditor::~AggregationEditor() = default;

void AggregationEditor::fillGroupExpandBox()
{
    // Reads the box and not the shown set, so the offer follows a choice that has not been stored
    // yet.
    const auto grouping
        = static_cast<Aggregation::Grouping>(chosenValue(mGroupingBox, Aggregation::NoGrouping));
    fillChoices(mGroupExpandBox, Aggregation::enumerateGroupExpandPolicyOptions(grouping));
}

void AggregationEditor::fillThreadLeaderBox()
{
    const auto grouping
        = static_cast<Aggregation::Grouping>(chosenValue(mGroupingBox, Aggregation::NoGrouping));
    const auto threading
        = static_cast<Aggregation::Threading>(chosenValue(mThreadingBox, Aggregation::NoThreading));
    fillChoices(mThreadLeaderBox, Aggregation::enumerateThreadLeaderOptions(grouping, threading));
}

void AggregationEditor::fillThreadExpandBox()
{
    const auto threading
        = static_cast<Aggregation::Threading>(chosenValue(mThreadingBox, Aggregation::NoThreading));
    fillChoices(mThreadExpandBox, Aggregation::enumerateThreadExpandPolicyOptions(threading));
}

// The thread expand policies do not depend on grouping, so that box is not refilled.
void AggregationEditor::slotGroupingChosen()
{
    fillGroupExpandBox();
    fillThreadLeaderBox();
}

// The thread leaders are refilled from here too, as they depend on both choices; the group expand
// policies depend on grouping alone.
void AggregationEditor::slotThreadingChosen()
{
    fillThreadLeaderBox();
    fillThreadExpandBox();
}

void AggregationEditor::showAggregation(Aggregation *set)
{
    // Stored before the null check, so that after a null set storeFields() and the name slot find
    // nothing to write to. The fields keep their old contents while disabled.
    mShownAggregation = set;
    if (!set) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    nameField()->setText(set->name());
    descriptionField()->setPlainText(set->description());

    // Grouping and threading are selected before the dependent lists are built from them, and the
    // dependent values only afterwards. In another order, a thread leader of this set could be
    // missing from a list still built for the previous set.
    chooseValue(mGroupingBox, set->grouping());
    chooseValue(mThreadingBox, set->threading());
    chooseValue(mFillStrategyBox, set->fillViewStrategy());
    fillThreadLeaderBox();
    fillThreadExpandBox();
    fillGroupExpandBox();
    chooseValue(mThreadLeaderBox, set->threadLeader());
    chooseValue(mThreadExpandBox, set->threadExpandPolicy());
    chooseValue(mGroupExpandBox, set->groupExpandPolicy());
    fillThreadLeaderBox();
    fillThreadExpandBox();
    fillGroupExpandBox();

    // Runs for each set shown, so boxes disabled by a read-only set become usable again with the
    // next editable one.
    setReadOnly(set->readOnly());
}

Aggregation *AggregationEditor::shownAggregation() const
{
    return mShownAggregation;
}

void AggregationEditor::storeFields()
{
    if (!mShownAggregation) {
        return;
    }
    // The boxes can only offer what the chosen grouping and threading allow, so reading them back
    // would rewrite a built-in set's values the user could not even change.
    if (mShownAggregation->readOnly()) {
        return;
    }
    mShownAggregation->setName(nameField()->text());
    mShownAggregation->setDescription(descriptionField()->toPlainText());
    mShownAggregation->setGrouping(
        static_cast<Aggregation::Grouping>(chosenValue(mGroupingBox, 0)));
    mShownAggregation->setGroupExpandPolicy(
        static_cast<Aggregation::GroupExpandPolicy>(chosenValue(mGroupExpandBox, 0)));
    mShownAggregation->setThreading(
        static_cast<Aggregation::Threading>(chosenValue(mThreadingBox, 0)));
    mShownAggregation->setThreadLeader(
        static_cast<Aggregation::ThreadLeader>(chosenValue(mThreadLeaderBox, 0)));
    mShownAggregation->setThreadExpandPolicy(
        static_cast<Aggregation::ThreadExpandPolicy>(chosenValue(mThreadExpandBox, 0)));
    mShownAggregation->setFillViewStrategy(
        static_cast<Aggregation::FillViewStrategy>(chosenValue(mFillStrategyBox, 0)));
}

void AggregationEditor::setReadOnly(bool readOnly)
{
    for (QComboBox *box : { mGroupingBox, mGroupExpandBox, mThreadingBox, mThreadLeaderBox,
             mThreadExpandBox, mFillStrategyBox }) {
        box->setEnabled(!readOnly);
    }
    OptionSetEditor::setReadOnly(readOnly);
}

// Stores the name before the signal, so a listener that reads the set sees the new text. With no
// set shown, nothing is emitted.
void AggregationEditor::slotNameEditTextEdited(const QString &newName)
{
    if (!mShownAggregation) {
        return;
    }
    mShownAggregation->setName(newName);
    Q_EMIT aggregationNameChanged();
}
