// The option set that decides the structure of the message list: grouping, threading, thread
// leaders, expand policies and how the view fills while a folder loads.
#pragma once

#include "optionset.h"
#include "rostrel/rostrel_export.h"

#include <QList>
#include <QObject>
#include <QPair>

namespace Rostrel
{
namespace Core
{
class ROSTREL_EXPORT Aggregation : public OptionSet
{
    // A gadget has a meta-object but no signals, so the class stays copyable and a caller of a
    // setter has to tell the view about the change itself.
    Q_GADGET
public:
    enum Grouping
    {
        NoGrouping = 0,
        GroupByDate = 1,
        GroupByDateRange = 2,
        GroupBySenderOrReceiver = 3,
        GroupBySender = 4,
        GroupByReceiver = 5,
    };

    enum GroupExpandPolicy
    {
        NeverExpandGroups = 0,
        ExpandRecentGroups = 1,
        AlwaysExpandGroups = 2,
    };

    enum Threading
    {
        NoThreading = 0,
        PerfectOnly = 1,
        PerfectAndReferences = 2,
        PerfectReferencesAndSubject = 3,
    };
    // Threading is the one enum registered here, so QMetaEnum::fromType() compiles for it and not
    // for the other five.
    Q_ENUM(Threading)

    enum ThreadLeader
    {
        TopmostMessage = 0,
        MostRecentMessage = 1,
    };

    // 1 is an old value that is never offered but still loads; it expands like 2.
    enum ThreadExpandPolicy
    {
        // The numbers are no scale: by their names, 4 opens more threads than 2 but fewer than 3.
        // Compare for equality, not with less or greater.
        NeverExpandThreads = 0,
        ExpandThreadsWithUnreadMessages = 2,
        AlwaysExpandThreads = 3,
        ExpandThreadsWithUnreadOrImportantMessages = 4,
    };

    enum FillViewStrategy
    {
        FavorInteractivity = 0,
        FavorSpeed = 1,
        BatchNoInteractivity = 2,
    };

    Aggregation();
    Aggregation(const Aggregation &other);
    // Each setting has its own enum type, so two arguments given in the wrong order do not
    // compile.
    Aggregation(const QString &name, const QString &description, Grouping grouping,
        GroupExpandPolicy groupExpandPolicy, Threading threading, ThreadLeader threadLeader,
        ThreadExpandPolicy threadExpandPolicy, FillViewStrategy fillViewStrategy, bool readOnly);
    ~Aggregation() override;
    Aggregation &operator=(const Aggregation &other) = default;

    [[nodiscard]] Grouping grouping() const;
    // The option lists below carry plain ints; a value picked from them needs a cast to the enum
    // before it fits this setter.
    void setGrouping(Grouping grouping);
    [[nodiscard]] GroupExpandPolicy groupExpandPolicy() const;
    void setGroupExpandPolicy(GroupExpandPolicy policy);
    [[nodiscard]] Threading threading() const;
    void setThreading(Threading threading);
    [[nodiscard]] ThreadLeader threadLeader() const;
    void setThreadLeader(ThreadLeader leader);
    [[nodiscard]] ThreadExpandPolicy threadExpandPolicy() const;
    void setThreadExpandPolicy(ThreadExpandPolicy policy);
    [[nodiscard]] FillViewStrategy fillViewStrategy() const;
    void setFillViewStrategy(FillViewStrategy strategy);

    void save(QDataStream &stream) const override;
    // A QDataStream holds no field names, so this must read the fields in the order and with the
    // types save() writes.
    bool load(QDataStream &stream) override;

    // Translated labels with their values, in the order an editor offers them.
    static QList<QPair<QString, int>> enumerateGroupingOptions();
    // Static, so it cannot look at mGrouping: the caller passes the grouping and asks again when
    // that changes.
    static QList<QPair<QString, int>> enumerateGroupExpandPolicyOptions(Grouping grouping);
    static QList<QPair<QString, int>> enumerateThreadingOptions();
    static QList<QPair<QString, int>> enumerateThreadLeaderOptions(
        Grouping grouping, Threading threading);
    static QList<QPair<QString, int>> enumerateThreadExpandPolicyOptions(Threading threading);
    static QList<QPair<QString, int>> enumerateFillViewStrategyOptions();

private:
    // Together the initial values describe a flat list: no groups, no threads, nothing expanded.
    Grouping mGrouping = NoGrouping;
    GroupExpandPolicy mGroupExpandPolicy = NeverExpandGroups;
    Threading mThreading = NoThreading;
    ThreadLeader mThreadLeader = TopmostMessage;
    ThreadExpandPolicy mThreadExpandPolicy = NeverExpandThreads;
    FillViewStrategy mFillViewStrategy = FavorInteractivity;
};
}
}
