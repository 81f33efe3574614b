// Paints the rows of the message list from a theme, sizes them and hit-tests points against the
// same geometry.
#pragma once

#include "rostrel/model/item.h"
#include "rostrel/model/theme.h"
#include "rostrel/rostrel_export.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace Rostrel
{
namespace Core
{
class ROSTREL_EXPORT ThemeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ThemeDelegate(QAbstractItemView *parent);
    ~ThemeDelegate() override;

    void setTheme(const Theme *theme);
    [[nodiscard]] const Theme *theme() const;
    // Reloads the fonts shared by every delegate and drops the cached row sizes.
    void generalFontChanged();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHintForItemTypeAndColumn(Item::Type type, int column) const;

    // Point in the view's viewport coordinates. Without exact, the nearest content item of the
    // row counts as hit.
    bool hitTest(const QPoint &viewportPoint, bool exact = true);

    [[nodiscard]] const QModelIndex &hitIndex() const;
    [[nodiscard]] Item *hitItem() const;
    [[nodiscard]] QRect hitItemRect() const;
    [[nodiscard]] const Theme::Column *hitColumn() const;
    [[nodiscard]] const Theme::Row *hitRow() const;
    [[nodiscard]] int hitRowIndex() const;
    [[nodiscard]] QRect hitRowRect() const;
    [[nodiscard]] bool hitRowIsMessageRow() const;
    [[nodiscard]] const Theme::ContentItem *hitContentItem() const;
    [[nodiscard]] bool hitContentItemRight() const;
    [[nodiscard]] QRect hitContentItemRect() const;

protected:
    [[nodiscard]] virtual Item *itemFromIndex(const QModelIndex &index) const = 0;

private:
    [[nodiscard]] QSize rowSize(const Theme::Row *row) const;
    [[nodiscard]] QSize columnSize(const Theme::Column *column, Item::Type type) const;

    const Theme *mTheme = nullptr;
    QAbstractItemView *mItemView = nullptr;
    QColor mGroupHeaderBackgroundColor;
    QModelIndex mHitIndex;
    Item *mHitItem = nullptr;
    QRect mHitItemRect;
    const Theme::Column *mHitColumn = nullptr;
    const Theme::Row *mHitRow = nullptr;
    int mHitRowIndex = -1;
    bool mHitRowIsMessageRow = false;
    QRect mHitRowRect;
    bool mHitContentItemRight = false;
    const Theme::ContentItem *mHitContentItem = nullptr;
    QRect mHitContentItemRect;
    mutable QSize mCachedMessageItemSizeHint = QSize(-1, -1);
    mutable QSize mCachedGroupHeaderItemSizeHint = QSize(-1, -1);
};
}
}
