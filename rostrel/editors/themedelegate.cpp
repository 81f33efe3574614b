#include "themedelegate.h"

#include "rostrel/model/messageitem.h"
#include "rostrel/model/rostrelsettings.h"

#include <medulo/core/medulosettings.h>
#include <zuvocolorscheme/zuvocolorscheme.h>

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Rostrel::Core;

namespace
{
// Shared by every delegate of the process: all list text is drawn in one of these.
struct SharedFonts
{
    QFont normal;
    QFont bold;
    QFont italic;
    QFont boldItalic;
    QFontMetrics normalMetrics { QFont() };
    QFontMetrics boldMetrics { QFont() };
    QFontMetrics italicMetrics { QFont() };
    QFontMetrics boldItalicMetrics { QFont() };
    int normalHeight = 0;

    const QFont &font(bool b, bool i) const
    {
        return b ? (i ? boldItalic : bold) : (i ? italic : normal);
    }
    const QFontMetrics &metrics(bool b, bool i) const
    {
        return b ? (i ? boldItalicMetrics : boldMetrics) : (i ? italicMetrics : normalMetrics);
    }
};

SharedFonts &fonts()
{
    static SharedFonts s;
    return s;
}

QString textForItem(const Theme::ContentItem *ci, Item *item)
{
    switch (ci->type()) {
    case Theme::ContentItem::Subject:
        return item->subject();
    case Theme::ContentItem::Date:
        return item->formattedDate();
    case Theme::ContentItem::SenderOrReceiver:
        return item->displaySenderOrReceiver();
    case Theme::ContentItem::Sender:
        return item->displaySender();
    case Theme::ContentItem::Receiver:
        return item->displayReceiver();
    case Theme::ContentItem::Size:
        return item->formattedSize();
    case Theme::ContentItem::MaxDate:
        return item->formattedMaxDate();
    case Theme::ContentItem::Folder:
        return item->folder();
    case Theme::ContentItem::GroupHeaderLabel:
        if (item->type() == Item::GroupHeader) {
            return static_cast<GroupHeaderItem *>(item)->label();
        }
        return {};
    default:
        return {};
    }
}

bool isStatusIcon(Theme::ContentItem::Type t)
{
    switch (t) {
    case Theme::ContentItem::AttachmentIcon:
    case Theme::ContentItem::InvitationIcon:
    case Theme::ContentItem::RepliedForwardedIcon:
    case Theme::ContentItem::EncryptionStateIcon:
    case Theme::ContentItem::SignatureStateIcon:
    case Theme::ContentItem::ActionItemIcon:
    case Theme::ContentItem::ImportantIcon:
    case Theme::ContentItem::SpamHamIcon:
    case Theme::ContentItem::WatchedIgnoredIcon:
    case Theme::ContentItem::ExpandCollapseIcon:
        return true;
    default:
        return false;
    }
}

Theme::StatusPixmap readStatePixmap(const Olvenda::MessageStatus &st)
{
    if (st.isQueued()) {
        return Theme::PixmapQueued;
    }
    if (st.isSent()) {
        return Theme::PixmapSent;
    }
    return st.isRead() ? Theme::PixmapRead : Theme::PixmapUnread;
}

// Which pixmap a status icon shows and whether its state is present.
Theme::StatusPixmap statusPixmap(Theme::ContentItem::Type t, Item *item, bool open, bool &present)
{
    const Olvenda::MessageStatus &st = item->status();
    auto *mi = item->type() == Item::Message ? static_cast<MessageItem *>(item) : nullptr;
    present = false;
    switch (t) {
    case Theme::ContentItem::UnreadReadIcon:
        present = true;
        return readStatePixmap(st);
    case Theme::ContentItem::CombinedStatusIcon:
        present = true;
        if (st.isReplied() && st.isForwarded()) {
            return Theme::PixmapRepliedAndForwarded;
        }
        if (st.isReplied()) {
            return Theme::PixmapReplied;
        }
        if (st.isForwarded()) {
            return Theme::PixmapForwarded;
        }
        return readStatePixmap(st);
    case Theme::ContentItem::AttachmentIcon:
        present = st.hasAttachment();
        return Theme::PixmapAttachment;
    case Theme::ContentItem::InvitationIcon:
        present = st.hasInvitation();
        return Theme::PixmapInvitation;
    case Theme::ContentItem::RepliedForwardedIcon:
        present = st.isReplied() || st.isForwarded();
        if (st.isReplied() && st.isForwarded()) {
            return Theme::PixmapRepliedAndForwarded;
        }
        return st.isForwarded() ? Theme::PixmapForwarded : Theme::PixmapReplied;
    case Theme::ContentItem::EncryptionStateIcon: {
        const auto s = mi ? mi->encryptionState() : MessageItem::EncryptionStateUnknown;
        present = s == MessageItem::PartiallyEncrypted || s == MessageItem::FullyEncrypted;
        switch (s) {
        case MessageItem::PartiallyEncrypted:
            return Theme::PixmapEncryptedPart;
        case MessageItem::FullyEncrypted:
            return Theme::PixmapEncryptedFull;
        case MessageItem::NotEncrypted:
            return Theme::PixmapNotEncrypted;
        default:
            return Theme::PixmapEncrypted;
        }
    }
    case Theme::ContentItem::SignatureStateIcon: {
        const auto s = mi ? mi->signatureState() : MessageItem::SignatureStateUnknown;
        present = s == MessageItem::PartiallySigned || s == MessageItem::FullySigned;
        switch (s) {
        case MessageItem::PartiallySigned:
            return Theme::PixmapSignedPart;
        case MessageItem::FullySigned:
            return Theme::PixmapSignedVerified;
        case MessageItem::NotSigned:
            return Theme::PixmapNotSigned;
        default:
            return Theme::PixmapSigned;
        }
    }
    case Theme::ContentItem::ActionItemIcon:
        present = st.isToAct();
        return Theme::PixmapActionItem;
    case Theme::ContentItem::ImportantIcon:
        present = st.isImportant();
        return Theme::PixmapImportant;
    case Theme::ContentItem::SpamHamIcon:
        present = st.isSpam() || st.isHam();
        return st.isSpam() || !st.isHam() ? Theme::PixmapSpam : Theme::PixmapHam;
    case Theme::ContentItem::WatchedIgnoredIcon:
        present = st.isIgnored() || st.isWatched();
        return st.isIgnored() ? Theme::PixmapIgnored : Theme::PixmapWatched;
    case Theme::ContentItem::ExpandCollapseIcon:
        present = item->hasChildren();
        return present && open ? Theme::PixmapExpanded : Theme::PixmapCollapsed;
    default:
        return Theme::PixmapCount;
    }
}

QColor mix(const QColor &a, const QColor &b)
{
    return QColor(
        (a.red() + b.red()) >> 1, (a.green() + b.green()) >> 1, (a.blue() + b.blue()) >> 1);
}

bool placedLeftwards(bool rightAligned, Qt::LayoutDirection dir)
{
    return rightAligned == (dir == Qt::LeftToRight);
}
}

ThemeDelegate::ThemeDelegate(QAbstractItemView *parent)
    : QStyledItemDelegate(parent)
    , mItemView(parent)
{ }

ThemeDelegate::~ThemeDelegate() = default;

const Theme *ThemeDelegate::theme() const
{
    return mTheme;
}

void ThemeDelegate::setTheme(const Theme *theme)
{
    mTheme = theme;
    if (!mTheme) {
        return;
    }
    switch (mTheme->groupHeaderBackgroundMode()) {
    case Theme::CustomColor:
        mGroupHeaderBackgroundColor = mTheme->groupHeaderBackgroundColor();
        break;
    case Theme::AutoColor: {
        const QPalette &pal = mItemView->palette();
        const QColor txt = pal.color(QPalette::Active, QPalette::Text);
        const QColor bck = pal.color(QPalette::Active, QPalette::Base);
        mGroupHeaderBackgroundColor = QColor((txt.red() + bck.red() * 3) / 4,
            (txt.green() + bck.green() * 3) / 4, (txt.blue() + bck.blue() * 3) / 4);
        break;
    }
    case Theme::Transparent:
        mGroupHeaderBackgroundColor = QColor();
        break;
    }
    generalFontChanged();
    mItemView->reset();
}

void ThemeDelegate::generalFontChanged()
{
    mCachedMessageItemSizeHint = QSize(-1, -1);
    mCachedGroupHeaderItemSizeHint = QSize(-1, -1);
    const QFont general = Medulo::MeduloSettings::self()->useDefaultFonts()
        ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
        : Rostrel::RostrelSettings::self()->rostrelFont();
    SharedFonts &f = fonts();
    f.normal = general;
    f.bold = general;
    f.bold.setWeight(QFont::Bold);
    f.italic = general;
    f.italic.setWeight(QFont::Normal);
    f.italic.setStyle(QFont::StyleItalic);
    f.boldItalic = general;
    f.boldItalic.setWeight(QFont::Bold);
    f.boldItalic.setStyle(QFont::StyleItalic);
    f.normalMetrics = QFontMetrics(f.normal);
    f.boldMetrics = QFontMetrics(f.bold);
    f.italicMetrics = QFontMetrics(f.italic);
    f.boldItalicMetrics = QFontMetrics(f.boldItalic);
    f.normalHeight = f.normalMetrics.height();
}

QSize ThemeDelegate::rowSize(const Theme::Row *row) const
{
    int w = 0;
    int h = 8;
    const int iconSize = mTheme->iconSize();
    auto account = [&](const QList<Theme::ContentItem *> &items) {
        for (const Theme::ContentItem *ci : items) {
            if (ci->displaysText()) {
                h = qMax(h, fonts().normalHeight);
                w += ci->displaysLongText() ? 128 : 64;
            } else if (ci->isIcon()) {
                h = qMax(h, iconSize);
                w += iconSize + 2;
            } else {
                h = qMax(h, 18);
                w += ci->isSpacer() ? 5 : 2;
            }
        }
    };
    account(row->rightItems());
    account(row->leftItems());
    return { w, h };
}

QSize ThemeDelegate::columnSize(const Theme::Column *column, Item::Type type) const
{
    const QList<Theme::Row *> &rows
        = type == Item::Message ? column->messageRows() : column->groupHeaderRows();
    if (rows.isEmpty()) {
        return { 4, 4 };
    }
    int w = 0;
    int h = 0;
    for (const Theme::Row *row : rows) {
        const QSize s = rowSize(row);
        w = qMax(w, s.width());
        h += s.height();
    }
    return { w + 4, h + 4 };
}

QSize ThemeDelegate::sizeHintForItemTypeAndColumn(Item::Type type, int column) const
{
    if (!mTheme || (type != Item::Message && type != Item::GroupHeader)) {
        return { 16, 16 };
    }
    const Theme::Column *col = mTheme->column(column);
    if (!col) {
        return { 16, 16 };
    }
    return columnSize(col, type);
}

QSize ThemeDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!mTheme || !index.isValid()) {
        return { 16, 16 };
    }
    Item *item = itemFromIndex(index);
    if (!item) {
        return { 16, 16 };
    }
    QSize *cache = nullptr;
    if (item->type() == Item::Message) {
        cache = &mCachedMessageItemSizeHint;
    } else if (item->type() == Item::GroupHeader) {
        cache = &mCachedGroupHeaderItemSizeHint;
    } else {
        return { -1, -1 };
    }
    // Rows of one type share a height, so the first column asked decides for all of them.
    if (cache->width() >= 0 && cache->height() >= 0) {
        return *cache;
    }
    const Theme::Column *col = mTheme->column(index.column());
    if (!col) {
        return { 16, 16 };
    }
    *cache = columnSize(col, item->type());
    return *cache;
}

void ThemeDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return;
    }
    Item *item = itemFromIndex(index);
    if (!item) {
        return;
    }
    auto *messageItem = item->type() == Item::Message ? static_cast<MessageItem *>(item) : nullptr;

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    if (messageItem) {
        const QColor bg = messageItem->backgroundColor();
        if (bg.isValid()) {
            opt.backgroundBrush = QBrush(bg);
        }
    }
    QStyle *style = mItemView->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, mItemView);

    if (!mTheme) {
        return;
    }
    const Theme::Column *column = mTheme->column(index.column());
    if (!column) {
        return;
    }
    mTheme->populatePixmapCache();

    const QFont oldFont = painter->font();
    const QPen oldPen = painter->pen();
    const qreal oldOpacity = painter->opacity();

    const int x1 = opt.rect.left();
    const int y1 = opt.rect.top();
    const int x2 = opt.rect.right();
    const int y2 = opt.rect.bottom();
    const bool selected = opt.state & QStyle::State_Selected;

    QPen textPen;
    bool usingMessageColor = false;
    const QList<Theme::Row *> *rows = nullptr;
    if (messageItem) {
        rows = &column->messageRows();
        const bool enabled = (opt.state & QStyle::State_Enabled) && !messageItem->aboutToBeRemoved()
            && messageItem->isValid();
        if (enabled) {
            const QPalette::ColorGroup cg
                = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
            if (selected) {
                textPen = QPen(opt.palette.brush(cg, QPalette::HighlightedText), 0);
            } else if (messageItem->textColor().isValid()) {
                textPen = QPen(messageItem->textColor());
                usingMessageColor = true;
            } else {
                textPen = QPen(opt.palette.brush(cg, QPalette::Text), 0);
            }
        } else {
            painter->setOpacity(0.5);
            textPen = QPen(opt.palette.brush(QPalette::Disabled, QPalette::Text), 0);
        }
    } else if (item->type() == Item::GroupHeader) {
        rows = &column->groupHeaderRows();
        const QPalette::ColorGroup cg = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                             ? QPalette::Active
                                                                             : QPalette::Inactive;
        if (mTheme->groupHeaderBackgroundMode() == Theme::Transparent) {
            textPen = QPen(
                opt.palette.brush(cg, selected ? QPalette::HighlightedText : QPalette::Text), 0);
        } else {
            textPen = QPen(opt.palette.brush(cg, QPalette::Text), 0);
            const QColor c = mGroupHeaderBackgroundColor;
            const auto pos = opt.viewItemPosition;
            const bool begins
                = pos == QStyleOptionViewItem::Beginning || pos == QStyleOptionViewItem::OnlyOne;
            const bool ends
                = pos == QStyleOptionViewItem::End || pos == QStyleOptionViewItem::OnlyOne;
            const QRect inset(QPoint(x1 + 1, y1 + 1), QPoint(x2 - 1, y2 - 1));
            QLinearGradient gradient(0, y1 + 1, 0, y2);
            gradient.setColorAt(0, ZuvoColorScheme::shade(c, ZuvoColorScheme::LightShade, 0.3, 0));
            gradient.setColorAt(1, c);
            const auto style = mTheme->groupHeaderBackgroundStyle();
            const bool useGradient
                = style == Theme::GradientRect || style == Theme::GradientJoinedRect;
            const QBrush brush = useGradient ? QBrush(gradient) : QBrush(c);
            auto rounded = [&] {
                if (x1 + 1 < x2) {
                    painter->save();
                    painter->setPen(Qt::NoPen);
                    painter->setRenderHint(QPainter::Antialiasing, true);
                    painter->setBackgroundMode(Qt::OpaqueMode);
                    painter->setBrush(brush);
                    painter->drawRoundedRect(inset, 4.0, 4.0, Qt::AbsoluteSize);
                    painter->restore();
                }
            };
            auto fill = [&](int l, int r) {
                painter->fillRect(QRect(QPoint(l, y1 + 1), QPoint(r, y2 - 1)), brush);
            };
            switch (style) {
            case Theme::PlainRect:
                painter->fillRect(inset, brush);
                break;
            case Theme::PlainJoinedRect:
                fill(begins ? x1 + 1 : x1, ends ? x2 - 1 : x2);
                break;
            case Theme::RoundedRect:
            case Theme::GradientRect:
                rounded();
                break;
            case Theme::RoundedJoinedRect:
            case Theme::GradientJoinedRect:
                if (pos == QStyleOptionViewItem::Beginning) {
                    fill(x2 - 9, x2);
                    rounded();
                } else if (pos == QStyleOptionViewItem::End) {
                    fill(x1, x1 + 9);
                    rounded();
                } else if (pos == QStyleOptionViewItem::Middle) {
                    fill(x1, x2);
                } else {
                    rounded();
                }
                break;
            case Theme::StyledRect:
            case Theme::StyledJoinedRect: {
                QStyleOptionViewItem o = opt;
                if (style == Theme::StyledRect) {
                    o.rect = inset;
                    o.viewItemPosition = QStyleOptionViewItem::OnlyOne;
                } else {
                    o.rect = QRect(
                        QPoint(begins ? x1 + 1 : x1, y1 + 1), QPoint(ends ? x2 - 1 : x2, y2 - 1));
                }
                o.state |= QStyle::State_Selected;
                o.palette.setBrush(cg, QPalette::Highlight, c);
                mItemView->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, mItemView);
                break;
            }
            }
        }
    } else {
        return;
    }

    const int iconSize = mTheme->iconSize();
    const Qt::LayoutDirection dir = mItemView->layoutDirection();
    const SharedFonts &f = fonts();
    int top = y1 + 2;
    painter->setPen(textPen);
    const bool open = opt.state & QStyle::State_Open;

    for (const Theme::Row *row : *rows) {
        const int rowHeight = rowSize(row).height();
        const int nextTop = top + rowHeight;
        int l = x1 + 2;
        int r = x2 - 1;
        for (int side = 0; side < 2; ++side) {
            const bool rightAligned = side == 0;
            const bool leftwards = placedLeftwards(rightAligned, dir);
            const QList<Theme::ContentItem *> &items
                = rightAligned ? row->rightItems() : row->leftItems();
            for (const Theme::ContentItem *ci : items) {
                int &cursor = leftwards ? r : l;
                const int other = leftwards ? l : r;
                if (ci->canUseCustomColor()) {
                    if (ci->useCustomColor() && !selected) {
                        painter->setPen(usingMessageColor ? mix(ci->customColor(), textPen.color())
                                                          : QPen(ci->customColor()));
                    } else {
                        painter->setPen(textPen);
                    }
                }
                auto drawIcon = [&](const QPixmap *pm, qreal opacity) {
                    if (leftwards) {
                        const int x = cursor - iconSize;
                        cursor = x;
                        if (x >= 0) {
                            const qreal o = painter->opacity();
                            painter->setOpacity(o * opacity);
                            painter->drawPixmap(
                                QRect(x, top, iconSize, iconSize), pm ? *pm : QPixmap());
                            painter->setOpacity(o);
                        }
                        cursor -= 2;
                    } else if (cursor + iconSize <= other) {
                        const qreal o = painter->opacity();
                        painter->setOpacity(o * opacity);
                        painter->drawPixmap(
                            QRect(cursor, top, iconSize, iconSize), pm ? *pm : QPixmap());
                        painter->setOpacity(o);
                        cursor += iconSize + 2;
                    }
                };
                const auto type = ci->type();
                if (ci->displaysText()) {
                    const QString text = textForItem(ci, item);
                    bool b = ci->isBold();
                    bool i = ci->isItalic();
                    if (messageItem) {
                        const QFont mf = messageItem->font();
                        b = b || mf.weight() > 500;
                        i = i || mf.style() != QFont::StyleNormal;
                    }
                    painter->setFont(f.font(b, i));
                    // Measured in the face it is drawn in: an unread row is bold.
                    const QFontMetrics &em = f.metrics(b, i);
                    const int width = r - l;
                    const QString elided = width > 0
                        ? em.elidedText(text, leftwards ? Qt::ElideLeft : Qt::ElideRight, width)
                        : QString();
                    const QRect box(QPoint(l, top), QPoint(r - 1, top + f.normalHeight - 1));
                    const qreal o = painter->opacity();
                    if (ci->softenByBlending()) {
                        painter->setOpacity(0.6);
                    }
                    const int advance = painter->fontMetrics().horizontalAdvance(elided);
                    const int x = leftwards ? box.right() - advance + 1 : box.left();
                    painter->drawText(x, top + painter->fontMetrics().ascent(), elided);
                    painter->setOpacity(o);
                    cursor += leftwards ? -(advance + 2) : advance + 2;
                } else if (type == Theme::ContentItem::UnreadReadIcon
                    || type == Theme::ContentItem::CombinedStatusIcon) {
                    if (type == Theme::ContentItem::CombinedStatusIcon && !messageItem) {
                        continue;
                    }
                    bool present = false;
                    drawIcon(mTheme->pixmap(statusPixmap(type, item, open, present)), 1.0);
                } else if (isStatusIcon(type)) {
                    if (!messageItem && type != Theme::ContentItem::ExpandCollapseIcon) {
                        continue;
                    }
                    bool present = false;
                    const QPixmap *pm = mTheme->pixmap(statusPixmap(type, item, open, present));
                    if (present && (!pm || pm->isNull())
                        && (type == Theme::ContentItem::SpamHamIcon
                            || type == Theme::ContentItem::WatchedIgnoredIcon
                            || type == Theme::ContentItem::ExpandCollapseIcon)) {
                        present = false;
                    }
                    if (present) {
                        drawIcon(pm, 1.0);
                    } else if (ci->hideWhenDisabled()) {
                        // neither drawn nor taking space
                    } else if (ci->softenByBlendingWhenDisabled()) {
                        drawIcon(pm, 0.1);
                    } else {
                        cursor += leftwards ? -(iconSize + 2) : iconSize + 2;
                    }
                } else if (type == Theme::ContentItem::MessageTags) {
                    if (!messageItem) {
                        continue;
                    }
                    const QList<MessageItem::Tag *> tags = messageItem->tagList();
                    for (MessageItem::Tag *tag : tags) {
                        if (leftwards) {
                            if (cursor - iconSize < 0) {
                                cursor -= iconSize;
                                break;
                            }
                            painter->drawPixmap(
                                QRect(cursor - iconSize, top, iconSize, iconSize), tag->pixmap());
                            cursor -= iconSize + 2;
                        } else {
                            if (cursor + iconSize > other) {
                                break;
                            }
                            painter->drawPixmap(
                                QRect(cursor, top, iconSize, iconSize), tag->pixmap());
                            cursor += iconSize + 2;
                        }
                    }
                } else if (type == Theme::ContentItem::HorizontalSpacer) {
                    cursor += leftwards ? -5 : 5;
                } else if (type == Theme::ContentItem::VerticalSeparationLine) {
                    const int old = cursor;
                    if (leftwards) {
                        cursor = old - 1;
                        if (old >= 1) {
                            painter->drawLine(cursor, top, cursor, nextTop);
                            cursor -= 4;
                        }
                    } else {
                        cursor = old + 1;
                        if (old < other) {
                            painter->drawLine(cursor, top, cursor, nextTop);
                            cursor += 4;
                        }
                    }
                }
            }
        }
        top = nextTop;
    }

    painter->setFont(oldFont);
    painter->setPen(oldPen);
    painter->setOpacity(oldOpacity);
}

bool ThemeDelegate::hitTest(const QPoint &viewportPoint, bool exact)
{
    mHitItem = nullptr;
    mHitContentItem = nullptr;
    mHitColumn = nullptr;
    mHitRow = nullptr;
    if (!mTheme) {
        return false;
    }
    mHitIndex = mItemView->indexAt(viewportPoint);
    if (mHitIndex.row() < 0 || mHitIndex.column() < 0 || !mHitIndex.model()) {
        return false;
    }
    mHitItem = itemFromIndex(mHitIndex);
    if (!mHitItem) {
        return false;
    }
    mHitItemRect = mItemView->visualRect(mHitIndex);
    mHitColumn = mTheme->column(mHitIndex.column());
    if (!mHitColumn) {
        return false;
    }
    mHitRow = nullptr;
    mHitRowIndex = -1;
    mHitContentItem = nullptr;
    const QList<Theme::Row *> *rows = nullptr;
    if (mHitItem->type() == Item::Message) {
        mHitRowIsMessageRow = true;
        rows = &mHitColumn->messageRows();
    } else if (mHitItem->type() == Item::GroupHeader) {
        mHitRowIsMessageRow = false;
        rows = &mHitColumn->groupHeaderRows();
    } else {
        return false;
    }
    auto *messageItem
        = mHitItem->type() == Item::Message ? static_cast<MessageItem *>(mHitItem) : nullptr;

    const int x1 = mHitItemRect.left();
    const int y1 = mHitItemRect.top();
    const int x2 = mHitItemRect.right();
    const int iconSize = mTheme->iconSize();
    const Qt::LayoutDirection dir = mItemView->layoutDirection();
    const SharedFonts &f = fonts();

    const Theme::ContentItem *bestItem = nullptr;
    QRect bestRect;
    bool bestRight = false;
    int bestDistance = 0xFFFFFF;

    int top = y1 + 2;
    const QPoint &pt = viewportPoint;
    for (int k = 0; k < rows->count(); ++k) {
        const Theme::Row *row = rows->at(k);
        const int height = rowSize(row).height();
        if (pt.y() < top && k > 0) {
            break;
        }
        if (top + height < pt.y()) {
            top += height;
            continue;
        }
        mHitRow = row;
        mHitRowIndex = k;
        mHitRowRect = QRect(QPoint(x1 + 2, top), QPoint(x2 - 3, top + height - 1));
        bestItem = nullptr;
        bestRect = QRect();
        bestRight = false;
        bestDistance = 0xFFFFFF;

        int l = x1 + 2;
        int r = x2 - 2;
        for (int side = 0; side < 2; ++side) {
            const bool rightAligned = side == 0;
            mHitContentItemRight = rightAligned;
            const bool leftwards = placedLeftwards(rightAligned, dir);
            const QList<Theme::ContentItem *> &items
                = rightAligned ? row->rightItems() : row->leftItems();
            for (const Theme::ContentItem *ci : items) {
                int &cursor = leftwards ? r : l;
                mHitContentItemRect = QRect();
                const auto type = ci->type();
                auto square = [&] {
                    if (leftwards) {
                        mHitContentItemRect = QRect(cursor - iconSize, top, iconSize, iconSize);
                        cursor -= iconSize + 2;
                    } else {
                        mHitContentItemRect = QRect(cursor, top, iconSize, iconSize);
                        cursor += iconSize + 2;
                    }
                };
                if (ci->displaysText()) {
                    const QString text = textForItem(ci, mHitItem);
                    const QFontMetrics &em = f.metrics(ci->isBold(), ci->isItalic());
                    const int width = r - l;
                    const QString elided = width > 0
                        ? em.elidedText(text, leftwards ? Qt::ElideLeft : Qt::ElideRight, width)
                        : QString();
                    const QRect box(QPoint(l, top), QPoint(r, top + f.normalHeight - 1));
                    mHitContentItemRect = em.boundingRect(box,
                        Qt::TextSingleLine | Qt::AlignTop
                            | (leftwards ? Qt::AlignRight : Qt::AlignLeft),
                        elided);
                    cursor += leftwards ? -(mHitContentItemRect.width() + 2)
                                        : mHitContentItemRect.width() + 2;
                } else if (type == Theme::ContentItem::UnreadReadIcon
                    || type == Theme::ContentItem::CombinedStatusIcon) {
                    square();
                } else if (isStatusIcon(type)) {
                    if (!messageItem && type != Theme::ContentItem::ExpandCollapseIcon) {
                        continue;
                    }
                    bool present = false;
                    statusPixmap(type, mHitItem, false, present);
                    if (present || !ci->hideWhenDisabled()) {
                        square();
                    }
                } else if (type == Theme::ContentItem::MessageTags) {
                    if (!messageItem) {
                        continue;
                    }
                    const int w = (iconSize + 2) * int(messageItem->tagList().count());
                    if (leftwards) {
                        mHitContentItemRect = QRect(cursor - w, top, w, height);
                        cursor -= w;
                    } else {
                        mHitContentItemRect = QRect(cursor, top, w, height);
                        cursor += w;
                    }
                } else if (type == Theme::ContentItem::HorizontalSpacer
                    || type == Theme::ContentItem::VerticalSeparationLine) {
                    if (leftwards) {
                        mHitContentItemRect
                            = QRect(QPoint(cursor - 3, top), QPoint(cursor - 1, top + height - 1));
                        cursor -= 5;
                    } else {
                        mHitContentItemRect
                            = QRect(QPoint(cursor, top), QPoint(cursor + 2, top + height - 1));
                        cursor += 5;
                    }
                }
                if (mHitContentItemRect.right() < mHitContentItemRect.left()
                    || mHitContentItemRect.bottom() < mHitContentItemRect.top()) {
                    continue;
                }
                if (mHitContentItemRect.contains(pt)) {
                    mHitContentItem = ci;
                    return true;
                }
                if (exact) {
                    continue;
                }
                const QRect band(QPoint(mHitContentItemRect.left(), mHitRowRect.top()),
                    QPoint(mHitContentItemRect.right(), mHitRowRect.bottom()));
                if (band.contains(pt)) {
                    mHitContentItem = ci;
                    return true;
                }
                const int distance = pt.x() > mHitContentItemRect.right()
                    ? pt.x() - mHitContentItemRect.right()
                    : mHitContentItemRect.left() - pt.x();
                if (distance < bestDistance) {
                    bestDistance = distance;
                    bestItem = ci;
                    bestRect = mHitContentItemRect;
                    bestRight = mHitContentItemRight;
                }
            }
        }
        top += height;
    }
    if (exact || !bestItem) {
        mHitContentItem = nullptr;
        mHitContentItemRect = QRect();
        mHitContentItemRight = false;
    } else {
        mHitContentItem = bestItem;
        mHitContentItemRect = bestRect;
        mHitContentItemRight = bestRight;
    }
    return true;
}

const QModelIndex &ThemeDelegate::hitIndex() const
{
    return mHitIndex;
}
Item *ThemeDelegate::hitItem() const
{
    return mHitItem;
}
QRect ThemeDelegate::hitItemRect() const
{
    return mHitItemRect;
}
const Theme::Column *ThemeDelegate::hitColumn() const
{
    return mHitColumn;
}
const Theme::Row *ThemeDelegate::hitRow() const
{
    return mHitRow;
}
int ThemeDelegate::hitRowIndex() const
{
    return mHitRowIndex;
}
QRect ThemeDelegate::hitRowRect() const
{
    return mHitRowRect;
}
bool ThemeDelegate::hitRowIsMessageRow() const
{
    return mHitRowIsMessageRow;
}
const Theme::ContentItem *ThemeDelegate::hitContentItem() const
{
    return mHitContentItem;
}
bool ThemeDelegate::hitContentItemRight() const
{
    return mHitContentItemRight;
}
QRect ThemeDelegate::hitContentItemRect() const
{
    return mHitContentItemRect;
}
