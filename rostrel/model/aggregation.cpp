/*
 * Holds the choices for how a message list is grouped, threaded, expanded and filled, writes them
 * to a binary stream and reads them back, and supplies labelled choices for selecting them. The
 * setters store a value without looking at the other settings; which choices go together is
 * expressed only by the option lists, some of which depend on the current grouping or threading.
 * Saving and loading must keep the same field order, because the stream carries no field names.
 * Loading checks the version first and then the range of each setting on its own.
 */
#include "aggregation.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QDataStream>

using namespace Rostrel::Core;

namespace
{
// Written first by save() and compared for equality in load(), so a payload with any other number
// is refused, not converted. A change to the field layout needs a new number here.
constexpr qint32 PayloadVersion = 0x1009;

// Stores the read value, then checks it as an unsigned number so that negatives fail too.
template <typename E> bool readField(QDataStream &stream, E &field, quint32 maximum)
{
    qint32 value = 0;
    stream >> value;
    field = static_cast<E>(value);
    // The cast turns -1 into 4294967295, which is above the maximum, so one comparison covers both
    // ends of the range.
    return quint32(value) <= maximum;
}
}

Aggregation::Aggregation() = default;

Aggregation::Aggregation(const Aggregation &other) = default;

// The name, description and read-only flag are kept by the base class; save() below does not write
// them.
Aggregation::Aggregation(const QString &name, const QString &description, Grouping grouping,
    GroupExpandPolicy groupExpandPolicy, Threading threading, ThreadLeader threadLeader,
    ThreadExpandPolicy threadExpandPolicy, FillViewStrategy fillViewStrategy, bool readOnly)
    : OptionSet(name, description, readOnly)
    , mGrouping(grouping)
    , mGroupExpandPolicy(groupExpandPolicy)
    , mThreading(threading)
    , mThreadLeader(threadLeader)
    , mThreadExpandPolicy(threadExpandPolicy)
    , mFillViewStrategy(fillViewStrategy)
{ }

Aggregation::~Aggregation() = default;

Aggregation::Grouping Aggregation::grouping() const
{
    return mGrouping;
}

// Changing the grouping leaves the group expand policy and thread leader as they were, even if the
// option lists for the new grouping no longer offer them.
void Aggregation::setGrouping(Grouping grouping)
{
    mGrouping = grouping;
}

Aggregation::GroupExpandPolicy Aggregation::groupExpandPolicy() const
{
    return mGroupExpandPolicy;
}

void Aggregation::setGroupExpandPolicy(GroupExpandPolicy policy)
{
    mGroupExpandPolicy = policy;
}

Aggregation::Threading Aggregation::threading() const
{
    return mThreading;
}

void Aggregation::setThreading(Threading threading)
{
    mThreading = threading;
}

Aggregation::ThreadLeader Aggregation::threadLeader() const
{
    return mThreadLeader;
}

void Aggregation::setThreadLeader(ThreadLeader leader)
{
    mThreadLeader = leader;
}

Aggregation::ThreadExpandPolicy Aggregation::threadExpandPolicy() const
{
    return mThreadExpandPolicy;
}

void Aggregation::setThreadExpandPolicy(ThreadExpandPolicy policy)
{
    mThreadExpandPolicy = policy;
}

Aggregation::FillViewStrategy Aggregation::fillViewStrategy() const
{
    return mFillViewStrategy;
}

void Aggregation::setFillViewStrategy(FillViewStrategy strategy)
{
    mFillViewStrategy = strategy;
}

// Writes eleven 32-bit integers, 44 bytes at four bytes each. The zeros are placeholders that
// load() steps over, so dropping one would shift every later field.
void Aggregation::save(QDataStream &stream) const
{
    stream << PayloadVersion << qint32(mGrouping) << qint32(0) << qint32(0)
           << qint32(mGroupExpandPolicy) << qint32(mThreading) << qint32(mThreadLeader)
           << qint32(mThreadExpandPolicy) << qint32(0) << qint32(0) << qint32(mFillViewStrategy);
}

// Reads in the exact order of save() and stops at the first value out of range. Settings are
// overwritten as they are read, so after a false result the object can hold a mix of new and old
// values.
bool Aggregation::load(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    // An empty stream also ends here, since the failed read leaves the version at 0. No setting
    // has been touched yet.
    if (version != PayloadVersion) {
        return false;
    }
    qint32 reserved = 0;
    if (!readField(stream, mGrouping, GroupByReceiver)) {
        return false;
    }
    // Moves past the two placeholders; their values are not checked.
    stream >> reserved >> reserved;
    if (!readField(stream, mGroupExpandPolicy, AlwaysExpandGroups)) {
        return false;
    }
    if (!readField(stream, mThreading, PerfectReferencesAndSubject)) {
        return false;
    }
    if (!readField(stream, mThreadLeader, MostRecentMessage)) {
        return false;
    }
    if (!readField(stream, mThreadExpandPolicy, ExpandThreadsWithUnreadOrImportantMessages)) {
        return false;
    }
    stream >> reserved >> reserved;
    return readField(stream, mFillViewStrategy, BatchNoInteractivity);
}

QList<QPair<QString, int>> Aggregation::enumerateGroupingOptions()
{
    return {
        { zuvoi18nc("No grouping of messages", "None"), NoGrouping },
        { zuvoi18n("By Exact Date (of Thread Leaders)"), GroupByDate },
        { zuvoi18n("By Smart Date Ranges (of Thread Leaders)"), GroupByDateRange },
        { zuvoi18n("By Smart Sender/Receiver"), GroupBySenderOrReceiver },
        { zuvoi18n("By Sender"), GroupBySender },
        { zuvoi18n("By Receiver"), GroupByReceiver },
    };
}

// The list depends on the grouping: none without grouping, three entries for the two date
// groupings, and two for the others, where "recent" has no date to refer to.
QList<QPair<QString, int>> Aggregation::enumerateGroupExpandPolicyOptions(Grouping grouping)
{
    QList<QPair<QString, int>> ret;
    if (grouping == NoGrouping) {
        return ret;
    }
    ret.append({ zuvoi18n("Never Expand Groups"), NeverExpandGroups });
    if (grouping == GroupByDate || grouping == GroupByDateRange) {
        ret.append({ zuvoi18n("Expand Recent Groups"), ExpandRecentGroups });
    }
    ret.append({ zuvoi18n("Always Expand Groups"), AlwaysExpandGroups });
    return ret;
}

QList<QPair<QString, int>> Aggregation::enumerateThreadingOptions()
{
    return {
        { zuvoi18nc("No threading of messages", "None"), NoThreading },
        { zuvoi18n("Perfect Only"), PerfectOnly },
        { zuvoi18n("Perfect and by References"), PerfectAndReferences },
        { zuvoi18n("Perfect, by References and by Subject"), PerfectReferencesAndSubject },
    };
}

// Without threading the list is empty whatever the grouping. GroupByDate with PerfectOnly gives
// two entries, GroupBySender with PerfectOnly only the topmost message.
QList<QPair<QString, int>> Aggregation::enumerateThreadLeaderOptions(
    Grouping grouping, Threading threading)
{
    QList<QPair<QString, int>> ret;
    if (threading == NoThreading) {
        return ret;
    }
    ret.append({ zuvoi18n("Topmost Message"), TopmostMessage });
    // The date groupings sort threads by their leader's date, so only there does choosing the most
    // recent message as leader affect the group.
    if (grouping == GroupByDate || grouping == GroupByDateRange) {
        ret.append({ zuvoi18n("Most Recent Message"), MostRecentMessage });
    }
    return ret;
}

// An empty result means there is no choice to offer, as there are no threads to expand.
QList<QPair<QString, int>> Aggregation::enumerateThreadExpandPolicyOptions(Threading threading)
{
    QList<QPair<QString, int>> ret;
    if (threading == NoThreading) {
        return ret;
    }
    ret.append({ zuvoi18n("Never Expand Threads"), NeverExpandThreads });
    ret.append(
        { zuvoi18n("Expand Threads With Unread Messages"), ExpandThreadsWithUnreadMessages });
    ret.append({ zuvoi18n("Expand Threads With Unread or Important Messages"),
        ExpandThreadsWithUnreadOrImportantMessages });
    ret.append({ zuvoi18n("Always Expand Threads"), AlwaysExpandThreads });
    return ret;
}

QList<QPair<QString, int>> Aggregation::enumerateFillViewStrategyOptions()
{
    return {
        { zuvoi18n("Favor Interactivity"), FavorInteractivity },
        { zuvoi18n("Favor Speed"), FavorSpeed },
        { zuvoi18n("Batch Job (No Interactivity)"), BatchNoInteractivity },
    };
}
