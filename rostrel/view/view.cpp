#include "view.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/storagemodelbase.h"
#include "rostrel/model/theme.h"
#include "rostrel/model/util.h"
#include "rostrel/search/quicksearchline.h"
#include "view_p.h"
#include "widget.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGestureEvent>
#include <QGestureRecognizer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolTip>

#include <climits>
#include <cmath>

using namespace Rostrel::Core;

namespace
{
// Guards the second run of the column application, shared by all views.
bool gApplyingThemeColumnsAgain = false;

// The read-state icon carries no clickable capability bit, yet it is one of the icons a click
// toggles; treat it like the other status icons.
bool reactsToClicks(const Rostrel::Core::Theme::ContentItem *ci)
{
    return ci && (ci->isClickable() || ci->type() == Rostrel::Core::Theme::ContentItem::UnreadReadIcon);
}

QPoint eventPos(const QMouseEvent *e)
{
    const QPointF p = e->position();
    auto clampInt = [](qreal v) {
        return int(qBound(qreal(INT_MIN), std::round(v), qreal(INT_MAX)));
    };
    return {clampInt(p.x()), clampInt(p.y())};
}
}

namespace
{
// Two fingers put down together and lifted again without moving: a Control-click, which adds a
// row to the selection or takes it out.
class TwoFingerTap : public QGesture
{
public:
    using QGesture::QGesture;
    QElapsedTimer started;
    bool two = false;
};

class TwoFingerTapRecognizer : public QGestureRecognizer
{
public:
    QGesture *create(QObject *target) override
    {
        Q_UNUSED(target)
        return new TwoFingerTap;
    }

    Result recognize(QGesture *state, QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched)
        auto *tap = static_cast<TwoFingerTap *>(state);
        // Longer, or further apart than this, is a scroll or a pinch rather than a tap.
        constexpr qint64 maxMs = 500;
        constexpr qreal maxMove = 20;
        switch (event->type()) {
        case QEvent::TouchBegin:
            tap->started.start();
            tap->two = false;
            return MayBeGesture;
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            const auto *touch = static_cast<QTouchEvent *>(event);
            const QList<QEventPoint> &points = touch->points();
            if (points.size() > 2 || (tap->started.isValid() && tap->started.elapsed() > maxMs)) {
                return CancelGesture;
            }
            if (points.size() == 2) {
                if (!tap->two) {
                    tap->two = true;
                    tap->setHotSpot(
                        (points.at(0).globalPressPosition() + points.at(1).globalPressPosition())
                        / 2);
                }
                for (const QEventPoint &point : points) {
                    if (point.state() != QEventPoint::Stationary
                        && (point.globalPosition() - point.globalPressPosition()).manhattanLength()
                            > maxMove) {
                        return CancelGesture;
                    }
                }
            }
            if (event->type() == QEvent::TouchEnd) {
                return tap->two ? FinishGesture : CancelGesture;
            }
            return tap->two ? TriggerGesture : MayBeGesture;
        }
        default:
            return Ignore;
        }
    }

    void reset(QGesture *state) override
    {
        auto *tap = static_cast<TwoFingerTap *>(state);
        tap->two = false;
        tap->started.invalidate();
        QGestureRecognizer::reset(state);
    }
};

Qt::GestureType twoFingerTapType()
{
    // Registered once per process; Qt owns the recogniser from then on.
    static const Qt::GestureType type
        = QGestureRecognizer::registerRecognizer(new TwoFingerTapRecognizer);
    return type;
}
}

View::View(Widget *pParent)
    : QTreeView(pParent)
    , d(new ViewPrivate(this, pParent))
{
    d->mSaveThemeColumnStateTimer = new QTimer();
    connect(d->mSaveThemeColumnStateTimer, &QTimer::timeout, this, &View::saveThemeColumnState);
    d->mApplyThemeColumnsTimer = new QTimer();
    connect(d->mApplyThemeColumnsTimer, &QTimer::timeout, this, &View::applyThemeColumns);

    setItemDelegate(d->mDelegate);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    viewport()->setAcceptDrops(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // With touch events taken, a tap and a tap-and-hold reach the list as gestures only.
    viewport()->grabGesture(Qt::TapGesture);
    viewport()->grabGesture(Qt::TapAndHoldGesture);
    d->mTwoFingerTap = twoFingerTapType();
    viewport()->grabGesture(d->mTwoFingerTap);

    d->mRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    d->mRubberBand->hide();

    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &View::slotHeaderContextMenuRequested);
    connect(header(), &QHeaderView::sectionResized, this, &View::slotHeaderSectionResized);
    header()->setSectionsClickable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setMinimumSectionSize(2);
    header()->setDefaultSectionSize(2);

    d->mModel = new Model(d->mModelViewAdapter);
    setModel(d->mModel);
    connect(d->mModel, &Model::statusMessage, pParent, &Widget::statusMessage);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &View::slotSelectionChanged, Qt::UniqueConnection);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        d->expandFullThread(index);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!index.isValid()) {
            return;
        }
        auto *item = static_cast<Item *>(index.internalPointer());
        if (item && item->type() == Item::Message) {
            d->mWidget->viewMessageCollapsed(static_cast<MessageItem *>(item));
        }
    });
}

View::~View()
{
    d->mSaveThemeColumnStateTimer->stop();
    delete d->mSaveThemeColumnStateTimer;
    d->mApplyThemeColumnsTimer->stop();
    delete d->mApplyThemeColumnsTimer;
    d->mAggregation = nullptr;
    d->mTheme = nullptr;
    // The owner is already being torn down: no hook may run while the model goes away.
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(this, &QTreeView::expanded, this, nullptr);
    disconnect(this, &QTreeView::collapsed, this, nullptr);
    delete d->mModel;
    d->mModel = nullptr;
    delete d->mModelViewAdapter;
}

Model *View::model() const
{
    return d->mModel;
}

Delegate *View::delegate() const
{
    return d->mDelegate;
}

void View::setAggregation(const Aggregation *aggregation)
{
    d->mAggregation = aggregation;
    d->mModel->setAggregation(aggregation);
    setUniformRowHeights(aggregation && aggregation->grouping() == Aggregation::NoGrouping);
}

void View::setTheme(Theme *theme)
{
    d->mNeedToApplyThemeColumns = true;
    d->mTheme = theme;
    d->mDelegate->setTheme(theme);
    d->mModel->setTheme(theme);
}

void View::setSortOrder(const SortOrder *sortOrder)
{
    d->mModel->setSortOrder(sortOrder);
}

void View::setStorageModel(StorageModel *storageModel, PreSelectionMode preSelectionMode)
{
    d->mSaveThemeColumnStateOnSectionResize = false;
    d->mModel->setStorageModel(storageModel, preSelectionMode);
    d->mSaveThemeColumnStateOnSectionResize = true;
}

void View::reload()
{
    setStorageModel(d->mModel->storageModel(), PreSelectLastSelected);
}

bool View::isThreaded() const
{
    return d->mAggregation && d->mAggregation->threading() != Aggregation::NoThreading;
}

void View::setSaveOnSectionResize(bool save)
{
    d->mSaveThemeColumnStateOnSectionResize = save;
}

void View::setIgnoreUpdateGeometries(bool ignore)
{
    d->mIgnoreUpdateGeometries = ignore;
}

// ---- forwarders ----

void View::focusQuickSearch(const QString &selectedText)
{
    d->mWidget->focusQuickSearch(selectedText);
}

QList<Olvenda::MessageStatus> View::currentFilterStatus() const
{
    return d->mWidget->currentFilterStatus();
}

QString View::currentFilterSearchString() const
{
    return d->mWidget->currentFilterSearchString();
}

void View::setQuickSearchClickMessage(const QString &msg)
{
    if (auto *edit = qobject_cast<QLineEdit *>(d->mWidget->quickSearch())) {
        edit->setPlaceholderText(msg);
    }
}

// ---- columns ----

void View::triggerDelayedApplyThemeColumns()
{
    if (d->mApplyThemeColumnsTimer->isActive()) {
        d->mApplyThemeColumnsTimer->stop();
    }
    d->mApplyThemeColumnsTimer->setSingleShot(true);
    d->mApplyThemeColumnsTimer->start(100);
}

void View::triggerDelayedSaveThemeColumnState()
{
    if (d->mSaveThemeColumnStateTimer->isActive()) {
        d->mSaveThemeColumnStateTimer->stop();
    }
    d->mSaveThemeColumnStateTimer->setSingleShot(true);
    d->mSaveThemeColumnStateTimer->start(200);
}

void View::applyThemeColumns()
{
    if (d->mApplyThemeColumnsTimer->isActive()) {
        d->mApplyThemeColumnsTimer->stop();
    }
    if (!d->mTheme) {
        return;
    }
    const QList<Theme::Column *> &columns = d->mTheme->columns();
    if (columns.isEmpty() || !viewport()->isVisible() || viewport()->width() < 1) {
        return;
    }
    const int viewportWidth = viewport()->width();
    d->mLastViewportWidth = viewportWidth;
    const int count = int(columns.count());

    QList<int> ideal(count, -1);
    int hintSum = 0;
    for (int i = 0; i < count; ++i) {
        const Theme::Column *col = columns[i];
        if (i == 0 || col->currentlyVisible()) {
            ideal[i] = d->mDelegate->sizeHintForItemTypeAndColumn(Item::Message, i).width();
            hintSum += col->currentWidth() >= 1 ? int(col->currentWidth()) : ideal[i];
        }
    }
    const int divisor = qMax(hintSum, 16);

    QList<double> real(count, -1.0);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const Theme::Column *col = columns[i];
        if (i != 0 && !col->currentlyVisible()) {
            continue;
        }
        double w = col->currentWidth() > 0 ? col->currentWidth() : ideal[i];
        if (col->containsTextItems()) {
            w = w * viewportWidth / divisor;
        }
        real[i] = qMax(w, 2.0);
        total = int(total + real[i]);
    }

    if (total < viewportWidth) {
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
        double excess = total - viewportWidth;
        for (int i = count - 1; i >= 0 && excess >= 1; --i) {
            if ((i == 0 || columns[i]->currentlyVisible()) && real[i] > ideal[i]) {
                const double give = qMin(excess, real[i] - ideal[i]);
                real[i] -= give;
                excess -= give;
            }
        }
    }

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
    d->mNeedToApplyThemeColumns = false;

    // A header with fewer sections than the theme has columns can leave a stale section shown.
    bool inconsistent = false;
    for (int i = 0; i < header()->count(); ++i) {
        if (!header()->isSectionHidden(i) && i < count && !columns[i]->currentlyVisible()) {
            inconsistent = true;
            break;
        }
    }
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
    if (!d->mTheme || d->mNeedToApplyThemeColumns) {
        return;
    }
    const QList<Theme::Column *> &columns = d->mTheme->columns();
    for (int i = 0; i < columns.count(); ++i) {
        if (header()->isSectionHidden(i)) {
            columns[i]->setCurrentlyVisible(false);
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
    if (!d->mTheme || columnIndex == 0 || columnIndex < 0 || columnIndex >= d->mTheme->columns().count()) {
        return;
    }
    saveThemeColumnState();
    Theme::Column *column = d->mTheme->column(columnIndex);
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
    if (d->mLastViewportWidth != viewport()->width()) {
        triggerDelayedApplyThemeColumns();
    }
    if (header()->isVisible()) {
        return;
    }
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
    if (sorting != SortOrder::SortMessagesByDateTime && sorting != SortOrder::SortMessagesByDateTimeOfMostRecent) {
        return 0;
    }
    const QScrollBar *bar = verticalScrollBar();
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
        connect(act, &QAction::triggered, this, [this, i] {
            slotShowHideColumn(i);
        });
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
    menu.exec(header()->mapToGlobal(pnt));
}

void View::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        d->mDelegate->generalFontChanged();
        [[fallthrough]];
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
        d->mNeedToApplyThemeColumns = true;
        d->mDelegate->setTheme(d->mTheme);
        d->mModel->setTheme(d->mTheme);
        reload();
        break;
    default:
        break;
    }
    QTreeView::changeEvent(event);
}

void View::reset()
{
    QTreeView::reset();
    d->mLastCurrentItem = nullptr;
    d->mWidget->viewMessageSelected(nullptr);
    d->mWidget->viewSelectionChanged();
}

// ---- navigation and selection ----

namespace
{
Item *itemOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}
}

MessageItem *View::currentMessageItem(bool selectIfNeeded) const
{
    Item *it = itemOf(currentIndex());
    if (!it || it->type() != Item::Message) {
        return nullptr;
    }
    if (selectIfNeeded && !selectionModel()->isSelected(currentIndex())) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    }
    return static_cast<MessageItem *>(it);
}

void View::setCurrentMessageItem(MessageItem *it, bool center)
{
    if (!it) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear | QItemSelectionModel::Current);
        return;
    }
    qCDebug(ROSTREL_LOG) << "Setting current message to" << it->subject();
    const QModelIndex index = d->mModel->indexForItem(it, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    if (center) {
        scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

bool View::isDisplayed(Item *it) const
{
    if (!it || !it->parent()) {
        return false;
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (!idx.isValid() || isRowHidden(idx.row(), idx.parent())) {
        return false;
    }
    for (Item *p = it->parent(); p && p->type() != Item::InvisibleRoot; p = p->parent()) {
        if (!isExpanded(d->mModel->indexForItem(p, 0))) {
            return false;
        }
    }
    return true;
}

Item *View::deepestExpandedDescendant(Item *it) const
{
    while (it->hasChildren() && (it->type() == Item::InvisibleRoot || isExpanded(d->mModel->indexForItem(it, 0)))) {
        it = it->childItem(it->childItemCount() - 1);
    }
    return it;
}

namespace
{
bool statusMatches(Item *it, MessageTypeFilter filter)
{
    return filter == AnyMessage || (filter == UnreadMessagesOnly && !it->status().isRead());
}
}

MessageItem *View::messageItemAfter(Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop)
{
    if (!d->mModel->storageModel()) {
        return nullptr;
    }
    Item *root = d->mModel->rootItem();
    auto descends = [&](Item *it) {
        return it->hasChildren() && (messageTypeFilter != AnyMessage || isExpanded(d->mModel->indexForItem(it, 0)));
    };
    auto nextOf = [&](Item *it) -> Item * {
        if (descends(it)) {
            return it->firstChildItem();
        }
        return it->parent() ? it->parent()->itemBelowChild(it) : nullptr;
    };
    Item *below = nullptr;
    bool wrapped = false;
    if (referenceItem) {
        below = nextOf(referenceItem);
        if (!below) {
            if (!loop) {
                return nullptr;
            }
            below = root->firstChildItem();
            wrapped = true;
            if (below == referenceItem) {
                return nullptr;
            }
        }
    } else {
        below = root->firstChildItem();
    }
    while (below && below != referenceItem) {
        if (below->type() == Item::Message && statusMatches(below, messageTypeFilter)) {
            const QModelIndex idx = d->mModel->indexForItem(below, 0);
            const Qt::ItemFlags f = d->mModel->flags(idx);
            if (idx.isValid() && !isRowHidden(idx.row(), idx.parent()) && (f & Qt::ItemIsSelectable) && (f & Qt::ItemIsEnabled)) {
                return static_cast<MessageItem *>(below);
            }
        }
        below = nextOf(below);
        if (!below) {
            if (!loop || !referenceItem || wrapped) {
                return nullptr;
            }
            wrapped = true;
            below = root->firstChildItem();
        }
    }
    return nullptr;
}

MessageItem *View::messageItemBefore(Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop)
{
    if (!d->mModel->storageModel()) {
        return nullptr;
    }
    Item *root = d->mModel->rootItem();
    Item *above = nullptr;
    bool wrapped = false;
    if (referenceItem) {
        Item *parent = referenceItem->parent();
        if (!parent) {
            return nullptr;
        }
        Item *sibling = parent->itemAboveChild(referenceItem);
        if (sibling && sibling != parent && sibling != referenceItem && sibling->hasChildren()
            && (messageTypeFilter != AnyMessage || isExpanded(d->mModel->indexForItem(sibling, 0)))) {
            above = deepestExpandedDescendant(sibling);
        } else {
            above = sibling;
        }
        if (!above || above == root) {
            if (!loop) {
                return nullptr;
            }
            above = root->deepestItem();
            wrapped = true;
            if (above == referenceItem) {
                return nullptr;
            }
        }
    } else {
        above = root->deepestItem();
        if (!above->parent() || above == root) {
            return nullptr;
        }
    }
    while (above && above != referenceItem) {
        if (!above->parent()) {
            return nullptr;
        }
        if (above->type() == Item::Message) {
            const bool match = (messageTypeFilter == AnyMessage && isDisplayed(above))
                || (messageTypeFilter == UnreadMessagesOnly && !above->status().isRead());
            if (match) {
                const QModelIndex idx = d->mModel->indexForItem(above, 0);
                const Qt::ItemFlags f = d->mModel->flags(idx);
                if (idx.isValid() && !isRowHidden(idx.row(), idx.parent()) && (f & Qt::ItemIsSelectable) && (f & Qt::ItemIsEnabled)) {
                    return static_cast<MessageItem *>(above);
                }
            }
        }
        above = above->itemAbove();
        if (!above || above == root) {
            if (!loop || !referenceItem || wrapped) {
                return nullptr;
            }
            wrapped = true;
            above = root->deepestItem();
        }
    }
    return nullptr;
}

void View::expandAncestorsOf(Item *it)
{
    if (!it || !it->parent()) {
        return;
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (idx.isValid() && isRowHidden(idx.row(), idx.parent())) {
        setRowHidden(idx.row(), idx.parent(), false);
    }
    for (Item *p = it->parent(); p && p->type() != Item::InvisibleRoot; p = p->parent()) {
        const QModelIndex pidx = d->mModel->indexForItem(p, 0);
        if (isRowHidden(pidx.row(), pidx.parent())) {
            setRowHidden(pidx.row(), pidx.parent(), false);
        }
        if (!isExpanded(pidx)) {
            expand(pidx);
        }
    }
}

void ViewPrivate::growOrShrinkExistingSelection(const QModelIndex &newSelectedIndex, bool movingUp)
{
    const int y = q->visualRect(newSelectedIndex).top();
    const QItemSelection sel = q->selectionModel()->selection();
    QModelIndex top;
    QModelIndex bottom;
    for (const QItemSelectionRange &range : sel) {
        QModelIndex t = q->model()->index(range.top(), 0, range.parent());
        QModelIndex b = q->model()->index(range.bottom(), 0, range.parent());
        if (!t.isValid()) {
            t = b;
        }
        if (!b.isValid()) {
            b = t;
        }
        if (!t.isValid()) {
            continue;
        }
        if (!top.isValid() || q->visualRect(t).top() < q->visualRect(top).top()) {
            top = t;
        }
        if (!bottom.isValid() || q->visualRect(b).top() > q->visualRect(bottom).top()) {
            bottom = b;
        }
    }
    const auto selectRows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (sel.isEmpty() || !top.isValid() || !bottom.isValid()) {
        q->selectionModel()->select(newSelectedIndex, selectRows);
        return;
    }
    if (movingUp) {
        if (y < q->visualRect(top).top()) {
            q->selectionModel()->select(newSelectedIndex, selectRows);
            return;
        }
    } else if (y > q->visualRect(bottom).top()) {
        q->selectionModel()->select(newSelectedIndex, selectRows);
        return;
    }
    const QModelIndexList selected = q->selectionModel()->selectedRows(0);
    for (const QModelIndex &idx : selected) {
        const int top2 = q->visualRect(idx).top();
        if (movingUp ? top2 > y : top2 < y) {
            q->selectionModel()->select(idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
}

namespace
{
enum class Direction { Next, Previous };
}

static bool moveTo(View *view, Model *model, MessageItem *target, ExistingSelectionBehaviour behaviour, bool center, bool up,
                   ViewPrivate *d)
{
    if (!target) {
        return false;
    }
    if (target->parent() != model->rootItem()) {
        view->expandAncestorsOf(target);
    }
    const QModelIndex idx = model->indexForItem(target, 0);
    switch (behaviour) {
    case ExpandExistingSelection:
        view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        view->selectionModel()->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    case GrowOrShrinkExistingSelection:
        view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        d->growOrShrinkExistingSelection(idx, up);
        break;
    default:
        view->setCurrentIndex(idx);
        break;
    }
    if (center) {
        view->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

bool View::selectNextMessageItem(MessageTypeFilter messageTypeFilter, ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    Item *ref = itemOf(currentIndex());
    if (ref && ref->type() != Item::Message) {
        ref = nullptr;
    }
    return moveTo(this, d->mModel, messageItemAfter(ref, messageTypeFilter, loop), existingSelectionBehaviour, centerItem, false, d.get());
}

bool View::selectPreviousMessageItem(MessageTypeFilter messageTypeFilter, ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    Item *ref = itemOf(currentIndex());
    if (ref && ref->type() != Item::Message) {
        ref = nullptr;
    }
    return moveTo(this, d->mModel, messageItemBefore(ref, messageTypeFilter, loop), existingSelectionBehaviour, centerItem, true, d.get());
}

bool View::focusNextMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    Item *ref = itemOf(currentIndex());
    if (ref && ref->type() != Item::Message) {
        ref = nullptr;
    }
    MessageItem *target = messageItemAfter(ref, messageTypeFilter, loop);
    if (!target) {
        return false;
    }
    if (target->parent() != d->mModel->rootItem()) {
        expandAncestorsOf(target);
    }
    const QModelIndex idx = d->mModel->indexForItem(target, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

bool View::focusPreviousMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    Item *ref = itemOf(currentIndex());
    if (ref && ref->type() != Item::Message) {
        ref = nullptr;
    }
    MessageItem *target = messageItemBefore(ref, messageTypeFilter, loop);
    if (!target) {
        return false;
    }
    if (target->parent() != d->mModel->rootItem()) {
        expandAncestorsOf(target);
    }
    const QModelIndex idx = d->mModel->indexForItem(target, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

bool View::selectFirstMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    if (!d->mModel->storageModel()) {
        return false;
    }
    MessageItem *target = messageItemAfter(nullptr, messageTypeFilter, false);
    if (!target) {
        return false;
    }
    expandAncestorsOf(target);
    const QModelIndex idx = d->mModel->indexForItem(target, 0);
    setCurrentIndex(idx);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

bool View::selectLastMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    if (!d->mModel->storageModel()) {
        return false;
    }
    MessageItem *target = messageItemBefore(nullptr, messageTypeFilter, false);
    if (!target) {
        return false;
    }
    expandAncestorsOf(target);
    const QModelIndex idx = d->mModel->indexForItem(target, 0);
    setCurrentIndex(idx);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

void View::selectFocusedMessageItem(bool centerItem)
{
    const QModelIndex idx = currentIndex();
    if (!idx.isValid() || selectionModel()->isSelected(idx)) {
        return;
    }
    selectionModel()->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
}

void View::setChildrenExpanded(const Item *parent, bool expand)
{
    const QList<Item *> *children = parent->childItems();
    if (!children) {
        return;
    }
    for (Item *child : *children) {
        const QModelIndex idx = d->mModel->indexForItem(child, 0);
        if (expand) {
            setExpanded(idx, true);
            setChildrenExpanded(child, true);
        } else {
            setChildrenExpanded(child, false);
            setExpanded(idx, false);
        }
    }
}

void ViewPrivate::expandFullThread(const QModelIndex &index)
{
    Item *item = itemOf(index);
    if (!item || item->type() != Item::Message) {
        return;
    }
    if (!item->parent() || item->parent()->type() != Item::Message) {
        q->setChildrenExpanded(item, true);
    }
    mWidget->viewMessageExpanded(static_cast<MessageItem *>(item));
}

void View::setCurrentThreadExpanded(bool expand)
{
    Item *it = itemOf(currentIndex());
    if (!it) {
        return;
    }
    if (it->type() == Item::GroupHeader) {
        setExpanded(currentIndex(), expand);
        return;
    }
    if (it->type() != Item::Message) {
        return;
    }
    while (it->parent() && it->parent()->type() == Item::Message) {
        it = it->parent();
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (expand) {
        setExpanded(idx, true);
        setChildrenExpanded(it, true);
    } else {
        setChildrenExpanded(it, false);
        setExpanded(idx, false);
    }
}

void View::setAllThreadsExpanded(bool expand)
{
    scheduleDelayedItemsLayout();
    Item *root = d->mModel->rootItem();
    if (!d->mAggregation || d->mAggregation->grouping() == Aggregation::NoGrouping) {
        setChildrenExpanded(root, expand);
        return;
    }
    if (const QList<Item *> *children = root->childItems()) {
        for (Item *group : *children) {
            setChildrenExpanded(group, expand);
        }
    }
}

void View::setAllGroupsExpanded(bool expand)
{
    if (!d->mAggregation || d->mAggregation->grouping() == Aggregation::NoGrouping) {
        return;
    }
    const QList<Item *> *children = d->mModel->rootItem()->childItems();
    if (!children || children->isEmpty()) {
        return;
    }
    scheduleDelayedItemsLayout();
    for (Item *group : *children) {
        const QModelIndex idx = d->mModel->indexForItem(group, 0);
        if (isExpanded(idx) != expand) {
            setExpanded(idx, expand);
        }
    }
}

bool View::selectionEmpty() const
{
    return selectionModel()->selectedRows().isEmpty();
}

QList<MessageItem *> View::selectionAsMessageItemList(bool includeCollapsedChildren) const
{
    QList<MessageItem *> selectedMessages;
    const QModelIndexList lSelected = selectionModel()->selectedRows();
    for (const QModelIndex &idx : lSelected) {
        Item *it = itemOf(idx);
        if (!it || it->type() != Item::Message) {
            continue;
        }
        auto *mi = static_cast<MessageItem *>(it);
        if (!mi->isValid()) {
            continue;
        }
        if (includeCollapsedChildren && mi->hasChildren() && !isExpanded(idx)) {
            mi->collectSubtree(selectedMessages);
        } else {
            selectedMessages.append(mi);
        }
    }
    return selectedMessages;
}

QList<MessageItem *> View::currentThreadAsMessageItemList() const
{
    QList<MessageItem *> list;
    MessageItem *mi = currentMessageItem(true);
    if (!mi) {
        return list;
    }
    mi->topmostMessage()->collectSubtree(list);
    return list;
}

void View::markMessageItemsAsAboutToBeRemoved(const QList<MessageItem *> &items, bool bMark)
{
    if (!bMark) {
        for (MessageItem *mi : items) {
            if (mi->isValid()) {
                mi->setAboutToBeRemoved(false);
            }
        }
        viewport()->update();
        return;
    }
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (items.count() >= selected.count() && !items.isEmpty()) {
        bool allSelectedInList = true;
        for (const QModelIndex &idx : selected) {
            Item *it = itemOf(idx);
            if (it && it->type() == Item::Message && !items.contains(static_cast<MessageItem *>(it))) {
                allSelectedInList = false;
                break;
            }
        }
        if (allSelectedInList) {
            MessageItem *candidate = items.last();
            do {
                candidate = messageItemAfter(candidate, AnyMessage, false);
            } while (candidate && items.contains(candidate));
            if (!candidate) {
                candidate = items.first();
                do {
                    candidate = messageItemBefore(candidate, AnyMessage, false);
                } while (candidate && items.contains(candidate));
            }
            if (candidate) {
                const QModelIndex idx = d->mModel->indexForItem(candidate, 0);
                selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
                selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
        }
    }
    for (MessageItem *mi : items) {
        mi->setAboutToBeRemoved(true);
        const QModelIndex idx = d->mModel->indexForItem(mi, 0);
        if (idx.isValid() && selectionModel()->isSelected(idx)) {
            selectionModel()->select(idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    viewport()->update();
}

MessageItemSetReference View::createPersistentSet(const QList<MessageItem *> &items)
{
    return d->mModel->createPersistentSet(items);
}

QList<MessageItem *> View::persistentSetCurrentMessageItemList(MessageItemSetReference ref)
{
    return d->mModel->persistentSetCurrentMessageItemList(ref);
}

void View::deletePersistentSet(MessageItemSetReference ref)
{
    d->mModel->deletePersistentSet(ref);
}

void View::suspendSelectionUpdates(bool suspend)
{
    if (suspend) {
        disconnect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &View::slotSelectionChanged);
        viewport()->setUpdatesEnabled(false);
    } else {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &View::slotSelectionChanged, Qt::UniqueConnection);
        viewport()->setUpdatesEnabled(true);
    }
}

void View::collapseIndex(const QModelIndex &index)
{
    if (index.isValid()) {
        collapse(index);
    }
}

void View::expandIndex(const QModelIndex &index)
{
    if (index.isValid()) {
        expand(index);
    }
}

void View::setRowHidden(int row, const QModelIndex &parent, bool hide)
{
    const QModelIndex rowModelIndex = d->mModel->index(row, 0, parent);
    Item *rowItem = itemOf(rowModelIndex);
    if (rowItem && isRowHidden(row, parent) != hide) {
        if (currentMessageItem(false) == rowItem) {
            selectionModel()->clear();
            selectionModel()->clearCurrentIndex();
        }
    }
    QTreeView::setRowHidden(row, parent, hide);
}

void View::slotSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        d->mLastCurrentItem = nullptr;
        d->mWidget->viewMessageSelected(nullptr);
        d->mWidget->viewSelectionChanged();
        return;
    }
    if (!selectionModel()->isSelected(current)) {
        if (selectionModel()->selectedRows().isEmpty()) {
            selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return;
    }
    Item *it = itemOf(current);
    if (!it) {
        return;
    }
    if (it->type() == Item::Message) {
        if (d->mLastCurrentItem != it) {
            qCDebug(ROSTREL_LOG) << "View message selected [" << it->subject() << "]";
            d->mLastCurrentItem = it;
            d->mWidget->viewMessageSelected(static_cast<MessageItem *>(it));
        }
    } else if (it->type() == Item::GroupHeader && d->mLastCurrentItem) {
        d->mLastCurrentItem = nullptr;
        d->mWidget->viewMessageSelected(nullptr);
    }
    d->mWidget->viewSelectionChanged();
}

void View::slotCollapseAllGroups()
{
    setAllGroupsExpanded(false);
}

void View::slotExpandAllGroups()
{
    setAllGroupsExpanded(true);
}

void View::slotExpandCurrentItem()
{
    setCurrentThreadExpanded(true);
}

void View::slotCollapseCurrentItem()
{
    setCurrentThreadExpanded(false);
}

void View::slotExpandAllThreads()
{
    setAllThreadsExpanded(true);
}

void View::slotCollapseAllThreads()
{
    setAllThreadsExpanded(false);
}

// ---- mouse, drag, tool tips and touch ----

void View::changeMessageStatus(MessageItem *it, Olvenda::MessageStatus set, Olvenda::MessageStatus clear)
{
    const qint32 flags = (it->status().toQInt32() | set.toQInt32()) & ~clear.toQInt32();
    it->setStatus(Olvenda::MessageStatus::fromQInt32(flags));
    viewport()->update();
    d->mWidget->viewMessageStatusChangeRequest(it, set, clear);
}

void View::changeMessageStatusRead(MessageItem *it, bool read)
{
    Olvenda::MessageStatus set = it->status();
    Olvenda::MessageStatus clear = it->status();
    set.setRead(read);
    clear.setRead(!read);
    viewport()->update();
    d->mWidget->viewMessageStatusChangeRequest(it, set, clear);
}

void ViewPrivate::onPressed(QMouseEvent *e)
{
    mMousePressPosition = QPoint();
    const QPoint pos = eventPos(e);
    if (!mDelegate->hitTest(pos, true)) {
        return;
    }
    Item *it = mDelegate->hitItem();
    if (!it) {
        return;
    }
    mModel->setPreSelectionMode(PreSelectNone);

    if (it->type() == Item::Message) {
        auto *mi = static_cast<MessageItem *>(it);
        mMousePressPosition = pos;
        switch (e->button()) {
        case Qt::RightButton:
            q->QTreeView::mousePressEvent(e);
            e->accept();
            mWidget->viewRostrelContextPopupRequest(q->selectionAsMessageItemList(true), q->viewport()->mapToGlobal(pos));
            break;
        case Qt::LeftButton: {
            const Theme::ContentItem *ci = mDelegate->hitContentItem();
            if (!reactsToClicks(ci)) {
                q->QTreeView::mousePressEvent(e);
                break;
            }
            qCDebug(ROSTREL_LOG) << "Left hit with selectedIndexes().count() == " << q->selectedIndexes().count();
            const Olvenda::MessageStatus st = mi->status();
            switch (ci->type()) {
            case Theme::ContentItem::UnreadReadIcon:
                q->changeMessageStatusRead(mi, !st.isRead());
                break;
            case Theme::ContentItem::ActionItemIcon:
                q->changeMessageStatus(mi, st.isToAct() ? Olvenda::MessageStatus() : Olvenda::MessageStatus::statusToAct(),
                                       st.isToAct() ? Olvenda::MessageStatus::statusToAct() : Olvenda::MessageStatus());
                break;
            case Theme::ContentItem::ImportantIcon:
                q->changeMessageStatus(mi, st.isImportant() ? Olvenda::MessageStatus() : Olvenda::MessageStatus::statusImportant(),
                                       st.isImportant() ? Olvenda::MessageStatus::statusImportant() : Olvenda::MessageStatus());
                break;
            case Theme::ContentItem::SpamHamIcon:
                if (st.isSpam()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus(), Olvenda::MessageStatus::statusSpam());
                } else if (st.isHam()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusSpam(), Olvenda::MessageStatus::statusHam());
                } else {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusHam(), Olvenda::MessageStatus());
                }
                break;
            case Theme::ContentItem::WatchedIgnoredIcon:
                if (st.isIgnored()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus(), Olvenda::MessageStatus::statusIgnored());
                } else if (st.isWatched()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusIgnored(), Olvenda::MessageStatus::statusWatched());
                } else {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusWatched(), Olvenda::MessageStatus());
                }
                break;
            default:
                q->QTreeView::mousePressEvent(e);
                break;
            }
            break;
        }
        default:
            break;
        }
    } else if (it->type() == Item::GroupHeader) {
        auto *group = static_cast<GroupHeaderItem *>(it);
        switch (e->button()) {
        case Qt::RightButton:
            mWidget->viewGroupHeaderContextPopupRequest(group, q->viewport()->mapToGlobal(pos));
            break;
        case Qt::LeftButton: {
            const QModelIndex index = mModel->indexForItem(group, 0);
            if (index.isValid()) {
                q->setCurrentIndex(index);
            }
            const Theme::ContentItem *ci = mDelegate->hitContentItem();
            if (ci && ci->type() == Theme::ContentItem::ExpandCollapseIcon && group->hasChildren()) {
                q->setExpanded(mDelegate->hitIndex(), !q->isExpanded(mDelegate->hitIndex()));
            }
            break;
        }
        default:
            break;
        }
    }
}

void View::mousePressEvent(QMouseEvent *e)
{
    d->mMousePressed = true;
    d->mMouseEventSource = e->source();
    if (!d->mIsTouchEvent) {
        d->onPressed(e);
    }
}

bool View::viewportEvent(QEvent *e)
{
    // Touch lands on the viewport, which takes touch events for the two-finger tap: the press Qt
    // makes from the first finger must be known as one.
    if (e->type() == QEvent::TouchBegin) {
        d->mIsTouchEvent = true;
        d->mMousePressed = false;
    }
    return QTreeView::viewportEvent(e);
}

void View::mouseReleaseEvent(QMouseEvent *e)
{
    if (std::exchange(d->mTwoFingerTapPressed, false)
        && e->source() != Qt::MouseEventNotSynthesized) {
        e->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(e);
}

void View::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint pos = eventPos(e);
    if (!d->mDelegate->hitTest(pos, true)) {
        return;
    }
    Item *it = d->mDelegate->hitItem();
    if (!it) {
        return;
    }
    if (it->type() == Item::Message) {
        QTreeView::mousePressEvent(e);
        if (e->button() == Qt::LeftButton) {
            const Theme::ContentItem *ci = d->mDelegate->hitContentItem();
            if (ci && ci->isIcon() && reactsToClicks(ci)) {
                return;
            }
            d->mWidget->viewMessageActivated(static_cast<MessageItem *>(it));
        }
    } else if (it->type() == Item::GroupHeader) {
        if (e->button() == Qt::LeftButton && it->hasChildren()) {
            setExpanded(d->mDelegate->hitIndex(), !isExpanded(d->mDelegate->hitIndex()));
        }
    }
}

void View::mouseMoveEvent(QMouseEvent *e)
{
    if (d->mIsTouchEvent && !d->mTapAndHoldActive) {
        return;
    }
    if (!(e->buttons() & Qt::LeftButton)) {
        QTreeView::mouseMoveEvent(e);
        return;
    }
    if (d->mMousePressPosition.isNull()) {
        return;
    }
    if ((d->mMousePressPosition - eventPos(e)).manhattanLength() <= QApplication::startDragDistance()) {
        return;
    }
    d->mTapAndHoldActive = false;
    if (d->mRubberBand->isVisible()) {
        d->mRubberBand->hide();
    }
    d->mWidget->viewStartDragRequest();
}

void View::dragEnterEvent(QDragEnterEvent *e)
{
    d->mWidget->viewDragEnterEvent(e);
}

void View::dragMoveEvent(QDragMoveEvent *e)
{
    d->mWidget->viewDragMoveEvent(e);
}

void View::dropEvent(QDropEvent *e)
{
    d->mWidget->viewDropEvent(e);
}

namespace
{
QString groupDescription(const Aggregation *aggregation, bool outbound, const QString &label)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!aggregation) {
        return {};
    }
    const bool threaded = aggregation->threading() != Aggregation::NoThreading;
    const bool topmost = aggregation->threadLeader() == Aggregation::TopmostMessage;
    const bool mostRecent = aggregation->threadLeader() == Aggregation::MostRecentMessage;
    if (threaded && !topmost && !mostRecent) {
        return {};
    }
    const bool hasDigit = label.contains(digit);
    switch (aggregation->grouping()) {
    case Aggregation::GroupByDate:
        if (threaded) {
            if (topmost) {
                return hasDigit ? zuvoi18nc("@info:tooltip Formats to something like 'Threads started on 2008-12-21'", "Threads started on %1", label)
                                : zuvoi18nc("@info:tooltip Formats to something like 'Threads started Yesterday'", "Threads started %1", label);
            }
            return zuvoi18n("Threads with messages dated %1", label);
        }
        if (outbound) {
            return hasDigit ? zuvoi18nc("@info:tooltip Formats to something like 'Messages sent on 2008-12-21'", "Messages sent on %1", label)
                            : zuvoi18nc("@info:tooltip Formats to something like 'Messages sent Yesterday'", "Messages sent %1", label);
        }
        return hasDigit ? zuvoi18nc("@info:tooltip Formats to something like 'Messages received on 2008-12-21'", "Messages received on %1", label)
                        : zuvoi18nc("@info:tooltip Formats to something like 'Messages received Yesterday'", "Messages received %1", label);
    case Aggregation::GroupByDateRange:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started within %1", label) : zuvoi18n("Threads containing messages with dates within %1", label);
        }
        return outbound ? zuvoi18n("Messages sent within %1", label) : zuvoi18n("Messages received within %1", label);
    case Aggregation::GroupBySenderOrReceiver:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started by %1", label) : zuvoi18n("Threads with most recent message by %1", label);
        }
        return outbound ? zuvoi18n("Messages sent to %1", label) : zuvoi18n("Messages received from %1", label);
    case Aggregation::GroupBySender:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started by %1", label) : zuvoi18n("Threads with most recent message by %1", label);
        }
        return outbound ? zuvoi18n("Messages sent by %1", label) : zuvoi18n("Messages received from %1", label);
    case Aggregation::GroupByReceiver:
        if (threaded) {
            return topmost ? zuvoi18n("Threads directed to %1", label) : zuvoi18n("Threads with most recent message directed to %1", label);
        }
        return outbound ? zuvoi18n("Messages sent to %1", label) : zuvoi18n("Messages received by %1", label);
    default:
        return {};
    }
}
}

QString ViewPrivate::toolTipHtml(Item *item) const
{
    const QPalette pal = q->palette();
    const QColor bckColor = pal.color(QPalette::ToolTipBase);
    const QColor txtColor = pal.color(QPalette::ToolTipText);
    const QColor darkerColor(((bckColor.red() * 8) + (txtColor.red() * 2)) / 10,
                             ((bckColor.green() * 8) + (txtColor.green() * 2)) / 10,
                             ((bckColor.blue() * 8) + (txtColor.blue() * 2)) / 10);
    const QString bckColorName = bckColor.name();
    const QString txtColorName = txtColor.name();
    const QString darkerColorName = darkerColor.name();
    const bool textIsLeftToRight = QApplication::layoutDirection() == Qt::LeftToRight;
    const QString textDirection = textIsLeftToRight ? QStringLiteral("left") : QStringLiteral("right");

    const QString htmlCodeForStandardRow = QStringLiteral(
        "<tr><td align=\"right\" valign=\"top\" width=\"45\"><div style=\"font-weight: bold;\"><nobr>%1:</nobr></div></td>"
        "<td align=\"left\" valign=\"top\">%2</td></tr>");
    auto field = [&](const QString &label, const QString &value) {
        return textIsLeftToRight ? htmlCodeForStandardRow.arg(label, value) : htmlCodeForStandardRow.arg(value, label);
    };
    const QString titleRow = QStringLiteral(
        "<tr><td bgcolor=\"%1\" align=\"%4\" valign=\"middle\"><div style=\"color: %2; font-weight: bold;\">%3</div></td></tr>");
    const QString statsRow = QStringLiteral("<tr><td bgcolor=\"%1\" align=\"%3\" valign=\"middle\"><nobr>%2</nobr></td></tr>");

    QString tip = QStringLiteral("<table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\">");
    // Everything below that comes from a message is escaped: subjects, addresses, group labels
    // taken from senders and folder names are outside text.
    if (item->type() == Item::Message) {
        auto *mi = static_cast<MessageItem *>(item);
        tip += titleRow.arg(txtColorName, bckColorName, mi->subject().toHtmlEscaped(), textDirection);
        tip += QStringLiteral("<tr><td align=\"center\" valign=\"middle\"><table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\">");
        tip += field(zuvoi18n("From"), mi->displaySender().toHtmlEscaped());
        tip += field(zuvoi18nc("Receiver of the email", "To"), mi->displayReceiver().toHtmlEscaped());
        tip += field(zuvoi18n("Date"), mi->formattedDate().toHtmlEscaped());
        QString status = mi->statusDescription();
        const QString tags = mi->tagListDescription();
        if (!tags.isEmpty()) {
            if (!status.isEmpty()) {
                status += QStringLiteral(", ");
            }
            status += tags;
        }
        tip += field(zuvoi18n("Status"), status.toHtmlEscaped());
        tip += field(zuvoi18n("Size"), mi->formattedSize().toHtmlEscaped());
        tip += field(zuvoi18n("Folder"), mi->folder().toHtmlEscaped());
        // The summary is built as HTML by the utility, which escapes the message text itself.
        QString content = Rostrel::Util::contentSummary(mi->storageItem());
        if (!content.trimmed().isEmpty()) {
            content.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            tip += field(zuvoi18n("Preview"), content);
        }
        tip += QStringLiteral("</table></td></tr>");
        if (mi->hasChildren()) {
            Item::SubtreeStats stats;
            mi->subtreeStats(stats);
            const QString statsText = zuvoi18np("<b>%1</b> reply", "<b>%1</b> replies", mi->childItemCount()) + QStringLiteral(", ")
                + zuvoi18np("<b>%1</b> message in subtree (<b>%2</b> unread)", "<b>%1</b> messages in subtree (<b>%2</b> unread)",
                            stats.descendants, stats.unreadDescendants);
            tip += statsRow.arg(darkerColorName, statsText, textDirection);
        }
    } else if (item->type() == Item::GroupHeader) {
        auto *ghi = static_cast<GroupHeaderItem *>(item);
        const QString label = ghi->label().toHtmlEscaped();
        tip += titleRow.arg(txtColorName, bckColorName, label, textDirection);
        const bool outbound = mModel->storageModel() && mModel->storageModel()->containsOutboundMessages();
        const QString description = groupDescription(mAggregation, outbound, label);
        if (!description.isEmpty()) {
            tip += QStringLiteral("<tr><td align=\"%2\" valign=\"middle\">%1</td></tr>").arg(description, textDirection);
        }
        if (ghi->hasChildren()) {
            Item::SubtreeStats stats;
            ghi->subtreeStats(stats);
            QString statsText;
            if (q->isThreaded()) {
                statsText = zuvoi18np("<b>%1</b> thread", "<b>%1</b> threads", ghi->childItemCount()) + QStringLiteral(", ");
            }
            statsText += zuvoi18np("<b>%1</b> message (<b>%2</b> unread)", "<b>%1</b> messages (<b>%2</b> unread)", stats.descendants,
                                   stats.unreadDescendants);
            tip += statsRow.arg(darkerColorName, statsText, textDirection);
        }
    } else {
        return {};
    }
    tip += QStringLiteral("</table>");
    return tip;
}

bool View::event(QEvent *e)
{
    if (e->type() == QEvent::TouchBegin) {
        d->mIsTouchEvent = true;
        d->mMousePressed = false;
        return QTreeView::event(e);
    }
    if (e->type() == QEvent::Gesture) {
        d->gestureEvent(static_cast<QGestureEvent *>(e));
        e->accept();
        return true;
    }
    if (e->type() != QEvent::ToolTip) {
        return QTreeView::event(e);
    }
    if (!Rostrel::RostrelSettings::self()->messageToolTipEnabled()) {
        return true;
    }
    auto *he = static_cast<QHelpEvent *>(e);
    const QPoint pnt = viewport()->mapFromGlobal(mapToGlobal(he->pos()));
    if (pnt.y() < 0) {
        return true;
    }
    const QModelIndex idx = indexAt(pnt);
    Item *it = itemOf(idx);
    if (!it) {
        return true;
    }
    const QString tip = d->toolTipHtml(it);
    if (!tip.isEmpty()) {
        QToolTip::showText(he->globalPos(), tip, viewport(), visualRect(idx));
    }
    return true;
}

void ViewPrivate::gestureEvent(QGestureEvent *e)
{
    if (QGesture *gesture = e->gesture(Qt::TapGesture)) {
        tapTriggered(static_cast<QTapGesture *>(gesture));
    }
    if (QGesture *gesture = e->gesture(Qt::TapAndHoldGesture)) {
        tapAndHoldTriggered(static_cast<QTapAndHoldGesture *>(gesture));
    }
    if (mTwoFingerTap != Qt::CustomGesture) {
        if (QGesture *gesture = e->gesture(mTwoFingerTap)) {
            twoFingerTapTriggered(gesture);
        }
    }
}

namespace
{
// No kinetic scroller is created by the view, so a tap never ends a scroll here.
bool gTapEndsScrolling = false;
}

void ViewPrivate::tapTriggered(QTapGesture *tap)
{
    if (tap->state() == Qt::GestureStarted) {
        mTapAndHoldActive = false;
    } else if (tap->state() == Qt::GestureFinished && !gTapEndsScrolling) {
        mIsTouchEvent = false;
        if (!mMousePressed) {
            return;
        }
        if (mRubberBand->isVisible()) {
            mRubberBand->hide();
        }
        // The tap's position is in the coordinates of the widget touched; its hot spot is on
        // the screen.
        const QPoint pos = tap->hasHotSpot()
            ? q->viewport()->mapFromGlobal(tap->hotSpot().toPoint())
            : tap->position().toPoint();
        const Qt::MouseButton button = mTapAndHoldActive ? Qt::RightButton : Qt::LeftButton;
        QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos), button, button, Qt::NoModifier);
        onPressed(&press);
        mTapAndHoldActive = false;
    } else if (tap->state() == Qt::GestureCanceled) {
        mIsTouchEvent = false;
        mRubberBand->hide();
        mTapAndHoldActive = false;
    }
}

void ViewPrivate::tapAndHoldTriggered(QTapAndHoldGesture *tap)
{
    if (tap->state() != Qt::GestureFinished || !mMousePressed || !mIsTouchEvent || mMouseEventSource == Qt::MouseEventNotSynthesized) {
        return;
    }
    mTapAndHoldActive = true;
    const QPoint pos = q->viewport()->mapFromGlobal(tap->position().toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    onPressed(&press);
    const QPoint viewPos = q->mapFromGlobal(tap->position().toPoint());
    mRubberBand->setGeometry(QRect(viewPos - QPoint(40, 40), viewPos + QPoint(40, 40)));
    mRubberBand->show();
}

void ViewPrivate::twoFingerTapTriggered(QGesture *tap)
{
    if (tap->state() != Qt::GestureFinished || mTapAndHoldActive || !mMousePressed) {
        return;
    }
    const QPoint pos = q->viewport()->mapFromGlobal(tap->hotSpot().toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    onPressed(&press);
    mTwoFingerTapPressed = true;
}
