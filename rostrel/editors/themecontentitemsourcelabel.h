// A label of the theme editor that stands for one kind of content item: dragging it onto the theme
// preview puts a new item of that kind into the dropped-on row.
#pragma once

#include "rostrel/model/theme.h"
#include "rostrel/rostrel_export.h"

#include <QLabel>
#include <QPoint>

class QMimeData;

namespace Rostrel
{
namespace Utils
{
// The drag format of content item types: the type as a 32-bit integer in the machine's byte order.
inline constexpr const char *contentItemTypeMimeType()
{
    return "application/x-pelorin-rostrelview-theme-contentitem-type";
}
// A new object owned by the caller.
ROSTREL_EXPORT QMimeData *createContentItemTypeMimeData(Core::Theme::ContentItem::Type type);

class ROSTREL_EXPORT ThemeContentItemSourceLabel : public QLabel
{
    Q_OBJECT
public:
    ThemeContentItemSourceLabel(QWidget *parent, Core::Theme::ContentItem::Type type);
    ~ThemeContentItemSourceLabel() override;

    [[nodiscard]] Core::Theme::ContentItem::Type itemType() const;
    void startTypeDrag();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    const Core::Theme::ContentItem::Type mType;
    QPoint mPressPos;
};
}
}
