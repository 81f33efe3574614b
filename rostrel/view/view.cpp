// The themed tree view of the message list: construction, the model and theme it shows, the
// forwarders to its owning widget, and the mouse, drag, touch and gesture events. Columns,
// navigation and tool tips have files of their own (view_columns.cpp, view_navigation.cpp,
// view_tooltips.cpp).

#include "view.h"
#include "view_p.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/theme.h"
#include "widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGestureEvent>
#include <QGestureRecognizer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <climits>
#include <cmath>

using namespace Rostrel::Core;

namespace
{
// The read-state icon carries no clickable capability bit, yet it is one of the icons a click
// toggles; treat it like the other status icons.
bool reactsToClicks(const Rostrel::Core::Theme::ContentItem *ci)
{
    // A null item counts as not clickable, so a hit result can be passed in unchecked.
    return ci
        && (ci->isClickable() || ci->type() == Rostrel::Core::Theme::ContentItem::UnreadReadIcon);
}

QPoint eventPos(const QMouseEvent *e)
{
    // Positions are fractional: 12.6 becomes 13. The clamp comes before the cast because
    // converting a floating-point value outside the range of int is undefined.
    const QPointF p = e->position();
    auto clampInt
        = [](qreal v) { return int(qBound(qreal(INT_MIN), std::round(v), qreal(INT_MAX))); };
    return { clampInt(p.x()), clampInt(p.y()) };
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
    // Runs from TouchBegin; invalid after reset() until the next touch starts.
    QElapsedTimer started;
    // Set once two fingers have been seen down together. It stays set while they lift one after
    // the other, so TouchEnd can still tell a two-finger tap from a single one.
    bool two = false;
};

class TwoFingerTapRecognizer : public QGestureRecognizer
{
public:
    // recognize() and reset() cast to TwoFingerTap without a check, so this has to return one; the
    // base class would make a plain QGesture.
    QGesture *create(QObject *target) override
    {
        Q_UNUSED(target)
        return new TwoFingerTap;
    }

    // A tap passes through MayBeGesture at the first finger, TriggerGesture once two are down and
    // FinishGesture when the touch ends. With the second finger down at 80 ms and both up at 200
    // ms it finishes; both up at 600 ms is over the limit and cancels.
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
            // A third finger rules the tap out at once. The time limit is tested only on a running
            // timer, as elapsed() means nothing on an invalid one.
            if (points.size() > 2 || (tap->started.isValid() && tap->started.elapsed() > maxMs)) {
                return CancelGesture;
            }
            if (points.size() == 2) {
                if (!tap->two) {
                    tap->two = true;
                    // The midpoint of the two press positions in screen coordinates: fingers at
                    // (100, 200) and (140, 220) give (120, 210). Set once, so later movement does
                    // not shift the row that is hit.
                    tap->setHotSpot(
                        (points.at(0).globalPressPosition() + points.at(1).globalPressPosition())
                        / 2);
                }
                // Each finger is measured from where it went down, as horizontal plus vertical
                // distance. A move by (10, 10) adds up to 20 and still passes; (12, 9) makes 21
                // and cancels.
                for (const QEventPoint &point : points) {
                    if (point.state() != QEventPoint::Stationary
                        && (point.globalPosition() - point.globalPressPosition()).manhattanLength()
                            > maxMove) {
                        return CancelGesture;
                    }
                }
            }
            if (event->type() == QEvent::TouchEnd) {
                // A touch that never had two fingers down is cancelled here and left to the
                // ordinary tap gestures.
                return tap->two ? FinishGesture : CancelGesture;
            }
            return tap->two ? TriggerGesture : MayBeGesture;
        }
        default:
            return Ignore;
        }
    }

    // The gesture object can serve for a later tap, so both fields return to their starting
    // values. The base call clears the state and the hot spot.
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
    // Neither timer has a parent, so the destructor has to delete both.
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

    // A child of the view, not of the viewport, so its geometry is in view coordinates;
    // tapAndHoldTriggered() maps the finger position to match.
    d->mRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    d->mRubberBand->hide();

    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this,
        &View::slotHeaderContextMenuRequested);
    connect(header(), &QHeaderView::sectionResized, this, &View::slotHeaderSectionResized);
    header()->setSectionsClickable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setMinimumSectionSize(2);
    header()->setDefaultSectionSize(2);

    d->mModel = new Model(d->mModelViewAdapter);
    // setModel() creates a new selection model. The selectionChanged connection below has to come
    // after it, or it would be tied to an object no longer in use.
    setModel(d->mModel);
    connect(d->mModel, &Model::statusMessage, pParent, &Widget::statusMessage);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &View::slotSelectionChanged, Qt::UniqueConnection);
    connect(this, &QTreeView::expanded, this,
        [this](const QModelIndex &index) { d->expandFullThread(index); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!index.isValid()) {
            return;
        }
        auto *item = static_cast<Item *>(index.internalPointer());
        // Group headers collapse too, but only messages are reported, and the cast is valid only
        // for them.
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
    // The aggregation and the theme are dropped, not deleted: the view merely points to them.
    d->mAggregation = nullptr;
    d->mTheme = nullptr;
    // The owner is already being torn down: no hook may run while the model goes away.
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(this, &QTreeView::expanded, this, nullptr);
    disconnect(this, &QTreeView::collapsed, this, nullptr);
    // The model was built with the adapter, so it goes first and never outlives it.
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
    // Uniform heights promise the tree view that all rows are equally tall, which need not hold
    // once group headers stand between messages. Without an aggregation the promise is not made
    // either.
    setUniformRowHeights(aggregation && aggregation->grouping() == Aggregation::NoGrouping);
}

void View::setTheme(Theme *theme)
{
    // Marks the columns as still to be laid out for the new theme. No reload() follows here,
    // whereas changeEvent() takes the same steps and then reloads.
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
    // Lowered while the model takes the new storage, so header changes in that time are not
    // treated as the user's own. It ends up true even if setSaveOnSectionResize(false) was called
    // before.
    d->mSaveThemeColumnStateOnSectionResize = false;
    d->mModel->setStorageModel(storageModel, preSelectionMode);
    d->mSaveThemeColumnStateOnSectionResize = true;
}

void View::reload()
{
    // Hands the model the storage it already has, so a reload also goes through the column-saving
    // guard in setStorageModel().
    setStorageModel(d->mModel->storageModel(), PreSelectLastSelected);
}

bool View::isThreaded() const
{
    // Without an aggregation the list counts as not threaded.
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
    // If the quick search is missing or is not a line edit, the cast gives null and the message is
    // dropped.
    if (auto *edit = qobject_cast<QLineEdit *>(d->mWidget->quickSearch())) {
        edit->setPlaceholderText(msg);
    }
}

void View::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        // Only a font change needs this extra step; it then falls through to the path shared with
        // the other changes.
        d->mDelegate->generalFontChanged();
        [[fallthrough]];
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
        d->mNeedToApplyThemeColumns = true;
        // The theme pointer is the same as before. It is set again so that whatever the delegate
        // and the model derived from it under the old font, style or language is worked out anew.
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
    // Resetting the selection model emits no signals, so slotSelectionChanged() does not run. The
    // widget is therefore told directly that nothing is selected, and the remembered item is
    // cleared because the model may have dropped it.
    QTreeView::reset();
    d->mLastCurrentItem = nullptr;
    d->mWidget->viewMessageSelected(nullptr);
    d->mWidget->viewSelectionChanged();
}

// ---- mouse, drag and touch ----

void View::changeMessageStatus(
    MessageItem *it, Olvenda::MessageStatus set, Olvenda::MessageStatus clear)
{
    // Bits in set are added first, then those in clear removed, so clear wins where both name a
    // bit. With status 0101, set 0010 and clear 0100 the result is 0011.
    const qint32 flags = (it->status().toQInt32() | set.toQInt32()) & ~clear.toQInt32();
    // The item changes at once, so the icon repaints without waiting for the widget to act on the
    // request.
    it->setStatus(Olvenda::MessageStatus::fromQInt32(flags));
    viewport()->update();
    d->mWidget->viewMessageStatusChangeRequest(it, set, clear);
}

void View::changeMessageStatusRead(MessageItem *it, bool read)
{
    // Both values start from the current status and then get opposite read states. Unlike
    // changeMessageStatus(), this leaves the item itself alone and relies on the widget to act on
    // the request.
    Olvenda::MessageStatus set = it->status();
    Olvenda::MessageStatus clear = it->status();
    set.setRead(read);
    clear.setRead(!read);
    viewport()->update();
    d->mWidget->viewMessageStatusChangeRequest(it, set, clear);
}

// Serves real mouse presses as well as the ones the tap handlers make up, so it must depend on
// nothing but the event passed in.
void ViewPrivate::onPressed(QMouseEvent *e)
{
    // Cleared first and set again only for a message row. After a press on empty space or a group
    // header it stays null, and mouseMoveEvent() starts no drag.
    mMousePressPosition = QPoint();
    const QPoint pos = eventPos(e);
    // The hit test leaves its findings in the delegate, where hitItem(), hitContentItem() and
    // hitIndex() pick them up. Another hit test in between would replace them.
    if (!mDelegate->hitTest(pos, true)) {
        return;
    }
    Item *it = mDelegate->hitItem();
    if (!it) {
        return;
    }
    // The user is choosing a row now, so a pre-selection still pending from loading must not
    // override it.
    mModel->setPreSelectionMode(PreSelectNone);

    if (it->type() == Item::Message) {
        auto *mi = static_cast<MessageItem *>(it);
        mMousePressPosition = pos;
        switch (e->button()) {
        case Qt::RightButton:
            // The base class goes first because it may select the row under the pointer, and the
            // popup is built from the selection.
            q->QTreeView::mousePressEvent(e);
            e->accept();
            mWidget->viewRostrelContextPopupRequest(
                q->selectionAsMessageItemList(true), q->viewport()->mapToGlobal(pos));
            break;
        case Qt::LeftButton: {
            const Theme::ContentItem *ci = mDelegate->hitContentItem();
            // A press on a status icon skips the base class, so toggling the icon leaves the
            // selection as it is.
            if (!reactsToClicks(ci)) {
                q->QTreeView::mousePressEvent(e);
                break;
            }
            qCDebug(ROSTREL_LOG) << "Left hit with selectedIndexes().count() == "
                                 << q->selectedIndexes().count();
            // A copy taken before any change, so the branches below decide on the status as it was
            // when the icon was clicked.
            const Olvenda::MessageStatus st = mi->status();
            switch (ci->type()) {
            case Theme::ContentItem::UnreadReadIcon:
                q->changeMessageStatusRead(mi, !st.isRead());
                break;
            case Theme::ContentItem::ActionItemIcon:
                // An empty status stands for "nothing to set" or "nothing to clear", so the one
                // call toggles the mark either way. The important mark below works alike.
                q->changeMessageStatus(mi,
                    st.isToAct() ? Olvenda::MessageStatus() : Olvenda::MessageStatus::statusToAct(),
                    st.isToAct() ? Olvenda::MessageStatus::statusToAct()
                                 : Olvenda::MessageStatus());
                break;
            case Theme::ContentItem::ImportantIcon:
                q->changeMessageStatus(mi,
                    st.isImportant() ? Olvenda::MessageStatus()
                                     : Olvenda::MessageStatus::statusImportant(),
                    st.isImportant() ? Olvenda::MessageStatus::statusImportant()
                                     : Olvenda::MessageStatus());
                break;
            case Theme::ContentItem::SpamHamIcon:
                // Clicks go round in a circle: unmarked, ham, spam, unmarked. Going from ham to
                // spam clears ham in the same call, so the two do not stay set together.
                if (st.isSpam()) {
                    q->changeMessageStatus(
                        mi, Olvenda::MessageStatus(), Olvenda::MessageStatus::statusSpam());
                } else if (st.isHam()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusSpam(),
                        Olvenda::MessageStatus::statusHam());
                } else {
                    q->changeMessageStatus(
                        mi, Olvenda::MessageStatus::statusHam(), Olvenda::MessageStatus());
                }
                break;
            case Theme::ContentItem::WatchedIgnoredIcon:
                // The same kind of circle: unmarked, watched, ignored, unmarked.
                if (st.isIgnored()) {
                    q->changeMessageStatus(
                        mi, Olvenda::MessageStatus(), Olvenda::MessageStatus::statusIgnored());
                } else if (st.isWatched()) {
                    q->changeMessageStatus(mi, Olvenda::MessageStatus::statusIgnored(),
                        Olvenda::MessageStatus::statusWatched());
                } else {
                    q->changeMessageStatus(
                        mi, Olvenda::MessageStatus::statusWatched(), Olvenda::MessageStatus());
                }
                break;
            default:
                // A clickable item without a toggle here behaves like the rest of the row.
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
            // A single click folds or unfolds a group only on its icon; elsewhere on the header it
            // just makes the group current.
            if (ci && ci->type() == Theme::ContentItem::ExpandCollapseIcon
                && group->hasChildren()) {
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
    // Noted for touch as well: the gesture handlers act only if a press has arrived since the
    // touch began. For a touch nothing more happens here, and onPressed() waits until a gesture
    // shows what was meant.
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
        // Forgets any earlier press, so the gesture handlers count only one that belongs to this
        // touch.
        d->mMousePressed = false;
    }
    return QTreeView::viewportEvent(e);
}

void View::mouseReleaseEvent(QMouseEvent *e)
{
    // After a two-finger tap, Qt may still send a release made from the first finger, without the
    // Control key. Passed on, it could reduce the selection to that one row. The exchange clears
    // the flag on a real mouse release too, so it cannot linger and swallow a later one.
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
        // The second click of a double click arrives here instead of as a press, so the base class
        // gets it as a press and can still update the selection.
        QTreeView::mousePressEvent(e);
        if (e->button() == Qt::LeftButton) {
            const Theme::ContentItem *ci = d->mDelegate->hitContentItem();
            // A double click on a status icon must not open the message. onPressed() is not called
            // here either, so the icon toggles once, on the first click.
            if (ci && ci->isIcon() && reactsToClicks(ci)) {
                return;
            }
            d->mWidget->viewMessageActivated(static_cast<MessageItem *>(it));
        }
    } else if (it->type() == Item::GroupHeader) {
        // Unlike a single click, this works anywhere on the header.
        if (e->button() == Qt::LeftButton && it->hasChildren()) {
            setExpanded(d->mDelegate->hitIndex(), !isExpanded(d->mDelegate->hitIndex()));
        }
    }
}

void View::mouseMoveEvent(QMouseEvent *e)
{
    // A moving finger does not start a drag unless it was first held down on a row.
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
    // Only a move longer than the drag distance counts. With a distance of 10, moving by (6, 4) is
    // still a click and (6, 5) starts a drag.
    if ((d->mMousePressPosition - eventPos(e)).manhattanLength()
        <= QApplication::startDragDistance()) {
        return;
    }
    // The hold has turned into a drag. Left active, it would make tapTriggered() treat lifting the
    // finger as a right click.
    d->mTapAndHoldActive = false;
    if (d->mRubberBand->isVisible()) {
        d->mRubberBand->hide();
    }
    d->mWidget->viewStartDragRequest();
}

void View::dragEnterEvent(QDragEnterEvent *e)
{
    // The base class is not called for drag and drop, so the widget alone decides what is
    // accepted.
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

bool View::event(QEvent *e)
{
    // Shift and the keypad modifier are not in the mask, since the asterisk is often typed with
    // one of them.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Asterisk
        && !(static_cast<QKeyEvent *>(e)->modifiers()
            & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // The tree view would open every row below the current one, however deep: opened only
        // down to the depth the list opens by itself.
        if (Item *item = itemOf(currentIndex())) {
            setExpanded(currentIndex(), true);
            setChildrenExpanded(item, true);
        }
        // Accepted even with no current row, so the key never reaches the base class and its full
        // expansion.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::TouchBegin) {
        // The same bookkeeping as in viewportEvent(), for a touch delivered to the view itself.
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
    d->showToolTip(static_cast<QHelpEvent *>(e));
    return true;
}

void ViewPrivate::gestureEvent(QGestureEvent *e)
{
    // One event can carry several gestures, so each kind is looked up separately rather than in an
    // else chain.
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

// Turns a finished tap into a press for onPressed(): a left press for a short tap, a right press
// if the finger was held. Holding a row thus selects it first, and lifting the finger opens its
// context menu.
void ViewPrivate::tapTriggered(QTapGesture *tap)
{
    if (tap->state() == Qt::GestureStarted) {
        mTapAndHoldActive = false;
    } else if (tap->state() == Qt::GestureFinished && !gTapEndsScrolling) {
        mIsTouchEvent = false;
        // Without a press since the touch began there is nothing to act on.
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
        // mTapAndHoldActive is read here and cleared only after onPressed(), so the next tap
        // starts as a left click again.
        const Qt::MouseButton button = mTapAndHoldActive ? Qt::RightButton : Qt::LeftButton;
        QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos), button,
            button, Qt::NoModifier);
        onPressed(&press);
        mTapAndHoldActive = false;
    } else if (tap->state() == Qt::GestureCanceled) {
        mIsTouchEvent = false;
        // A hold may already have shown the marker before the tap was cancelled.
        mRubberBand->hide();
        mTapAndHoldActive = false;
    }
}

void ViewPrivate::tapAndHoldTriggered(QTapAndHoldGesture *tap)
{
    // Besides a finished gesture this needs a press made from a touch; holding down a real mouse
    // button must not count.
    if (tap->state() != Qt::GestureFinished || !mMousePressed || !mIsTouchEvent
        || mMouseEventSource == Qt::MouseEventNotSynthesized) {
        return;
    }
    // From here on mouseMoveEvent() lets the finger start a drag, and lifting it counts as a right
    // click.
    mTapAndHoldActive = true;
    const QPoint pos = q->viewport()->mapFromGlobal(tap->position().toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    onPressed(&press);
    const QPoint viewPos = q->mapFromGlobal(tap->position().toPoint());
    // The marker reaches 40 pixels each way so that it shows around the fingertip: a hold at (100,
    // 60) gives corners (60, 20) and (140, 100).
    mRubberBand->setGeometry(QRect(viewPos - QPoint(40, 40), viewPos + QPoint(40, 40)));
    mRubberBand->show();
}

void ViewPrivate::twoFingerTapTriggered(QGesture *tap)
{
    // The recogniser also reports the gesture while the fingers are down; only its end counts. A
    // hold in progress takes precedence.
    if (tap->state() != Qt::GestureFinished || mTapAndHoldActive || !mMousePressed) {
        return;
    }
    const QPoint pos = q->viewport()->mapFromGlobal(tap->hotSpot().toPoint());
    // The Control modifier makes the base class add the row to the selection or take it out,
    // leaving the other rows alone.
    QMouseEvent press(QEvent::MouseButtonPress, pos, q->viewport()->mapToGlobal(pos),
        Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    onPressed(&press);
    // Tells mouseReleaseEvent() to swallow the release that belongs to this tap.
    mTwoFingerTapPressed = true;
}
