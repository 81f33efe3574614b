/*
 * Turns a left-button drag on a label into a Qt copy drag that carries the label's item type. The
 * press stores the start point, a later move is compared with it, and startTypeDrag() packs the
 * type as mime data and runs the drag.
 */
#include "themecontentitemsourcelabel.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

QMimeData *Rostrel::Utils::createContentItemTypeMimeData(Theme::ContentItem::Type type)
{
    // Fixed to 32 bits whatever the enum's size. QByteArray copies the bytes, so the local may go
    // out of scope.
    const qint32 value = type;
    auto data = new QMimeData();
    data->setData(QLatin1String(contentItemTypeMimeType()),
        QByteArray(reinterpret_cast<const char *>(&value), sizeof(value)));
    return data;
}

ThemeContentItemSourceLabel::ThemeContentItemSourceLabel(
    QWidget *parent, Theme::ContentItem::Type type)
    : QLabel(parent)
    , mType(type)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}

ThemeContentItemSourceLabel::~ThemeContentItemSourceLabel() = default;

Theme::ContentItem::Type ThemeContentItemSourceLabel::itemType() const
{
    return mType;
}

void ThemeContentItemSourceLabel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        mPressPos = e->position().toPoint();
    }
}

void ThemeContentItemSourceLabel::mouseMoveEvent(QMouseEvent *e)
{
    // Both points are in label coordinates. 3 right and 2 down make 5 and start the drag; 2 and 2
    // make 4 and do not.
    if ((e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - mPressPos).manhattanLength() > 4) {
        startTypeDrag();
    }
}

void ThemeContentItemSourceLabel::startTypeDrag()
{
    auto drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(createContentItemTypeMimeData(mType));
    // Where the type lands is the preview's business.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
