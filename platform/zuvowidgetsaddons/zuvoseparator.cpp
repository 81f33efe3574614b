/*
 * Draws the line through QFrame's own frame shape, so the orientation is read back from that shape
 * and not stored.
 */
#include "zuvoseparator.h"

ZuvoSeparator::ZuvoSeparator(QWidget *parent, Qt::Orientation orientation)
    : QFrame(parent)
{
    setLineWidth(1);
    setMidLineWidth(0);
    setOrientation(orientation);
}

ZuvoSeparator::ZuvoSeparator(Qt::Orientation orientation, QWidget *parent)
    : ZuvoSeparator(parent, orientation)
{ }

Qt::Orientation ZuvoSeparator::orientation() const
{
    return frameShape() == QFrame::VLine ? Qt::Vertical : Qt::Horizontal;
}

void ZuvoSeparator::setOrientation(Qt::Orientation orientation)
{
    setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    // The thickness is fixed and the length is left to the layout: fixed width for a vertical
    // line, fixed height for a horizontal one.
    if (orientation == Qt::Vertical) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}
