// Private to Rostrel: not installed, not part of its API (tests may include it).
// Internal state of ThemePreviewWidget; not part of the library's interface (tests read it).
#pragma once

#include "rostrel/model/theme.h"
#include "themepreviewwidget.h"

#include <QPoint>
#include <QRect>

class QDragMoveEvent;
class QTreeWidgetItem;

namespace Rostrel
{
namespace Utils
{
class ThemePreviewDelegate;

class ThemePreviewWidgetPrivate
{
public:
    explicit ThemePreviewWidgetPrivate(ThemePreviewWidget *qq);
    static ThemePreviewWidgetPrivate *get(ThemePreviewWidget *preview) { return preview->d.get(); }

    void fitColumnWidths();
    void checkDragMove(QDragMoveEvent *e);
    bool findDropPlace(const QPoint &pos, Core::Theme::ContentItem::Type type);
    void clearMarker();
    void refresh();
    void showItemMenu();

    ThemePreviewWidget *const q;
    ThemePreviewDelegate *mDelegate = nullptr;
    QTreeWidgetItem *mHeaderSampleRow = nullptr;
    Core::Theme *mShownTheme = nullptr;
    Core::Theme::ContentItem *mPickedItem = nullptr;
    QRect mPickedItemRect;
    Core::Theme::Column *mPickedColumn = nullptr;
    QPoint mPressPos;
    ThemePreviewWidget::DropRowPlace mDropRowPlace = ThemePreviewWidget::InRow;
    ThemePreviewWidget::DropItemPlace mDropItemPlace = ThemePreviewWidget::AppendLeft;
    QPoint mDropLineStart;
    QPoint mDropLineEnd;
    bool mFitOnFirstShow = true;
    bool mReadOnly = false;
};
}
}
