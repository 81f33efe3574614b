// The option set that decides the look of the message list: its columns, each with rows of content
// items for group headers and for messages, the group header background, the view header and the
// size of the status icons.
#pragma once

#include "optionset.h"
#include "rostrel/rostrel_export.h"
#include "sortorder.h"

#include <QColor>
#include <QList>
#include <QPixmap>

namespace Rostrel
{
namespace Core
{
// Holds a layout as an ownership tree: a theme has columns, a column has one stack of rows for
// group headers and one for messages, and a row has items on its left and right. Whatever is added
// successfully passes to its new parent; a refused pointer stays with the caller. Saving and
// loading descend the same tree, with the theme version handed down to the nested loads. A
// column's current width and visibility live apart from the layout, in a reference-counted block
// that several columns can share until they are detached.
class ROSTREL_EXPORT Theme : public OptionSet
{
public:
    // A stored theme holds at most this many columns, rows per stack and items per row side.
    static constexpr int MaxStoredCount = 50;

    class ROSTREL_EXPORT ContentItem
    {
    public:
        // The low 16 bits tell the types apart, while the upper bits form a pattern that related
        // types share: Date (0x1D0002) and MaxDate (0x1D0014) both have 0x1D there and differ only
        // in 0x02 and 0x14. A new type needs a low part not yet taken. These numbers must stay
        // stable, since themes written earlier can be read back.
        enum Type
        {
            Subject = 0x2D0001,
            Date = 0x1D0002,
            SenderOrReceiver = 0xD0003,
            Sender = 0xD0004,
            Receiver = 0xD0005,
            Size = 0xD0006,
            UnreadReadIcon = 0x480007,
            AttachmentIcon = 0x4A0008,
            RepliedForwardedIcon = 0x4A0009,
            GroupHeaderLabel = 0x15000A,
            ActionItemIcon = 0x14A000B,
            ImportantIcon = 0x14A000C,
            SpamHamIcon = 0x14A000D,
            WatchedIgnoredIcon = 0x14A000E,
            ExpandCollapseIcon = 0x152000F,
            EncryptionStateIcon = 0x4A0010,
            SignatureStateIcon = 0x4A0011,
            VerticalSeparationLine = 0x990012,
            HorizontalSpacer = 0x980013,
            MaxDate = 0x1D0014,
            CombinedStatusIcon = 0x480015,
            MessageTags = 0x480016,
            InvitationIcon = 0x480018,
            Folder = 0xD0019,
        };

        // Each value is a separate bit, so settings combine in one int: bold and italic together
        // give 8 + 16 = 24. A new flag must take the next free power of two, 64.
        enum Flags
        {
            HideWhenDisabled = 1,
            SoftenByBlendingWhenDisabled = 2,
            UseCustomColor = 4,
            IsBold = 8,
            IsItalic = 16,
            SoftenByBlending = 32,
        };

        explicit ContentItem(Type type);
        ContentItem(const ContentItem &src);

        [[nodiscard]] Type type() const;
        [[nodiscard]] bool canBeDisabled() const;
        [[nodiscard]] bool canUseCustomColor() const;
        [[nodiscard]] bool displaysText() const;
        [[nodiscard]] bool displaysLongText() const;
        [[nodiscard]] bool isIcon() const;
        [[nodiscard]] bool isClickable() const;
        [[nodiscard]] bool isSpacer() const;
        // Static, as is the group header counterpart, so that a type can be tested for a place
        // before an item of it exists.
        static bool applicableToMessageItems(Type type);
        static bool applicableToGroupHeaderItems(Type type);
        static QString description(Type type);
        // False for a value no version of this library has written: a theme read from a file or a
        // drag may carry anything.
        static bool isKnownType(int type);

        [[nodiscard]] bool hideWhenDisabled() const;
        void setHideWhenDisabled(bool hide);
        [[nodiscard]] bool softenByBlendingWhenDisabled() const;
        void setSoftenByBlendingWhenDisabled(bool soften);
        [[nodiscard]] bool useCustomColor() const;
        void setUseCustomColor(bool use);
        [[nodiscard]] bool isBold() const;
        void setBold(bool bold);
        [[nodiscard]] bool isItalic() const;
        void setItalic(bool italic);
        [[nodiscard]] bool softenByBlending() const;
        void setSoftenByBlending(bool soften);
        [[nodiscard]] const QColor &customColor() const;
        void setCustomColor(const QColor &color);

        void save(QDataStream &stream) const;
        // QDataStream carries no field names, so this must read the fields in the order and with
        // the widths that save() wrote for the given themeVersion. The version comes from the
        // caller.
        bool load(QDataStream &stream, int themeVersion);

    private:
        void setFlag(int flag, bool on);
        // Has no default value, which is why the constructor demands a type even for an item that
        // is about to be filled by load().
        Type mType;
        // A combination of Flags bits; 0 means that none of the options is on.
        int mFlags = 0;
        // Kept apart from the UseCustomColor bit, so a colour can be present while the option is
        // off. It starts as an invalid QColor.
        QColor mCustomColor;
    };

    class ROSTREL_EXPORT Row
    {
    public:
        Row();
        // Written out because the row holds raw pointers: a memberwise copy would leave two rows
        // owning the same items. Assignment is deleted for the same reason.
        Row(const Row &src);
        ~Row();
        Row &operator=(const Row &) = delete;

        // The const covers the list and not what it points to: callers can't add or remove entries
        // through it, but they can change an item in place.
        [[nodiscard]] const QList<ContentItem *> &leftItems() const;
        [[nodiscard]] const QList<ContentItem *> &rightItems() const;
        // A side holds at most MaxStoredCount items, the most a theme can load again: beyond that
        // the item is refused (false) and stays the caller's.
        bool addLeftItem(ContentItem *item);
        bool addRightItem(ContentItem *item);
        bool insertLeftItem(int idx, ContentItem *item);
        bool insertRightItem(int idx, ContentItem *item);
        void removeLeftItem(ContentItem *item);
        void removeRightItem(ContentItem *item);
        void removeAllLeftItems();
        void removeAllRightItems();
        [[nodiscard]] bool containsTextItems() const;

        void save(QDataStream &stream) const;
        bool load(QDataStream &stream, int themeVersion);

    private:
        QList<ContentItem *> mLeftItems;
        QList<ContentItem *> mRightItems;
    };

    class ROSTREL_EXPORT Column
    {
    public:
        // Counted by hand: every holder beyond the creator must call addReference(), and each must
        // give its reference up once through deleteReference(), whose result tells when nobody is
        // left.
        class SharedRuntimeData
        {
        public:
            SharedRuntimeData(bool currentlyVisible, double currentWidth);
            void addReference();
            // True when this was the last reference.
            bool deleteReference();
            [[nodiscard]] int referenceCount() const;
            [[nodiscard]] bool currentlyVisible() const;
            void setCurrentlyVisible(bool visible);
            [[nodiscard]] double currentWidth() const;
            void setCurrentWidth(double width);
            void save(QDataStream &stream) const;
            bool load(QDataStream &stream);

        private:
            // Starts at 1 because the creator already counts as a holder. One addReference() makes
            // it 2, so the first deleteReference() returns false and the second returns true.
            int mReferences = 1;
            int mCurrentlyVisible;
            double mCurrentWidth;
        };

        Column();
        // Both the rows and the runtime data sit behind raw pointers, so a memberwise copy would
        // duplicate row ownership and add a user of the shared block without counting it.
        Column(const Column &src);
        ~Column();
        Column &operator=(const Column &) = delete;

        [[nodiscard]] const QString &label() const;
        void setLabel(const QString &label);
        [[nodiscard]] const QString &pixmapName() const;
        void setPixmapName(const QString &pixmapName);
        // The layout's own setting, held in the column itself; currentlyVisible() is the separate
        // runtime state.
        [[nodiscard]] bool visibleByDefault() const;
        void setVisibleByDefault(bool visible);
        [[nodiscard]] bool isSenderOrReceiver() const;
        void setIsSenderOrReceiver(bool sor);
        [[nodiscard]] SortOrder::MessageSorting messageSorting() const;
        void setMessageSorting(SortOrder::MessageSorting ms);

        [[nodiscard]] bool currentlyVisible() const;
        // Visibility and width have no field in the column, only in the shared block, so a change
        // here also shows in every other column that still shares it.
        void setCurrentlyVisible(bool currentlyVisible);
        [[nodiscard]] double currentWidth() const;
        void setCurrentWidth(double currentWidth);
        // Concerns the runtime block, the one thing a column shares; afterwards width and
        // visibility can change without affecting other columns.
        void detach();
        // Read-only access; the pointer adds no reference, so it must not be kept beyond the life
        // of the column.
        [[nodiscard]] const SharedRuntimeData *runtimeData() const;

        [[nodiscard]] const QList<Row *> &messageRows() const;
        // At most MaxStoredCount rows per stack; beyond that the row is refused and stays the
        // caller's.
        bool addMessageRow(Row *row);
        bool insertMessageRow(int idx, Row *row);
        void removeMessageRow(Row *row);
        void removeAllMessageRows();
        [[nodiscard]] const QList<Row *> &groupHeaderRows() const;
        bool addGroupHeaderRow(Row *row);
        bool insertGroupHeaderRow(int idx, Row *row);
        void removeGroupHeaderRow(Row *row);
        void removeAllGroupHeaderRows();
        [[nodiscard]] bool containsTextItems() const;

        void save(QDataStream &stream) const;
        bool load(QDataStream &stream, int themeVersion);

    private:
        QString mLabel;
        QString mPixmapName;
        bool mVisibleByDefault = true;
        bool mIsSenderOrReceiver = false;
        SortOrder::MessageSorting mMessageSorting = SortOrder::NoMessageSorting;
        QList<Row *> mGroupHeaderRows;
        QList<Row *> mMessageRows;
        // Counted rather than owned outright: it may be freed only by whoever drops the last
        // reference.
        SharedRuntimeData *mSharedRuntimeData;
    };

    enum GroupHeaderBackgroundMode
    {
        Transparent = 0,
        AutoColor = 1,
        CustomColor = 2,
    };

    // Styles come in pairs, an even value for the separate form and the next odd one for its
    // joined form: RoundedRect is 2, RoundedJoinedRect is 3.
    enum GroupHeaderBackgroundStyle
    {
        PlainRect = 0,
        PlainJoinedRect = 1,
        RoundedRect = 2,
        RoundedJoinedRect = 3,
        GradientRect = 4,
        GradientJoinedRect = 5,
        StyledRect = 6,
        StyledJoinedRect = 7,
    };

    enum ViewHeaderPolicy
    {
        ShowHeaderAlways = 0,
        NeverShowHeader = 1,
    };

    // Numbered from 0 without gaps, so a value can serve as an index. New entries belong before
    // PixmapCount, which then stays equal to the number of pixmaps, now 30.
    enum StatusPixmap
    {
        PixmapNew,
        PixmapUnread,
        PixmapRead,
        PixmapDeleted,
        PixmapReplied,
        PixmapRepliedAndForwarded,
        PixmapQueued,
        PixmapActionItem,
        PixmapSent,
        PixmapForwarded,
        PixmapImportant,
        PixmapWatched,
        PixmapIgnored,
        PixmapSpam,
        PixmapHam,
        PixmapSignedVerified,
        PixmapSignedPart,
        PixmapSigned,
        PixmapNotSigned,
        PixmapEncryptedFull,
        PixmapEncryptedPart,
        PixmapEncrypted,
        PixmapNotEncrypted,
        PixmapAttachment,
        PixmapNote,
        PixmapInvitation,
        PixmapCollapsed,
        PixmapExpanded,
        PixmapVerticalLine,
        PixmapHorizontalSpacer,
        PixmapCount,
    };

    Theme();
    Theme(const QString &name, const QString &description, bool readOnly = false);
    Theme(const Theme &src);
    ~Theme() override;
    Theme &operator=(const Theme &) = delete;

    [[nodiscard]] const QList<Column *> &columns() const;
    [[nodiscard]] Column *column(int idx) const;
    // At most MaxStoredCount columns; beyond that the column is refused and stays the caller's.
    bool addColumn(Column *column);
    bool insertColumn(int idx, Column *column);
    void removeColumn(Column *column);
    void moveColumn(int idx, int newPosition);
    void removeAllColumns();
    // Only a theme with at least one column loads again once saved.
    [[nodiscard]] bool isStorable() const;

    [[nodiscard]] GroupHeaderBackgroundMode groupHeaderBackgroundMode() const;
    void setGroupHeaderBackgroundMode(GroupHeaderBackgroundMode bm);
    [[nodiscard]] const QColor &groupHeaderBackgroundColor() const;
    void setGroupHeaderBackgroundColor(const QColor &clr);
    [[nodiscard]] GroupHeaderBackgroundStyle groupHeaderBackgroundStyle() const;
    void setGroupHeaderBackgroundStyle(GroupHeaderBackgroundStyle groupHeaderBackgroundStyle);
    [[nodiscard]] ViewHeaderPolicy viewHeaderPolicy() const;
    void setViewHeaderPolicy(ViewHeaderPolicy vhp);
    [[nodiscard]] int iconSize() const;
    void setIconSize(int iconSize);

    // Theme-wide counterpart of Column::detach(), for a copied theme whose columns should keep
    // their own widths and visibility.
    void detach();
    void resetColumnState();
    void resetColumnSizes();

    // Pairs a text with its enum value as a plain int, so both enumerate functions can share one
    // return type.
    static QList<QPair<QString, int>> enumerateViewHeaderPolicyOptions();
    static QList<QPair<QString, int>> enumerateGroupHeaderBackgroundStyles();

    // Returns a pointer into the cache, so fetch it again after clearPixmapCache() instead of
    // keeping it.
    [[nodiscard]] const QPixmap *pixmap(StatusPixmap pixmap) const;
    void populatePixmapCache() const;
    void clearPixmapCache() const;
    [[nodiscard]] int pixmapCacheSize() const;

    void save(QDataStream &stream) const override;
    bool load(QDataStream &stream) override;

private:
    QList<Column *> mColumns;
    GroupHeaderBackgroundMode mGroupHeaderBackgroundMode = AutoColor;
    // Matters for the CustomColor mode; the default mode is AutoColor, so it can remain an invalid
    // QColor until a colour is set.
    QColor mGroupHeaderBackgroundColor;
    GroupHeaderBackgroundStyle mGroupHeaderBackgroundStyle = StyledJoinedRect;
    ViewHeaderPolicy mViewHeaderPolicy = ShowHeaderAlways;
    int mIconSize = 16;
    // Mutable because the cache is filled and cleared by const methods, which lets code holding
    // only a const Theme obtain icons.
    mutable QList<QPixmap *> mPixmaps;
};
}
}
