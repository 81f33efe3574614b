/*
 * Recognises a tap by noting the first point's position in the gesture while two points are down,
 * and finishing when the touch ends with such a position noted. A null position therefore means
 * that two fingers have not been seen yet, and reset() restores that state for the next attempt.
 */
#include "zuvotwofingertap.h"

#include <QTouchEvent>
#include <QWidget>

ZuvoTwoFingerTap::ZuvoTwoFingerTap(QObject *parent)
    : QGesture(parent)
{ }

QPointF ZuvoTwoFingerTap::pos() const
{
    return mPos;
}

void ZuvoTwoFingerTap::setPos(QPointF pos)
{
    mPos = pos;
}

QPointF ZuvoTwoFingerTap::screenPos() const
{
    return mScreenPos;
}

void ZuvoTwoFingerTap::setScreenPos(QPointF pos)
{
    mScreenPos = pos;
}

QGesture *ZuvoTwoFingerTapRecognizer::create(QObject *target)
{
    // A widget gets no touch events unless this attribute is set.
    if (auto widget = qobject_cast<QWidget *>(target)) {
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
    }
    return new ZuvoTwoFingerTap;
}

QGestureRecognizer::Result ZuvoTwoFingerTapRecognizer::recognize(
    QGesture *gesture, QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    auto tap = static_cast<ZuvoTwoFingerTap *>(gesture);
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        auto touch = static_cast<QTouchEvent *>(event);
        if (touch->points().size() == 2) {
            // position() is relative to the widget, globalPosition() to the screen, which is what
            // the hot spot expects.
            const QEventPoint &p = touch->points().constFirst();
            tap->setPos(p.position());
            tap->setScreenPos(p.globalPosition());
            tap->setHotSpot(p.globalPosition());
            return MayBeGesture;
        }
        // One point may still become two, so it stays a candidate; three or more end the attempt.
        return touch->points().size() > 2 ? CancelGesture : MayBeGesture;
    }
    case QEvent::TouchEnd:
        return gesture->state() == Qt::NoGesture && !tap->pos().isNull() ? FinishGesture
                                                                         : CancelGesture;
    default:
        return Ignore;
    }
}

void ZuvoTwoFingerTapRecognizer::reset(QGesture *gesture)
{
    auto tap = static_cast<ZuvoTwoFingerTap *>(gesture);
    // Without this a later one-finger tap would find the old position and pass as a two-finger
    // one.
    tap->setPos({});
    tap->setScreenPos({});
    QGestureRecognizer::reset(gesture);
}

Qt::GestureType ZuvoTwoFingerTapRecognizer::registeredType()
{
    // Qt takes ownership of the recogniser, so nothing here deletes it.
    static const Qt::GestureType type
        = QGestureRecognizer::registerRecognizer(new ZuvoTwoFingerTapRecognizer);
    return type;
}
