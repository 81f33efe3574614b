// The live, editable picture of a theme: one sample group header row and one sample message row
// painted by the list's own row painter. Content item types dropped onto a row go into the theme,
// items dragged out of a row leave it, and context menus change items and columns. The theme is
// edited in place; the preview never owns it.
#pragma once

#include "rostrel/model/theme.h"
#include "rostrel/rostrel_export.h"

#include <QTreeWidget>

#include <memory>

class QAction;

namespace Rostrel
{
namespace Utils
{
class ThemePreviewWidgetPrivate;

class ROSTREL_EXPORT ThemePreviewWidget : public QTreeWidget
{
    Q_OBJECT
public:
    enum DropRowPlace
    {
        AboveRow = 0,
        InRow = 1,
        BelowRow = 2,
    };

    enum DropItemPlace
    {
        BeforeHitItem = 0,
        AfterHitItem = 1,
        AppendLeft = 2,
        AppendRight = 3,
        FirstLeft = 4,
        FirstRight = 5,
    };

    explicit ThemePreviewWidget(QWidget *parent = nullptr);
    ~ThemePreviewWidget() override;

    // Also called with the theme already shown, after each edit, to refresh the picture.
    void showTheme(Core::Theme *theme);
    // A locked preview still paints but accepts no drop, drag or menu.
    void setReadOnly(bool readOnly);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

protected Q_SLOTS:
    void slotHeaderContextMenuRequested(const QPoint &pos);
    void slotAddColumn();
    void slotColumnProperties();
    void slotDeleteColumn();
    void slotDisabledFlagsMenuTriggered(QAction *act);
    void slotForegroundColorMenuTriggered(QAction *act);
    void slotFontMenuTriggered(QAction *act);
    void slotSoftenActionTriggered(bool);
    void slotGroupHeaderBackgroundModeMenuTriggered(QAction *act);
    void slotGroupHeaderBackgroundStyleMenuTriggered(QAction *act);
    void slotMoveColumnToLeft();
    void slotMoveColumnToRight();

private:
    friend class ThemePreviewWidgetPrivate;
    std::unique_ptr<ThemePreviewWidgetPrivate> const d;
};
}
}
