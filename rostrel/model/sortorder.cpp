/*
 * Offers, corrects and stores the four values that order a message list. The enumerate functions
 * pair translated labels with the enum values that fit a threading, grouping or sorting.
 * defaultForAggregation() and validForAggregation() look values up in those same lists, so a
 * choice added or removed there also changes what is kept and accepted. Reading and writing go
 * through one pair of helpers, called with either the storage id or the global prefix. What is
 * read is not compared with an aggregation, so validForAggregation() has to be asked separately.
 */
#include "sortorder.h"

#include "util.h"

#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QMetaEnum>

using namespace Rostrel::Core;

namespace
{
// Compares by number alone, so the value must belong to the enum the list was built from: 1 is
// Descending in a direction list but SortMessagesByDateTime in a message sorting list. An empty
// list gives false.
bool optionListHasValue(const QList<QPair<QString, int>> &options, int value)
{
    for (const auto &option : options) {
        if (option.second == value) {
            return true;
        }
    }
    return false;
}

// Goes directly before the entry names, without a separator, where a private sort order has the
// storage id.
const QString globalPrefix = QStringLiteral("GlobalSortOrder");

// Settings are stored by enumerator name, so a changed number does not alter what a stored entry
// means, but a renamed enumerator is no longer found. A value without an enumerator gives an empty
// string, which enumValue() turns into -1.
template <typename E> QString enumName(E value)
{
    const char *key = QMetaEnum::fromType<E>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString();
}

// Reverse of enumName(). A missing or unknown name gives -1, which no enumerator has, so it cannot
// pass for a real choice. Cast to one of the quint8 enums it becomes 255, which is in no option
// list either.
template <typename E> int enumValue(const QString &name)
{
    if (name.isEmpty()) {
        return -1;
    }
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? value : -1;
}
}

SortOrder::SortOrder() = default;

SortOrder::MessageSorting SortOrder::messageSorting() const
{
    return mMessageSorting;
}

void SortOrder::setMessageSorting(MessageSorting ms)
{
    mMessageSorting = ms;
}

SortOrder::SortDirection SortOrder::messageSortDirection() const
{
    return mMessageDirection;
}

void SortOrder::setMessageSortDirection(SortDirection messageDirection)
{
    mMessageDirection = messageDirection;
}

SortOrder::GroupSorting SortOrder::groupSorting() const
{
    return mGroupSorting;
}

void SortOrder::setGroupSorting(GroupSorting gs)
{
    mGroupSorting = gs;
}

SortOrder::SortDirection SortOrder::groupSortDirection() const
{
    return mGroupDirection;
}

void SortOrder::setGroupSortDirection(SortDirection groupDirection)
{
    mGroupDirection = groupDirection;
}

// The unsigned comparison rejects negative values in the same test: -1 becomes 4294967295, far
// above the limit of 11. This works as long as the values run from 0 without gaps.
bool SortOrder::isValidMessageSorting(MessageSorting ms)
{
    return quint32(ms) <= quint32(SortMessagesByAttachmentStatus);
}

QList<QPair<QString, int>> SortOrder::enumerateMessageSortingOptions(Aggregation::Threading t)
{
    QList<QPair<QString, int>> ret;
    ret.append({ zuvoi18n("None (Storage Order)"), NoMessageSorting });
    ret.append({ zuvoi18n("By Date/Time"), SortMessagesByDateTime });
    // A flat list has no subtrees to take a date from. An old sort order that used this choice
    // then fails the lookup in defaultForAggregation() and falls back to SortMessagesByDateTime.
    if (t != Aggregation::NoThreading) {
        ret.append({ zuvoi18n("By Date/Time of Most Recent in Subtree"),
            SortMessagesByDateTimeOfMostRecent });
    }
    ret.append({ zuvoi18n("By Sender"), SortMessagesBySender });
    ret.append({ zuvoi18n("By Receiver"), SortMessagesByReceiver });
    ret.append({ zuvoi18n("By Smart Sender/Receiver"), SortMessagesBySenderOrReceiver });
    ret.append({ zuvoi18n("By Subject"), SortMessagesBySubject });
    ret.append({ zuvoi18n("By Size"), SortMessagesBySize });
    ret.append({ zuvoi18n("By Action Item Status"), SortMessagesByActionItemStatus });
    ret.append({ zuvoi18n("By Unread Status"), SortMessagesByUnreadStatus });
    ret.append({ zuvoi18n("By Important Status"), SortMessagesByImportantStatus });
    ret.append({ zuvoi18n("By Attachment Status"), SortMessagesByAttachmentStatus });
    return ret;
}

QList<QPair<QString, int>> SortOrder::enumerateMessageSortDirectionOptions(MessageSorting ms)
{
    QList<QPair<QString, int>> ret;
    // Storage order has no direction to choose, so an empty list is a normal result that callers
    // must expect.
    if (ms == NoMessageSorting) {
        return ret;
    }
    // Only the labels differ for dates; the values are the same two as below, with Ascending
    // putting the oldest on top.
    if (ms == SortMessagesByDateTime || ms == SortMessagesByDateTimeOfMostRecent) {
        ret.append({ zuvoi18n("Least Recent on Top"), Ascending });
        ret.append({ zuvoi18n("Most Recent on Top"), Descending });
        return ret;
    }
    ret.append({ zuvoi18nc("Sort order for messages", "Ascending"), Ascending });
    ret.append({ zuvoi18nc("Sort order for messages", "Descending"), Descending });
    return ret;
}

QList<QPair<QString, int>> SortOrder::enumerateGroupSortingOptions(Aggregation::Grouping g)
{
    QList<QPair<QString, int>> ret;
    if (g == Aggregation::NoGrouping) {
        return ret;
    }
    // Date groups have this single choice and not even storage order, so NoGroupSorting does not
    // fit them.
    if (g == Aggregation::GroupByDate || g == Aggregation::GroupByDateRange) {
        ret.append({ zuvoi18n("by Date/Time"), SortGroupsByDateTime });
        return ret;
    }
    ret.append({ zuvoi18n("None (Storage Order)"), NoGroupSorting });
    ret.append({ zuvoi18n("by Date/Time of Most Recent Message in Group"),
        SortGroupsByDateTimeOfMostRecent });
    // Sorting by a person is offered just for the field the groups are made from: grouping by
    // sender gives the values 0, 2 and 4, but not 3 or 5.
    if (g == Aggregation::GroupBySenderOrReceiver) {
        ret.append({ zuvoi18n("by Sender/Receiver"), SortGroupsBySenderOrReceiver });
    } else if (g == Aggregation::GroupBySender) {
        ret.append({ zuvoi18n("by Sender"), SortGroupsBySender });
    } else if (g == Aggregation::GroupByReceiver) {
        ret.append({ zuvoi18n("by Receiver"), SortGroupsByReceiver });
    }
    return ret;
}

QList<QPair<QString, int>> SortOrder::enumerateGroupSortDirectionOptions(
    Aggregation::Grouping g, GroupSorting groupSorting)
{
    QList<QPair<QString, int>> ret;
    // With an empty list validForAggregation() accepts only the direction of the default:
    // Ascending without grouping, Descending for groups by sender.
    if (g == Aggregation::NoGrouping || groupSorting == NoGroupSorting) {
        return ret;
    }
    if (groupSorting == SortGroupsByDateTimeOfMostRecent) {
        ret.append({ zuvoi18n("Least Recent on Top"), Ascending });
        ret.append({ zuvoi18n("Most Recent on Top"), Descending });
        return ret;
    }
    ret.append({ zuvoi18nc("Sort order for mail groups", "Ascending"), Ascending });
    ret.append({ zuvoi18nc("Sort order for mail groups", "Descending"), Descending });
    return ret;
}

// Keeps the old message sorting and direction where they still fit. The old group values are not
// looked at: the grouping alone sets them. The aggregation is dereferenced and must not be null.
SortOrder SortOrder::defaultForAggregation(const Aggregation *aggregation, SortOrder oldSortOrder)
{
    SortOrder result;
    const auto messageOptions = enumerateMessageSortingOptions(aggregation->threading());
    if (optionListHasValue(messageOptions, oldSortOrder.messageSorting())
        || oldSortOrder.messageSorting() == SortMessagesByDateTime) {
        result.setMessageSorting(oldSortOrder.messageSorting());
        const auto directions = enumerateMessageSortDirectionOptions(oldSortOrder.messageSorting());
        // The direction is checked against the sorting being kept. For NoMessageSorting the list
        // is empty, so the result is Descending whatever the old direction was.
        result.setMessageSortDirection(
            optionListHasValue(directions, oldSortOrder.messageSortDirection())
                ? oldSortOrder.messageSortDirection()
                : Descending);
    } else {
        // A replaced sorting does not keep its direction: most recent in subtree with Ascending,
        // moved to a list without threading, becomes SortMessagesByDateTime with Descending.
        result.setMessageSorting(SortMessagesByDateTime);
        result.setMessageSortDirection(Descending);
    }
    switch (aggregation->grouping()) {
    case Aggregation::GroupByDate:
    case Aggregation::GroupByDateRange:
        result.setGroupSorting(SortGroupsByDateTime);
        result.setGroupSortDirection(Descending);
        break;
    case Aggregation::GroupBySenderOrReceiver:
        result.setGroupSorting(SortGroupsBySenderOrReceiver);
        result.setGroupSortDirection(Descending);
        break;
    case Aggregation::GroupBySender:
        result.setGroupSorting(SortGroupsBySender);
        result.setGroupSortDirection(Descending);
        break;
    case Aggregation::GroupByReceiver:
        result.setGroupSorting(SortGroupsByReceiver);
        result.setGroupSortDirection(Descending);
        break;
    // Includes NoGrouping, where both group lists are empty and this pair is the only one
    // validForAggregation() accepts.
    default:
        result.setGroupSorting(NoGroupSorting);
        result.setGroupSortDirection(Ascending);
        break;
    }
    return result;
}

// Each value passes when its option list has it or when it equals the default; the second test is
// what lets a value through when the list is empty. With groups by sender, SortGroupsByReceiver
// (5) is neither among 0, 2 and 4 nor the default 4, so the result is false.
bool SortOrder::validForAggregation(const Aggregation *aggregation) const
{
    const SortOrder reference = defaultForAggregation(aggregation, SortOrder());
    const auto messageOptions = enumerateMessageSortingOptions(aggregation->threading());
    if (!optionListHasValue(messageOptions, mMessageSorting)
        && mMessageSorting != reference.messageSorting()) {
        return false;
    }
    const auto messageDirections = enumerateMessageSortDirectionOptions(mMessageSorting);
    if (!optionListHasValue(messageDirections, mMessageDirection)
        && mMessageDirection != reference.messageSortDirection()) {
        return false;
    }
    const auto groupOptions = enumerateGroupSortingOptions(aggregation->grouping());
    if (!optionListHasValue(groupOptions, mGroupSorting)
        && mGroupSorting != reference.groupSorting()) {
        return false;
    }
    const auto groupDirections
        = enumerateGroupSortDirectionOptions(aggregation->grouping(), mGroupSorting);
    if (!optionListHasValue(groupDirections, mGroupDirection)
        && mGroupDirection != reference.groupSortDirection()) {
        return false;
    }
    return true;
}

bool SortOrder::readConfigHelper(ZuvoConfigGroup &conf, const QString &prefix)
{
    // The message sorting entry alone tells whether a sort order is stored under the prefix.
    // Without it the members stay untouched, which leaves readConfig() with the class defaults
    // when nothing is stored at all.
    if (!conf.hasKey(prefix + Rostrel::Util::messageSortingConfigName())) {
        return false;
    }
    mMessageSorting = MessageSorting(enumValue<MessageSorting>(
        conf.readEntry(prefix + Rostrel::Util::messageSortingConfigName(), QString())));
    mMessageDirection = SortDirection(enumValue<SortDirection>(
        conf.readEntry(prefix + Rostrel::Util::messageSortDirectionConfigName(), QString())));
    mGroupSorting = GroupSorting(enumValue<GroupSorting>(
        conf.readEntry(prefix + Rostrel::Util::groupSortingConfigName(), QString())));
    mGroupDirection = SortDirection(enumValue<SortDirection>(
        conf.readEntry(prefix + Rostrel::Util::groupSortDirectionConfigName(), QString())));
    return true;
}

// Writes all four entries; the message sorting one must be among them, as readConfigHelper() looks
// for it first.
void SortOrder::writeConfigHelper(ZuvoConfigGroup &conf, const QString &prefix) const
{
    conf.writeEntry(prefix + Rostrel::Util::messageSortingConfigName(), enumName(mMessageSorting));
    conf.writeEntry(
        prefix + Rostrel::Util::messageSortDirectionConfigName(), enumName(mMessageDirection));
    conf.writeEntry(prefix + Rostrel::Util::groupSortingConfigName(), enumName(mGroupSorting));
    conf.writeEntry(
        prefix + Rostrel::Util::groupSortDirectionConfigName(), enumName(mGroupDirection));
}

void SortOrder::readConfig(
    ZuvoConfigGroup &conf, const QString &storageId, bool *storageUsesPrivateSortOrder)
{
    SortOrder globalSortOrder;
    SortOrder privateSortOrder;
    globalSortOrder.readConfigHelper(conf, globalPrefix);
    const bool isPrivate = privateSortOrder.readConfigHelper(conf, storageId);
    // The pointer may be null when the caller does not need the answer.
    if (storageUsesPrivateSortOrder) {
        *storageUsesPrivateSortOrder = isPrivate;
    }
    *this = isPrivate ? privateSortOrder : globalSortOrder;
}

void SortOrder::writeConfig(
    ZuvoConfigGroup &conf, const QString &storageId, bool storageUsesPrivateSortOrder) const
{
    // The global entries stay as they are, so storages that follow them see no change.
    if (storageUsesPrivateSortOrder) {
        writeConfigHelper(conf, storageId);
        return;
    }
    // The private entries have to go, because readConfig() prefers them while the message sorting
    // entry exists and they would hide the global value written below.
    conf.deleteEntry(storageId + Rostrel::Util::messageSortingConfigName());
    conf.deleteEntry(storageId + Rostrel::Util::messageSortDirectionConfigName());
    conf.deleteEntry(storageId + Rostrel::Util::groupSortingConfigName());
    conf.deleteEntry(storageId + Rostrel::Util::groupSortDirectionConfigName());
    writeConfigHelper(conf, globalPrefix);
}

static void registerSortOrderTypes()
{
    qRegisterMetaType<SortOrder>();
    // The full names let Qt find these types when it looks them up by their qualified name.
    qRegisterMetaType<SortOrder::GroupSorting>("Rostrel::Core::SortOrder::GroupSorting");
    qRegisterMetaType<SortOrder::SortDirection>("Rostrel::Core::SortOrder::SortDirection");
    qRegisterMetaType<SortOrder::MessageSorting>("Rostrel::Core::SortOrder::MessageSorting");
}
// Runs the registration during static initialisation, when the library is loaded, so no caller has
// to do it.
Q_CONSTRUCTOR_FUNCTION(registerSortOrderTypes)
