// Grouping and ordering in the message list model: group headers, sorted insertion of children,
// the most recent dates of threads and the expansion of threads in the view.

#include "model_p.h"

#include <medulo/core/stringutil.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

using namespace Rostrel::Core;

namespace
{
// The sort keys: each answers whether a stands at least where b stands.
int compareTexts(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

struct DateKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->date() == b->date()) {
            return a->subject() >= b->subject();
        }
        if (a->date() == UnknownDate) {
            return false;
        }
        if (b->date() == UnknownDate) {
            return true;
        }
        return a->date() >= b->date();
    }
};

struct MaxDateKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->maxDate() == b->maxDate()) {
            return a->subject() >= b->subject();
        }
        return a->maxDate() >= b->maxDate();
    }
};

template <typename Text> bool textThenDate(const Item *a, const Item *b, Text text)
{
    const int c = compareTexts(text(a), text(b));
    if (c != 0) {
        return c > 0;
    }
    return a->date() >= b->date();
}

struct SenderOrReceiverKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(
            a, b, [](const Item *i) -> const QString & { return i->senderOrReceiver(); });
    }
};

struct SenderKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) -> const QString & { return i->sender(); });
    }
};

struct ReceiverKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) -> const QString & { return i->receiver(); });
    }
};

struct SubjectKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(
            a, b, [](const Item *i) { return Medulo::StringUtil::stripOffPrefixes(i->subject()); });
    }
};

template <typename State> bool stateThenDate(const Item *a, const Item *b, State state)
{
    const bool sa = state(a);
    const bool sb = state(b);
    if (sa != sb) {
        return sa;
    }
    return a->date() >= b->date();
}

struct SizeKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->size() != b->size()) {
            return a->size() > b->size();
        }
        return a->date() >= b->date();
    }
};

struct ActionItemKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) { return i->status().isToAct(); });
    }
};

struct UnreadKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) { return !i->status().isRead(); });
    }
};

struct ImportantKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) { return !i->status().isImportant(); });
    }
};

struct AttachmentKey
{
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) { return !i->status().hasAttachment(); });
    }
};

template <typename Key, bool Descending> bool ordered(const Item *a, const Item *b)
{
    return Descending ? Key::atLeast(b, a) : Key::atLeast(a, b);
}

template <typename Key, bool Descending> int sortedPosition(const QList<Item *> &c, const Item *x)
{
    const int n = int(c.count());
    if (!Descending) {
        if (Key::atLeast(x, c[n - 1])) {
            return n;
        }
    } else if (Key::atLeast(x, c[0])) {
        return 0;
    }
    int lo = 0;
    int hi = n - 1;
    while (true) {
        const int mid = (lo + hi) / 2;
        const bool t = Descending ? Key::atLeast(x, c[mid]) : Key::atLeast(c[mid], x);
        if (t) {
            if (lo >= hi) {
                return mid;
            }
            hi = mid - 1;
        } else {
            if (lo >= hi) {
                return mid + 1;
            }
            lo = mid + 1;
        }
    }
}

template <typename Key, bool Descending> bool outOfOrder(const QList<Item *> &c, int r)
{
    const int n = int(c.count());
    const Item *x = c[r];
    if (r > 0 && !ordered<Key, Descending>(x, c[r - 1])) {
        return true;
    }
    if (r >= n - 1) {
        return false;
    }
    return !ordered<Key, Descending>(c[r + 1], x);
}

// Sort position or order check by a key chosen at run time; the comparisons run without dispatch.
template <typename Op>
auto byMessageSorting(SortOrder::MessageSorting sorting, bool descending, Op op)
{
#define ROSTREL_KEY(Value, Key)                                                                    \
    case SortOrder::Value:                                                                         \
        return descending ? op.template operator()<Key, true>()                                    \
                          : op.template operator()<Key, false>();
    switch (sorting) {
        ROSTREL_KEY(SortMessagesByDateTime, DateKey)
        ROSTREL_KEY(SortMessagesByDateTimeOfMostRecent, MaxDateKey)
        ROSTREL_KEY(SortMessagesBySenderOrReceiver, SenderOrReceiverKey)
        ROSTREL_KEY(SortMessagesBySender, SenderKey)
        ROSTREL_KEY(SortMessagesByReceiver, ReceiverKey)
        ROSTREL_KEY(SortMessagesBySubject, SubjectKey)
        ROSTREL_KEY(SortMessagesBySize, SizeKey)
        ROSTREL_KEY(SortMessagesByActionItemStatus, ActionItemKey)
        ROSTREL_KEY(SortMessagesByUnreadStatus, UnreadKey)
        ROSTREL_KEY(SortMessagesByImportantStatus, ImportantKey)
        ROSTREL_KEY(SortMessagesByAttachmentStatus, AttachmentKey)
    default:
        return op.none();
    }
}

template <typename Op>
auto byGroupSorting(SortOrder::GroupSorting sorting, SortOrder::SortDirection direction, Op op)
{
    if (direction != SortOrder::Ascending && direction != SortOrder::Descending) {
        return op.none();
    }
    const bool descending = direction == SortOrder::Descending;
    switch (sorting) {
        ROSTREL_KEY(SortGroupsByDateTime, DateKey)
        ROSTREL_KEY(SortGroupsByDateTimeOfMostRecent, MaxDateKey)
        ROSTREL_KEY(SortGroupsBySenderOrReceiver, SenderOrReceiverKey)
        ROSTREL_KEY(SortGroupsBySender, SenderKey)
        ROSTREL_KEY(SortGroupsByReceiver, ReceiverKey)
#undef ROSTREL_KEY
    default:
        return op.none();
    }
}

struct PositionOp
{
    const QList<Item *> &children;
    const Item *child;
    template <typename Key, bool Descending> int operator()() const
    {
        return sortedPosition<Key, Descending>(children, child);
    }
    int none() const { return int(children.count()); }
};

struct OrderOp
{
    const QList<Item *> &children;
    int row;
    template <typename Key, bool Descending> bool operator()() const
    {
        return outOfOrder<Key, Descending>(children, row);
    }
    bool none() const { return false; }
};

int changeFlagOf(SortOrder::MessageSorting sorting)
{
    switch (sorting) {
    case SortOrder::SortMessagesByDateTime:
        return ChangeDate;
    case SortOrder::SortMessagesByDateTimeOfMostRecent:
        return ChangeMaxDate;
    case SortOrder::SortMessagesByActionItemStatus:
        return ChangeActionItem;
    case SortOrder::SortMessagesByUnreadStatus:
        return ChangeUnread;
    case SortOrder::SortMessagesByImportantStatus:
        return ChangeImportant;
    case SortOrder::SortMessagesByAttachmentStatus:
        return ChangeAttachment;
    default:
        return 0;
    }
}
}

QString ModelPrivate::dateGroupLabel(qint64 groupDate)
{
    if (!todayDate.isValid() || qint32(groupDate) == -1) {
        return unknownLabel;
    }
    // Every conversion to local time asks the C library for the time zone again, one file status
    // call each, which was a third of a fill step on a large folder; a whole local day shares
    // one label, so a date inside a day seen before takes that day's label.
    auto known = labelByLocalDay.upper_bound(groupDate);
    if (known != labelByLocalDay.begin() && groupDate < (--known)->second.end) {
        return known->second.label;
    }
    const QDate date = QDateTime::fromSecsSinceEpoch(groupDate).date();
    if (!date.isValid()) {
        return unknownLabel;
    }
    const QString label = dateGroupLabelOf(date);
    const qint64 start = date.startOfDay().toSecsSinceEpoch();
    const qint64 end = date.addDays(1).startOfDay().toSecsSinceEpoch();
    if (start <= groupDate && groupDate < end) {
        labelByLocalDay[start] = { end, label };
    }
    return label;
}

QString ModelPrivate::dateGroupLabelOf(QDate date)
{
    const qint64 days = date.daysTo(todayDate);
    if (days < 0) {
        return unknownLabel;
    }
    if (days == 0) {
        return todayLabel;
    }
    if (days == 1) {
        return yesterdayLabel;
    }
    if (days < 7) {
        auto it = dayNameCache.find(date.dayOfWeek());
        if (it == dayNameCache.end()) {
            it = dayNameCache.insert(date.dayOfWeek(),
                QLocale::system().standaloneDayName(date.dayOfWeek(), QLocale::LongFormat));
        }
        return *it;
    }
    if (grouping() == Aggregation::GroupByDate) {
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    if (date.month() == todayDate.month() && date.year() == todayDate.year()) {
        const int sinceWeekStart = (todayDate.dayOfWeek() + 7 - QLocale().firstDayOfWeek()) % 7;
        // Last week spans the seven days before the current week's first day.
        const qint64 week = (days - sinceWeekStart - 1) / 7;
        switch (week) {
        case 0:
            return lastWeekLabel;
        case 1:
            return twoWeeksAgoLabel;
        case 2:
            return threeWeeksAgoLabel;
        case 3:
            return fourWeeksAgoLabel;
        case 4:
            return fiveWeeksAgoLabel;
        default:
            return unknownLabel;
        }
    }
    auto month = monthNameCache.find(date.month());
    if (month == monthNameCache.end()) {
        month = monthNameCache.insert(
            date.month(), QLocale::system().standaloneMonthName(date.month(), QLocale::LongFormat));
    }
    if (date.year() == todayDate.year()) {
        return *month;
    }
    return zuvoi18nc("Message Aggregation Group Header: Month name and Year number", "%1 %2",
        *month, QLocale::system().toString(date, QStringLiteral("yyyy")));
}

void ModelPrivate::assignMessageToGroup(MessageItem *mi)
{
    // The group of a thread follows the date of its newest message.
    raiseDeferredMaxDates();
    const Aggregation::Grouping g = grouping();
    if (g < Aggregation::GroupByDate || g > Aggregation::GroupByReceiver) {
        adoptMessage(rootItem, mi, true);
        return;
    }
    qint64 groupDate = mi->date();
    QString label;
    switch (g) {
    case Aggregation::GroupByDate:
    case Aggregation::GroupByDateRange:
        groupDate = threadLeaderIsMostRecent() ? mi->maxDate() : mi->date();
        label = dateGroupLabel(groupDate);
        break;
    case Aggregation::GroupBySenderOrReceiver:
        label = mi->displaySenderOrReceiver();
        break;
    case Aggregation::GroupBySender:
        label = mi->displaySender();
        break;
    case Aggregation::GroupByReceiver:
        label = mi->displayReceiver();
        break;
    default:
        break;
    }
    if (GroupHeaderItem *header = groupHeadersByLabel.value(label)) {
        if (mi->parent() != header) {
            adoptMessage(header, mi, true);
        }
        recordThreadRoot(mi);
        return;
    }
    auto *header = new GroupHeaderItem(label);
    header->setDate(groupDate);
    header->setMaxDate(groupDate);
    header->initialSetup(groupDate, mi->size(), mi->sender(), mi->receiver(), mi->useReceiver());
    switch (aggregation->groupExpandPolicy()) {
    case Aggregation::ExpandRecentGroups:
        if (qAbs(stepStartTime - groupDate) < 259200) {
            header->setExpandState(Item::ExpandPending);
        }
        break;
    case Aggregation::AlwaysExpandGroups:
        header->setExpandState(Item::ExpandPending);
        break;
    case Aggregation::NeverExpandGroups:
        break;
    }
    adoptMessage(header, mi, true);
    positionGroupHeader(header);
    groupHeadersByLabel.insert(label, header);
    recordThreadRoot(mi);
}

// A message grouped while its parent is missing is grouped for now and still looks for its
// parent: were it recorded as a thread root, the parent lookup would take the cache's word and
// never look at its References, and a reply whose own child came first (and was moved under it
// on arrival) would end up under a subject match.
void ModelPrivate::recordThreadRoot(MessageItem *mi)
{
    if (mi->threadingStatus() != MessageItem::ParentMissing) {
        threadingCache.recordParent(mi, nullptr);
    }
}

int ModelPrivate::insertGroupHeaderSorted(Item *header)
{
    QList<Item *> *children = rootItem->childItems();
    if (!children || children->isEmpty() || !sortOrder) {
        return rootItem->appendChildItem(notificationTarget, header);
    }
    const int row = byGroupSorting(sortOrder->groupSorting(), sortOrder->groupSortDirection(),
        PositionOp { *children, header });
    rootItem->insertChildItem(notificationTarget, header, row);
    return qMin(row, int(children->count()) - 1);
}

void ModelPrivate::positionGroupHeader(GroupHeaderItem *header)
{
    const bool moved = header->parent() != nullptr;
    if (Item *parent = header->parent()) {
        if (header->isViewable() && header->hasChildren() && viewConnected()
            && view->isExpanded(q->indexForItem(header, 0))) {
            rememberExpandedSubtree(header);
        }
        parent->takeChildItem(notificationTarget, header);
    }
    header->setParent(rootItem);
    insertGroupHeaderSorted(header);
    if (header->expandState() == Item::ExpandPending && header->hasChildren() && viewConnected()) {
        applyPendingExpansion(header);
    }
    if (filter && viewConnected()) {
        applyFilterToSubtree(header, QModelIndex());
    } else if (filter && !(moved && loading)) {
        // A header moved while the view is disconnected keeps its rows' hidden states (the view
        // hears of the move as a layout change, which carries its indexes over), and a loading
        // fill ends by filtering the whole tree: filtering its whole group now would walk most
        // of a folder in the step that moves every header.
        filterPending.insert(header);
    }
}

bool ModelPrivate::groupHeaderNeedsRepositioning(Item *header) const
{
    QList<Item *> *children = rootItem->childItems();
    if (!children || !sortOrder) {
        return false;
    }
    const int row = rootItem->indexOfChildItem(header);
    if (row < 0) {
        return false;
    }
    return byGroupSorting(
        sortOrder->groupSorting(), sortOrder->groupSortDirection(), OrderOp { *children, row });
}

void ModelPrivate::updateGroupHeader(GroupHeaderItem *header)
{
    if (header->hasChildren()) {
        if (groupHeaderNeedsRepositioning(header)) {
            positionGroupHeader(header);
        }
        return;
    }
    rootItem->takeChildItem(notificationTarget, header);
    auto it = groupHeadersByLabel.find(header->label());
    if (it != groupHeadersByLabel.end() && *it == header) {
        groupHeadersByLabel.erase(it);
    }
    if (currentItemToRestore == header) {
        currentItemToRestore = nullptr;
    }
    if (!viewConnected()) {
        disconnectedGone.insert(header);
    }
    filterPending.remove(header);
    pendingPaths.remove(header);
    delete header;
}

int ModelPrivate::insertChildSorted(Item *parent, Item *child)
{
    QList<Item *> *children = parent->childItems();
    if (!children || children->isEmpty() || !sortOrder) {
        return parent->appendChildItem(notificationTarget, child);
    }
    const bool descending = sortOrder->messageSortDirection() == SortOrder::Descending
        && parent->type() != Item::Message;
    const int row = byMessageSorting(
        sortOrder->messageSorting(), descending, PositionOp { *children, child });
    parent->insertChildItem(notificationTarget, child, row);
    return qMin(row, int(children->count()) - 1);
}

bool ModelPrivate::needsRepositioning(Item *parent, Item *child) const
{
    QList<Item *> *children = parent->childItems();
    if (!children || !sortOrder) {
        return false;
    }
    const int row = parent->indexOfChildItem(child);
    if (row < 0) {
        return false;
    }
    const bool descending = sortOrder->messageSortDirection() == SortOrder::Descending
        && parent->type() != Item::Message;
    return byMessageSorting(sortOrder->messageSorting(), descending, OrderOp { *children, row });
}

bool ModelPrivate::checkOrderAfterChange(int flags, Item *parent, Item *item)
{
    const int keyFlag = sortOrder ? changeFlagOf(sortOrder->messageSorting()) : 0;
    auto resort = [&] {
        if ((flags & keyFlag) && item->type() == Item::Message
            && needsRepositioning(parent, item)) {
            adoptMessage(parent, static_cast<MessageItem *>(item), true);
        }
    };
    if (parent == rootItem) {
        if (item->type() == Item::Message) {
            resort();
        } else if (item->type() == Item::GroupHeader && sortOrder) {
            const auto gs = sortOrder->groupSorting();
            if (((flags & ChangeMaxDate) && gs == SortOrder::SortGroupsByDateTimeOfMostRecent)
                || ((flags & ChangeDate) && gs == SortOrder::SortGroupsByDateTime)) {
                auto *header = static_cast<GroupHeaderItem *>(item);
                if (!groupHeadersToUpdateSet.contains(header)) {
                    groupHeadersToUpdateSet.insert(header);
                    groupHeadersToUpdate << header;
                }
            }
        }
        return false;
    }
    if (parent->type() == Item::GroupHeader && item->type() == Item::Message) {
        const bool mostRecent = threadLeaderIsMostRecent();
        if (((flags & ChangeMaxDate) && mostRecent) || ((flags & ChangeDate) && !mostRecent)) {
            assignMessageToGroup(static_cast<MessageItem *>(item));
            if (item->parent() != parent) {
                return false;
            }
            // Still in the same group: the thread may have to move within it, and the group's
            // own max date has to follow.
        }
    }
    resort();
    return true;
}

void ModelPrivate::raiseAncestorMaxDates(Item *item)
{
    Item *ancestor = item->parent();
    const qint64 maxDate = item->maxDate();
    while (ancestor && ancestor != rootItem) {
        if (ancestor->maxDate() >= maxDate) {
            return;
        }
        ancestor->setMaxDate(maxDate);
        Item *up = ancestor->parent();
        if (!up || !checkOrderAfterChange(ChangeMaxDate, up, ancestor)) {
            return;
        }
        ancestor = ancestor->parent();
    }
}

// Newest first: the raise of the newest message of a thread goes up the whole thread, and each
// later one stops where it meets that path (an ancestor at least as recent). A raise put off keeps
// every child list sorted by the max dates it holds, and each raise re-sorts what it changes.
void ModelPrivate::raiseDeferredMaxDates()
{
    if (maxDatesToRaise.empty() || raisingDeferredMaxDates) {
        return;
    }
    std::vector<MessageItem *> raised = std::exchange(maxDatesToRaise, {});
    std::stable_sort(raised.begin(), raised.end(),
        [](const MessageItem *a, const MessageItem *b) { return a->maxDate() > b->maxDate(); });
    raisingDeferredMaxDates = true;
    for (MessageItem *mi : raised) {
        raiseAncestorMaxDates(mi);
    }
    raisingDeferredMaxDates = false;
}

void ModelPrivate::shrinkAncestorMaxDates(Item *oldParent, Item *item)
{
    Item *ancestor = oldParent;
    const qint64 maxDate = item->maxDate();
    while (ancestor && ancestor != rootItem) {
        if (maxDate != ancestor->maxDate()) {
            break;
        }
        if (!ancestor->recomputeMaxDate()) {
            break;
        }
        Item *up = ancestor->parent();
        if (!up || !checkOrderAfterChange(ChangeMaxDate, up, ancestor)) {
            break;
        }
        ancestor = ancestor->parent();
    }
    if (ancestor && ancestor->type() == Item::GroupHeader && !ancestor->hasChildren()) {
        auto *header = static_cast<GroupHeaderItem *>(ancestor);
        if (!groupHeadersToUpdateSet.contains(header)) {
            groupHeadersToUpdateSet.insert(header);
            groupHeadersToUpdate << header;
        }
    }
}

void ModelPrivate::expandInView(Item *item)
{
    if (!isNestedAtLeast(item, MaxOpenedDepth)) {
        openInView(item);
    }
}

void ModelPrivate::openInView(Item *item)
{
    const bool animated = view->isAnimated();
    view->setAnimated(false);
    view->expand(q->indexForItem(item, 0));
    view->setAnimated(animated);
}

void ModelPrivate::applyPendingExpansion(Item *item)
{
    // Parents first, without a call for each level: a thread may be nested thousands deep. The
    // depth goes down with the walk: counted again for each item, it cost a thousand parents an
    // item below that depth.
    QVarLengthArray<std::pair<Item *, int>, 64> pending { { item,
        nestingDepth(item, MaxOpenedDepth) } };
    while (!pending.empty()) {
        const auto [open, depth] = pending.back();
        pending.pop_back();
        if (depth < MaxOpenedDepth) {
            openInView(open);
        }
        open->setExpandState(Item::ExpandDone);
        if (!open->childItems()) {
            continue;
        }
        const QList<Item *> children = *open->childItems();
        // Each expansion asks for its item's row; rows moved by the insertions of a fill would
        // each be searched for from a row far off.
        open->refreshChildIndexGuesses();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if ((*it)->expandState() == Item::ExpandPending && (*it)->hasChildren()) {
                pending.push_back({ *it, qMin(depth + 1, MaxOpenedDepth) });
            }
        }
    }
}

void ModelPrivate::rememberExpandedSubtree(Item *item)
{
    QVarLengthArray<Item *, 64> pending { item };
    while (!pending.empty()) {
        Item *open = pending.back();
        pending.pop_back();
        open->setExpandState(Item::ExpandPending);
        if (!open->childItems()) {
            continue;
        }
        open->refreshChildIndexGuesses();
        for (Item *child : std::as_const(*open->childItems())) {
            if (child->hasChildren() && child->isViewable()
                && view->isExpanded(q->indexForItem(child, 0))) {
                pending.push_back(child);
            }
        }
    }
}

// Every ancestor of the pending item becomes pending, so that the path is opened when it is
// shown. A walk to the top on each arrival made a deep thread cost its depth per message; it stops
// at a pending item met on an earlier walk of the same disconnected stretch, whose ancestors were
// all made pending then. They still are: nothing leaves pending while the view is disconnected,
// and a subtree moved elsewhere either makes its new ancestors pending the same way or empties
// the set (applyThreadExpandPolicy).
void ModelPrivate::markPathPending(Item *pending)
{
    if (pendingPaths.contains(pending)) {
        return;
    }
    for (Item *up = pending->parent(); up && up != rootItem; up = up->parent()) {
        if (pendingPaths.contains(up)) {
            break;
        }
        up->setExpandState(Item::ExpandPending);
        pendingPaths.insert(up);
    }
    pendingPaths.insert(pending);
}

void ModelPrivate::applyThreadExpandPolicy(Item *parent, MessageItem *mi)
{
    const bool miPending = mi->expandState() == Item::ExpandPending;
    if (parent != rootItem && parent->expandState() == Item::ExpandNotNeeded && aggregation) {
        bool expand = false;
        switch (aggregation->threadExpandPolicy()) {
        case Aggregation::NeverExpandThreads:
            expand = miPending;
            break;
        case 1:
        case Aggregation::ExpandThreadsWithUnreadMessages:
            expand = miPending || !mi->status().isRead();
            break;
        case Aggregation::AlwaysExpandThreads:
            expand = true;
            break;
        case Aggregation::ExpandThreadsWithUnreadOrImportantMessages:
            expand = miPending || !mi->status().isRead() || mi->status().isImportant()
                || mi->status().isToAct();
            break;
        default:
            break;
        }
        if (expand) {
            parent->setExpandState(Item::ExpandPending);
        }
    }
    if (parent != rootItem && parent->expandState() == Item::ExpandPending) {
        if (viewConnected() && parent->isViewable()) {
            for (Item *up = parent; up && up != rootItem; up = up->parent()) {
                if (up->expandState() == Item::ExpandDone) {
                    break;
                }
                expandInView(up);
                up->setExpandState(Item::ExpandDone);
            }
        } else if (!viewConnected()) {
            markPathPending(parent);
        } else {
            for (Item *up = parent->parent(); up && up != rootItem; up = up->parent()) {
                up->setExpandState(Item::ExpandPending);
            }
        }
    } else if (parent != rootItem && miPending && !viewConnected()) {
        // A pending subtree under a parent that stays as it is (opened before, or left closed by
        // the policy): the paths known pending below it no longer are.
        pendingPaths.clear();
    }
    if (mi->isViewable() && miPending && mi->hasChildren() && viewConnected()) {
        applyPendingExpansion(mi);
    }
}
