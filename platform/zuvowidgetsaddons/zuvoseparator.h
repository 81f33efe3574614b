// A thin line between groups of widgets.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QFrame>

class ZUVOWIDGETSADDONS_EXPORT ZuvoSeparator : public QFrame
{
    Q_OBJECT
public:
    explicit ZuvoSeparator(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    // Same result as the constructor above, for callers that name the direction first.
    explicit ZuvoSeparator(Qt::Orientation orientation, QWidget *parent = nullptr);

    [[nodiscard]] Qt::Orientation orientation() const;
    // Also sets the shadow and the size policy again to suit the direction.
    void setOrientation(Qt::Orientation orientation);
};
