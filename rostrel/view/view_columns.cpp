// The columns of the message list view: applying the theme's columns to the header, saving
// their state back, sizing them to the viewport and the header's context menu.

#include "view.h"
#include "view_p.h"

#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/theme.h"
#include "rostrel/model/util.h"
#include "widget.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

using namespace Rostrel::Core;

namespace
{
// Guards the second run of the column application, shared by all views.
bool gApplyingThemeColumnsAgain = false;
}

// Each call starts the 100 ms again, so a burst of resize events ends in one application once the
// width has settled.
void View::triggerDelayedApplyThemeColumns()
{
    if (d->mApplyThemeColumnsTimer->isActive()) {
        d->mApplyThemeColumnsTimer->stop();
    }
    d->mApplyThemeColumnsTimer->setSingleShot(true);
    d->mApplyThemeColumnsTimer->start(100);
}

// Restarts in the same way with 200 ms. Dragging a header section reports many widths, and only
// one that has rested that long is written to the theme.
void View::triggerDelayedSaveThemeColumnState()
{
    if (d->mSaveThemeColumnStateTimer->isActive()) {
        d->mSaveThemeColumnStateTimer->stop();
    }
    d->mSaveThemeColumnStateTimer->setSingleShot(true);
    d->mSaveThemeColumnStateTimer->start(200);
}

// Works out all widths in local lists first and touches the header only at the end: size hints,
// then scaled widths, then the pixels left over or missing against the viewport. The theme and the
// header therefore receive one final width for each column.
void View::applyThemeColumns()
{
    // A direct call does the work that a pending delayed one was waiting to do.
    if (d->mApplyThemeColumnsTimer->isActive()) {
        d->mApplyThemeColumnsTimer->stop();
    }
    if (!d->mTheme) {
        return;
    }
    const QList<Theme::Column *> &columns = d->mTheme->columns();
    // Without a usable width nothing is recorded, so mNeedToApplyThemeColumns keeps its value and
    // a later call can still do the whole job.
    if (columns.isEmpty() || !viewport()->isVisible() || viewport()->width() < 1) {
        return;
    }
    const int viewportWidth = viewport()->width();
    d->mLastViewportWidth = viewportWidth;
    const int count = int(columns.count());

    // A hidden column keeps -1 here and in the list of real widths below.
    QList<int> ideal(count, -1);
    int hintSum = 0;
    for (int i = 0; i < count; ++i) {
        const Theme::Column *col = columns[i];
        // Column 0 counts as visible whatever its flag says, since it is forced visible further
        // down.
        if (i == 0 || col->currentlyVisible()) {
            ideal[i] = d->mDelegate->sizeHintForItemTypeAndColumn(Item::Message, i).width();
            hintSum += col->currentWidth() >= 1 ? int(col->currentWidth()) : ideal[i];
        }
    }
    // The lower bound keeps the scaling below from dividing by zero when the hints add up to
    // nothing.
    const int divisor = qMax(hintSum, 16);

    QList<double> real(count, -1.0);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const Theme::Column *col = columns[i];
        if (i != 0 && !col->currentlyVisible()) {
            continue;
        }
        double w = col->currentWidth() > 0 ? col->currentWidth() : ideal[i];
        // Only text columns scale with the viewport. With a text column of 300, another column of
        // 100 and a viewport of 800, the divisor is 400: the text column becomes 600, the other
        // stays at 100, and 100 pixels are left to hand out.
        if (col->containsTextItems()) {
            w = w * viewportWidth / divisor;
        }
        real[i] = qMax(w, 2.0);
        total = int(total + real[i]);
    }

    if (total < viewportWidth) {
        // Column 0 takes half if it holds text, each further visible text column takes half of
        // what remains, and the rest returns to column 0. With 80 pixels missing and three text
        // columns they get 40, 20 and 10, and the last 10 bring column 0 to 50.
        double missing = viewportWidth - total;
        if (columns[0]->containsTextItems()) {
            real[0] += missing / 2;
            missing /= 2;
        }
        if (missing >= 1) {
            for (int i = 1; i < count; ++i) {
                if (columns[i]->currentlyVisible() && columns[i]->containsTextItems()) {
                    missing /= 2;
                    real[i] += missing;
                    if (missing < 1) {
                        break;
                    }
                }
            }
        }
        if (missing >= 1) {
            real[0] += missing;
        }
    } else if (total > viewportWidth) {
        // Takes pixels from the last column backwards, but from each only what it has above its
        // size hint. With 50 too many and a last column of 120 against a hint of 90, that column
        // gives 30 and those before it must find 20. If they cannot, the columns stay wider than
        // the viewport.
        double excess = total - viewportWidth;
        for (int i = count - 1; i >= 0 && excess >= 1; --i) {
            if ((i == 0 || columns[i]->currentlyVisible()) && real[i] > ideal[i]) {
                const double give = qMin(excess, real[i] - ideal[i]);
                real[i] -= give;
                excess -= give;
            }
        }
    }

    // With the flag off, slotHeaderSectionResized ignores the resizing done below, which would
    // otherwise schedule a save of widths that were just applied. The old value is put back
    // instead of true, as the caller may have switched saving off itself.
    const bool oldSave = d->mSaveThemeColumnStateOnSectionResize;
    d->mSaveThemeColumnStateOnSectionResize = false;
    columns[0]->setCurrentlyVisible(true);
    header()->showSection(0);
    for (int i = 1; i < count; ++i) {
        header()->setSectionHidden(i, !columns[i]->currentlyVisible());
    }
    for (int i = 0; i < count; ++i) {
        if (columns[i]->currentlyVisible()) {
            columns[i]->setCurrentWidth(real[i]);
            header()->resizeSection(i, int(real[i]));
        } else {
            columns[i]->setCurrentWidth(-1);
        }
    }
    header()->setVisible(d->mTheme->viewHeaderPolicy() != Theme::NeverShowHeader);
    d->mSaveThemeColumnStateOnSectionResize = oldSave;
    // The header now shows the theme's state, so saveThemeColumnState may read it back from here
    // on.
    d->mNeedToApplyThemeColumns = false;

    // A header with fewer sections than the theme has columns can leave a stale section shown.
    bool inconsistent = false;
    for (int i = 0; i < header()->count(); ++i) {
        if (!header()->isSectionHidden(i) && i < count && !columns[i]->currentlyVisible()) {
            inconsistent = true;
            break;
        }
    }
    // The flag is set during the nested call, so there is at most one extra run, and a header that
    // stays inconsistent cannot recurse without end.
    if (inconsistent && !gApplyingThemeColumnsAgain) {
        gApplyingThemeColumnsAgain = true;
        applyThemeColumns();
        gApplyingThemeColumnsAgain = false;
    }
}

void View::saveThemeColumnState()
{
    if (d->mSaveThemeColumnStateTimer->isActive()) {
        d->mSaveThemeColumnStateTimer->stop();
    }
    // Until the theme's columns have been applied, the header does not reflect them, and saving
    // would overwrite the theme's state with unrelated widths.
    if (!d->mTheme || d->mNeedToApplyThemeColumns) {
        return;
    }
    const QList<Theme::Column *> &columns = d->mTheme->columns();
    for (int i = 0; i < columns.count(); ++i) {
        if (header()->isSectionHidden(i)) {
            columns[i]->setCurrentlyVisible(false);
            // A width of -1 means that none is stored, and applyThemeColumns then falls back to
            // the size hint.
            columns[i]->setCurrentWidth(-1);
        } else {
            columns[i]->setCurrentlyVisible(true);
            columns[i]->setCurrentWidth(header()->sectionSize(i));
        }
    }
}

void View::slotHeaderSectionResized(int, int, int)
{
    if (d->mSaveThemeColumnStateOnSectionResize) {
        triggerDelayedSaveThemeColumnState();
    }
}

void View::slotShowHideColumn(int columnIndex)
{
    if (!d->mTheme || columnIndex == 0 || columnIndex < 0
        || columnIndex >= d->mTheme->columns().count()) {
        return;
    }
    // Saved first so that the other columns keep the widths they have on screen; applyThemeColumns
    // would otherwise bring back the older stored ones.
    saveThemeColumnState();
    Theme::Column *column = d->mTheme->column(columnIndex);
    // Toggles the column: a section hidden now becomes visible and the other way round. The header
    // is not changed until applyThemeColumns runs.
    column->setCurrentlyVisible(header()->isSectionHidden(columnIndex));
    column->setCurrentWidth(-1);
    applyThemeColumns();
}

void View::slotAdjustColumnSizes()
{
    if (!d->mTheme) {
        return;
    }
    d->mTheme->resetColumnSizes();
    applyThemeColumns();
}

void View::slotShowDefaultColumns()
{
    if (!d->mTheme) {
        return;
    }
    d->mTheme->resetColumnState();
    applyThemeColumns();
}

void View::slotDisplayTooltips(bool showTooltips)
{
    Rostrel::RostrelSettings::self()->setMessageToolTipEnabled(showTooltips);
}

int View::sizeHintForColumn(int logicalColumnIndex) const
{
    const int size = header()->sectionSize(logicalColumnIndex);
    // A hidden section reports size 0, so the delegate's hint answers for it, or 32 while there is
    // no delegate.
    if (size > 0) {
        return size;
    }
    if (!d->mDelegate) {
        return 32;
    }
    return d->mDelegate->sizeHintForItemTypeAndColumn(Item::Message, logicalColumnIndex).width();
}

void View::resizeEvent(QResizeEvent *e)
{
    qCDebug(ROSTREL_LOG) << "Resize event enter (viewport width is" << viewport()->width() << ")";
    QTreeView::resizeEvent(e);
    if (!isVisible()) {
        return;
    }
    // A change of height alone leaves the columns as they are.
    if (d->mLastViewportWidth != viewport()->width()) {
        triggerDelayedApplyThemeColumns();
    }
    if (header()->isVisible()) {
        return;
    }
    // Only reached with the header hidden. A single shown column is stretched to the viewport less
    // 4 pixels at once; two or more wait for the delayed application.
    const bool oldSave = d->mSaveThemeColumnStateOnSectionResize;
    d->mSaveThemeColumnStateOnSectionResize = false;
    int shown = 0;
    int first = -1;
    for (int i = 0; i < header()->count(); ++i) {
        if (!header()->isSectionHidden(i)) {
            if (first < 0) {
                first = i;
            }
            ++shown;
        }
    }
    if (shown < 2 && first >= 0) {
        header()->resizeSection(first, viewport()->width() - 4);
    }
    d->mSaveThemeColumnStateOnSectionResize = oldSave;
    triggerDelayedSaveThemeColumnState();
}

void View::updateGeometries()
{
    if (d->mIgnoreUpdateGeometries || !d->mModel) {
        return;
    }
    // Must be read before the base class updates the scroll range. If the bar stands at 500 of 500
    // and new rows raise the maximum to 520, it no longer looks as if it were at the end.
    const int edge = newestItemsScrollEdge();
    QTreeView::updateGeometries();
    if (edge == 1) {
        QScrollBar *bar = verticalScrollBar();
        if (bar->value() != bar->maximum()) {
            bar->setValue(bar->maximum());
        }
    }
}

int View::newestItemsScrollEdge() const
{
    if (!d->mModel) {
        return 0;
    }
    const SortOrder *order = d->mModel->sortOrder();
    if (!order) {
        return 0;
    }
    const auto sorting = order->messageSorting();
    if (sorting != SortOrder::SortMessagesByDateTime
        && sorting != SortOrder::SortMessagesByDateTimeOfMostRecent) {
        return 0;
    }
    const QScrollBar *bar = verticalScrollBar();
    // In a list short enough not to scroll, value and maximum are both 0, so the sort direction
    // alone decides between the two edges.
    if (bar->value() == 0 && order->messageSortDirection() == SortOrder::Descending) {
        return -1;
    }
    if (bar->value() == bar->maximum() && order->messageSortDirection() == SortOrder::Ascending) {
        return 1;
    }
    return 0;
}

void View::slotHeaderContextMenuRequested(const QPoint &pnt)
{
    if (!d->mTheme || d->mTheme->columns().isEmpty()) {
        return;
    }
    QMenu menu;
    const QList<Theme::Column *> &columns = d->mTheme->columns();
    for (int i = 0; i < columns.count(); ++i) {
        QAction *act = menu.addAction(columns[i]->label());
        act->setCheckable(true);
        act->setChecked(!header()->isSectionHidden(i));
        if (i == 0) {
            act->setEnabled(false);
        }
        // The index is captured by value, because the loop variable is gone by the time the action
        // is triggered.
        connect(act, &QAction::triggered, this, [this, i] { slotShowHideColumn(i); });
    }
    menu.addSeparator();
    menu.addAction(zuvoi18n("Adjust Column Sizes"), this, &View::slotAdjustColumnSizes);
    menu.addAction(zuvoi18n("Show Default Columns"), this, &View::slotShowDefaultColumns);
    menu.addSeparator();
    QAction *tips = menu.addAction(zuvoi18n("Display Tooltips"));
    tips->setCheckable(true);
    tips->setChecked(Rostrel::RostrelSettings::self()->messageToolTipEnabled());
    connect(tips, &QAction::triggered, this, &View::slotDisplayTooltips);
    menu.addSeparator();
    Rostrel::Util::fillViewMenu(&menu, d->mWidget);
    // Blocks until the menu closes, which keeps the menu on the stack and its connections alive
    // while an action runs.
    menu.exec(header()->mapToGlobal(pnt));
}
