// A tap with two fingers on a touch screen, with the recogniser that turns touch events into it.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QGesture>
#include <QGestureRecognizer>

class ZUVOWIDGETSADDONS_EXPORT ZuvoTwoFingerTap : public QGesture
{
    Q_OBJECT
public:
    explicit ZuvoTwoFingerTap(QObject *parent = nullptr);

    [[nodiscard]] QPointF pos() const;
    void setPos(QPointF pos);
    [[nodiscard]] QPointF screenPos() const;
    void setScreenPos(QPointF pos);

private:
    QPointF mPos;
    QPointF mScreenPos;
};

class ZUVOWIDGETSADDONS_EXPORT ZuvoTwoFingerTapRecognizer : public QGestureRecognizer
{
public:
    ZuvoTwoFingerTapRecognizer() = default;

    QGesture *create(QObject *target) override;
    Result recognize(QGesture *gesture, QObject *watched, QEvent *event) override;
    void reset(QGesture *gesture) override;

    // Registers the recogniser once per process and returns its gesture type.
    static Qt::GestureType registeredType();
};
