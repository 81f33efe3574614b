// A node of the message list tree: the invisible root, a group header or a message. It owns its
// children, caches its row inside its parent and tells an item model when rows below a viewable
// item appear or vanish.
#pragma once

#include "rostrel/rostrel_export.h"

#include <olvenda/messagestatus.h>

#include <QList>
#include <QString>

class QAbstractItemModel;

namespace Rostrel
{
namespace Core
{
class ItemPrivate;

// The date of a message that has no usable one.
constexpr qint64 UnknownDate = 4294967295LL;

class ROSTREL_EXPORT Item
{
public:
    enum Type
    {
        GroupHeader = 0,
        Message = 1,
        InvisibleRoot = 2,
    };

    enum ExpandState
    {
        ExpandPending = 0,
        ExpandNotNeeded = 1,
        ExpandDone = 2,
    };

    struct SubtreeStats
    {
        int descendants = 0;
        int unreadDescendants = 0;
    };

    explicit Item(Type type);
    virtual ~Item();

    [[nodiscard]] Type type() const;

    [[nodiscard]] Item *parent() const;
    void setParent(Item *parent);

    [[nodiscard]] QList<Item *> *childItems() const;
    [[nodiscard]] Item *childItem(int row) const;
    [[nodiscard]] Item *firstChildItem() const;
    [[nodiscard]] int childItemCount() const;
    [[nodiscard]] bool hasChildren() const;
    // The child's row; -1 when it is not a child. Repairs the child's cached row on the way.
    int indexOfChildItem(Item *child) const;
    void setIndexGuess(int index);
    // Sets the cached row of every child: after many insertions or removals at once.
    void refreshChildIndexGuesses();

    [[nodiscard]] Item *itemBelowChild(Item *child);
    [[nodiscard]] Item *itemBelow();
    [[nodiscard]] Item *deepestItem();
    [[nodiscard]] Item *itemAboveChild(Item *child);
    [[nodiscard]] Item *itemAbove();
    [[nodiscard]] Item *topmostNonRoot();
    [[nodiscard]] bool hasAncestor(const Item *item) const;

    [[nodiscard]] bool isViewable() const;
    void setViewable(QAbstractItemModel *model, bool viewable);

    int appendChildItem(QAbstractItemModel *model, Item *child);
    void appendChildItemWithoutModel(Item *child);
    // Inserts at a row found by the caller; a row at or past the end appends.
    void insertChildItem(QAbstractItemModel *model, Item *child, int row);
    void takeChildItem(QAbstractItemModel *model, Item *child);
    void killAllChildItems();

    [[nodiscard]] Olvenda::MessageStatus &status() const;
    void setStatus(Olvenda::MessageStatus status);
    [[nodiscard]] quint64 size() const;
    void setSize(quint64 size);
    [[nodiscard]] qint64 date() const;
    void setDate(qint64 date);
    [[nodiscard]] qint64 maxDate() const;
    void setMaxDate(qint64 date);
    // Takes the largest of the own date and the children's max dates; true when it changed.
    bool recomputeMaxDate();
    [[nodiscard]] const QString &sender() const;
    [[nodiscard]] QString displaySender() const;
    void setSender(const QString &sender);
    [[nodiscard]] const QString &receiver() const;
    [[nodiscard]] QString displayReceiver() const;
    void setReceiver(const QString &receiver);
    [[nodiscard]] const QString &senderOrReceiver() const;
    [[nodiscard]] QString displaySenderOrReceiver() const;
    [[nodiscard]] bool useReceiver() const;
    [[nodiscard]] const QString &subject() const;
    void setSubject(const QString &subject);
    [[nodiscard]] const QString &folder() const;
    void setFolder(const QString &folder);
    [[nodiscard]] qint64 itemId() const;
    void setItemId(qint64 id);
    [[nodiscard]] qint64 parentCollectionId() const;
    void setParentCollectionId(qint64 id);
    [[nodiscard]] ExpandState expandState() const;
    void setExpandState(ExpandState state);

    void initialSetup(qint64 date, quint64 size, const QString &sender, const QString &receiver,
        bool useReceiver);
    void setSubjectAndStatus(const QString &subject, Olvenda::MessageStatus status);

    [[nodiscard]] QString statusDescription() const;
    [[nodiscard]] QString formattedSize() const;
    [[nodiscard]] QString formattedDate() const;
    [[nodiscard]] QString formattedMaxDate() const;
    // Adds to the counters; the caller starts them at zero.
    void subtreeStats(SubtreeStats &stats) const;
    void dump(const QString &prefix);

protected:
    Item(Type type, ItemPrivate *dd);
    ItemPrivate *const d_ptr;

private:
    Q_DISABLE_COPY(Item)
    friend class ItemPrivate;
};

class ROSTREL_EXPORT GroupHeaderItem : public Item
{
public:
    explicit GroupHeaderItem(const QString &label);
    ~GroupHeaderItem() override;

    [[nodiscard]] const QString &label() const;
    void setLabel(const QString &label);

private:
    QString mLabel;
};
}
}
