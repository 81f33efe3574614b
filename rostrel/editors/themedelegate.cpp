/*
 * Paints the cells of a message list from a theme and finds out which part of a cell a point falls
 * on. setTheme() settles the header colour, fonts and size caches; sizeHint() then derives sizes
 * from the theme alone. Both paint() and hitTest() walk the rows of a theme column, take each
 * height from rowSize() and let layoutRow() place the items; paint() draws the result, hitTest()
 * compares rectangles. The fonts are shared, while size caches and hit results belong to one
 * delegate. The hit getters report the last hitTest() call, so that has to run first.
 */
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
    // QFontMetrics has no default constructor, so each starts from a default QFont;
    // generalFontChanged() replaces it together with its font.
    QFontMetrics normalMetrics { QFont() };
    QFontMetrics boldMetrics { QFont() };
    QFontMetrics italicMetrics { QFont() };
    QFontMetrics boldItalicMetrics { QFont() };
    // Zero until generalFontChanged() has run, so rows measured earlier take no height from their
    // text.
    int normalHeight = 0;

    // font() and metrics() must choose by the same rule, or text would be elided and clicked by
    // widths other than those drawn.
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
    // Built on first use, not at program start: fonts need the application object to exist.
    static SharedFonts s;
    return s;
}

// The visible text of a content item. Types without text, and a group header label asked of a
// message, give an empty string.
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
        // The cast is valid only for group headers, so the item's type has to be checked first.
        if (item->type() == Item::GroupHeader) {
            return static_cast<GroupHeaderItem *>(item)->label();
        }
        return {};
    default:
        return {};
    }
}

// The icons whose state can be absent. The read and combined status icons are not among them:
// layoutRow() handles those in a branch of their own, because they have some state to show for
// every message.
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

// The first match wins: queued beats sent, and sent beats read or unread.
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
    // Null for a group header, whose encryption and signature states then count as unknown and so
    // as absent.
    auto *mi = item->type() == Item::Message ? static_cast<MessageItem *>(item) : nullptr;
    present = false;
    switch (t) {
    case Theme::ContentItem::UnreadReadIcon:
        present = true;
        return readStatePixmap(st);
    case Theme::ContentItem::CombinedStatusIcon:
        present = true;
        // Replying and forwarding come before the read state, so an unread message that was
        // replied to shows the replied pixmap.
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
        // With neither flag set, the replied pixmap is returned with present false, for use as a
        // faded icon.
        return st.isForwarded() ? Theme::PixmapForwarded : Theme::PixmapReplied;
    case Theme::ContentItem::EncryptionStateIcon: {
        const auto s = mi ? mi->encryptionState() : MessageItem::EncryptionStateUnknown;
        // Not encrypted and unknown both count as absent but still return a pixmap, which
        // layoutRow() can place faded. Signatures below follow the same pattern.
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
        // Spam wins over ham, and with neither flag the spam pixmap stands for the absent state.
        return st.isSpam() || !st.isHam() ? Theme::PixmapSpam : Theme::PixmapHam;
    case Theme::ContentItem::WatchedIgnoredIcon:
        present = st.isIgnored() || st.isWatched();
        return st.isIgnored() ? Theme::PixmapIgnored : Theme::PixmapWatched;
    case Theme::ContentItem::ExpandCollapseIcon:
        present = item->hasChildren();
        // The expanded pixmap needs children as well as open. Without children the collapsed one
        // is returned as absent.
        return present && open ? Theme::PixmapExpanded : Theme::PixmapCollapsed;
    default:
        // Not reached from layoutRow(), which passes only the types handled above.
        return Theme::PixmapCount;
    }
}

// The average of each channel, rounded down: 200 and 101 give 150. Alpha is not carried over.
QColor mix(const QColor &a, const QColor &b)
{
    return QColor(
        (a.red() + b.red()) >> 1, (a.green() + b.green()) >> 1, (a.blue() + b.blue()) >> 1);
}

// True when items are placed from the right edge towards the left. In a left-to-right layout that
// holds for right-aligned items; in a right-to-left layout the sides swap and it holds for
// left-aligned ones.
bool placedLeftwards(bool rightAligned, Qt::LayoutDirection dir)
{
    return rightAligned == (dir == Qt::LeftToRight);
}

// The background of a group header cell in the theme's style: c is the header colour, cg the
// colour group the cell is drawn in.
void drawGroupHeaderBackground(QPainter *painter, const QStyleOptionViewItem &opt,
    QPalette::ColorGroup cg, const QColor &c, Theme::GroupHeaderBackgroundStyle style,
    QAbstractItemView *view)
{
    // QRect::right() and bottom() are the last pixels inside, so x2 and y2 still belong to the
    // cell. For columns 0 to 99 the inset covers 1 to 98.
    const int x1 = opt.rect.left();
    const int y1 = opt.rect.top();
    const int x2 = opt.rect.right();
    const int y2 = opt.rect.bottom();
    const auto pos = opt.viewItemPosition;
    // The first or only cell has an outer left edge, the last or only cell an outer right edge.
    // The joined styles keep the one-pixel margin at outer edges and run up to the cell border
    // elsewhere, so that neighbouring cells meet.
    const bool begins
        = pos == QStyleOptionViewItem::Beginning || pos == QStyleOptionViewItem::OnlyOne;
    const bool ends = pos == QStyleOptionViewItem::End || pos == QStyleOptionViewItem::OnlyOne;
    const QRect inset(QPoint(x1 + 1, y1 + 1), QPoint(x2 - 1, y2 - 1));
    QLinearGradient gradient(0, y1 + 1, 0, y2);
    gradient.setColorAt(0, ZuvoColorScheme::shade(c, ZuvoColorScheme::LightShade, 0.3, 0));
    gradient.setColorAt(1, c);
    const bool useGradient = style == Theme::GradientRect || style == Theme::GradientJoinedRect;
    const QBrush brush = useGradient ? QBrush(gradient) : QBrush(c);
    auto rounded = [&] {
        // Skips a cell whose inset has no width: with x1 = 0 and x2 = 1 it would run from 1 to 0.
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
    // l and r are both included. Top and bottom keep the one-pixel margin in either case.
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
            // The rounded rectangle ends at x2 - 1 with round corners. The square strip of 10
            // columns, x2 - 9 to x2, fills those corners and reaches the cell border, so the next
            // cell joins without a gap. The last cell does the same on its left.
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
            o.rect
                = QRect(QPoint(begins ? x1 + 1 : x1, y1 + 1), QPoint(ends ? x2 - 1 : x2, y2 - 1));
        }
        // Makes the style draw its selection panel, with the highlight brush replaced by the
        // header colour. cg must be the group the style picks from the state flags, or the
        // replaced brush is not the one used.
        o.state |= QStyle::State_Selected;
        o.palette.setBrush(cg, QPalette::Highlight, c);
        view->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);
        break;
    }
    }
}

// Where one content item of a row goes. Painting draws from it and hit-testing looks at `rect`,
// so a click lands on what the user sees: the two must never lay a row out each its own way.
struct PlacedItem
{
    // Tells paint() which of the fields below count. hitTest() ignores it and goes by rect alone.
    enum Kind
    {
        Nothing, // draws nothing; a status icon whose state is absent may still keep its place
        Text,
        Pixmap,
        Tags,
        Line,
    };
    const Theme::ContentItem *item = nullptr;
    bool right = false; // from the row's right-aligned items
    Kind kind = Nothing;
    // The item's area: what is drawn, or the place an absent icon keeps. Empty when neither.
    QRect rect;
    // Text: drawn from (x, baseline) in the shared font that bold and italic choose.
    QString text;
    // Final values: the theme item's flag or, for a message, also the message's own font.
    bool bold = false;
    bool italic = false;
    bool soften = false;
    int x = 0;
    int baseline = 0;
    // Pixmap: drawn into rect at this share of the painter's opacity.
    const QPixmap *pixmap = nullptr;
    qreal opacity = 1.0;
    // Tags: the tags that fit, each with its square.
    QList<std::pair<QRect, QPixmap>> tags;
};

// What a row's layout depends on besides the row.
struct RowContext
{
    const Theme *theme = nullptr;
    Item *item = nullptr;
    MessageItem *message = nullptr; // item, when it is a message
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool open = false; // the item's children are shown
    int left = 0; // where the left cursor starts
    int right = 0; // where the right cursor starts, one past the last usable column
};

// Lays out one row whose top is at top: the right-aligned items, then the left-aligned ones,
// each side from its cursor, and every item in walking order (also those that take nothing).
QList<PlacedItem> layoutRow(const RowContext &c, const Theme::Row *row, int top, int height)
{
    const int iconSize = c.theme->iconSize();
    const SharedFonts &f = fonts();
    QList<PlacedItem> placed;
    placed.reserve(row->rightItems().count() + row->leftItems().count());
    // Both sides use up the same free span, from l up to but not including r. With 16-pixel icons,
    // l = 2 and r = 197, a right-aligned icon in a left-to-right layout takes 181 to 196 and moves
    // r to 179, which leaves 177 pixels for a left-aligned text.
    int l = c.left;
    int r = c.right;
    for (int side = 0; side < 2; ++side) {
        const bool rightAligned = side == 0;
        const bool leftwards = placedLeftwards(rightAligned, c.direction);
        const QList<Theme::ContentItem *> &items
            = rightAligned ? row->rightItems() : row->leftItems();
        for (const Theme::ContentItem *ci : items) {
            // The reference stays valid because nothing else is appended during this pass. An
            // entry left as it is, as the continue statements below do, draws nothing, has an
            // empty rect and takes no space.
            PlacedItem &p = placed.emplace_back();
            p.item = ci;
            p.right = rightAligned;
            // Refers to l or r itself, so moving the cursor shrinks the span for the items that
            // follow, on either side.
            int &cursor = leftwards ? r : l;
            const int other = leftwards ? l : r;
            // The square the next icon would take, and the cursor past it.
            const QRect square(leftwards ? cursor - iconSize : cursor, top, iconSize, iconSize);
            const int pastSquare = leftwards ? cursor - iconSize - 2 : cursor + iconSize + 2;
            // Leftwards an icon moves the cursor even when it falls off the cell; rightwards
            // one that does not fit leaves the cursor where it is.
            auto placeIcon = [&](const QPixmap *pm, qreal opacity) {
                if (leftwards ? square.x() >= 0 : cursor + iconSize <= other) {
                    p.kind = PlacedItem::Pixmap;
                    p.rect = square;
                    p.pixmap = pm;
                    p.opacity = opacity;
                    cursor = pastSquare;
                } else if (leftwards) {
                    cursor = pastSquare;
                }
            };
            const auto type = ci->type();
            if (ci->displaysText()) {
                p.kind = PlacedItem::Text;
                p.bold = ci->isBold();
                p.italic = ci->isItalic();
                if (c.message) {
                    const QFont mf = c.message->font();
                    // Above 500, QFont's Medium, so demi-bold and bold count as bold and medium
                    // does not.
                    p.bold = p.bold || mf.weight() > 500;
                    p.italic = p.italic || mf.style() != QFont::StyleNormal;
                }
                p.soften = ci->softenByBlending();
                // Elided and measured in the face it is drawn in: an unread row is bold, and
                // text measured in the normal face would run past its place.
                const QFontMetrics &em = f.metrics(p.bold, p.italic);
                // Zero or negative once earlier items have used up the cell; the text is then
                // empty and only the gap is added. Elision cuts the end that faces the free space,
                // so the end at the cursor stays readable.
                const int width = r - l;
                p.text = width > 0 ? em.elidedText(textForItem(ci, c.item),
                             leftwards ? Qt::ElideLeft : Qt::ElideRight, width)
                                   : QString();
                const int advance = em.horizontalAdvance(p.text);
                p.x = leftwards ? r - advance : l;
                p.baseline = top + em.ascent();
                // Italic and some other glyphs reach past their advance: the area takes in what
                // the first and last glyph's bearings add, so that a click on any drawn pixel
                // finds the text.
                p.rect = QRect(p.x, top, advance, em.height());
                if (!p.text.isEmpty()) {
                    const int before = qMax(0, -em.leftBearing(p.text.front()));
                    const int after = qMax(0, -em.rightBearing(p.text.back()));
                    p.rect.adjust(-before, 0, after, 0);
                }
                // Moves by the advance, not by the widened rect, so bearings do not change the
                // spacing.
                cursor += leftwards ? -(advance + 2) : advance + 2;
            } else if (type == Theme::ContentItem::UnreadReadIcon
                || type == Theme::ContentItem::CombinedStatusIcon) {
                // A group header gets no combined status icon, though it does get the read icon.
                if (type == Theme::ContentItem::CombinedStatusIcon && !c.message) {
                    continue;
                }
                bool present = false;
                placeIcon(c.theme->pixmap(statusPixmap(type, c.item, c.open, present)), 1.0);
            } else if (isStatusIcon(type)) {
                // Of the remaining status icons, a group header can show only the expand and
                // collapse one.
                if (!c.message && type != Theme::ContentItem::ExpandCollapseIcon) {
                    continue;
                }
                bool present = false;
                const QPixmap *pm = c.theme->pixmap(statusPixmap(type, c.item, c.open, present));
                // For these three types a missing pixmap turns a present state into an absent one,
                // and the settings below decide about its place. Other types keep their square and
                // are painted blank.
                if (present && (!pm || pm->isNull())
                    && (type == Theme::ContentItem::SpamHamIcon
                        || type == Theme::ContentItem::WatchedIgnoredIcon
                        || type == Theme::ContentItem::ExpandCollapseIcon)) {
                    present = false;
                }
                if (present) {
                    placeIcon(pm, 1.0);
                } else if (ci->hideWhenDisabled()) {
                    // neither drawn nor taking space
                } else if (ci->softenByBlendingWhenDisabled()) {
                    // A faded icon that fits gets a full rect, so hitTest() finds it just like a
                    // present one.
                    placeIcon(pm, 0.1);
                } else {
                    // Not drawn, but the place stays: clicking it sets the state.
                    p.rect = square;
                    cursor = pastSquare;
                }
            } else if (type == Theme::ContentItem::MessageTags) {
                if (!c.message) {
                    continue;
                }
                p.kind = PlacedItem::Tags;
                // The area covers the tags that fit. Leftwards from 197 with 16-pixel squares, two
                // tags sit at 181 and 163 and the area runs from 161 to 196, gaps included. With
                // no tag its width is 0, which hitTest() skips.
                const int start = cursor;
                int end = cursor; // past the last tag drawn
                const QList<MessageItem::Tag *> tags = c.message->tagList();
                for (MessageItem::Tag *tag : tags) {
                    if (leftwards ? cursor - iconSize < 0 : cursor + iconSize > other) {
                        if (leftwards) {
                            cursor -= iconSize;
                        }
                        break;
                    }
                    const int x = leftwards ? cursor - iconSize : cursor;
                    p.tags.append({ QRect(x, top, iconSize, iconSize), tag->pixmap() });
                    cursor += leftwards ? -(iconSize + 2) : iconSize + 2;
                    end = cursor;
                }
                p.rect = leftwards ? QRect(end, top, start - end, height)
                                   : QRect(start, top, end - start, height);
            } else if (type == Theme::ContentItem::HorizontalSpacer
                || type == Theme::ContentItem::VerticalSeparationLine) {
                // Rightwards from 10, both types get the area 10 to 12. A spacer moves the cursor
                // to 15. A line is drawn at 11 and also ends at 15, but with no room left it is
                // not drawn and the cursor moves by 1 only.
                const int old = cursor;
                p.rect = leftwards ? QRect(QPoint(old - 3, top), QPoint(old - 1, top + height - 1))
                                   : QRect(QPoint(old, top), QPoint(old + 2, top + height - 1));
                if (type == Theme::ContentItem::HorizontalSpacer) {
                    cursor += leftwards ? -5 : 5;
                } else {
                    cursor = leftwards ? old - 1 : old + 1;
                    if (leftwards ? old >= 1 : old < other) {
                        p.kind = PlacedItem::Line;
                        p.x = cursor;
                        cursor += leftwards ? -4 : 4;
                    }
                }
            }
        }
    }
    return placed;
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

// Settles everything derived from the theme before the view lays itself out again. A null theme is
// stored and nothing else changes; sizing, painting and hit testing each check for it.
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
        // One part text colour to three parts base in each channel: black text on white gives (0 +
        // 255 * 3) / 4 = 191. The result is kept, so a later palette change shows only after
        // another setTheme().
        const QPalette &pal = mItemView->palette();
        const QColor txt = pal.color(QPalette::Active, QPalette::Text);
        const QColor bck = pal.color(QPalette::Active, QPalette::Base);
        mGroupHeaderBackgroundColor = QColor((txt.red() + bck.red() * 3) / 4,
            (txt.green() + bck.green() * 3) / 4, (txt.blue() + bck.blue() * 3) / 4);
        break;
    }
    case Theme::Transparent:
        // paint() draws no header background in this mode, so the invalid colour is not used.
        mGroupHeaderBackgroundColor = QColor();
        break;
    }
    // The cached size hints must be dropped before reset() makes the view ask for sizes again.
    generalFontChanged();
    mItemView->reset();
}

// Rebuilds the fonts shared by the whole process but clears only this delegate's size hints, so
// after a font change other delegates need a call of their own.
void ThemeDelegate::generalFontChanged()
{
    // A negative size marks the cache as empty; sizeHint() tests for that.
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
    // The weight is set explicitly so that a bold general font does not make the plain italic face
    // bold.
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

// The space a theme row needs, from the theme and the shared font alone and not from any item.
// That lets sizeHint() reuse one result for a whole item type, and lets paint() and hitTest() step
// down a cell by the same heights.
QSize ThemeDelegate::rowSize(const Theme::Row *row) const
{
    int w = 0;
    // A row without items still gets 8 pixels.
    int h = 8;
    const int iconSize = mTheme->iconSize();
    auto account = [&](const QList<Theme::ContentItem *> &items) {
        for (const Theme::ContentItem *ci : items) {
            if (ci->displaysText()) {
                h = qMax(h, fonts().normalHeight);
                // Rough widths, because the text is not known here. With 16-pixel icons, a long
                // text and an icon give 128 + 18 = 146.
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
    // Just the margins, 2 pixels on each side.
    if (rows.isEmpty()) {
        return { 4, 4 };
    }
    int w = 0;
    int h = 0;
    for (const Theme::Row *row : rows) {
        const QSize s = rowSize(row);
        // The widest row sets the width and the heights add up. Rows of 146 x 18 and 64 x 16 give
        // 146 x 34, and 150 x 38 with the margins.
        w = qMax(w, s.width());
        h += s.height();
    }
    return { w + 4, h + 4 };
}

// Sizes a cell by type and column, for callers without a model index. It neither reads nor fills
// the cache of sizeHint().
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
    // Points at one of the delegate's two caches, so that the code below serves both item types.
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
        // Returned without being cached, so a later call with a known column can still fill the
        // cache.
        return { 16, 16 };
    }
    *cache = columnSize(col, item->type());
    return *cache;
}

// Draws in layers: the style's item background, then the theme's background for a group header,
// then the content items row by row. Font, pen and opacity of the painter are restored by hand at
// the end, so a return added after the first change must restore them too.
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
    // The style draws the background and the selection here; the text comes from the theme's items
    // further down.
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
    // Must run before layoutRow(), which reads pixmaps from the theme.
    mTheme->populatePixmapCache();

    const QFont oldFont = painter->font();
    const QPen oldPen = painter->pen();
    const qreal oldOpacity = painter->opacity();

    const int x1 = opt.rect.left();
    const int y1 = opt.rect.top();
    const int x2 = opt.rect.right();
    const bool selected = opt.state & QStyle::State_Selected;

    QPen textPen;
    // Records that the pen holds the message's own colour. A custom item colour is then averaged
    // with it instead of replacing it.
    bool usingMessageColor = false;
    const QList<Theme::Row *> *rows = nullptr;
    if (messageItem) {
        rows = &column->messageRows();
        // A message that is about to be removed or is not valid is drawn like a disabled one, at
        // half opacity.
        const bool enabled = (opt.state & QStyle::State_Enabled) && !messageItem->aboutToBeRemoved()
            && messageItem->isValid();
        if (enabled) {
            const QPalette::ColorGroup cg
                = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
            // Selection comes before the message's own colour, which might be unreadable on the
            // highlight.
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
        // Without a header background the selection highlight stays visible, so selected text
        // takes the matching colour. In the other modes the header is painted over the highlight
        // and the normal text colour fits.
        if (mTheme->groupHeaderBackgroundMode() == Theme::Transparent) {
            textPen = QPen(
                opt.palette.brush(cg, selected ? QPalette::HighlightedText : QPalette::Text), 0);
        } else {
            textPen = QPen(opt.palette.brush(cg, QPalette::Text), 0);
            drawGroupHeaderBackground(painter, opt, cg, mGroupHeaderBackgroundColor,
                mTheme->groupHeaderBackgroundStyle(), mItemView);
        }
    } else {
        return;
    }

    const SharedFonts &f = fonts();
    RowContext context;
    context.theme = mTheme;
    context.item = item;
    context.message = messageItem;
    context.direction = mItemView->layoutDirection();
    context.open = opt.state & QStyle::State_Open;
    // The same margins as in hitTest(): 2 pixels at the left and top, and x2 - 2 as the first
    // column not used at the right. Change them together, or clicks miss what is drawn.
    context.left = x1 + 2;
    context.right = x2 - 2;
    int top = y1 + 2;
    painter->setPen(textPen);
    for (const Theme::Row *row : *rows) {
        const int height = rowSize(row).height();
        for (const PlacedItem &p : layoutRow(context, row, top, height)) {
            const Theme::ContentItem *ci = p.item;
            if (ci->canUseCustomColor()) {
                // On a selected row custom colours are ignored and the row's own pen is used.
                if (ci->useCustomColor() && !selected) {
                    painter->setPen(usingMessageColor ? mix(ci->customColor(), textPen.color())
                                                      : QPen(ci->customColor()));
                } else {
                    painter->setPen(textPen);
                }
            }
            // The row's opacity, put back after each item that changes it so that fading does not
            // spread to the next one.
            const qreal o = painter->opacity();
            switch (p.kind) {
            case PlacedItem::Nothing:
                break;
            case PlacedItem::Text:
                painter->setFont(f.font(p.bold, p.italic));
                if (p.soften) {
                    painter->setOpacity(0.6);
                }
                painter->drawText(p.x, p.baseline, p.text);
                painter->setOpacity(o);
                break;
            case PlacedItem::Pixmap:
                // Multiplied, so both effects show: a faded icon at 0.1 in a row at 0.5 is drawn
                // at 0.05.
                painter->setOpacity(o * p.opacity);
                painter->drawPixmap(p.rect, p.pixmap ? *p.pixmap : QPixmap());
                painter->setOpacity(o);
                break;
            case PlacedItem::Tags:
                for (const auto &[square, pixmap] : p.tags) {
                    painter->drawPixmap(square, pixmap);
                }
                break;
            case PlacedItem::Line:
                painter->drawLine(p.x, top, p.x, top + height);
                break;
            }
        }
        top += height;
    }

    painter->setFont(oldFont);
    painter->setPen(oldPen);
    painter->setOpacity(oldOpacity);
}

// Finds the item, theme row and content item at a viewport point and stores them for the getters.
// True means that a message or group header cell with a theme column was hit, not that a content
// item was: hitContentItem() can still be null. With exact false, the nearest content item of the
// row counts as hit. After false the stored values may be partly filled or older, so check the
// result first.
bool ThemeDelegate::hitTest(const QPoint &viewportPoint, bool exact)
{
    // Cleared first, so that a failed test does not hand out pointers from the previous one.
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
    // visualRect() uses viewport coordinates, as the given point does, so nothing has to be
    // mapped.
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
    // Absent icons whose pixmap is missing take no place, as in painting.
    mTheme->populatePixmapCache();

    const int x1 = mHitItemRect.left();
    const int x2 = mHitItemRect.right();
    RowContext context;
    context.theme = mTheme;
    context.item = mHitItem;
    context.message = mHitRowIsMessageRow ? static_cast<MessageItem *>(mHitItem) : nullptr;
    context.direction = mItemView->layoutDirection();
    context.left = x1 + 2;
    context.right = x2 - 2;

    const Theme::ContentItem *bestItem = nullptr;
    QRect bestRect;
    bool bestRight = false;
    int bestDistance = 0xFFFFFF;

    int top = mHitItemRect.top() + 2;
    const QPoint &pt = viewportPoint;
    for (int k = 0; k < rows->count(); ++k) {
        const Theme::Row *row = rows->at(k);
        const int height = rowSize(row).height();
        // Rows go downwards, so once one starts below the point the later ones cannot match. The
        // first row is exempt: a point in the margin above it still counts as that row.
        if (pt.y() < top && k > 0) {
            break;
        }
        // Strictly less, so the position just past a row's last line is let through. With rows of
        // 20 from top 2, y = 22 tries row 0 and, without a hit, moves on to row 1, which replaces
        // it. Past the last row that one position stays with the row, and lower points leave
        // mHitRow null.
        if (top + height < pt.y()) {
            top += height;
            continue;
        }
        mHitRow = row;
        mHitRowIndex = k;
        // Covers the span between the layout cursors: x2 - 3 is the last column before
        // context.right.
        mHitRowRect = QRect(QPoint(x1 + 2, top), QPoint(x2 - 3, top + height - 1));
        // Reset for each row, so that a candidate from the row above cannot win.
        bestItem = nullptr;
        bestRect = QRect();
        bestRight = false;
        bestDistance = 0xFFFFFF;
        for (const PlacedItem &p : layoutRow(context, row, top, height)) {
            // Written before a hit is certain, so that the returns below leave them matching the
            // item. Without such a return they are replaced or cleared after the loop.
            mHitContentItemRight = p.right;
            mHitContentItemRect = p.rect;
            // An empty rect belongs to an item that draws nothing and keeps no place, so it cannot
            // be hit.
            if (mHitContentItemRect.right() < mHitContentItemRect.left()
                || mHitContentItemRect.bottom() < mHitContentItemRect.top()) {
                continue;
            }
            // The first match in layout order wins, so where areas overlap a right-aligned item
            // beats a left-aligned one.
            if (mHitContentItemRect.contains(pt)) {
                mHitContentItem = p.item;
                return true;
            }
            if (exact) {
                continue;
            }
            // The item's columns over the full row height, so that a click above or below a small
            // icon still finds it.
            const QRect band(QPoint(mHitContentItemRect.left(), mHitRowRect.top()),
                QPoint(mHitContentItemRect.right(), mHitRowRect.bottom()));
            if (band.contains(pt)) {
                mHitContentItem = p.item;
                return true;
            }
            // The distance to the nearer side: an item at 100 to 115 is 5 away from x = 120 and 10
            // away from x = 90. A point in the margin above the first row but over the item gives
            // zero or less, which beats items beside it. On a tie the earlier item stays.
            const int distance = pt.x() > mHitContentItemRect.right()
                ? pt.x() - mHitContentItemRect.right()
                : mHitContentItemRect.left() - pt.x();
            if (distance < bestDistance) {
                bestDistance = distance;
                bestItem = p.item;
                bestRect = mHitContentItemRect;
                bestRight = mHitContentItemRight;
            }
        }
        top += height;
    }
    // The loop has left the last item's area in the fields, so they are either cleared or set to
    // the nearest item.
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

// Returns a reference to the stored index, which the next hitTest() overwrites; copy it to keep
// it.
const QModelIndex &ThemeDelegate::hitIndex() const
{
    return mHitIndex;
}
Item *ThemeDelegate::hitItem() const
{
    return mHitItem;
}
// In viewport coordinates, like the other hit rectangles.
QRect ThemeDelegate::hitItemRect() const
{
    return mHitItemRect;
}
const Theme::Column *ThemeDelegate::hitColumn() const
{
    return mHitColumn;
}
// Null when the point was in the cell but below its last row.
const Theme::Row *ThemeDelegate::hitRow() const
{
    return mHitRow;
}
// Counts within the message rows or the group header rows, as hitRowIsMessageRow() tells. It is -1
// when a successful test reached no row.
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
// Null after an exact test that fell between items, or when the row has no item with an area.
const Theme::ContentItem *ThemeDelegate::hitContentItem() const
{
    return mHitContentItem;
}
// Tells which list of the row the item comes from, not the side of the screen: in a right-to-left
// layout a right-aligned item sits on the left.
bool ThemeDelegate::hitContentItemRight() const
{
    return mHitContentItemRight;
}
// After an inexact test this can be the area of the nearest item, which need not contain the
// point.
QRect ThemeDelegate::hitContentItemRect() const
{
    return mHitContentItemRect;
}
