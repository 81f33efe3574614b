// How the threaded list places messages and groups, with the choices that make sense for an
// aggregation, their correction and their storage per folder or for all folders.
#pragma once

#include "aggregation.h"
#include "rostrel/rostrel_export.h"

#include <QMetaType>
#include <QObject>

// Used by reference only, so this declaration is enough here.
class ZuvoConfigGroup;

namespace Rostrel
{
namespace Core
{
// A plain value that keeps no link to the aggregation it was chosen for. The setters store what
// they are given, so ask validForAggregation() again whenever the sort order or the aggregation
// changes.
class ROSTREL_EXPORT SortOrder
{
    Q_GADGET
public:
    // The configuration holds the enumerator names of this and the next two enums, so renaming one
    // makes entries already stored under it unreadable.
    enum GroupSorting : quint8
    {
        NoGroupSorting = 0,
        SortGroupsByDateTime = 1,
        SortGroupsByDateTimeOfMostRecent = 2,
        SortGroupsBySenderOrReceiver = 3,
        SortGroupsBySender = 4,
        SortGroupsByReceiver = 5,
    };
    // Gives QMetaEnum::fromType() the names and values it needs for the conversion in both
    // directions.
    Q_ENUM(GroupSorting)

    enum SortDirection : quint8
    {
        Ascending = 0,
        Descending = 1,
    };
    Q_ENUM(SortDirection)

    enum MessageSorting : qint32
    {
        NoMessageSorting = 0,
        SortMessagesByDateTime = 1,
        SortMessagesByDateTimeOfMostRecent = 2,
        SortMessagesBySenderOrReceiver = 3,
        SortMessagesBySender = 4,
        SortMessagesByReceiver = 5,
        SortMessagesBySubject = 6,
        SortMessagesBySize = 7,
        SortMessagesByActionItemStatus = 8,
        SortMessagesByUnreadStatus = 9,
        SortMessagesByImportantStatus = 10,
        // Must stay the highest value, as isValidMessageSorting() takes it for the upper limit.
        SortMessagesByAttachmentStatus = 11,
    };
    Q_ENUM(MessageSorting)

    SortOrder();

    [[nodiscard]] MessageSorting messageSorting() const;
    void setMessageSorting(MessageSorting ms);
    [[nodiscard]] SortDirection messageSortDirection() const;
    void setMessageSortDirection(SortDirection messageDirection);
    [[nodiscard]] GroupSorting groupSorting() const;
    void setGroupSorting(GroupSorting gs);
    [[nodiscard]] SortDirection groupSortDirection() const;
    void setGroupSortDirection(SortDirection groupDirection);

    [[nodiscard]] static bool isValidMessageSorting(MessageSorting ms);

    // The enumerate functions return label and value pairs in the order they were added; the int
    // is to be cast back to the matching enum.
    static QList<QPair<QString, int>> enumerateMessageSortingOptions(Aggregation::Threading t);
    static QList<QPair<QString, int>> enumerateMessageSortDirectionOptions(MessageSorting ms);
    static QList<QPair<QString, int>> enumerateGroupSortingOptions(Aggregation::Grouping g);
    static QList<QPair<QString, int>> enumerateGroupSortDirectionOptions(
        Aggregation::Grouping g, GroupSorting groupSorting);

    [[nodiscard]] bool validForAggregation(const Aggregation *aggregation) const;
    [[nodiscard]] static SortOrder defaultForAggregation(
        const Aggregation *aggregation, SortOrder oldSortOrder);

    // Takes the storage id's own sort order when there is one, else the global one.
    void readConfig(
        ZuvoConfigGroup &conf, const QString &storageId, bool *storageUsesPrivateSortOrder);
    // Not private: the storage id's own entries go and the value becomes the global one.
    void writeConfig(
        ZuvoConfigGroup &conf, const QString &storageId, bool storageUsesPrivateSortOrder) const;

private:
    // Returns false, with the object unchanged, when the prefix has no stored sort order.
    bool readConfigHelper(ZuvoConfigGroup &conf, const QString &prefix);
    void writeConfigHelper(ZuvoConfigGroup &conf, const QString &prefix) const;

    // These four defaults fit together: a new SortOrder is valid for an aggregation without
    // grouping, threaded or not. With groups by date it is not, since those need
    // SortGroupsByDateTime.
    MessageSorting mMessageSorting = SortMessagesByDateTime;
    SortDirection mMessageDirection = Descending;
    GroupSorting mGroupSorting = NoGroupSorting;
    SortDirection mGroupDirection = Ascending;
};
}
}

// Stands outside the namespaces because the macro specialises a template of Qt's global scope.
Q_DECLARE_METATYPE(Rostrel::Core::SortOrder)
