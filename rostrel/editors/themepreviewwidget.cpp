/*
 * Shows a theme on a sample group header and message and lets the user edit it in place with the
 * mouse. Presses, drag moves and drops first run the delegate's hitTest; the code after them reads
 * the hit row, column and item back from the delegate, so no other hit test may come in between. A
 * drag carries a content item type as mime data, findDropPlace turns a position into a target
 * place and a marker line, and dropEvent carries it out. Edits end in refresh, which goes through
 * showTheme and clears the picked item.
 */
#include "themepreviewwidget.h"
#include "newcolumn_p.h"
#include "themepreviewwidget_p.h"

#include "themecolumnpropertiesdialog.h"
#include "themecontentitemsourcelabel.h"
#include "themepreviewdelegate.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QActionGroup>
#include <QColorDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace
{
// The type carried by a content item drag, or false for a drag of anything else.
bool typeFromMimeData(const QMimeData *data, Theme::ContentItem::Type &type)
{
    // The number is read only from a payload of exactly the right size and is checked before the
    // cast. On false, type stays untouched, so callers that pass it uninitialised have to return
    // without reading it.
    const QString format = QLatin1String(contentItemTypeMimeType());
    if (!data || !data->hasFormat(format)) {
        return false;
    }
    const QByteArray payload = data->data(format);
    qint32 value = 0;
    if (payload.size() != sizeof(value)) {
        return false;
    }
    // Copied with memcpy because the bytes of a QByteArray need not be aligned for a qint32.
    std::memcpy(&value, payload.constData(), sizeof(value));
    // A drag may come from another program; an item of a type this version does not know would
    // make the whole theme unreadable once stored.
    if (!Theme::ContentItem::isKnownType(value)) {
        return false;
    }
    type = static_cast<Theme::ContentItem::Type>(value);
    return true;
}

// Looks at the format only, not at the payload. That is enough for dragEnterEvent, since the value
// itself is checked on moves and on the drop.
bool hasContentItemType(const QMimeData *data)
{
    return data && data->hasFormat(QLatin1String(contentItemTypeMimeType()));
}

// The delegate hands out its hit results read-only because the list never edits a theme; the
// preview shows a theme it was given for editing.
template <typename T> T *editable(const T *p)
{
    return const_cast<T *>(p);
}

// An action's integer data; false for anything else.
bool actionValue(const QAction *act, int &value)
{
    if (!act) {
        return false;
    }
    // Some menu entries store 0 as a real value, for example the default color, so ok is needed to
    // tell a stored 0 from an action without integer data.
    bool ok = false;
    value = act->data().toInt(&ok);
    return ok;
}
}

ThemePreviewWidgetPrivate::ThemePreviewWidgetPrivate(ThemePreviewWidget *qq)
    : q(qq)
{ }

// Two equal points mean that there is no marker; paintEvent draws the line only while they differ.
void ThemePreviewWidgetPrivate::clearMarker()
{
    mDropLineStart = QPoint();
    mDropLineEnd = QPoint();
}

// Showing the same theme again rebuilds the labels and repaints but keeps the column widths. It
// also clears mPickedItem, so callers have to be done with the picked item before this.
void ThemePreviewWidgetPrivate::refresh()
{
    q->showTheme(mShownTheme);
}

// Sizes the sections from the widths their message rows ask for; group header rows are not
// measured. A column with text items gets at least its proportional share of the viewport, one
// without gets its hint plus 2, and room left over goes to the text columns and then the first
// column.
void ThemePreviewWidgetPrivate::fitColumnWidths()
{
    if (!mShownTheme) {
        return;
    }
    const QList<Theme::Column *> &columns = mShownTheme->columns();
    const int count = int(columns.count());
    if (count < 1) {
        q->viewport()->update();
        return;
    }
    QList<int> hints(count);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        hints[i] = mDelegate->sizeHintForItemTypeAndColumn(Item::Message, i).width();
        total += hints[i];
    }
    // Keeps the division below from running on zero when the hints add up to nothing.
    if (total < 17) {
        total = 16;
    }
    const int viewportWidth = q->viewport()->width();
    QList<int> widths(count);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        widths[i] = hints[i] + 2;
        if (columns[i]->containsTextItems()) {
            // With hints of 100 for a text column and 20 for one without text in a viewport of
            // 400, the text column gets the larger of 102 and 400 * 100 / 120 - 2 = 331, the other
            // one 22.
            widths[i] = qMax(widths[i], viewportWidth * hints[i] / total - 2);
        }
        sum += widths[i];
    }
    if (sum + 4 < viewportWidth) {
        // Text columns take the spare room, each half of what is left.
        int spare = viewportWidth - sum - 4;
        for (int i = 0; i < count; ++i) {
            const Theme::Column *column = columns[i];
            // In the same example the widths add up to 353, which leaves 43 to spare. The text
            // column at index 0 takes 21 of them. A text column hidden by default gets nothing
            // unless it is the first.
            if (column->containsTextItems() && (column->visibleByDefault() || i == 0)) {
                spare /= 2;
                widths[i] += spare;
            }
        }
        // Halving leaves a rest, or all of the room when no column qualified, and the first column
        // takes it with or without text. In the example that is another 21, which ends at 373 and
        // 22.
        if (spare != 0) {
            widths[0] += spare;
        }
    }
    for (int i = 0; i < count; ++i) {
        q->header()->resizeSection(i, widths[i]);
    }
}

void ThemePreviewWidgetPrivate::checkDragMove(QDragMoveEvent *e)
{
    // Refused from the start, so each early return leaves the drag rejected at this position.
    // Acceptance depends on findDropPlace, which also sets the marker the caller repaints.
    e->ignore();
    if (mReadOnly) {
        return;
    }
    Theme::ContentItem::Type type;
    if (!typeFromMimeData(e->mimeData(), type)) {
        return;
    }
    if (findDropPlace(e->position().toPoint(), type)) {
        e->accept();
    }
}

// Works out where an item of this type would land and leaves the answer in mDropRowPlace,
// mDropItemPlace and the marker line. These go together with the delegate's hit results from the
// same call and mean something only after it returned true.
bool ThemePreviewWidgetPrivate::findDropPlace(const QPoint &pos, Theme::ContentItem::Type type)
{
    // Equal ends hide the marker, so a refused position shows no line.
    mDropLineStart = mDropLineEnd;

    // The inexact test reports the nearest content item of the row, so a drop beside an item can
    // be placed relative to it.
    if (!mDelegate->hitTest(pos, false) || !mDelegate->hitRow()) {
        return false;
    }
    // Message rows and group header rows take different item types, so the kind of row decides
    // which check applies.
    const bool fits = mDelegate->hitRowIsMessageRow()
        ? Theme::ContentItem::applicableToMessageItems(type)
        : Theme::ContentItem::applicableToGroupHeaderItems(type);
    if (!fits) {
        return false;
    }

    const QRect rowRect = mDelegate->hitRowRect();
    const int left = rowRect.left();
    const int top = rowRect.top();
    const int right = rowRect.right();
    const int bottom = rowRect.bottom();
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a row from 0 to 99 is
    // 100 wide and has its middle at 50.
    const int middle = left + (right - left + 1) / 2;

    // Near the top or bottom edge the item starts a row of its own.
    if (pos.y() < top + 3 || pos.y() > bottom - 3) {
        // For a row from y 0 to 19, positions 0 to 2 mean above and 17 to 19 below; 3 to 16 are
        // handled as places inside the row.
        const bool above = pos.y() < top + 3;
        const int y = above ? top : bottom;
        mDropRowPlace = above ? ThemePreviewWidget::AboveRow : ThemePreviewWidget::BelowRow;
        // The new row will be empty, so only the side has to be chosen, and the marker covers that
        // half of the edge.
        if (pos.x() < middle) {
            mDropItemPlace = ThemePreviewWidget::AppendLeft;
            mDropLineStart = QPoint(left, y);
        } else {
            mDropItemPlace = ThemePreviewWidget::AppendRight;
            mDropLineStart = QPoint(right, y);
        }
        mDropLineEnd = QPoint(middle, y);
        return true;
    }

    mDropRowPlace = ThemePreviewWidget::InRow;
    const Theme::ContentItem *hit = mDelegate->hitContentItem();
    // There is no item to measure against, so the half of the row under the pointer decides the
    // alignment.
    if (!hit) {
        if (pos.x() < middle) {
            mDropItemPlace = ThemePreviewWidget::AppendLeft;
            mDropLineStart = QPoint(left, top);
            mDropLineEnd = QPoint(left, bottom);
        } else {
            mDropItemPlace = ThemePreviewWidget::AppendRight;
            mDropLineStart = QPoint(right, top);
            mDropLineEnd = QPoint(right, bottom);
        }
        return true;
    }

    const QRect itemRect = mDelegate->hitContentItemRect();
    const int l = itemRect.left();
    const int t = itemRect.top();
    const int r = itemRect.right();
    const int b = itemRect.bottom();
    const Theme::Row *row = mDelegate->hitRow();
    // Before and after mean left and right on the screen. dropEvent turns them into list
    // positions, which run the other way for right-aligned items.
    auto before = [&] {
        mDropItemPlace = ThemePreviewWidget::BeforeHitItem;
        mDropLineStart = QPoint(l, t);
        mDropLineEnd = QPoint(l, b);
    };
    auto after = [&] {
        mDropItemPlace = ThemePreviewWidget::AfterHitItem;
        mDropLineStart = QPoint(r, t);
        mDropLineEnd = QPoint(r, b);
    };
    if (itemRect.contains(pos)) {
        // For an item from 20 to 39 the split lies at 30, so 29 goes before it and 30 after it.
        if (pos.x() >= l + (r - l + 1) / 2) {
            after();
        } else {
            before();
        }
    } else if (pos.x() > r) {
        // While nothing is right-aligned, the gap up to the row's edge is shared. With an item
        // ending at 39 and a row ending at 99 the limit is 39 + 60 / 2 = 69: up to there the new
        // item follows the hit one, from 70 on it becomes the first right-aligned item.
        if (row->rightItems().isEmpty() && pos.x() > r + (right - r) / 2) {
            mDropItemPlace = ThemePreviewWidget::FirstRight;
            mDropLineStart = QPoint(right, top);
            mDropLineEnd = QPoint(right, bottom);
        } else {
            after();
        }
    } else {
        // The mirror case, with only right-aligned items in the row. For an item starting at 20 in
        // a row starting at 0 the limit is 20 - 20 / 2 = 10, so 0 to 9 open the left side and 10
        // to 19 go before the hit item.
        if (row->leftItems().isEmpty() && pos.x() < l - (l - left) / 2) {
            mDropItemPlace = ThemePreviewWidget::FirstLeft;
            mDropLineStart = QPoint(left, top);
            mDropLineEnd = QPoint(left, bottom);
        } else {
            before();
        }
    }
    return true;
}

// Builds the menu from two independent parts: the settings of the picked content item, and the
// background settings if the last hit test found a group header. Check marks show the current
// state, and the connected slots make the changes on mPickedItem or mShownTheme.
void ThemePreviewWidgetPrivate::showItemMenu()
{
    QMenu menu(q);
    if (Theme::ContentItem *picked = mPickedItem) {
        menu.addSection(Theme::ContentItem::description(picked->type()));

        if (picked->displaysText()) {
            QAction *soften
                = menu.addAction(zuvoi18nc("@action:inmenu soften the text color", "Soften"));
            soften->setCheckable(true);
            soften->setChecked(picked->softenByBlending());
            QObject::connect(
                soften, &QAction::triggered, q, &ThemePreviewWidget::slotSoftenActionTriggered);

            QMenu *font = menu.addMenu(zuvoi18nc("@action:inmenu Font setting", "Font"));
            QAction *bold = font->addAction(zuvoi18nc("@action:inmenu Font setting", "Bold"));
            bold->setData(int(Theme::ContentItem::IsBold));
            bold->setCheckable(true);
            bold->setChecked(picked->isBold());
            QAction *italic = font->addAction(zuvoi18nc("@action:inmenu Font setting", "Italic"));
            italic->setData(int(Theme::ContentItem::IsItalic));
            italic->setCheckable(true);
            italic->setChecked(picked->isItalic());
            // One slot serves both entries; the flag stored in the action tells it which one was
            // toggled.
            QObject::connect(
                font, &QMenu::triggered, q, &ThemePreviewWidget::slotFontMenuTriggered);
        }

        if (picked->canUseCustomColor()) {
            QMenu *color = menu.addMenu(
                zuvoi18nc("@action:inmenu Foreground color setting", "Foreground Color"));
            // Action groups are exclusive by default, so the entries work like radio buttons. The
            // group is a child of the menu and goes away with it.
            auto group = new QActionGroup(&menu);
            QAction *act
                = color->addAction(zuvoi18nc("@action:inmenu Foreground color setting", "Default"));
            // The slot reads 0 as a return to the default color and anything else as a request for
            // a custom one.
            act->setData(0);
            act->setCheckable(true);
            act->setChecked(!picked->useCustomColor());
            group->addAction(act);
            act = color->addAction(
                zuvoi18nc("@action:inmenu Foreground color setting", "Custom..."));
            act->setData(int(Theme::ContentItem::UseCustomColor));
            act->setCheckable(true);
            act->setChecked(picked->useCustomColor());
            group->addAction(act);
            QObject::connect(
                color, &QMenu::triggered, q, &ThemePreviewWidget::slotForegroundColorMenuTriggered);
        }

        if (picked->canBeDisabled()) {
            QMenu *disabled = menu.addMenu(zuvoi18n("When Disabled"));
            auto group = new QActionGroup(&menu);
            auto add = [&](const char *context, const char *text, int value, bool checked) {
                QAction *act = disabled->addAction(zuvoi18nc(context, text));
                act->setData(value);
                act->setCheckable(true);
                act->setChecked(checked);
                group->addAction(act);
            };
            const bool hide = picked->hideWhenDisabled();
            // Only one entry of the group can be checked, so hiding wins: with both flags set,
            // Hide is checked and the softened entry is not.
            const bool soften = !hide && picked->softenByBlendingWhenDisabled();
            add("Hide a mark if the mail does not have the attribute, e.g. Important mark on a "
                "non important mail",
                "Hide", int(Theme::ContentItem::HideWhenDisabled), hide);
            add("Keep a empty space in the list if the mail does not have the attribute, e.g. "
                "Important mark on a non important mail",
                "Keep Empty Space", 0, !hide && !soften);
            add("Show the icon softened in the list if the mail does not have the attribute, e.g. "
                "Important mark on a non important mail",
                "Keep Softened Icon", int(Theme::ContentItem::SoftenByBlendingWhenDisabled),
                soften);
            QObject::connect(disabled, &QMenu::triggered, q,
                &ThemePreviewWidget::slotDisabledFlagsMenuTriggered);
        }
    }

    const Item *hitItem = mDelegate->hitItem();
    if (hitItem && hitItem->type() == Item::GroupHeader && mShownTheme) {
        menu.addSection(zuvoi18n("Group Header"));

        QMenu *background = menu.addMenu(
            zuvoi18nc("@action:inmenu Group header background color setting", "Background Color"));
        auto modeGroup = new QActionGroup(&menu);
        const Theme::GroupHeaderBackgroundMode mode = mShownTheme->groupHeaderBackgroundMode();
        auto addMode = [&](const char *text, Theme::GroupHeaderBackgroundMode value) {
            QAction *act = background->addAction(
                zuvoi18nc("@action:inmenu Group header background color setting", text));
            act->setData(int(value));
            act->setCheckable(true);
            act->setChecked(mode == value);
            modeGroup->addAction(act);
        };
        addMode("None", Theme::Transparent);
        addMode("Automatic", Theme::AutoColor);
        addMode("Custom...", Theme::CustomColor);
        QObject::connect(background, &QMenu::triggered, q,
            &ThemePreviewWidget::slotGroupHeaderBackgroundModeMenuTriggered);

        QMenu *style = menu.addMenu(zuvoi18n("Background Style"));
        auto styleGroup = new QActionGroup(&menu);
        const int currentStyle = mShownTheme->groupHeaderBackgroundStyle();
        const auto styles = Theme::enumerateGroupHeaderBackgroundStyles();
        for (const auto &entry : styles) {
            QAction *act = style->addAction(entry.first);
            // The style number travels in the action, and the slot checks its range before casting
            // it back.
            act->setData(entry.second);
            act->setCheckable(true);
            act->setChecked(entry.second == currentStyle);
            styleGroup->addAction(act);
        }
        // Without a background there is nothing to style.
        style->menuAction()->setEnabled(mode != Theme::Transparent);
        QObject::connect(style, &QMenu::triggered, q,
            &ThemePreviewWidget::slotGroupHeaderBackgroundStyleMenuTriggered);
    }

    // Happens on a click in a message row beside its items, where neither part applies.
    if (menu.isEmpty()) {
        return;
    }
    // exec runs its own event loop and the slots do their work inside it. Their refresh clears
    // mPickedItem, so code added after this must not count on it.
    menu.exec(q->viewport()->mapToGlobal(mPressPos));
}

// Sets up a fixed tree of one top-level row with one child. The delegate chooses its sample by
// that depth, so the first row is painted as the group header and the second as the message.
ThemePreviewWidget::ThemePreviewWidget(QWidget *parent)
    : QTreeWidget(parent)
    , d(std::make_unique<ThemePreviewWidgetPrivate>(this))
{
    d->mDelegate = new ThemePreviewDelegate(this);
    setItemDelegate(d->mDelegate);
    setRootIsDecorated(false);
    // Drops on an item view arrive at its viewport, so that is the widget that has to accept them.
    viewport()->setAcceptDrops(true);

    // The header emits customContextMenuRequested only under this policy.
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this,
        &ThemePreviewWidget::slotHeaderContextMenuRequested);

    d->mHeaderSampleRow = new QTreeWidgetItem(this, QStringList(QString()));
    // Enabled and nothing else, so the view itself neither selects nor drags this row.
    d->mHeaderSampleRow->setFlags(Qt::ItemIsEnabled);
    new QTreeWidgetItem(d->mHeaderSampleRow, QStringList(QString()));
    d->mHeaderSampleRow->setExpanded(true);

    // Columns are reordered in the theme, through the header menu. Dragging a section would change
    // the view alone.
    header()->setSectionsMovable(false);
}

ThemePreviewWidget::~ThemePreviewWidget() = default;

QSize ThemePreviewWidget::sizeHint() const
{
    return { 350, 180 };
}

// The mouse, drop and header menu handlers look at this flag when they run; painting does not
// depend on it.
void ThemePreviewWidget::setReadOnly(bool readOnly)
{
    d->mReadOnly = readOnly;
}

// Serves both to switch themes and to redraw after an edit, told apart by comparing with the
// previous pointer. Null is passed on to the delegate too, but the column headers then stay as
// they were.
void ThemePreviewWidget::showTheme(Theme *theme)
{
    // Every redraw goes through here, and forgets what was picked.
    d->mPickedItem = nullptr;
    d->mPickedItemRect = QRect();
    d->clearMarker();

    const Theme *previous = d->mShownTheme;
    d->mShownTheme = theme;
    d->mDelegate->setTheme(theme);
    if (!theme) {
        return;
    }

    // The delegate resets the view, which collapses every row.
    d->mHeaderSampleRow->setExpanded(true);

    const QList<Theme::Column *> &columns = theme->columns();
    setColumnCount(int(columns.count()));
    QStringList labels;
    labels.reserve(columns.count());
    for (const Theme::Column *column : columns) {
        // The preview shows every column of the theme, so the label has to say which are visible
        // by default, for example "Subject (Visible)".
        QString label = column->label();
        if (column->visibleByDefault()) {
            label += QStringLiteral(" (%1)").arg(
                zuvoi18nc("Indicates whether or not a header label is visible", "Visible"));
        }
        labels.append(label);
    }
    setHeaderLabels(labels);

    // Widths are fitted only when the theme changes, so sections the user has resized keep their
    // width through edits of the same theme.
    if (theme != previous) {
        d->fitColumnWidths();
    }
    viewport()->update();
}

void ThemePreviewWidget::showEvent(QShowEvent *e)
{
    QTreeWidget::showEvent(e);
    // The viewport may not have its real width before it is first shown, so widths fitted earlier
    // are worked out again. Clearing the flag leaves later changes by the user alone.
    if (d->mFitOnFirstShow) {
        d->fitColumnWidths();
        d->mFitOnFirstShow = false;
    }
}

void ThemePreviewWidget::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange) {
        // Done before the base class reacts to the new font, so that row sizes asked for from
        // there are not the cached ones.
        d->mDelegate->generalFontChanged();
    }
    QTreeWidget::changeEvent(e);
}

void ThemePreviewWidget::dragEnterEvent(QDragEnterEvent *e)
{
    if (!hasContentItemType(e->mimeData())) {
        e->ignore();
        return;
    }
    // Accepted even when locked, so that the moves come and can be refused one by one.
    e->accept();
    // The frame around the picked item gives way to the drop marker during a drag.
    d->mPickedItemRect = QRect();
    viewport()->update();
}

void ThemePreviewWidget::dragMoveEvent(QDragMoveEvent *e)
{
    if (d->mReadOnly) {
        return;
    }
    d->checkDragMove(e);
    d->mPickedItemRect = QRect();
    // Needed for refused positions too, since the line drawn for the previous one has to
    // disappear.
    viewport()->update();
}

// Finds the place again, uses the hit row or creates one, and inserts a new item of the dragged
// type. The event is ignored first, so leaving early ends as a refused drop. A new row or item
// stays in its unique_ptr until it has been inserted, so a refused one is deleted on return.
void ThemePreviewWidget::dropEvent(QDropEvent *e)
{
    d->clearMarker();
    e->ignore();
    if (d->mReadOnly || !d->mShownTheme) {
        return;
    }
    Theme::ContentItem::Type type;
    if (!typeFromMimeData(e->mimeData(), type)) {
        return;
    }
    // Runs the hit test for the drop point itself, so the hit results read below belong to it and
    // not to an earlier move.
    if (!d->findDropPlace(e->position().toPoint(), type)) {
        viewport()->update();
        return;
    }

    ThemeDelegate *delegate = d->mDelegate;
    Theme::Row *row = nullptr;
    if (d->mDropRowPlace == InRow) {
        row = editable(delegate->hitRow());
    } else {
        Theme::Column *column = editable(delegate->hitColumn());
        // Dropping below row 2 inserts at 3; dropping above it inserts at 2 and pushes the hit row
        // down.
        const int index = delegate->hitRowIndex() + (d->mDropRowPlace == BelowRow ? 1 : 0);
        auto newRow = std::make_unique<Theme::Row>();
        // A column keeps message rows and group header rows in separate lists, so the kind of the
        // hit item chooses the list.
        const bool inserted = delegate->hitItem()->type() == Item::Message
            ? column->insertMessageRow(index, newRow.get())
            : column->insertGroupHeaderRow(index, newRow.get());
        if (!inserted) {
            // The column holds as many rows as a theme can store.
            viewport()->update();
            return;
        }
        // The column holds the row from here on, and the unique_ptr must not delete it as well.
        row = newRow.release();
    }

    auto item = std::make_unique<Theme::ContentItem>(type);
    // Starting look for an item that can be disabled: a clickable one stays visible, softened, so
    // that it can still be clicked, and the others are hidden.
    if (item->canBeDisabled()) {
        if (item->isClickable()) {
            item->setSoftenByBlendingWhenDisabled(true);
        } else {
            item->setHideWhenDisabled(true);
        }
    }

    const Theme::ContentItem *hit = delegate->hitContentItem();
    const bool hitRight = delegate->hitContentItemRight();
    const auto &hitList = hitRight ? row->rightItems() : row->leftItems();
    // In a newly created row the hit item is not found and this is -1. That does not matter there,
    // because findDropPlace pairs a new row with AppendLeft or AppendRight, which do not use the
    // index.
    const int hitIndex = hit ? int(hitList.indexOf(hit)) : -1;
    bool inserted = false;
    switch (d->mDropItemPlace) {
    case BeforeHitItem:
    case AfterHitItem: {
        if (hitIndex < 0) {
            break;
        }
        // Right-aligned items are laid out from the right edge inwards.
        const bool afterInList = (d->mDropItemPlace == AfterHitItem) != hitRight;
        // Take right-aligned items A and B with A at the edge. A drop on the right half of B is
        // AfterHitItem, yet afterInList is false, so the new item goes in at index 1, between A
        // and B.
        const int at = hitIndex + (afterInList ? 1 : 0);
        inserted
            = hitRight ? row->insertRightItem(at, item.get()) : row->insertLeftItem(at, item.get());
        break;
    }
    case AppendLeft:
        inserted = row->addLeftItem(item.get());
        break;
    case FirstLeft:
        inserted = row->insertLeftItem(0, item.get());
        break;
    case FirstRight:
        inserted = row->insertRightItem(0, item.get());
        break;
    case AppendRight:
    default:
        inserted = row->addRightItem(item.get());
        break;
    }
    if (!inserted) {
        viewport()->update();
        return;
    }
    item.release();

    e->acceptProposedAction();
    d->refresh();
}

// Picks the content item exactly under the pointer and keeps the press position, from which
// mouseMoveEvent measures a drag and showItemMenu places its popup. A read-only preview picks
// nothing, so neither a drag nor the menu starts.
void ThemePreviewWidget::mousePressEvent(QMouseEvent *e)
{
    if (d->mReadOnly) {
        QTreeWidget::mousePressEvent(e);
        return;
    }
    d->mPressPos = e->position().toPoint();
    if (d->mDelegate->hitTest(d->mPressPos, true)) {
        d->mPickedItem = editable(d->mDelegate->hitContentItem());
        d->mPickedItemRect = d->mPickedItem ? d->mDelegate->hitContentItemRect() : QRect();
    } else {
        d->mPickedItem = nullptr;
        d->mPickedItemRect = QRect();
    }
    QTreeWidget::mousePressEvent(e);
    viewport()->update();
    // The menu comes last because it blocks until it is closed; by then the base class has handled
    // the press and the repaint is requested.
    if (e->button() == Qt::RightButton) {
        d->showItemMenu();
    }
}

void ThemePreviewWidget::mouseMoveEvent(QMouseEvent *e)
{
    ThemeDelegate *delegate = d->mDelegate;
    Theme::ContentItem *picked = d->mPickedItem;
    // The last hit still has to be the picked item, because its row, side and column are read from
    // the delegate below. The distance keeps a shaky click from becoming a drag: an offset of 2
    // and 2 adds up to 4 and does not start one, 3 and 2 does.
    if (!picked || !(e->buttons() & Qt::LeftButton) || d->mReadOnly
        || picked != delegate->hitContentItem()
        || (e->position().toPoint() - d->mPressPos).manhattanLength() <= 4) {
        QTreeWidget::mouseMoveEvent(e);
        return;
    }

    auto drag = new QDrag(this);
    // Made first, since the type is read from the item that is deleted further down.
    drag->setMimeData(createContentItemTypeMimeData(picked->type()));

    Theme::Row *row = editable(delegate->hitRow());
    if (delegate->hitContentItemRight()) {
        row->removeRightItem(picked);
    } else {
        row->removeLeftItem(picked);
    }
    // The remove calls take the item out of the row, and deleting it is left to this place.
    delete picked;
    if (row->leftItems().isEmpty() && row->rightItems().isEmpty()) {
        // A column keeps its last row of each kind, empty, so that items can be dropped into it.
        Theme::Column *column = editable(delegate->hitColumn());
        const Item::Type kind = delegate->hitItem()->type();
        if (kind == Item::Message && column->messageRows().count() > 1) {
            column->removeMessageRow(row);
            delete row;
        } else if (kind == Item::GroupHeader && column->groupHeaderRows().count() > 1) {
            column->removeGroupHeaderRow(row);
            delete row;
        }
    }
    // Has to come before exec, which runs an event loop: mPickedItem still points to the deleted
    // item until this clears it, and the view should be repainted without the item while the drag
    // goes on.
    d->refresh();

    // Dropped back onto the preview it becomes a new item of the same type; anywhere else it is
    // gone.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ThemePreviewWidget::paintEvent(QPaintEvent *e)
{
    QTreeWidget::paintEvent(e);
    QPainter painter(viewport());
    // An empty QRect is not valid, which is how the other handlers switch the frame off.
    if (d->mPickedItemRect.isValid()) {
        painter.setPen(QPen(Qt::black));
        painter.drawRect(d->mPickedItemRect);
    }
    if (d->mDropLineStart != d->mDropLineEnd) {
        painter.setPen(QPen(QBrush(Qt::black), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(d->mDropLineStart, d->mDropLineEnd);
    }
}

// Keeps the clicked column in mPickedColumn for the slots, which run while the menu is open.
void ThemePreviewWidget::slotHeaderContextMenuRequested(const QPoint &pos)
{
    Theme *theme = d->mShownTheme;
    if (d->mReadOnly || !headerItem() || !theme) {
        return;
    }
    QHeaderView *h = header();
    // Gives -1 when the position is outside the sections, which the range check below turns away.
    const int index = h->logicalIndexAt(h->orientation() == Qt::Horizontal ? pos.x() : pos.y());
    const int count = int(theme->columns().count());
    if (index < 0 || index >= count) {
        return;
    }
    d->mPickedColumn = theme->column(index);
    if (!d->mPickedColumn) {
        return;
    }

    QMenu menu(this);
    menu.setTitle(d->mPickedColumn->label());
    QAction *act = menu.addAction(zuvoi18n("Column Properties..."));
    connect(act, &QAction::triggered, this, &ThemePreviewWidget::slotColumnProperties);
    act = menu.addAction(zuvoi18n("Add Column..."));
    connect(act, &QAction::triggered, this, &ThemePreviewWidget::slotAddColumn);
    act = menu.addAction(zuvoi18n("Delete Column"));
    connect(act, &QAction::triggered, this, &ThemePreviewWidget::slotDeleteColumn);
    // With three columns, index 0 can only be moved right and index 2 only left, while 1 and 2 can
    // be deleted.
    act->setEnabled(index > 0);
    menu.addSeparator();
    act = menu.addAction(zuvoi18n("Move Column to Left"));
    connect(act, &QAction::triggered, this, &ThemePreviewWidget::slotMoveColumnToLeft);
    act->setEnabled(index > 0);
    act = menu.addAction(zuvoi18n("Move Column to Right"));
    connect(act, &QAction::triggered, this, &ThemePreviewWidget::slotMoveColumnToRight);
    act->setEnabled(index < count - 1);

    menu.exec(h->mapToGlobal(pos));
}

// Inserts a new column behind the picked one, so at index 2 if index 1 was picked, or at the end
// if the picked one is not in the theme.
void ThemePreviewWidget::slotAddColumn()
{
    Theme *theme = d->mShownTheme;
    if (!theme) {
        return;
    }
    int newColumnIndex = int(theme->columns().count());
    if (d->mPickedColumn) {
        const int idx = int(theme->columns().indexOf(d->mPickedColumn));
        if (idx >= 0) {
            newColumnIndex = idx + 1;
        }
    }

    auto column = newDefaultColumn();
    // Points to a column that is still owned here. If the dialog is cancelled or the insertion
    // refused, the column is deleted on return, so the pointer has to be cleared on that path.
    d->mPickedColumn = column.get();

    ThemeColumnPropertiesDialog dialog(this, column.get(), zuvoi18n("Add New Column"));
    if (dialog.exec() != QDialog::Accepted || !theme->insertColumn(newColumnIndex, column.get())) {
        // Rejected, or the theme already holds as many columns as it can store.
        d->mPickedColumn = nullptr;
        return;
    }
    // The theme holds the column now, so it is released before the refresh reads the columns.
    column.release();
    d->refresh();
}

void ThemePreviewWidget::slotColumnProperties()
{
    if (!d->mPickedColumn) {
        return;
    }
    // The dialog is handed the theme's own column, not a copy; the refresh then shows its new
    // label and contents.
    ThemeColumnPropertiesDialog dialog(this, d->mPickedColumn, zuvoi18n("Column Properties"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    d->refresh();
}

void ThemePreviewWidget::slotDeleteColumn()
{
    Theme *theme = d->mShownTheme;
    if (!d->mPickedColumn || !theme) {
        return;
    }
    // The first column always stays.
    if (theme->columns().indexOf(d->mPickedColumn) <= 0) {
        return;
    }
    // Taken out of the theme before it is deleted, so that the refresh does not meet a dangling
    // column.
    theme->removeColumn(d->mPickedColumn);
    delete d->mPickedColumn;
    d->mPickedColumn = nullptr;
    d->refresh();
}

void ThemePreviewWidget::slotMoveColumnToLeft()
{
    Theme *theme = d->mShownTheme;
    if (!d->mPickedColumn || !theme) {
        return;
    }
    const int idx = int(theme->columns().indexOf(d->mPickedColumn));
    // The menu enables this entry only from index 1 up, so the target index is at least 0.
    theme->moveColumn(idx, idx - 1);
    d->refresh();
}

void ThemePreviewWidget::slotMoveColumnToRight()
{
    Theme *theme = d->mShownTheme;
    if (!d->mPickedColumn || !theme) {
        return;
    }
    const int idx = int(theme->columns().indexOf(d->mPickedColumn));
    // The menu enables this entry only while another column follows, so the target index exists.
    theme->moveColumn(idx, idx + 1);
    d->refresh();
}

void ThemePreviewWidget::slotSoftenActionTriggered(bool)
{
    if (!d->mPickedItem) {
        return;
    }
    // Flips the stored value, which is the state the check mark showed when the menu opened,
    // instead of using the signal's argument.
    d->mPickedItem->setSoftenByBlending(!d->mPickedItem->softenByBlending());
    d->refresh();
}

void ThemePreviewWidget::slotFontMenuTriggered(QAction *act)
{
    int flag = 0;
    if (!d->mPickedItem || !actionValue(act, flag)) {
        return;
    }
    // A checkable action changes its state before it emits triggered, so this is already the state
    // the user wants.
    const bool checked = act->isChecked();
    if (flag == Theme::ContentItem::IsItalic) {
        if (checked != d->mPickedItem->isItalic()) {
            d->mPickedItem->setItalic(checked);
            d->refresh();
        }
    } else if (flag == Theme::ContentItem::IsBold) {
        if (checked != d->mPickedItem->isBold()) {
            d->mPickedItem->setBold(checked);
            d->refresh();
        }
    }
}

void ThemePreviewWidget::slotForegroundColorMenuTriggered(QAction *act)
{
    int flag = 0;
    if (!d->mPickedItem || !actionValue(act, flag)) {
        return;
    }
    if (flag == 0) {
        d->mPickedItem->setUseCustomColor(false);
        d->refresh();
        return;
    }
    const QColor color = QColorDialog::getColor(d->mPickedItem->customColor(), this);
    // A cancelled dialog gives an invalid color; returning here leaves both the old color and the
    // custom flag as they were.
    if (!color.isValid()) {
        return;
    }
    d->mPickedItem->setCustomColor(color);
    d->mPickedItem->setUseCustomColor(true);
    d->refresh();
}

void ThemePreviewWidget::slotDisabledFlagsMenuTriggered(QAction *act)
{
    int flag = 0;
    if (!d->mPickedItem || !actionValue(act, flag)) {
        return;
    }
    // The three choices become two flags, of which at most one is set. Keep Empty Space carries 0
    // and clears both, which relies on neither constant being 0.
    d->mPickedItem->setHideWhenDisabled(flag == Theme::ContentItem::HideWhenDisabled);
    d->mPickedItem->setSoftenByBlendingWhenDisabled(
        flag == Theme::ContentItem::SoftenByBlendingWhenDisabled);
    d->refresh();
}

void ThemePreviewWidget::slotGroupHeaderBackgroundModeMenuTriggered(QAction *act)
{
    Theme *theme = d->mShownTheme;
    int mode = 0;
    if (!theme || !actionValue(act, mode)) {
        return;
    }
    switch (mode) {
    case Theme::CustomColor: {
        const QColor color = QColorDialog::getColor(theme->groupHeaderBackgroundColor(), this);
        // The color is asked for before the mode is set, so cancelling changes neither.
        if (!color.isValid()) {
            return;
        }
        theme->setGroupHeaderBackgroundMode(Theme::CustomColor);
        theme->setGroupHeaderBackgroundColor(color);
        break;
    }
    case Theme::AutoColor:
        theme->setGroupHeaderBackgroundMode(Theme::AutoColor);
        break;
    case Theme::Transparent:
        theme->setGroupHeaderBackgroundMode(Theme::Transparent);
        break;
    default:
        break;
    }
    d->refresh();
}

void ThemePreviewWidget::slotGroupHeaderBackgroundStyleMenuTriggered(QAction *act)
{
    Theme *theme = d->mShownTheme;
    int style = 0;
    // Only the styles the theme knows; any other value would not load again.
    if (!theme || !actionValue(act, style) || style < Theme::PlainRect
        || style > Theme::StyledJoinedRect) {
        return;
    }
    // The range check accepts all numbers from PlainRect to StyledJoinedRect, so the cast relies
    // on the styles between them being numbered without gaps.
    theme->setGroupHeaderBackgroundStyle(static_cast<Theme::GroupHeaderBackgroundStyle>(style));
    d->refresh();
}
