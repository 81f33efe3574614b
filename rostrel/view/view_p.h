// Private to Rostrel: not installed, not part of its API (tests may include it).
// Private part of the list view (not part of the API).
#pragma once

#include "delegate.h"
#include "view.h"
#include "viewmodeladapter.h"

#include <QPointer>
#include <QRubberBand>
#include <QTimer>

class QGesture;
class QGestureEvent;
class QHelpEvent;
class QTapGesture;
class QTapAndHoldGesture;

namespace Rostrel
{
namespace Core
{
// The item a model index of the list stands for, or null for an invalid index.
inline Item *itemOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}

class ViewPrivate
{
public:
    ViewPrivate(View *owner, Widget *parent)
        : q(owner)
        , mWidget(parent)
        , mModelViewAdapter(new ViewModelAdapter(owner))
        , mDelegate(new Delegate(owner))
    { }

    void expandFullThread(const QModelIndex &index);
    void onPressed(QMouseEvent *e);
    void gestureEvent(QGestureEvent *e);
    void tapTriggered(QTapGesture *tap);
    void tapAndHoldTriggered(QTapAndHoldGesture *tap);
    void twoFingerTapTriggered(QGesture *tap);
    [[nodiscard]] QString toolTipHtml(Item *item) const;
    void showToolTip(QHelpEvent *he);
    void growOrShrinkExistingSelection(const QModelIndex &newSelectedIndex, bool movingUp);

    // Every select and focus function of the view is one move: from a message (or from an end
    // of the list when there is none), down or up to the next message the filter lets through,
    // opening the threads above it, then doing one of these to the selection.
    enum class MoveDirection
    {
        Down,
        Up
    };
    enum class MoveSelection
    {
        Clear, // the target becomes the current and only selected row
        Expand, // the target is added to the selection
        GrowOrShrink, // the selection grows towards the target or shrinks back from it
        FocusOnly, // only the current row moves; the selection stays
    };
    bool moveToMessage(MoveDirection direction, MessageItem *from, MessageTypeFilter filter,
        MoveSelection selection, bool center, bool loop);
    // The current row when it is a message: where a move to the next or previous one starts.
    [[nodiscard]] MessageItem *currentNavigationItem() const;
    // Whether a move may land on the item: its row is shown, selectable and enabled.
    [[nodiscard]] bool canLandOn(Item *it) const;

    View *const q;
    Widget *const mWidget;
    ViewModelAdapter *mModelViewAdapter;
    Model *mModel = nullptr;
    Delegate *mDelegate;
    const Aggregation *mAggregation = nullptr;
    Theme *mTheme = nullptr;
    bool mNeedToApplyThemeColumns = false;
    Item *mLastCurrentItem = nullptr;
    QPoint mMousePressPosition;
    bool mSaveThemeColumnStateOnSectionResize = true;
    QTimer *mSaveThemeColumnStateTimer = nullptr;
    QTimer *mApplyThemeColumnsTimer = nullptr;
    int mLastViewportWidth = -1;
    bool mIgnoreUpdateGeometries = false;

    bool mIsTouchEvent = false;
    bool mMousePressed = false;
    Qt::MouseEventSource mMouseEventSource = Qt::MouseEventNotSynthesized;
    bool mTapAndHoldActive = false;
    // A two-finger tap made its Control-click: the release Qt makes from the lifted fingers
    // must not turn the selection into that one row again.
    bool mTwoFingerTapPressed = false;
    QRubberBand *mRubberBand = nullptr;
    Qt::GestureType mTwoFingerTap = Qt::CustomGesture;
};
}
}
