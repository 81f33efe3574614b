/*
 * Flows items into rows with one routine that both measures and places: heightForWidth() runs it
 * without moving anything, and setGeometry() runs it again to position the items. Both use the
 * same items and gaps, so the height reported for a width is the height the rows then take. The
 * layout owns its items until takeAt() hands one out. Changes to the items or the gaps call
 * invalidate(), so that Qt asks for the sizes again.
 */
#include "adletflowlayout.h"

#include <QList>
#include <QWidget>

using namespace Adlet;

class Adlet::AdletFlowLayoutPrivate
{
public:
    explicit AdletFlowLayoutPrivate(AdletFlowLayout *qq)
        : q(qq)
    { }

    // A gap of zero or more is used as it is; a negative one follows the base class's spacing, or
    // becomes 0 if that is negative too. QLayout:: is spelled out because the overridden spacing()
    // leads back here through horizontalSpacing() and would recurse without end.
    int gap(int own) const
    {
        return own >= 0 ? own : q->QLayout::spacing() < 0 ? 0 : q->QLayout::spacing();
    }

    // Places the visible items in rows inside rect; only measures when apply is false. Returns the
    // height used, margins included.
    int layout(const QRect &rect, bool apply) const
    {
        const QMargins margins = q->contentsMargins();
        const QRect area = rect.marginsRemoved(margins);
        const int hGap = gap(horizontalSpacing);
        const int vGap = gap(verticalSpacing);
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        for (QLayoutItem *item : items) {
            // Hidden widgets count as empty; skipping them here also leaves no gap in their place.
            if (item->isEmpty()) {
                continue;
            }
            const QSize size = item->sizeHint();
            // One past the item's last column, as right() + 1 is for the area. In an area 100 wide
            // from 0, items of 45 and 50 with a gap of 5 end at exactly 100 and share the row; 51
            // instead of 50 would wrap.
            int next = x + size.width();
            // A row always takes its first item, however narrow the area.
            if (next > area.right() + 1 && rowHeight > 0) {
                x = area.x();
                y += rowHeight + vGap;
                next = x + size.width();
                rowHeight = 0;
            }
            if (apply) {
                item->setGeometry(QRect(QPoint(x, y), size));
            }
            x = next + hGap;
            rowHeight = qMax(rowHeight, size.height());
        }
        // y already includes the top margin. With no visible items the result is the two vertical
        // margins alone.
        return y + rowHeight - rect.y() + margins.bottom();
    }

    AdletFlowLayout *const q;
    QList<QLayoutItem *> items;
    int horizontalSpacing = -1;
    int verticalSpacing = -1;
};

AdletFlowLayout::AdletFlowLayout(QWidget *parent)
    : QLayout(parent)
    , d(std::make_unique<AdletFlowLayoutPrivate>(this))
{ }

AdletFlowLayout::~AdletFlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void AdletFlowLayout::setHorizontalSpacing(int spacing)
{
    d->horizontalSpacing = spacing;
    invalidate();
}

int AdletFlowLayout::horizontalSpacing() const
{
    return d->gap(d->horizontalSpacing);
}

void AdletFlowLayout::setVerticalSpacing(int spacing)
{
    d->verticalSpacing = spacing;
    invalidate();
}

int AdletFlowLayout::verticalSpacing() const
{
    return d->gap(d->verticalSpacing);
}

void AdletFlowLayout::setSpacing(int spacing)
{
    // The base value is set too, so that a gap later put back to -1 follows this spacing.
    QLayout::setSpacing(spacing);
    d->horizontalSpacing = spacing;
    d->verticalSpacing = spacing;
    invalidate();
}

int AdletFlowLayout::spacing() const
{
    return horizontalSpacing();
}

void AdletFlowLayout::addItem(QLayoutItem *item)
{
    d->items.append(item);
    invalidate();
}

int AdletFlowLayout::count() const
{
    return int(d->items.size());
}

QLayoutItem *AdletFlowLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how Qt's walks over a layout find the
    // end.
    return d->items.value(index);
}

QLayoutItem *AdletFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= d->items.size()) {
        return nullptr;
    }
    // From here on the caller owns the item.
    QLayoutItem *item = d->items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations AdletFlowLayout::expandingDirections() const
{
    return {};
}

bool AdletFlowLayout::hasHeightForWidth() const
{
    return true;
}

int AdletFlowLayout::heightForWidth(int width) const
{
    return d->layout(QRect(0, 0, width, 0), false);
}

QSize AdletFlowLayout::minimumSize() const
{
    // Wide enough for the widest item, since rows wrap everything else.
    QSize size;
    for (QLayoutItem *item : std::as_const(d->items)) {
        if (!item->isEmpty()) {
            // The height is that of the tallest item only: 80 x 20 and 50 x 30 give 80 x 30 plus
            // margins. The height of further rows comes from heightForWidth().
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize AdletFlowLayout::sizeHint() const
{
    return minimumSize();
}

void AdletFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    d->layout(rect, true);
}
