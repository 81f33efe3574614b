/*
 * Describes how a message list looks and stores that description in a binary stream. A theme owns
 * columns, a column owns rows for group headers and for messages, and a row owns items on its left
 * and right side. save() and load() walk this tree in the same order, so a change to one needs the
 * same change to the other. Copying a theme copies the tree, but the copied columns share
 * visibility and width with their sources until detach(). Status icons are built on first use and
 * kept until the icon size changes or the theme goes away.
 */
#include "theme.h"

#include "rostrel_debug.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QDataStream>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>

#include <cmath>

using namespace Rostrel::Core;

namespace
{
// Each save() writes this version, and load() takes versions from OldestThemeVersion up to it.
// Raise it when the stream layout changes, and keep a branch in load() for the older layouts.
constexpr int CurrentThemeVersion = 0x1019;
constexpr int OldestThemeVersion = 0x1013;
// These bits sit in the number of a ContentItem type, not in mFlags, so a type states its own
// abilities. They must agree with the type values in the class, which are also what is written to
// the stream.
constexpr int CanUseCustomColor = 0x10000;
constexpr int CanBeDisabled = 0x20000;
constexpr int DisplaysText = 0x40000;
constexpr int ApplicableToMessageItems = 0x80000;
constexpr int ApplicableToGroupHeaderItems = 0x100000;
constexpr int LongText = 0x200000;
constexpr int IsIcon = 0x400000;
constexpr int IsSpacer = 0x800000;
constexpr int IsClickable = 0x1000000;

// Adds an entry at idx, or at the end when idx is negative or not below the count: with three
// entries, 1 inserts before the second, while 3 and -1 append. A full list gives false and the
// entry still belongs to the caller; on true it belongs to the object that owns the list.
template <typename T> bool insertLimited(QList<T *> &list, int idx, T *entry)
{
    if (list.count() >= Theme::MaxStoredCount) {
        return false;
    }
    if (idx < 0 || idx >= list.count()) {
        list.append(entry);
    } else {
        list.insert(idx, entry);
    }
    return true;
}

// Reads one side of a row. On false the items read so far stay in the list, where the row's
// destructor frees them; only the item that failed is deleted here.
bool loadItemList(
    QDataStream &stream, QList<Theme::ContentItem *> &list, int themeVersion, bool left)
{
    qint32 count = 0;
    stream >> count;
    // The cast turns a negative count into a large one, -1 into 4294967295, so one comparison
    // refuses both ends before anything is allocated.
    if (quint32(count) > quint32(Theme::MaxStoredCount)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto *item = new Theme::ContentItem(Theme::ContentItem::Subject);
        if (!item->load(stream, themeVersion)) {
            delete item;
            if (left) {
                qCDebug(ROSTREL_LOG) << "Left content item loading failed";
            }
            return false;
        }
        list.append(item);
        // Older themes had no invitation icon: it goes next to the attachment icon, but never so
        // that the side grows beyond what a theme can load again.
        if (themeVersion < CurrentThemeVersion && count > 1
            && item->type() == Theme::ContentItem::AttachmentIcon
            && list.count() + (count - i - 1) < Theme::MaxStoredCount) {
            // The list already includes the attachment icon here. With 3 stored items and that
            // icon second, 2 are in the list and 1 is to come, so the invitation icon is added if
            // 3 is below MaxStoredCount, and the side ends with 4. An attachment icon alone on its
            // side gets no neighbour.
            qCDebug(ROSTREL_LOG)
                << "Old theme version detected, adding invitation item next to attachment icon.";
            auto *invitation = new Theme::ContentItem(Theme::ContentItem::InvitationIcon);
            invitation->setHideWhenDisabled(true);
            list.append(invitation);
        }
    }
    return true;
}
}

// --- ContentItem

Theme::ContentItem::ContentItem(Type type)
    : mType(type)
{ }

Theme::ContentItem::ContentItem(const ContentItem &src) = default;

Theme::ContentItem::Type Theme::ContentItem::type() const
{
    return mType;
}

bool Theme::ContentItem::canBeDisabled() const
{
    return mType & CanBeDisabled;
}

bool Theme::ContentItem::canUseCustomColor() const
{
    return mType & CanUseCustomColor;
}

bool Theme::ContentItem::displaysText() const
{
    return mType & DisplaysText;
}

bool Theme::ContentItem::displaysLongText() const
{
    return mType & LongText;
}

bool Theme::ContentItem::isIcon() const
{
    return mType & IsIcon;
}

bool Theme::ContentItem::isClickable() const
{
    return mType & IsClickable;
}

bool Theme::ContentItem::isSpacer() const
{
    return mType & IsSpacer;
}

bool Theme::ContentItem::applicableToMessageItems(Type type)
{
    return type & ApplicableToMessageItems;
}

bool Theme::ContentItem::applicableToGroupHeaderItems(Type type)
{
    return type & ApplicableToGroupHeaderItems;
}

// Guards load() against numbers that match no type. A new type has to be listed here as well, or
// themes using it can be saved but not loaded.
bool Theme::ContentItem::isKnownType(int type)
{
    switch (type) {
    case Theme::ContentItem::Subject:
    case Theme::ContentItem::Date:
    case Theme::ContentItem::SenderOrReceiver:
    case Theme::ContentItem::Sender:
    case Theme::ContentItem::Receiver:
    case Theme::ContentItem::Size:
    case Theme::ContentItem::UnreadReadIcon:
    case Theme::ContentItem::AttachmentIcon:
    case Theme::ContentItem::RepliedForwardedIcon:
    case Theme::ContentItem::GroupHeaderLabel:
    case Theme::ContentItem::ActionItemIcon:
    case Theme::ContentItem::ImportantIcon:
    case Theme::ContentItem::SpamHamIcon:
    case Theme::ContentItem::WatchedIgnoredIcon:
    case Theme::ContentItem::ExpandCollapseIcon:
    case Theme::ContentItem::EncryptionStateIcon:
    case Theme::ContentItem::SignatureStateIcon:
    case Theme::ContentItem::VerticalSeparationLine:
    case Theme::ContentItem::HorizontalSpacer:
    case Theme::ContentItem::MaxDate:
    case Theme::ContentItem::CombinedStatusIcon:
    case Theme::ContentItem::MessageTags:
    case Theme::ContentItem::InvitationIcon:
    case Theme::ContentItem::Folder:
        return true;
    default:
        return false;
    }
}

QString Theme::ContentItem::description(Type type)
{
    switch (type) {
    case Subject:
        return zuvoi18nc("Description of Type Subject", "Subject");
    case Date:
        return zuvoi18nc("Description of Type Date", "Date");
    case SenderOrReceiver:
        return zuvoi18n("Sender/Receiver");
    case Sender:
        return zuvoi18nc("Description of Type Sender", "Sender");
    case Receiver:
        return zuvoi18nc("Description of Type Receiver", "Receiver");
    case Size:
        return zuvoi18nc("Description of Type Size", "Size");
    case UnreadReadIcon:
        return zuvoi18n("Unread/Read Icon");
    case AttachmentIcon:
        return zuvoi18n("Attachment Icon");
    case RepliedForwardedIcon:
        return zuvoi18n("Replied/Forwarded Icon");
    case GroupHeaderLabel:
        return zuvoi18n("Group Header Label");
    case ActionItemIcon:
        return zuvoi18n("Action Item Icon");
    case ImportantIcon:
        return zuvoi18n("Important Icon");
    case SpamHamIcon:
        return zuvoi18n("Spam/Ham Icon");
    case WatchedIgnoredIcon:
        return zuvoi18n("Watched/Ignored Icon");
    case ExpandCollapseIcon:
        return zuvoi18n("Group Header Expand/Collapse Icon");
    case EncryptionStateIcon:
        return zuvoi18n("Encryption State Icon");
    case SignatureStateIcon:
        return zuvoi18n("Signature State Icon");
    case VerticalSeparationLine:
        return zuvoi18n("Vertical Separation Line");
    case HorizontalSpacer:
        return zuvoi18n("Horizontal Spacer");
    case MaxDate:
        return zuvoi18n("Max Date");
    case CombinedStatusIcon:
        return zuvoi18n("Combined New/Unread/Read/Replied/Forwarded Icon");
    case MessageTags:
        return zuvoi18n("Message Tags");
    case InvitationIcon:
        return zuvoi18n("Invitation Icon");
    case Folder:
        return zuvoi18nc("Description of Type Folder", "Folder");
    }
    return zuvoi18nc("Description for an Unknown Type", "Unknown");
}

void Theme::ContentItem::setFlag(int flag, bool on)
{
    if (on) {
        mFlags |= flag;
    } else {
        mFlags &= ~flag;
    }
}

bool Theme::ContentItem::hideWhenDisabled() const
{
    return mFlags & HideWhenDisabled;
}

void Theme::ContentItem::setHideWhenDisabled(bool hide)
{
    setFlag(HideWhenDisabled, hide);
}

bool Theme::ContentItem::softenByBlendingWhenDisabled() const
{
    return mFlags & SoftenByBlendingWhenDisabled;
}

void Theme::ContentItem::setSoftenByBlendingWhenDisabled(bool soften)
{
    setFlag(SoftenByBlendingWhenDisabled, soften);
}

bool Theme::ContentItem::useCustomColor() const
{
    return mFlags & UseCustomColor;
}

void Theme::ContentItem::setUseCustomColor(bool use)
{
    setFlag(UseCustomColor, use);
}

bool Theme::ContentItem::isBold() const
{
    return mFlags & IsBold;
}

void Theme::ContentItem::setBold(bool bold)
{
    setFlag(IsBold, bold);
}

bool Theme::ContentItem::isItalic() const
{
    return mFlags & IsItalic;
}

void Theme::ContentItem::setItalic(bool italic)
{
    setFlag(IsItalic, italic);
}

bool Theme::ContentItem::softenByBlending() const
{
    return mFlags & SoftenByBlending;
}

void Theme::ContentItem::setSoftenByBlending(bool soften)
{
    setFlag(SoftenByBlending, soften);
}

const QColor &Theme::ContentItem::customColor() const
{
    return mCustomColor;
}

void Theme::ContentItem::setCustomColor(const QColor &color)
{
    mCustomColor = color;
}

void Theme::ContentItem::save(QDataStream &stream) const
{
    stream << qint32(mType) << qint32(mFlags) << mCustomColor;
}

// Fields are overwritten as they are read, so after false the item may hold an unknown type and is
// to be thrown away, as loadItemList() does. An item is read the same way for each version, so the
// version parameter has no name.
bool Theme::ContentItem::load(QDataStream &stream, int)
{
    qint32 type = 0;
    stream >> type;
    mType = static_cast<Type>(type);
    if (!ContentItem::isKnownType(type)) {
        qCDebug(ROSTREL_LOG) << "Invalid content item type";
        return false;
    }
    qint32 flags = 0;
    stream >> flags >> mCustomColor;
    mFlags = flags;
    // Use of a custom colour without a valid colour is turned off rather than refused, so the rest
    // of the theme still loads.
    if ((mFlags & UseCustomColor) && !mCustomColor.isValid()) {
        mFlags &= ~UseCustomColor;
    }
    return true;
}

// --- Row

Theme::Row::Row() = default;

// Copies each item, because both rows delete their items on destruction; sharing the pointers
// would free them twice.
Theme::Row::Row(const Row &src)
{
    for (const ContentItem *item : src.mLeftItems) {
        mLeftItems.append(new ContentItem(*item));
    }
    for (const ContentItem *item : src.mRightItems) {
        mRightItems.append(new ContentItem(*item));
    }
}

Theme::Row::~Row()
{
    removeAllLeftItems();
    removeAllRightItems();
}

const QList<Theme::ContentItem *> &Theme::Row::leftItems() const
{
    return mLeftItems;
}

const QList<Theme::ContentItem *> &Theme::Row::rightItems() const
{
    return mRightItems;
}

bool Theme::Row::addLeftItem(ContentItem *item)
{
    return insertLimited(mLeftItems, -1, item);
}

bool Theme::Row::addRightItem(ContentItem *item)
{
    return insertLimited(mRightItems, -1, item);
}

bool Theme::Row::insertLeftItem(int idx, ContentItem *item)
{
    return insertLimited(mLeftItems, idx, item);
}

bool Theme::Row::insertRightItem(int idx, ContentItem *item)
{
    return insertLimited(mRightItems, idx, item);
}

// Takes the item out without deleting it, so it passes to the caller; the removeAll functions
// delete instead. The right side, and the rows and columns further down, follow the same rule.
void Theme::Row::removeLeftItem(ContentItem *item)
{
    mLeftItems.removeAll(item);
}

void Theme::Row::removeRightItem(ContentItem *item)
{
    mRightItems.removeAll(item);
}

void Theme::Row::removeAllLeftItems()
{
    qDeleteAll(mLeftItems);
    mLeftItems.clear();
}

void Theme::Row::removeAllRightItems()
{
    qDeleteAll(mRightItems);
    mRightItems.clear();
}

bool Theme::Row::containsTextItems() const
{
    for (const ContentItem *item : mLeftItems) {
        if (item->displaysText()) {
            return true;
        }
    }
    for (const ContentItem *item : mRightItems) {
        if (item->displaysText()) {
            return true;
        }
    }
    return false;
}

void Theme::Row::save(QDataStream &stream) const
{
    stream << qint32(mLeftItems.count());
    for (const ContentItem *item : mLeftItems) {
        item->save(stream);
    }
    stream << qint32(mRightItems.count());
    for (const ContentItem *item : mRightItems) {
        item->save(stream);
    }
}

// The old items go first, so loading replaces the content. The right side starts in the stream
// where the left one ends, so a failed left side must stop the load, which && sees to.
bool Theme::Row::load(QDataStream &stream, int themeVersion)
{
    removeAllLeftItems();
    removeAllRightItems();
    return loadItemList(stream, mLeftItems, themeVersion, true)
        && loadItemList(stream, mRightItems, themeVersion, false);
}

// --- Column

Theme::Column::SharedRuntimeData::SharedRuntimeData(bool currentlyVisible, double currentWidth)
    : mCurrentlyVisible(currentlyVisible)
    , mCurrentWidth(currentWidth)
{ }

void Theme::Column::SharedRuntimeData::addReference()
{
    ++mReferences;
}

// Returns true when nobody refers to the data any more. Deleting the object is then up to the
// caller, as in ~Column().
bool Theme::Column::SharedRuntimeData::deleteReference()
{
    return --mReferences <= 0;
}

int Theme::Column::SharedRuntimeData::referenceCount() const
{
    return mReferences;
}

bool Theme::Column::SharedRuntimeData::currentlyVisible() const
{
    return mCurrentlyVisible;
}

void Theme::Column::SharedRuntimeData::setCurrentlyVisible(bool visible)
{
    mCurrentlyVisible = visible;
}

double Theme::Column::SharedRuntimeData::currentWidth() const
{
    return mCurrentWidth;
}

void Theme::Column::SharedRuntimeData::setCurrentWidth(double width)
{
    mCurrentWidth = width;
}

// Visibility goes out as a 32-bit number, unlike the column's own bool fields, and load() has to
// read it with the same width.
void Theme::Column::SharedRuntimeData::save(QDataStream &stream) const
{
    stream << qint32(mCurrentlyVisible) << mCurrentWidth;
}

// A width of -1 stands for a column that has none set yet, so it is valid. 250 is kept, 20000 is
// replaced by 100 and accepted, and -5 makes the load fail.
bool Theme::Column::SharedRuntimeData::load(QDataStream &stream)
{
    qint32 visible = 0;
    stream >> visible >> mCurrentWidth;
    mCurrentlyVisible = visible;
    if (mCurrentWidth > 10000) {
        qCDebug(ROSTREL_LOG) << "Theme has insane column width " << mCurrentWidth
                             << " chopping to 100";
        mCurrentWidth = 100;
        return true;
    }
    return mCurrentWidth >= -1; // false for NaN too
}

Theme::Column::Column()
    : mSharedRuntimeData(new SharedRuntimeData(true, -1))
{ }

// Rows are copied, the runtime data is shared: hiding or resizing a column in the copy shows in
// the source too, until one of them is detached. The reference must be counted here, or the first
// of the two destructors would free data the other still uses.
Theme::Column::Column(const Column &src)
    : mLabel(src.mLabel)
    , mPixmapName(src.mPixmapName)
    , mVisibleByDefault(src.mVisibleByDefault)
    , mIsSenderOrReceiver(src.mIsSenderOrReceiver)
    , mMessageSorting(src.mMessageSorting)
    , mSharedRuntimeData(src.mSharedRuntimeData)
{
    mSharedRuntimeData->addReference();
    for (const Row *row : src.mGroupHeaderRows) {
        mGroupHeaderRows.append(new Row(*row));
    }
    for (const Row *row : src.mMessageRows) {
        mMessageRows.append(new Row(*row));
    }
}

Theme::Column::~Column()
{
    removeAllMessageRows();
    removeAllGroupHeaderRows();
    if (mSharedRuntimeData->deleteReference()) {
        delete mSharedRuntimeData;
    }
}

const QString &Theme::Column::label() const
{
    return mLabel;
}

void Theme::Column::setLabel(const QString &label)
{
    mLabel = label;
}

const QString &Theme::Column::pixmapName() const
{
    return mPixmapName;
}

void Theme::Column::setPixmapName(const QString &pixmapName)
{
    mPixmapName = pixmapName;
}

bool Theme::Column::visibleByDefault() const
{
    return mVisibleByDefault;
}

void Theme::Column::setVisibleByDefault(bool visible)
{
    mVisibleByDefault = visible;
}

bool Theme::Column::isSenderOrReceiver() const
{
    return mIsSenderOrReceiver;
}

void Theme::Column::setIsSenderOrReceiver(bool sor)
{
    mIsSenderOrReceiver = sor;
}

SortOrder::MessageSorting Theme::Column::messageSorting() const
{
    return mMessageSorting;
}

void Theme::Column::setMessageSorting(SortOrder::MessageSorting ms)
{
    mMessageSorting = ms;
}

bool Theme::Column::currentlyVisible() const
{
    return mSharedRuntimeData->currentlyVisible();
}

void Theme::Column::setCurrentlyVisible(bool currentlyVisible)
{
    mSharedRuntimeData->setCurrentlyVisible(currentlyVisible);
}

double Theme::Column::currentWidth() const
{
    return mSharedRuntimeData->currentWidth();
}

void Theme::Column::setCurrentWidth(double currentWidth)
{
    mSharedRuntimeData->setCurrentWidth(currentWidth);
}

// Gives the column its own runtime data, reset to the default visibility and width -1; the current
// values are not carried over. A column that shares with nobody keeps its values. From a count of
// 2 on, another column still refers to the old data, so the result of deleteReference() needs no
// check.
void Theme::Column::detach()
{
    if (mSharedRuntimeData->referenceCount() < 2) {
        return;
    }
    mSharedRuntimeData->deleteReference();
    mSharedRuntimeData = new SharedRuntimeData(mVisibleByDefault, -1);
}

const Theme::Column::SharedRuntimeData *Theme::Column::runtimeData() const
{
    return mSharedRuntimeData;
}

const QList<Theme::Row *> &Theme::Column::messageRows() const
{
    return mMessageRows;
}

bool Theme::Column::addMessageRow(Row *row)
{
    return insertLimited(mMessageRows, -1, row);
}

bool Theme::Column::insertMessageRow(int idx, Row *row)
{
    return insertLimited(mMessageRows, idx, row);
}

void Theme::Column::removeMessageRow(Row *row)
{
    mMessageRows.removeAll(row);
}

void Theme::Column::removeAllMessageRows()
{
    qDeleteAll(mMessageRows);
    mMessageRows.clear();
}

const QList<Theme::Row *> &Theme::Column::groupHeaderRows() const
{
    return mGroupHeaderRows;
}

bool Theme::Column::addGroupHeaderRow(Row *row)
{
    return insertLimited(mGroupHeaderRows, -1, row);
}

bool Theme::Column::insertGroupHeaderRow(int idx, Row *row)
{
    return insertLimited(mGroupHeaderRows, idx, row);
}

void Theme::Column::removeGroupHeaderRow(Row *row)
{
    mGroupHeaderRows.removeAll(row);
}

void Theme::Column::removeAllGroupHeaderRows()
{
    qDeleteAll(mGroupHeaderRows);
    mGroupHeaderRows.clear();
}

bool Theme::Column::containsTextItems() const
{
    for (const Row *row : mMessageRows) {
        if (row->containsTextItems()) {
            return true;
        }
    }
    for (const Row *row : mGroupHeaderRows) {
        if (row->containsTextItems()) {
            return true;
        }
    }
    return false;
}

// Group header rows go before message rows, and the runtime data comes last, so the current width
// and visibility are stored along with the column's layout.
void Theme::Column::save(QDataStream &stream) const
{
    stream << mLabel << mPixmapName << mVisibleByDefault << mIsSenderOrReceiver
           << qint32(mMessageSorting);
    stream << qint32(mGroupHeaderRows.count());
    for (const Row *row : mGroupHeaderRows) {
        row->save(stream);
    }
    stream << qint32(mMessageRows.count());
    for (const Row *row : mMessageRows) {
        row->save(stream);
    }
    mSharedRuntimeData->save(stream);
}

// Works like loadItemList(): a count out of range is refused first, a failed row is deleted, and
// rows already loaded stay with the column. The two texts tell the log which of the row lists was
// at fault.
static bool loadRows(QDataStream &stream, QList<Theme::Row *> &rows, int themeVersion,
    const char *countError, const char *rowError)
{
    qint32 count = 0;
    stream >> count;
    if (quint32(count) > quint32(Theme::MaxStoredCount)) {
        qCDebug(ROSTREL_LOG) << countError;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto *row = new Theme::Row;
        if (!row->load(stream, themeVersion)) {
            qCDebug(ROSTREL_LOG) << rowError;
            delete row;
            return false;
        }
        rows.append(row);
    }
    return true;
}

// Reads what save() wrote, leaving out what older versions lack: the pixmap name is present from
// 0x1017 on, the runtime data from 0x1014 on. For an older theme mPixmapName keeps the value it
// had.
bool Theme::Column::load(QDataStream &stream, int themeVersion)
{
    removeAllGroupHeaderRows();
    removeAllMessageRows();
    stream >> mLabel;
    if (themeVersion >= 0x1017) {
        stream >> mPixmapName;
    }
    stream >> mVisibleByDefault >> mIsSenderOrReceiver;
    qint32 sorting = 0;
    stream >> sorting;
    mMessageSorting = SortOrder::MessageSorting(sorting);
    if (!SortOrder::isValidMessageSorting(mMessageSorting)) {
        qCDebug(ROSTREL_LOG) << "Invalid message sorting";
        return false;
    }
    // In themes up to 0x1015, a column labelled with the translated word for Unread and stored
    // without a sorting is given sorting by unread status.
    if (themeVersion <= 0x1015 && mMessageSorting == SortOrder::NoMessageSorting
        && mLabel == zuvoi18n("Unread")) {
        mMessageSorting = SortOrder::SortMessagesByUnreadStatus;
    }
    if (!loadRows(stream, mGroupHeaderRows, themeVersion, "Invalid group header row count",
            "Group header row loading failed")) {
        return false;
    }
    if (!loadRows(stream, mMessageRows, themeVersion, "Invalid message row count",
            "Message row loading failed")) {
        return false;
    }
    // In such a stream the column ends after its rows; reading runtime data here would eat the
    // start of the next column. Of the accepted versions only 0x1013 comes this way.
    if (themeVersion < 0x1014) {
        mSharedRuntimeData->setCurrentlyVisible(mVisibleByDefault);
        mSharedRuntimeData->setCurrentWidth(-1);
        return true;
    }
    if (!mSharedRuntimeData->load(stream)) {
        qCDebug(ROSTREL_LOG) << "Shared runtime data loading failed";
        return false;
    }
    return true;
}

// --- Theme

Theme::Theme() = default;

Theme::Theme(const QString &name, const QString &description, bool readOnly)
    : OptionSet(name, description, readOnly)
{ }

// The pixmap cache is left out: each theme deletes the pixmaps it holds, so the copy builds its
// own on first use.
Theme::Theme(const Theme &src)
    : OptionSet(src)
    , mGroupHeaderBackgroundMode(src.mGroupHeaderBackgroundMode)
    , mGroupHeaderBackgroundColor(src.mGroupHeaderBackgroundColor)
    , mGroupHeaderBackgroundStyle(src.mGroupHeaderBackgroundStyle)
    , mViewHeaderPolicy(src.mViewHeaderPolicy)
    , mIconSize(src.mIconSize)
{
    for (const Column *column : src.mColumns) {
        mColumns.append(new Column(*column));
    }
}

Theme::~Theme()
{
    clearPixmapCache();
    removeAllColumns();
}

const QList<Theme::Column *> &Theme::columns() const
{
    return mColumns;
}

// An index out of range, negative ones included, gives nullptr, so callers have to check.
Theme::Column *Theme::column(int idx) const
{
    return mColumns.value(idx, nullptr);
}

bool Theme::addColumn(Column *column)
{
    return insertLimited(mColumns, -1, column);
}

bool Theme::insertColumn(int idx, Column *column)
{
    return insertLimited(mColumns, idx, column);
}

void Theme::removeColumn(Column *column)
{
    mColumns.removeAll(column);
}

// QList::move() requires both indexes to be in range, so other values are ignored. newPosition is
// the index after the move: taking A, B, C from 0 to 2 gives B, C, A.
void Theme::moveColumn(int idx, int newPosition)
{
    if (idx == newPosition || idx < 0 || newPosition < 0 || idx >= mColumns.count()
        || newPosition >= mColumns.count()) {
        return;
    }
    mColumns.move(idx, newPosition);
}

void Theme::removeAllColumns()
{
    qDeleteAll(mColumns);
    mColumns.clear();
}

// Applies the same bounds to the column count as load(). save() does not check them, so ask first:
// a theme without columns would be written with count 0 and refused on loading.
bool Theme::isStorable() const
{
    return !mColumns.isEmpty() && mColumns.count() <= MaxStoredCount;
}

Theme::GroupHeaderBackgroundMode Theme::groupHeaderBackgroundMode() const
{
    return mGroupHeaderBackgroundMode;
}

// Custom colour mode needs a colour to paint with, so an invalid one becomes a mid grey; a valid
// colour chosen earlier is kept.
void Theme::setGroupHeaderBackgroundMode(GroupHeaderBackgroundMode bm)
{
    mGroupHeaderBackgroundMode = bm;
    if (bm == CustomColor && !mGroupHeaderBackgroundColor.isValid()) {
        mGroupHeaderBackgroundColor = QColor(127, 127, 127);
    }
}

const QColor &Theme::groupHeaderBackgroundColor() const
{
    return mGroupHeaderBackgroundColor;
}

void Theme::setGroupHeaderBackgroundColor(const QColor &clr)
{
    mGroupHeaderBackgroundColor = clr;
}

Theme::GroupHeaderBackgroundStyle Theme::groupHeaderBackgroundStyle() const
{
    return mGroupHeaderBackgroundStyle;
}

void Theme::setGroupHeaderBackgroundStyle(GroupHeaderBackgroundStyle groupHeaderBackgroundStyle)
{
    mGroupHeaderBackgroundStyle = groupHeaderBackgroundStyle;
}

Theme::ViewHeaderPolicy Theme::viewHeaderPolicy() const
{
    return mViewHeaderPolicy;
}

void Theme::setViewHeaderPolicy(ViewHeaderPolicy vhp)
{
    mViewHeaderPolicy = vhp;
}

int Theme::iconSize() const
{
    return mIconSize;
}

// Sizes outside 8 to 64 become 16: 7 and 65 both do, while 8 and 64 are kept. The cached pixmaps
// were rendered for the old size, so they are deleted here and built again by the next pixmap()
// call. Pointers obtained from pixmap() earlier must not be used after this.
void Theme::setIconSize(int iconSize)
{
    if (iconSize == mIconSize) {
        return;
    }
    clearPixmapCache();
    mIconSize = (iconSize < 8 || iconSize > 64) ? 16 : iconSize;
}

// Separates the columns from those of the themes they were copied from or to; without it a width
// changed in one theme shows in the other.
void Theme::detach()
{
    for (Column *column : std::as_const(mColumns)) {
        column->detach();
    }
}

// Writes through to the runtime data, so columns of copies that were not detached are reset as
// well.
void Theme::resetColumnState()
{
    for (Column *column : std::as_const(mColumns)) {
        column->setCurrentlyVisible(column->visibleByDefault());
        column->setCurrentWidth(-1);
    }
}

void Theme::resetColumnSizes()
{
    for (Column *column : std::as_const(mColumns)) {
        column->setCurrentWidth(-1);
    }
}

QList<QPair<QString, int>> Theme::enumerateViewHeaderPolicyOptions()
{
    return { { zuvoi18n("Never Show"), NeverShowHeader },
        { zuvoi18n("Always Show"), ShowHeaderAlways } };
}

QList<QPair<QString, int>> Theme::enumerateGroupHeaderBackgroundStyles()
{
    return {
        { zuvoi18n("Plain Rectangles"), PlainRect },
        { zuvoi18n("Plain Joined Rectangle"), PlainJoinedRect },
        { zuvoi18n("Rounded Rectangles"), RoundedRect },
        { zuvoi18n("Rounded Joined Rectangle"), RoundedJoinedRect },
        { zuvoi18n("Gradient Rectangles"), GradientRect },
        { zuvoi18n("Gradient Joined Rectangle"), GradientJoinedRect },
        { zuvoi18n("Styled Rectangles"), StyledRect },
        { zuvoi18n("Styled Joined Rectangles"), StyledJoinedRect },
    };
}

// The theme keeps ownership of the pixmap, so callers must not delete it. The first call fills the
// cache, even though the method is const. An index beyond the cache gives nullptr, whereas an icon
// that could not be found gives a null QPixmap.
const QPixmap *Theme::pixmap(StatusPixmap pixmap) const
{
    if (mPixmaps.isEmpty()) {
        populatePixmapCache();
    }
    return mPixmaps.value(pixmap, nullptr);
}

// The position in the list is the StatusPixmap value, so an entry is added even if its image is
// missing; skipping one would shift the icons after it. The cache is cleared first for the same
// reason.
void Theme::populatePixmapCache() const
{
    clearPixmapCache();
    mPixmaps.reserve(PixmapCount);
    // The order must match the StatusPixmap values. The null entry holds the place of
    // PixmapCollapsed, whose name is chosen in the loop by layout direction.
    static const char *const iconNames[] = {
        "mail-mark-unread-new",
        "mail-mark-unread",
        "mail-mark-read",
        "mail-deleted",
        "mail-replied",
        "mail-forwarded-replied",
        "mail-queued",
        "mail-mark-task",
        "mail-sent",
        "mail-forwarded",
        "mail-mark-important",
        "mail-thread-watch",
        "mail-thread-ignored",
        "mail-mark-junk",
        "mail-mark-notjunk",
        "mail-signed-verified",
        "mail-signed-part",
        "mail-signed",
        "text-plain",
        "mail-encrypted-full",
        "mail-encrypted-part",
        "mail-encrypted",
        "text-plain",
        "mail-attachment",
        "view-vexa-notes",
        "mail-invitation",
        nullptr,
        "arrow-down",
    };
    for (int i = 0; i < PixmapVerticalLine; ++i) {
        QString name;
        if (i == PixmapCollapsed) {
            name = QGuiApplication::layoutDirection() == Qt::RightToLeft
                ? QStringLiteral("arrow-left")
                : QStringLiteral("arrow-right");
        } else {
            name = QString::fromLatin1(iconNames[i]);
        }
        mPixmaps.append(new QPixmap(
            QIcon::fromTheme(name).pixmap(mIconSize, mIconSize, QIcon::Normal, QIcon::Off)));
    }
    // These two come from data files instead of the icon theme and take the positions from
    // PixmapVerticalLine on. A file that is not found still adds an empty pixmap to keep the
    // positions.
    for (const char *file : { "rostrel/pics/mail-vertical-separator-line.png",
             "rostrel/pics/mail-horizontal-space.png" }) {
        const QString path = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QString::fromLatin1(file));
        mPixmaps.append(new QPixmap(path.isEmpty() ? QPixmap() : QPixmap(path)));
    }
}

void Theme::clearPixmapCache() const
{
    qDeleteAll(mPixmaps);
    mPixmaps.clear();
}

int Theme::pixmapCacheSize() const
{
    return int(mPixmaps.count());
}

// The current version is written whatever version the theme was loaded from, so saving upgrades
// it. It must come first, because load() chooses the layout by it.
void Theme::save(QDataStream &stream) const
{
    stream << qint32(CurrentThemeVersion) << qint32(mGroupHeaderBackgroundMode)
           << mGroupHeaderBackgroundColor << qint32(mGroupHeaderBackgroundStyle)
           << qint32(mViewHeaderPolicy) << qint32(mIconSize) << qint32(mColumns.count());
    for (const Column *column : mColumns) {
        column->save(stream);
    }
}

// Replaces the theme with the stream's content. The old columns are gone before anything is
// checked, and on false the fields read so far remain, so the previous state cannot be had back.
bool Theme::load(QDataStream &stream)
{
    removeAllColumns();
    qint32 version = 0;
    stream >> version;
    if (version < OldestThemeVersion || version > CurrentThemeVersion) {
        qCDebug(ROSTREL_LOG) << "Invalid theme version";
        return false;
    }
    qint32 value = 0;
    stream >> value;
    mGroupHeaderBackgroundMode = GroupHeaderBackgroundMode(value);
    // Compared as unsigned, so a negative number is refused along with those above the last mode;
    // the same holds for the style and the policy below. CustomColor, StyledJoinedRect and
    // NeverShowHeader have to remain the highest values of their enumerations.
    if (quint32(value) > CustomColor) {
        qCDebug(ROSTREL_LOG) << "Invalid theme group header background mode";
        return false;
    }
    stream >> mGroupHeaderBackgroundColor;
    stream >> value;
    mGroupHeaderBackgroundStyle = GroupHeaderBackgroundStyle(value);
    if (quint32(value) > StyledJoinedRect) {
        qCDebug(ROSTREL_LOG) << "Invalid theme group header background style";
        return false;
    }
    stream >> value;
    mViewHeaderPolicy = ViewHeaderPolicy(value);
    if (quint32(value) > NeverShowHeader) {
        qCDebug(ROSTREL_LOG) << "Invalid theme view header policy";
        return false;
    }
    // The icon size is in the stream from 0x1015 on; reading it from an older one would take the
    // column count for it. A size out of range becomes 16 and does not fail the load.
    if (version >= 0x1015) {
        stream >> value;
        mIconSize = (value < 8 || value > 64) ? 16 : value;
    } else {
        mIconSize = 16;
    }
    qint32 count = 0;
    stream >> count;
    // QDataStream sets an integer to 0 when it cannot read it, so a stream cut off before this
    // point is refused here.
    if (count < 1 || count > MaxStoredCount) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto *column = new Column;
        // A column joins the list only after a full load, so a failed one is deleted here while
        // those before it stay owned by the theme.
        if (!column->load(stream, version)) {
            qCDebug(ROSTREL_LOG) << "Column loading failed";
            delete column;
            return false;
        }
        mColumns.append(column);
    }
    return true;
}
