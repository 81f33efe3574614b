/*
 * Checks how the message list model threads, groups, sorts, filters and fills, with a fake storage
 * below it and a view that records what it is told. A Rig ties these together: a test gives the
 * storage mails, mostly from short texts, binds it, waits for the status message "Ready" and
 * compares the tree written out by dump(), such as "A(B)". Later insertions and removals go
 * through change(), which waits in the same way. Tests about the steps of a fill bind by hand and
 * look at the model before it is done.
 */
#include "fakestorage.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/filter.h"
#include "rostrel/model/item.h"
#include "rostrel/model/model.h"
#include "rostrel/model/model_p.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/theme.h"
#include "testsupport/testenvironment.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <QScopeGuard>

#include <ctime>
#include <memory>

using namespace Rostrel::Core;

namespace
{
// "subject;date;message-id;in-reply-to;references"
FakeMail mail(const QString &spec)
{
    // Missing fields at the end are allowed: value() gives an empty string for them, and an empty
    // date becomes 0. "A;1000;a" is thus a mail without In-Reply-To and References, and
    // "C;2000;c;;a" has References only. A subject must not contain a semicolon.
    const QStringList f = spec.split(QLatin1Char(';'));
    FakeMail m;
    m.subject = f.value(0);
    m.date = f.value(1).toLongLong();
    m.messageId = f.value(2);
    m.inReplyTo = f.value(3);
    m.references = f.value(4);
    return m;
}

QList<FakeMail> mails(const QStringList &specs)
{
    QList<FakeMail> list;
    for (const QString &s : specs) {
        list << mail(s);
    }
    return list;
}

// Writes the children of an item, not the item itself, so the root gives just its rows. A group
// header is put in square brackets, a message shows its subject, children follow in round brackets
// and siblings are parted by commas: "[Today](T1(R),T2)".
QString dump(const Item *item)
{
    QStringList parts;
    // An item without children may have no list at all, in which case the text is empty.
    if (item->childItems()) {
        for (const Item *child : std::as_const(*item->childItems())) {
            QString text = child->type() == Item::GroupHeader ? QLatin1Char('[')
                    + static_cast<const GroupHeaderItem *>(child)->label() + QLatin1Char(']')
                                                              : child->subject();
            if (child->hasChildren()) {
                text += QLatin1Char('(') + dump(child) + QLatin1Char(')');
            }
            parts << text;
        }
    }
    return parts.join(QLatin1Char(','));
}

// Holds the model with everything it works on. The settings are handed over as pointers, so a test
// can still alter rig.aggregation or rig.sortOrder before bind() without setting them again.
struct Rig
{
    explicit Rig(Aggregation::Threading threading,
        Aggregation::Grouping grouping = Aggregation::NoGrouping,
        Aggregation::FillViewStrategy strategy = Aggregation::BatchNoInteractivity)
    {
        aggregation.setThreading(threading);
        aggregation.setGrouping(grouping);
        aggregation.setFillViewStrategy(strategy);
        // Fixed starting values: nothing expands, messages run from old to new and groups from new
        // to old. A test's expected tree then depends only on what it changes itself.
        aggregation.setThreadLeader(Aggregation::TopmostMessage);
        aggregation.setThreadExpandPolicy(Aggregation::NeverExpandThreads);
        aggregation.setGroupExpandPolicy(Aggregation::NeverExpandGroups);
        sortOrder.setMessageSorting(SortOrder::SortMessagesByDateTime);
        sortOrder.setMessageSortDirection(SortOrder::Ascending);
        sortOrder.setGroupSorting(SortOrder::SortGroupsByDateTime);
        sortOrder.setGroupSortDirection(SortOrder::Descending);
        auto *subject = new Theme::Column();
        subject->setLabel(QStringLiteral("Subject"));
        theme.addColumn(subject);
        // The second column shows sender or receiver. Its header text comes from the kind of
        // folder and not from the label given here, as senderOrReceiverHeader() checks.
        auto *sender = new Theme::Column();
        sender->setLabel(QStringLiteral("From"));
        sender->setIsSenderOrReceiver(true);
        theme.addColumn(sender);
        // Model and view need each other: the model takes the view when it is made, so the view
        // learns of the model only afterwards. This has to happen before the settings below, which
        // may already call the view.
        model = std::make_unique<Model>(&view);
        view.mModel = model.get();
        selection = std::make_unique<QItemSelectionModel>(model.get());
        view.mSelection = selection.get();
        model->setAggregation(&aggregation);
        model->setTheme(&theme);
        model->setSortOrder(&sortOrder);
    }
    // Unbinds the folder while storage, view and settings are still there for the model to use.
    ~Rig() { model->setStorageModel(nullptr); }

    // Binds the storage and waits until the fill has drained.
    void bind(FakeStorageModel *s = nullptr)
    {
        // The spy must exist before the folder is bound, or an early message would be missed. A
        // folder without rows sends no status at all, as bindingWithoutRowsStaysIdle() shows, so
        // bind() needs at least one mail.
        QSignalSpy spy(model.get(), &Model::statusMessage);
        model->setStorageModel(s ? s : &storage, PreSelectNone);
        settle(spy);
    }
    static bool ready(const QSignalSpy &spy)
    {
        // Only the latest message counts: an earlier "Ready" followed by another status means that
        // work has started again.
        return !spy.isEmpty() && spy.last().at(0).toString() == QLatin1String("Ready");
    }
    void settle(QSignalSpy &spy) { QTRY_VERIFY_WITH_TIMEOUT(ready(spy), 20000); }
    template <typename Change> void change(Change c)
    {
        // A new spy for every change, so that the "Ready" of the fill before it cannot end the
        // wait. The change has to give the model something to do, or the wait runs into its time
        // limit.
        QSignalSpy spy(model.get(), &Model::statusMessage);
        c();
        settle(spy);
    }
    QString tree() const { return dump(model->rootItem()); }
    MessageItem *item(const QString &subject) const
    {
        // Looks in the rig's own storage, so it does not find mails of another folder that was
        // bound instead. The result is null for an unknown subject, and also for a row whose
        // message has not been read yet.
        const int row = storage.rowOfSubject(subject);
        return row < 0 ? nullptr : model->messageItemForStorageRow(row);
    }

    // The model is declared after all that it points to and is therefore destroyed before it. The
    // selection model, which points to the model, comes last and goes first.
    RecordingView view;
    Aggregation aggregation;
    SortOrder sortOrder;
    Theme theme;
    FakeStorageModel storage;
    std::unique_ptr<Model> model;
    std::unique_ptr<QItemSelectionModel> selection;
};

qint64 daysAgo(int days, int hour = 12)
{
    // Local time, at noon unless told otherwise, which keeps clear of the day's borders. A
    // negative number gives a day to come: daysAgo(-3) is three days ahead.
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0)).toSecsSinceEpoch();
}
}

class ModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newModelIsEmpty()
    {
        RecordingView view;
        Model model(&view);
        view.mModel = &model;
        // The invisible root is there from the start, so callers can ask for it before any folder
        // is bound. Rows and columns are missing until storage and theme are set.
        QCOMPARE(model.rootItem()->type(), Item::InvisibleRoot);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        QVERIFY(!model.isLoading());
        QVERIFY(!model.index(0, 0).isValid());
    }

    void bindingWithoutRowsStaysIdle()
    {
        Rig rig(Aggregation::PerfectOnly);
        // Bound by hand, because bind() would wait for a status message that does not come for an
        // empty folder.
        QSignalSpy spy(rig.model.get(), &Model::statusMessage);
        rig.model->setStorageModel(&rig.storage, PreSelectNone);
        QVERIFY(!rig.model->isLoading());
        QVERIFY(spy.isEmpty());
        QCOMPARE(rig.model->rowCount(), 0);
    }

    void rootDecoration_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("threading");
        QTest::addColumn<bool>("decorated");
        // Of the three cases just this one has top rows that can be opened and no headers above
        // them. With groups the top rows are headers, and a flat list has nothing to open.
        QTest::newRow("threads without groups")
            << int(Aggregation::NoGrouping) << int(Aggregation::PerfectOnly) << true;
        QTest::newRow("groups") << int(Aggregation::GroupByDate) << int(Aggregation::PerfectOnly)
                                << false;
        QTest::newRow("flat") << int(Aggregation::NoGrouping) << int(Aggregation::NoThreading)
                              << false;
    }
    void rootDecoration()
    {
        QFETCH(int, grouping);
        QFETCH(int, threading);
        QFETCH(bool, decorated);
        Rig rig { Aggregation::Threading(threading), Aggregation::Grouping(grouping) };
        rig.model->setAggregation(&rig.aggregation);
        QCOMPARE(rig.view.mRootDecorated, decorated);
    }

    // Each row gives the mails in the order of the storage and the tree expected from them. The
    // three levels build on each other: In-Reply-To alone, then also References, then also the
    // subject.
    void threading_data()
    {
        QTest::addColumn<int>("threading");
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QString>("expected");

        const int perfect = Aggregation::PerfectOnly;
        const int refs = Aggregation::PerfectAndReferences;
        const int all = Aggregation::PerfectReferencesAndSubject;
        QTest::newRow("reply after parent")
            << perfect << QStringList { "A;1000;a", "B;2000;b;a" } << "A(B)";
        QTest::newRow("reply before parent")
            << perfect << QStringList { "B;2000;b;a", "A;1000;a" } << "A(B)";
        QTest::newRow("chain out of order")
            << perfect << QStringList { "C;3000;c;b", "A;1000;a", "B;2000;b;a" } << "A(B(C))";
        // Replies are put in order of their dates, not of their arrival: R1 from 2000 stands
        // before R2 from 3000, which came first.
        QTest::newRow("replies oldest first")
            << perfect << QStringList { "A;1000;a", "R2;3000;r2;a", "R1;2000;r1;a" } << "A(R1,R2)";
        // Each of the two names the other as its parent. One link has to be dropped, or neither
        // would hang from the root; the older mail X becomes the top.
        QTest::newRow("in-reply-to loop")
            << perfect << QStringList { "X;1000;x;y", "Y;2000;y;x" } << "X(Y)";
        QTest::newRow("reply to itself") << perfect << QStringList { "M;1000;m;m" } << "M";
        // P names R, which sits below Q and so below P itself. That link would close the circle
        // and is not followed.
        QTest::newRow("three-message loop")
            << perfect << QStringList { "P;1000;p;r", "Q;2000;q;p", "R;3000;r;q" } << "P(Q(R))";
        QTest::newRow("references ignored when perfect only")
            << perfect << QStringList { "A;1000;a", "C;2000;c;;a" } << "A,C";
        QTest::newRow("references thread")
            << refs << QStringList { "A;1000;a", "C;2000;c;;a" } << "A(C)";
        // Neither mail names the other, but both refer to z, which is not in the folder. The older
        // one leads the thread although it arrived second.
        QTest::newRow("shared absent reference")
            << refs << QStringList { "R2;2000;r2;;z", "R1;1000;r1;;z" } << "R1(R2)";
        // C names b as the mail it answers and a in its References. The direct answer decides, so
        // C goes below B.
        QTest::newRow("in-reply-to wins over references")
            << refs << QStringList { "A;1000;a", "B;1500;b", "C;2000;c;b;a" } << "A,B(C)";
        // The subject alone joins two mails only if enough time lies between them: 1119 - 1000 =
        // 119 seconds is too little, and 120 in the next row is enough.
        QTest::newRow("subject 119 s")
            << all << QStringList { "Hello;1000;h", "Re: Hello;1119;r" } << "Hello,Re: Hello";
        QTest::newRow("subject 120 s")
            << all << QStringList { "Hello;1000;h", "Re: Hello;1120;r" } << "Hello(Re: Hello)";
        // The far end of the window: 3629898 - 1000 = 3628898 seconds still joins the mails, and
        // one second more, in the next row, does not.
        QTest::newRow("subject window end")
            << all << QStringList { "Hello;1000;h", "Re: Hello;3629898;r" } << "Hello(Re: Hello)";
        QTest::newRow("subject past window")
            << all << QStringList { "Hello;1000;h", "Re: Hello;3629899;r" } << "Hello,Re: Hello";
        // The same subject with no reply prefix is taken for a new mail, however well the dates
        // fit.
        QTest::newRow("subject needs a prefix")
            << all << QStringList { "Hello;1000;h", "Hello;5000;r" } << "Hello,Hello";
        // Two mails could be the parent. The later one, from 2000, gets the reply, and the one
        // from 1000 stays alone.
        QTest::newRow("subject most recent candidate")
            << all << QStringList { "Hello;1000;h1", "Hello;2000;h2", "Re: Hello;9000;r" }
            << "Hello,Hello(Re: Hello)";
        // Both dates are above 2147483647, the largest signed 32-bit number, and 200 seconds
        // apart. Dates cut to that size on the way would spoil the comparison.
        QTest::newRow("subject after 2038")
            << all << QStringList { "Hello;4102444800;h", "Re: Hello;4102445000;r" }
            << "Hello(Re: Hello)";
        // 4294967295 stands for an unknown date. No time difference can be worked out from it, so
        // the subject does not join the mails, and the mail sorts before those with a date.
        QTest::newRow("subject unknown date")
            << all << QStringList { "Hello;1000;h", "Re: Hello;4294967295;r" } << "Re: Hello,Hello";
        QTest::newRow("no subject threading without level")
            << refs << QStringList { "Hello;1000;h", "Re: Hello;2000;r" } << "Hello,Re: Hello";
    }
    void threading()
    {
        QFETCH(int, threading);
        QFETCH(QStringList, specs);
        QFETCH(QString, expected);
        Rig rig { Aggregation::Threading(threading) };
        rig.storage.setMails(mails(specs));
        rig.bind();
        QCOMPARE(rig.tree(), expected);
    }

    // The messages under one threading key, held in place while there is one: the table keeps
    // its order by date (then identity) as it grows past one and shrinks back, and a message whose
    // date changed behind its back is still removed.
    void threadingTableKeepsDateOrderAcrossOneAndMany()
    {
        MessageItem a;
        MessageItem b;
        MessageItem c;
        MessageItem twinOfA;
        a.setDate(1000);
        b.setDate(2000);
        c.setDate(3000);
        twinOfA.setDate(1000);
        // Copies the items in the order in which the table hands them out, so that a plain list
        // can be compared.
        auto order = [](const DatedItems &items) {
            return QList<MessageItem *>(items.begin(), items.end());
        };
        // Two items of the same date are ordered by address, which differs from run to run, so the
        // expected order is worked out here. std::less is used because it orders pointers to
        // unrelated objects reliably, which the plain operator does not promise.
        const QList<MessageItem *> sameDate = std::less<MessageItem *>()(&a, &twinOfA)
            ? QList<MessageItem *> { &a, &twinOfA }
            : QList<MessageItem *> { &twinOfA, &a };

        DatedItems items;
        QVERIFY(items.isEmpty());
        QCOMPARE(order(items), QList<MessageItem *>());
        items.insert(&b);
        QCOMPARE(order(items), QList<MessageItem *> { &b });
        QCOMPARE(items.first(), &b);
        // Removing an item that is not in the table must leave the single one alone, and not
        // simply empty the table because one was held.
        items.remove(&c);
        QCOMPARE(order(items), QList<MessageItem *> { &b });
        items.insert(&c);
        // The oldest item is put in last and still becomes the first, so the order is made by the
        // table and not by the insertions.
        items.insert(&a);
        QCOMPARE(order(items), (QList<MessageItem *> { &a, &b, &c }));
        QCOMPARE(items.first(), &a);
        items.insert(&twinOfA);
        QCOMPARE(order(items), (sameDate + QList<MessageItem *> { &b, &c }));
        items.remove(&twinOfA);
        items.remove(&b);
        QCOMPARE(order(items), (QList<MessageItem *> { &a, &c }));
        // Its date moved past the other's: found the slow way.
        a.setDate(5000);
        items.remove(&a);
        QCOMPARE(order(items), QList<MessageItem *> { &c });
        QCOMPARE(items.first(), &c);
        // It is gone already, so a second removal changes nothing.
        items.remove(&a);
        QCOMPARE(order(items), QList<MessageItem *> { &c });
        // Past one again from the single one, then down to none.
        items.insert(&b);
        QCOMPARE(order(items), (QList<MessageItem *> { &b, &c }));
        items.remove(&c);
        items.remove(&b);
        QVERIFY(items.isEmpty());
        QCOMPARE(order(items), QList<MessageItem *>());
        items.insert(&c);
        QCOMPARE(order(items), QList<MessageItem *> { &c });
    }

    // Through the model: a subject and a references key shared by two messages, one of them
    // removed, still lead a later reply to the one that is left.
    void sharedKeyLeftWithOneStillThreads()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject);
        // Two mails share the subject Hello, and two share the reference z, of which the older
        // one, Old, leads New. In order of date the top rows are 1000, 1500 and 2000.
        rig.storage.setMails(
            mails({ "Hello;1000;h1", "Hello;2000;h2", "Old;1500;o1;;z", "New;2500;o2;;z" }));
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("Hello,Old(New),Hello"));
        // One mail of each pair is removed, in two changes, so that the row of the second is
        // looked up after the first has gone through.
        rig.change([&] { rig.storage.removeMails(rig.storage.rowOfSubject("Hello"), 1); });
        rig.change([&] { rig.storage.removeMails(rig.storage.rowOfSubject("Old"), 1); });
        QCOMPARE(rig.tree(), QStringLiteral("Hello,New"));
        rig.change([&] {
            rig.storage.insertMails(
                rig.storage.rowCount(), mails({ "Re: Hello;9000;r1", "Late;9500;r2;;z" }));
        });
        // The new mails find what is left under the shared keys: the reply goes below the
        // remaining Hello by its subject, and Late goes below New through the reference z.
        QCOMPARE(rig.tree(), QStringLiteral("Hello(Re: Hello),New(Late)"));
    }

    void statusOfThreadedMessages()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject);
        // One mail for each way to a parent: B by In-Reply-To, C by References, "Re: A" by its
        // subject. X names a mail that is not there, and Lone names none and has no reply prefix.
        rig.storage.setMails(mails({ "A;1000;a", "B;2000;b;a", "C;3000;c;;a", "Re: A;4000;d",
            "X;5000;x;y", "Lone;6000;l" }));
        rig.bind();
        QCOMPARE(rig.item("B")->threadingStatus(), MessageItem::PerfectParentFound);
        // Only a parent found by In-Reply-To counts as perfect. One found by References or subject
        // is imperfect, which leaves room for a better one later.
        QCOMPARE(rig.item("C")->threadingStatus(), MessageItem::ImperfectParentFound);
        QCOMPARE(rig.item("Re: A")->threadingStatus(), MessageItem::ImperfectParentFound);
        // X is still waiting for its parent, while Lone has nothing to wait for. The two look
        // alike in the list but differ when new mails arrive.
        QCOMPARE(rig.item("X")->threadingStatus(), MessageItem::ParentMissing);
        QCOMPARE(rig.item("Lone")->threadingStatus(), MessageItem::NonThreadable);
    }

    void parentArrivingLater()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject);
        // B answers a mail that is not there and stands at the top, with C below it, until its
        // parent comes.
        rig.storage.setMails(mails({ "B;2000;b;a", "C;3000;c;b" }));
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("B(C)"));
        QCOMPARE(rig.item("B")->threadingStatus(), MessageItem::ParentMissing);
        // The new mail is put in before the others, so their storage rows move as well. B goes
        // below A together with its own reply.
        rig.change([&] { rig.storage.insertMails(0, mails({ "A;1000;a" })); });
        QCOMPARE(rig.tree(), QStringLiteral("A(B(C))"));
        QCOMPARE(rig.item("B")->threadingStatus(), MessageItem::PerfectParentFound);
    }

    // A reply known only by its References arrives after a reply to it: the reply to it moves
    // under it, it is grouped until its parent is looked up, and the look-up still follows its
    // References to the thread's root instead of a message with the same subject.
    void replyArrivingAfterItsOwnReplyFollowsItsReferences()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject, Aggregation::GroupByDate);
        // At 8:00 comes the root p and at 9:00 its reply s, while the reply c from 11:00 waits for
        // the missing mail r. All lie on one day and so in one group.
        rig.storage.setMails(mails({ QStringLiteral("X;%1;p").arg(daysAgo(2, 8)),
            QStringLiteral("Re: X;%1;s;p").arg(daysAgo(2, 9)),
            QStringLiteral("Re: Re: X;%1;c;r").arg(daysAgo(2, 11)) }));
        rig.bind();
        rig.change([&] {
            // Now r arrives. It has no In-Reply-To, just a reference to p, so it takes c from its
            // waiting place and goes below p itself, beside s and not below it.
            rig.storage.insertMails(
                3, mails({ QStringLiteral("RE: X;%1;r;;p").arg(daysAgo(2, 10)) }));
        });
        MessageItem *root = rig.item(QStringLiteral("X"));
        MessageItem *reply = rig.item(QStringLiteral("RE: X"));
        QVERIFY(reply);
        QCOMPARE(reply->parent(), root);
        QCOMPARE(rig.item(QStringLiteral("Re: Re: X"))->parent(), reply);
        QCOMPARE(rig.item(QStringLiteral("Re: X"))->parent(), root);
    }

    void removingParentOrphansChildren()
    {
        Rig rig(Aggregation::PerfectOnly);
        rig.storage.setMails(mails({ "A;1000;a", "B;2000;b;a", "C;3000;c;b" }));
        rig.bind();
        // B loses its parent and keeps its own reply C. It still names a as the mail it answers,
        // so it is waiting once more and not simply a new thread.
        rig.change([&] { rig.storage.removeMails(rig.storage.rowOfSubject("A"), 1); });
        QCOMPARE(rig.tree(), QStringLiteral("B(C)"));
        QCOMPARE(rig.item("B")->threadingStatus(), MessageItem::ParentMissing);
        // The parent comes back: the orphan waited for it.
        rig.change([&] { rig.storage.insertMails(0, mails({ "A2;1000;a" })); });
        // A2 has another subject but the message id a, and the id is what B waits for.
        QCOMPARE(rig.tree(), QStringLiteral("A2(B(C))"));
    }

    // A message whose reference loop made it non-threadable while it waited for its parent is
    // deleted; the parent it waited for arrives afterwards and must not meet it.
    void deletedLoopMessageLeavesWaitingTable()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject);
        // The reply names k and refers to c, and neither is in the folder, so the subject puts it
        // below T.
        rig.storage.setMails(mails({ "T;1000;t", "Re: T;2000;w;k;c" }));
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("T(Re: T)"));
        // C answers the reply and goes below it. The reply's reference c now points to its own
        // child.
        rig.change([&] { rig.storage.insertMails(2, mails({ "C;3000;c;w" })); });
        QCOMPARE(rig.tree(), QStringLiteral("T(Re: T(C))"));
        // Without T the reply needs a new parent. The one its References lead to is C below it,
        // which would close a circle, so the reply is marked as non-threadable.
        rig.change([&] { rig.storage.removeMails(rig.storage.rowOfSubject("T"), 1); });
        QCOMPARE(rig.item("Re: T")->threadingStatus(), MessageItem::NonThreadable);
        QCOMPARE(rig.tree(), QStringLiteral("Re: T(C)"));
        rig.change([&] { rig.storage.removeMails(rig.storage.rowOfSubject("Re: T"), 1); });
        QCOMPARE(rig.tree(), QStringLiteral("C"));
        // K is the mail that the deleted reply was waiting for. If an entry for the reply were
        // left in the waiting table, K would pick up an item that no longer exists.
        rig.change([&] { rig.storage.insertMails(0, mails({ "K;500;k" })); });
        QCOMPARE(rig.tree(), QStringLiteral("K,C"));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("sorting");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QString>("expected");
        const int asc = SortOrder::Ascending;
        const int desc = SortOrder::Descending;
        const int byDate = SortOrder::SortMessagesByDateTime;
        QTest::newRow("date ascending")
            << byDate << asc << QStringList { "c;3", "a;1", "b;2" } << "a,b,c";
        QTest::newRow("date descending")
            << byDate << desc << QStringList { "a;1", "c;3", "b;2" } << "c,b,a";
        // Equal dates are settled by subject, with upper case before lower case: B comes before a,
        // and a before b.
        QTest::newRow("equal dates by subject case-sensitively")
            << byDate << asc << QStringList { "beta;5", "Beta;5", "alpha;5" } << "Beta,alpha,beta";
        // An unknown date counts as older than any other, although its number is the largest: it
        // comes first from old to new and, in the next row, last from new to old.
        QTest::newRow("unknown date first ascending")
            << byDate << asc << QStringList { "a;10", "u;4294967295", "b;20" } << "u,a,b";
        QTest::newRow("unknown date last descending")
            << byDate << desc << QStringList { "a;10", "u;4294967295", "b;20" } << "b,a,u";
        // The reply prefix is left out when subjects are compared. "Re: b" sorts as b; by its
        // first letter it would stand before a.
        QTest::newRow("subject") << int(SortOrder::SortMessagesBySubject) << asc
                                 << QStringList { "Re: b;1", "a;2", "c;3" } << "a,Re: b,c";
        // Without sorting, the rows stay in the order of the storage, even though a direction is
        // set.
        QTest::newRow("none keeps arrival") << int(SortOrder::NoMessageSorting) << asc
                                            << QStringList { "c;3", "a;1", "b;2" } << "c,a,b";
    }
    void sorting()
    {
        QFETCH(int, sorting);
        QFETCH(int, direction);
        QFETCH(QStringList, specs);
        QFETCH(QString, expected);
        Rig rig(Aggregation::NoThreading);
        // Set after the rig has handed its sort order to the model. This works because the model
        // has a pointer to it and the fill starts only with bind().
        rig.sortOrder.setMessageSorting(SortOrder::MessageSorting(sorting));
        rig.sortOrder.setMessageSortDirection(SortOrder::SortDirection(direction));
        rig.storage.setMails(mails(specs));
        rig.bind();
        QCOMPARE(rig.tree(), expected);
    }

    void repliesStayOldestFirstInDescendingList()
    {
        Rig rig(Aggregation::PerfectOnly);
        // The direction holds for the top rows: A from 1000 stands before Z from 500. Inside the
        // thread the replies keep running from old to new.
        rig.sortOrder.setMessageSortDirection(SortOrder::Descending);
        rig.storage.setMails(mails({ "A;1000;a", "R1;2000;r1;a", "R2;3000;r2;a", "Z;500;z" }));
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("A(R1,R2),Z"));
    }

    void statusChangeMovesMessage()
    {
        Rig rig(Aggregation::NoThreading);
        rig.sortOrder.setMessageSorting(SortOrder::SortMessagesByUnreadStatus);
        QList<FakeMail> list = mails({ "a;1", "b;2", "c;3" });
        for (FakeMail &m : list) {
            // All mails start as read, so they are equal for this sorting and fall back to their
            // dates.
            m.status = Olvenda::MessageStatus::statusRead().toQInt32();
        }
        rig.storage.setMails(list);
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("a,b,c"));
        // Clears every flag of the mail in row 0, which makes it unread. In ascending order unread
        // mails come after the read ones, so a moves to the end.
        rig.change([&] { rig.storage.changeStatus(0, 0); });
        QCOMPARE(rig.tree(), QStringLiteral("b,c,a"));
    }

    void grouping_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<qint64>("date");
        QTest::addColumn<QString>("label");
        const int byDate = Aggregation::GroupByDate;
        const int byRange = Aggregation::GroupByDateRange;
        // Midnight at the start of today is the earliest moment that still counts as today.
        QTest::newRow("today") << byDate << daysAgo(0, 0) << "Today";
        QTest::newRow("yesterday") << byDate << daysAgo(1) << "Yesterday";
        // Within the last days the date ranges are named by weekday, in the system's language, so
        // the expected name is looked up and not written out.
        QTest::newRow("five days")
            << byRange << daysAgo(5)
            << QLocale::system().standaloneDayName(
                   QDate::currentDate().addDays(-5).dayOfWeek(), QLocale::LongFormat);
        // A day to come has no group of its own and shares the label of mails without a date.
        QTest::newRow("future") << byDate << daysAgo(-3) << "Unknown";
        QTest::newRow("unknown date") << byDate << qint64(UnknownDate) << "Unknown";
        QTest::newRow("exact day")
            << byDate << daysAgo(8)
            << QLocale::system().toString(QDate::currentDate().addDays(-8), QLocale::ShortFormat);
        // Mails from an earlier year are put together by month, with the year added to tell them
        // from the months of this year.
        const QDate lastYear = QDate::currentDate().addYears(-1);
        QTest::newRow("month of an earlier year")
            << byRange << QDateTime(lastYear, QTime(12, 0)).toSecsSinceEpoch()
            << QLocale::system().standaloneMonthName(lastYear.month(), QLocale::LongFormat)
                + QLatin1Char(' ') + QString::number(lastYear.year());
        // The week ladder counts from the first day of the current week.
        const QDate today = QDate::currentDate();
        // Days since the current week began. On a Wednesday, day 3, this is (3 + 7 - 1) % 7 = 2 if
        // weeks start on Monday, and (3 + 7 - 7) % 7 = 3 if they start on Sunday.
        const int sinceWeekStart = (today.dayOfWeek() + 7 - QLocale().firstDayOfWeek()) % 7;
        // Both test days have to lie in the current month, since older months have labels of their
        // own. The earlier one is sinceWeekStart + 8 days back; early in a month these two rows
        // are left out.
        if (today.day() > sinceWeekStart + 8) {
            // With 2 days since the start of the week, 9 days back is the first day of last week,
            // and 10 days back belongs to the week before.
            QTest::newRow("first day of last week")
                << byRange << daysAgo(sinceWeekStart + 7) << "Last Week";
            QTest::newRow("day before last week")
                << byRange << daysAgo(sinceWeekStart + 8) << "Two Weeks Ago";
        }
    }
    void grouping()
    {
        QFETCH(int, grouping);
        QFETCH(qint64, date);
        QFETCH(QString, label);
        Rig rig { Aggregation::NoThreading, Aggregation::Grouping(grouping) };
        FakeMail m;
        m.subject = QStringLiteral("m");
        m.date = date;
        rig.storage.setMails({ m });
        rig.bind();
        QCOMPARE(rig.tree(), QLatin1Char('[') + label + QStringLiteral("](m)"));
    }

    // Messages of one fill share the label of their local day; a day is cut at local midnight
    // also when it has 23 or 25 hours.
    void dayGroupsFollowLocalMidnight_data()
    {
        // Each row has a time zone, local times, and for each time the day of the month whose
        // group it must land in. The times lie on both sides of midnight.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<int>>("dayOfEach");
        QTest::newRow("midnight") << QByteArray("UTC")
                                  << QStringList { "2024-05-01 23:59:59", "2024-05-02 00:00:00",
                                         "2024-05-01 00:00:00", "2024-05-02 23:59:59",
                                         "2024-05-03 00:00:00" }
                                  << QList<int> { 1, 2, 1, 2, 3 };
        // Europe/Berlin: 30 March 2025 has 23 hours, 26 October 2025 has 25.
        QTest::newRow("short day")
            << QByteArray("Europe/Berlin")
            << QStringList { "2025-03-30 00:00:00", "2025-03-30 23:59:59", "2025-03-31 00:00:00",
                   "2025-03-31 00:59:59", "2025-03-29 23:59:59" }
            << QList<int> { 30, 30, 31, 31, 29 };
        // On this day the clock goes through 2:00 to 3:00 twice. Whichever 2:30 is meant, the mail
        // belongs to the 26th.
        QTest::newRow("long day") << QByteArray("Europe/Berlin")
                                  << QStringList { "2025-10-26 00:00:00", "2025-10-26 23:30:00",
                                         "2025-10-27 00:00:00", "2025-10-25 23:59:59",
                                         "2025-10-26 02:30:00" }
                                  << QList<int> { 26, 26, 27, 25, 26 };
    }
    void dayGroupsFollowLocalMidnight()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, times);
        QFETCH(QList<int>, dayOfEach);
        // An unset variable gives a null array and an empty one does not, so the two can be told
        // apart when the old state is restored.
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", zone);
        // Makes the C library read the changed variable. This comes before any date below is
        // worked out.
        tzset();
        // Runs however the function is left, including a failed check that returns early, so the
        // tests after this one get their own time zone back. The rig is made later and so is
        // destroyed before the zone changes.
        const auto restore = qScopeGuard([&] {
            if (oldZone.isNull()) {
                qunsetenv("TZ");
            } else {
                qputenv("TZ", oldZone);
            }
            tzset();
        });
        Rig rig(Aggregation::NoThreading, Aggregation::GroupByDate);
        QList<FakeMail> mails;
        QMap<int, QString> labelOfDay;
        for (int i = 0; i < times.size(); ++i) {
            const QDateTime local = QDateTime::fromString(times.at(i), "yyyy-MM-dd hh:mm:ss");
            QVERIFY(local.isValid());
            FakeMail m;
            m.subject = QString::number(i);
            m.date = local.toSecsSinceEpoch();
            mails << m;
            // Checks the table itself: the time, read in the zone just set, must fall on the day
            // listed for it.
            QCOMPARE(local.date().day(), dayOfEach.at(i) % 100);
            labelOfDay[dayOfEach.at(i)]
                = QLocale::system().toString(local.date(), QLocale::ShortFormat);
        }
        rig.storage.setMails(mails);
        rig.bind();
        // Each group holds exactly the messages of its day.
        QMap<QString, QStringList> expected;
        for (int i = 0; i < times.size(); ++i) {
            expected[labelOfDay.value(dayOfEach.at(i))] << QString::number(i);
        }
        // Collected from the rows of the model, group by group. A label that turns up twice is an
        // error of its own: one day would have been split into two groups.
        QMap<QString, QStringList> shown;
        for (int g = 0; g < rig.model->rowCount(); ++g) {
            const QModelIndex group = rig.model->index(g, 0);
            const QString label = static_cast<GroupHeaderItem *>(group.internalPointer())->label();
            QVERIFY2(!shown.contains(label), qPrintable(label));
            for (int r = 0; r < rig.model->rowCount(group); ++r) {
                shown[label] << static_cast<Item *>(rig.model->index(r, 0, group).internalPointer())
                                    ->subject();
            }
            shown[label].sort();
        }
        // Both sides are sorted, since this test is about which group a mail is in and not about
        // the order inside it.
        for (auto &list : expected) {
            list.sort();
        }
        QCOMPARE(shown, expected);
    }

    void emptyGroupIsRemoved()
    {
        Rig rig(Aggregation::NoThreading, Aggregation::GroupByDate);
        FakeMail a;
        a.subject = QStringLiteral("a");
        a.date = daysAgo(0, 1);
        FakeMail b;
        b.subject = QStringLiteral("b");
        b.date = daysAgo(1);
        rig.storage.setMails({ a, b });
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("[Today](a),[Yesterday](b)"));
        // Row 1 is the mail of yesterday, the only one in its group. The header must go with it
        // and not stay behind without messages.
        rig.change([&] { rig.storage.removeMails(1, 1); });
        QCOMPARE(rig.tree(), QStringLiteral("[Today](a)"));
    }

    // A reply raises its thread's max date: the thread moves up inside its group, and the
    // group header's max date follows.
    void replyResortsThreadInsideGroup()
    {
        Rig rig(Aggregation::PerfectOnly, Aggregation::GroupByDate);
        // Group, threads and messages are all set to go by the most recent mail. With the rig's
        // usual settings the reply would change nothing but its own thread.
        rig.aggregation.setThreadLeader(Aggregation::MostRecentMessage);
        rig.sortOrder.setMessageSorting(SortOrder::SortMessagesByDateTimeOfMostRecent);
        rig.sortOrder.setMessageSortDirection(SortOrder::Descending);
        rig.sortOrder.setGroupSorting(SortOrder::SortGroupsByDateTimeOfMostRecent);
        // One o'clock today, and the latest mail comes 1200 seconds after it, so all three share
        // the group Today.
        const qint64 base = daysAgo(0, 1);
        FakeMail t1 = mail(QStringLiteral("T1;0;t1"));
        t1.date = base;
        FakeMail t2 = mail(QStringLiteral("T2;0;t2"));
        t2.date = base + 600;
        rig.storage.setMails({ t1, t2 });
        rig.bind();
        QCOMPARE(rig.tree(), QStringLiteral("[Today](T2,T1)"));
        FakeMail reply = mail(QStringLiteral("R;0;r;t1"));
        reply.date = base + 1200;
        rig.change([&] { rig.storage.insertMails(2, { reply }); });
        // T2 is 600 seconds after the base. The reply at 1200 lifts T1's thread above it, and T1
        // moves to the front.
        QCOMPARE(rig.tree(), QStringLiteral("[Today](T1(R),T2)"));
        QCOMPARE(rig.model->rootItem()->childItem(0)->maxDate(), reply.date);
    }

    void watchedParentWritesOnlyOnChange()
    {
        Rig rig(Aggregation::PerfectOnly);
        QList<FakeMail> list = mails({ "A;1000;a", "B;2000;b;a" });
        // Only the parent is watched in the storage. The reply takes the flag over when it is
        // threaded below A.
        list[0].status = Olvenda::MessageStatus::statusWatched().toQInt32();
        rig.storage.setMails(list);
        rig.bind();
        QVERIFY(rig.item("B")->status().isWatched());
        // One write, for the reply: the parent had the flag already and is not written again.
        QCOMPARE(rig.storage.mStatusWrites.count(), 1);
        QCOMPARE(rig.storage.mStatusWrites.first().first, rig.storage.mMails[1].id);
        // A refill finds the reply watched already and writes nothing.
        rig.bind();
        QVERIFY(rig.item("B")->status().isWatched());
        QCOMPARE(rig.storage.mStatusWrites.count(), 1);
    }

    void ignoredParentMarksReply()
    {
        Rig rig(Aggregation::PerfectOnly);
        QList<FakeMail> list = mails({ "A;1000;a", "B;2000;b;a", "C;3000;c" });
        // The flag passes from a mail to its reply in the same way as watching does. C belongs to
        // no thread and stays as it was.
        list[0].status = Olvenda::MessageStatus::statusIgnored().toQInt32();
        rig.storage.setMails(list);
        rig.bind();
        QVERIFY(rig.item("B")->status().isIgnored());
        QVERIFY(!rig.item("C")->status().isIgnored());
    }

    void rolesAndFlags()
    {
        Rig rig(Aggregation::NoThreading, Aggregation::GroupByDate);
        FakeMail m = mail(QStringLiteral("m;0"));
        m.date = daysAgo(0, 1);
        rig.storage.setMails({ m });
        rig.bind();
        const QModelIndex header = rig.model->index(0, 0);
        const QModelIndex message = rig.model->index(0, 0, header);
        QVERIFY(message.isValid());
        // Other models can use these rows as if they were items of the store: one role gives the
        // type and one the id. A group header is no such item and gives no type.
        QCOMPARE(message.data(Qt::UserRole + 3).toString(), QStringLiteral("message/rfc822"));
        QCOMPARE(message.data(Qt::UserRole + 1).toLongLong(), rig.storage.mMails[0].id);
        QVERIFY(!message.data(Qt::DisplayRole).isValid());
        QVERIFY(!header.data(Qt::UserRole + 3).isValid());
        QCOMPARE(header.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Today"));
        // The label of a header is read out for the first column only, so that it is not repeated
        // for every column.
        QCOMPARE(rig.model->index(0, 1).data(Qt::AccessibleTextRole).toString(), QString());
        // Headers can be used but not selected; a message can be both. One that is about to be
        // removed loses all flags, so it can no longer be picked.
        QCOMPARE(rig.model->flags(header), Qt::ItemIsEnabled);
        QCOMPARE(rig.model->flags(message), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        rig.item("m")->setAboutToBeRemoved(true);
        QCOMPARE(rig.model->flags(message), Qt::NoItemFlags);
        // The theme has two columns and there is one group, so column 2 and row 1 are both one
        // past the end.
        QVERIFY(!rig.model->index(0, 2).isValid());
        QVERIFY(!rig.model->index(1, 0).isValid());
        // The caller owns the returned object, hence the smart pointer. The header among the
        // indexes is passed over and the text has just the id of the message.
        std::unique_ptr<QMimeData> data(rig.model->mimeData({ header, message }));
        QCOMPARE(data->text(), QString::number(rig.storage.mMails[0].id));
    }

    void senderOrReceiverHeader()
    {
        Rig rig(Aggregation::NoThreading);
        rig.storage.setMails(mails({ "a;1" }));
        rig.bind();
        QCOMPARE(rig.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sender"));
        QCOMPARE(rig.model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Subject"));
        QSignalSpy spy(rig.model.get(), &QAbstractItemModel::headerDataChanged);
        rig.storage.mOutbound = true;
        // The storage announces a change of its single column. The model has to pass it on for its
        // own columns, 0 to 1, as the second one changes its text between Sender and Receiver.
        Q_EMIT rig.storage.headerDataChanged(Qt::Horizontal, 0, 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(2).toInt(), 1);
        QCOMPARE(rig.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Receiver"));
    }

    void filterHidesAndShows()
    {
        Rig rig(Aggregation::NoThreading);
        rig.storage.setMails(mails({ "apple pie;1", "banana;2" }));
        rig.bind();
        Filter filter;
        filter.setSearchString(QStringLiteral("apple"), Filter::SearchAgainstSubject);
        // Takes effect at once on a filled list, with no wait. The filter hides rows in the view
        // and leaves them in the model, so the items can still be asked for afterwards.
        rig.model->setFilter(&filter);
        QVERIFY(!rig.view.mHidden.contains(rig.item("apple pie")));
        QVERIFY(rig.view.mHidden.contains(rig.item("banana")));
        // No filter at all brings every hidden row back.
        rig.model->setFilter(nullptr);
        QVERIFY(rig.view.mHidden.isEmpty());
    }

    // A change re-filters only the changed thread and never hides a row the user is looking at;
    // the next whole-tree application does.
    void subtreeFilterKeepsVisibleRows()
    {
        Rig rig(Aggregation::NoThreading);
        const qint32 important = Olvenda::MessageStatus::statusImportant().toQInt32();
        QList<FakeMail> list = mails({ "a;1", "b;2" });
        list[0].status = important;
        rig.storage.setMails(list);
        rig.bind();
        Filter filter;
        filter.setStatus({ Olvenda::MessageStatus::statusImportant() });
        rig.model->setFilter(&filter);
        QVERIFY(!rig.view.mHidden.contains(rig.item("a")));
        QVERIFY(rig.view.mHidden.contains(rig.item("b")));
        // The mail no longer matches but is left visible. The change that follows works the other
        // way: b begins to match and is shown at once.
        rig.change([&] { rig.storage.changeStatus(0, 0); });
        QVERIFY(!rig.view.mHidden.contains(rig.item("a")));
        rig.change([&] { rig.storage.changeStatus(1, important); });
        QVERIFY(!rig.view.mHidden.contains(rig.item("b")));
        // Setting the same filter again goes over the whole tree, and now a is hidden as well.
        rig.model->setFilter(&filter);
        QVERIFY(rig.view.mHidden.contains(rig.item("a")));
        QVERIFY(!rig.view.mHidden.contains(rig.item("b")));
    }

    // A fill with a filter in force (a locked search taken to a large folder) ends with the rows
    // that setting the filter on the filled list shows: every match and the groups above it.
    void filteredFillShowsWhatTheFilterShows()
    {
        const qint32 important = Olvenda::MessageStatus::statusImportant().toQInt32();
        QList<FakeMail> list;
        int matching = 0;
        for (int i = 0; i < 4000; ++i) {
            FakeMail m;
            m.subject = QStringLiteral("message %1").arg(i);
            // The day moves on by one for every hundred mails, and each mail adds a minute more,
            // so the dates rise with the number and spread over many groups.
            m.date = daysAgo(40 - i / 100, 0) + i * 60;
            m.messageId = QStringLiteral("m%1").arg(i);
            // The last three weeks without a match: their groups are hidden.
            if (i % 7 == 0 && i < 1800) {
                m.status = important;
                // Counts the mails 0, 7, 14 and so on up to 1799, which makes 258 of the 4000.
                ++matching;
            }
            list << m;
        }
        // Lists the visible groups and, as "group/subject", the visible messages. Headers and
        // messages are asked for separately, so a match below a hidden header would show up as a
        // difference.
        auto shown = [](Rig &rig) {
            QStringList visible;
            for (Item *group : std::as_const(*rig.model->rootItem()->childItems())) {
                const QString label = static_cast<GroupHeaderItem *>(group)->label();
                if (!rig.view.mHidden.contains(group)) {
                    visible << label;
                }
                for (Item *child : std::as_const(*group->childItems())) {
                    if (!rig.view.mHidden.contains(child)) {
                        visible << label + QLatin1Char('/') + child->subject();
                    }
                }
            }
            return visible;
        };
        Filter filter;
        filter.setStatus({ Olvenda::MessageStatus::statusImportant() });

        // The reference: this list is filled first and gets its filter afterwards.
        Rig later(
            Aggregation::NoThreading, Aggregation::GroupByDate, Aggregation::FavorInteractivity);
        later.storage.setMails(list);
        later.bind();
        later.model->setFilter(&filter);
        const QStringList expected = shown(later);
        QCOMPARE(expected.filter(QStringLiteral("/")).size(), matching);
        // The list has more entries than matches, so some headers are visible. The size less the
        // matches is the number of those headers, and the next check needs more groups than that,
        // so some are hidden too.
        QVERIFY(expected.size() > matching);
        QVERIFY(later.model->rootItem()->childItemCount() > expected.size() - matching);

        Rig during(
            Aggregation::NoThreading, Aggregation::GroupByDate, Aggregation::FavorInteractivity);
        // The second rig gets the same mails, but its filter is set before the folder is bound.
        // The delay slows down the reading, so the fill cannot end in one step.
        during.storage.setMails(list);
        during.storage.mDelayMs = 1;
        during.model->setFilter(&filter);
        QSignalSpy status(during.model.get(), &Model::statusMessage);
        during.model->setStorageModel(&during.storage, PreSelectNone);
        // It fills in several steps.
        QTRY_VERIFY(during.model->rowCount() > 1);
        // Rows are there while the fill still goes on. Without this the test could pass on a fill
        // in a single step and prove nothing about the steps.
        QVERIFY(during.model->isLoading());
        during.settle(status);
        QCOMPARE(shown(during), expected);
    }

    void recentGroupsExpand_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("expanded");
        // Three days are 3 * 86400 = 259200 seconds. The 120 seconds on either side leave room for
        // the time that passes between making the mail and the model's look at the clock.
        QTest::newRow("just under three days") << qint64(259200 - 120) << true;
        QTest::newRow("three days") << qint64(259200 + 120) << false;
    }
    void recentGroupsExpand()
    {
        QFETCH(qint64, age);
        QFETCH(bool, expanded);
        // Grouped by sender, so that the label does not depend on the date and only the age of the
        // mail decides about opening the group.
        Rig rig(Aggregation::NoThreading, Aggregation::GroupBySender);
        rig.aggregation.setGroupExpandPolicy(Aggregation::ExpandRecentGroups);
        FakeMail m = mail(QStringLiteral("m;0"));
        m.date = QDateTime::currentSecsSinceEpoch() - age;
        rig.storage.setMails({ m });
        rig.bind();
        Item *header = rig.model->rootItem()->childItem(0);
        QCOMPARE(header->type(), Item::GroupHeader);
        QCOMPARE(static_cast<GroupHeaderItem *>(header)->label(), m.from);
        QCOMPARE(rig.view.mExpanded.contains(header), expanded);
    }

    void persistentSets()
    {
        Rig rig(Aggregation::NoThreading);
        rig.storage.setMails(mails({ "a;1", "b;2", "c;3" }));
        rig.bind();
        // The model drops a removed message from the set by itself, which leaves two. Binding the
        // folder again makes new items, so the set must not hand out the old ones.
        const auto ref
            = rig.model->createPersistentSet({ rig.item("a"), rig.item("b"), rig.item("c") });
        rig.change([&] { rig.storage.removeMails(1, 1); });
        QCOMPARE(rig.model->persistentSetCurrentMessageItemList(ref).count(), 2);
        rig.bind();
        QVERIFY(rig.model->persistentSetCurrentMessageItemList(ref).isEmpty());
    }

    void preSelection()
    {
        Rig rig(Aggregation::NoThreading);
        // The mail without a date has the largest number. It must not be taken for the newest, so
        // the two choices are b from 20 and a from 10.
        rig.storage.setMails(mails({ "a;10", "u;4294967295", "b;20" }));
        QSignalSpy spy(rig.model.get(), &Model::statusMessage);
        rig.model->setStorageModel(&rig.storage, PreSelectNewestCentered);
        rig.settle(spy);
        QCOMPARE(rig.view.mCurrentMessage, rig.item("b"));
        // Without this the "Ready" of the first fill would still be the last message, and the wait
        // below would be over before the second fill had begun.
        spy.clear();
        rig.model->setStorageModel(&rig.storage, PreSelectOldestCentered);
        rig.settle(spy);
        QCOMPARE(rig.view.mCurrentMessage, rig.item("a"));
    }

    void preSelectsSavedMessage()
    {
        Rig rig(Aggregation::NoThreading);
        rig.storage.setMails(mails({ "a;10", "b;20", "c;30" }));
        // The message is remembered by its item id and not by its row, and this has to be saved
        // before the folder is bound.
        rig.storage.savePreSelectedMessage(quint64(rig.storage.mMails[1].id));
        QSignalSpy spy(rig.model.get(), &Model::statusMessage);
        rig.model->setStorageModel(&rig.storage, PreSelectLastSelected);
        rig.settle(spy);
        QCOMPARE(rig.view.mCurrentMessage, rig.item("b"));
        rig.storage.savePreSelectedMessage(0);
        QCOMPARE(rig.storage.preSelectedMessage(), quint64(0));
    }

    void expandPolicies_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("unreadReply");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("always") << int(Aggregation::AlwaysExpandThreads) << false << true;
        QTest::newRow("never") << int(Aggregation::NeverExpandThreads) << true << false;
        QTest::newRow("unread reply")
            << int(Aggregation::ExpandThreadsWithUnreadMessages) << true << true;
        QTest::newRow("read reply")
            << int(Aggregation::ExpandThreadsWithUnreadMessages) << false << false;
    }
    void expandPolicies()
    {
        QFETCH(int, policy);
        QFETCH(bool, unreadReply);
        QFETCH(bool, expanded);
        Rig rig(Aggregation::PerfectOnly, Aggregation::NoGrouping, Aggregation::FavorInteractivity);
        rig.aggregation.setThreadExpandPolicy(Aggregation::ThreadExpandPolicy(policy));
        QList<FakeMail> list = mails({ "A;1000;a", "B;2000;b;a" });
        // The parent is read in every case, so that the state of the reply alone decides whether
        // the thread is opened.
        list[0].status = Olvenda::MessageStatus::statusRead().toQInt32();
        list[1].status = unreadReply ? 0 : Olvenda::MessageStatus::statusRead().toQInt32();
        rig.storage.setMails(list);
        // Enough unread rows that the view stays connected and sees each expansion.
        for (int i = 0; i < 1000; ++i) {
            // The call arg(i) fills in both places marked %1, which gives mails such as
            // "x0;5000;x0". They have no parent, so each one is a thread of its own.
            list << mail(QStringLiteral("x%1;%2;x%1").arg(i).arg(5000 + i));
        }
        rig.storage.setMails(list);
        rig.bind();
        QCOMPARE(rig.view.mExpanded.contains(rig.item("A")), expanded);
        // The expansions of a fill are not animated, and the view's animation is switched on again
        // at the end.
        QCOMPARE(rig.view.mAnimatedExpansions, 0);
        QVERIFY(rig.view.mAnimated);
    }

    // A threaded, grouped folder fills with the view connected while a model tester watches every
    // notification, then takes insertions, removals and changes.
    void itemModelContract()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject, Aggregation::GroupByDate,
            Aggregation::FavorInteractivity);
        rig.aggregation.setThreadExpandPolicy(Aggregation::AlwaysExpandThreads);
        rig.aggregation.setGroupExpandPolicy(Aggregation::AlwaysExpandGroups);
        QList<FakeMail> list;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < 400; ++i) {
            FakeMail m;
            m.subject
                = (i % 3 ? QStringLiteral("Re: topic %1") : QStringLiteral("topic %1")).arg(i / 30);
            // The mails lie 30000 seconds apart, a good eight hours, so 400 of them cover about
            // 139 days and make many groups.
            m.date = now - (400 - i) * 30000;
            m.messageId = QStringLiteral("m%1").arg(i);
            // Mail 1 answers mail 0, which is there before it. Mail 2 answers mail 42, which comes
            // later, so replies move during the fill; from mail 362 on, the parent does not exist
            // at all.
            if (i % 3 == 1) {
                m.inReplyTo = QStringLiteral("m%1").arg(i - 1);
            } else if (i % 3 == 2) {
                m.inReplyTo = QStringLiteral("m%1").arg(i + 40);
            }
            list << m;
        }
        rig.storage.setMails(list);
        // Attached before the folder is bound, so that it sees the notifications of the fill
        // itself. It fails the test by itself if one of them breaks the rules for item models.
        QAbstractItemModelTester tester(
            rig.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        rig.bind();
        QVERIFY(!rig.model->isLoading());
        QCOMPARE(rig.view.mFinishedLoading, 1);
        rig.change([&] {
            // Inserted in the middle, so the rows behind it shift. The second mail answers mail
            // 91, which is already in the list.
            rig.storage.insertMails(100, mails({ "topic 3;1000;n1", "Re: topic 3;2000;n2;m91" }));
        });
        // Takes out 300 of the 402 rows at once, cutting through threads and groups.
        rig.change([&] { rig.storage.removeMails(50, 300); });
        rig.change(
            [&] { rig.storage.changeStatus(10, Olvenda::MessageStatus::statusRead().toQInt32()); });
        QVERIFY(rig.view.mAnimatedExpansions == 0);
    }

    // A fill that keeps the view connected runs over several steps, new threads landing above the
    // ones already shown: afterwards the view's kept indexes (the current one included) still name
    // their own items at their new rows, and every thread is open, already between the steps.
    // A step that tells a connected view of its changes as one layout change leaves the view's
    // new layout (a pass over the whole list) for a turn of its own: what arrived meanwhile comes
    // first, and "Ready" only once the view is laid out.
    void stepEndWaitsForItsOwnTurn()
    {
        Rig rig(Aggregation::PerfectOnly, Aggregation::NoGrouping, Aggregation::FavorInteractivity);
        rig.storage.setMails(mails({ "a;10", "b;20", "c;30" }));
        rig.bind();
        // Forgets what the fill has logged, so that the first layout change found below belongs to
        // the new mail.
        rig.view.mLog.clear();
        QSignalSpy spy(rig.model.get(), &Model::statusMessage);
        rig.storage.insertMails(3, mails({ "d;40" }));
        QTRY_VERIFY(Rig::ready(spy));
        const QStringList log = rig.view.mLog;
        const qsizetype changed = log.indexOf(QStringLiteral("layout changed"));
        QVERIFY2(changed >= 0, qPrintable(log.join(QLatin1Char(','))));
        // The entry "event" between the other two shows that the view was given another event
        // before it worked out its new layout. Done in one go, the two would stand next to each
        // other.
        QCOMPARE(log.mid(changed, 3),
            (QStringList { QStringLiteral("layout changed"), QStringLiteral("event"),
                QStringLiteral("geometries") }));
        QVERIFY(rig.item("d"));
    }

    // Messages that arrive after a step placed the last rows, but before that step's end had its
    // turn, are still to be placed when the end comes: the list is loaded only once they are.
    void loadingUntilRowsThatCameBeforeTheStepEnd()
    {
        Rig rig(Aggregation::PerfectOnly, Aggregation::NoGrouping, Aggregation::FavorInteractivity);
        rig.storage.setMails(mails({ "a;10", "b;20", "c;30" }));
        bool inserted = false;
        // Called when the view has taken over the step's rows. The insertion is queued and not
        // made here, so that it runs after the step has returned but ahead of the step's end. The
        // exchange lets this happen once, as the new mail causes a layout change of its own.
        rig.view.mAfterLayoutChanged = [&] {
            if (!std::exchange(inserted, true)) {
                QMetaObject::invokeMethod(
                    &rig.storage, [&] { rig.storage.insertMails(3, mails({ "d;40" })); },
                    Qt::QueuedConnection);
            }
        };
        QList<bool> placedWhenLoaded;
        // Notes at the moment of the announcement whether the late mail has its item already. A
        // list with a single true also shows that the end was announced just once.
        rig.view.mOnFinishedLoading = [&] { placedWhenLoaded << (rig.item("d") != nullptr); };
        rig.bind();
        QTRY_VERIFY(rig.item("d"));
        QVERIFY(inserted);
        QVERIFY(!rig.model->isLoading());
        QCOMPARE(placedWhenLoaded, QList<bool> { true });
    }

    void connectedFillKeepsIndexesAndExpansions()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject, Aggregation::GroupByDate,
            Aggregation::FavorInteractivity);
        rig.aggregation.setThreadExpandPolicy(Aggregation::AlwaysExpandThreads);
        rig.aggregation.setGroupExpandPolicy(Aggregation::AlwaysExpandGroups);
        // Newest first, while the storage has the oldest first: each step puts its rows above
        // those already shown, so the kept rows have to move.
        rig.sortOrder.setMessageSortDirection(SortOrder::Descending);
        QList<FakeMail> list;
        for (int i = 0; i < 600; ++i) {
            FakeMail m;
            m.subject
                = (i % 3 ? QStringLiteral("Re: topic %1") : QStringLiteral("topic %1")).arg(i / 3);
            // Fifty mails for each day, from 12 days ago to yesterday. The added minutes reach
            // 599, just under ten hours, so no mail slips into the next day and there are twelve
            // groups at the end.
            m.date = daysAgo(12 - i / 50, 0) + i * 60;
            m.messageId = QStringLiteral("m%1").arg(i);
            // Three mails in a row form a chain: mail 1 answers mail 0, and mail 2 answers mail 1.
            if (i % 3) {
                m.inReplyTo = QStringLiteral("m%1").arg(i - 1);
            }
            list << m;
        }
        rig.storage.setMails(list);
        // Slows down the reading, so that the test can look at the list between two steps of the
        // fill.
        rig.storage.mDelayMs = 1;
        QAbstractItemModelTester tester(
            rig.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy status(rig.model.get(), &Model::statusMessage);
        rig.model->setStorageModel(&rig.storage, PreSelectNone);
        QTRY_VERIFY(rig.model->rowCount() > 0);
        QVERIFY(rig.model->isLoading());

        // Pairs an index that the model has to keep up to date with the item it named at first.
        // After the fill the two must still belong together.
        QList<std::pair<QPersistentModelIndex, Item *>> kept;
        // Goes down the whole tree as it is shown so far. It is a std::function because a lambda
        // cannot call itself by its own name.
        std::function<void(const QModelIndex &)> keep = [&](const QModelIndex &parent) {
            for (int row = 0; row < rig.model->rowCount(parent); ++row) {
                const QModelIndex index = rig.model->index(row, 0, parent);
                kept.append(
                    { QPersistentModelIndex(index), static_cast<Item *>(index.internalPointer()) });
                // Open already while the fill goes on.
                QVERIFY(!rig.model->hasChildren(index) || rig.view.isExpanded(index));
                keep(index);
            }
        };
        keep(QModelIndex());
        // A failed check inside keep() leaves only that function, so the test asks here whether
        // one has failed and stops.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(kept.size() > 1);
        Item *current = kept.constLast().second;
        // Makes the last kept row the current one without selecting it, to see that the view's
        // current row follows its item too.
        rig.selection->setCurrentIndex(kept.constLast().first, QItemSelectionModel::NoUpdate);

        rig.settle(status);
        QVERIFY(!rig.model->isLoading());
        QCOMPARE(rig.model->rootItem()->childItemCount(), 12);
        for (const auto &[index, item] : std::as_const(kept)) {
            QVERIFY(index.isValid());
            QCOMPARE(index.internalPointer(), item);
            // The index must not only name its item but also be the one the model would give out
            // now, with the right row.
            QCOMPARE(QModelIndex(index), rig.model->indexForItem(item, 0));
        }
        QCOMPARE(rig.selection->currentIndex().internalPointer(), current);
        // Every mail of the storage has an item with a place in the tree, and each row above it is
        // open.
        for (int row = 0; row < rig.storage.rowCount(); ++row) {
            MessageItem *mi = rig.model->messageItemForStorageRow(row);
            QVERIFY(mi && mi->parent());
            QCOMPARE(QModelIndex(rig.model->indexForItem(mi, 0)).internalPointer(), mi);
            for (Item *up = mi->parent(); up != rig.model->rootItem(); up = up->parent()) {
                QVERIFY2(
                    rig.view.isExpanded(rig.model->indexForItem(up, 0)), qPrintable(mi->subject()));
            }
        }
    }

    void disconnectedFillIsOneLayoutChange()
    {
        Rig rig(Aggregation::NoThreading, Aggregation::NoGrouping, Aggregation::FavorInteractivity);
        // Three mails are few enough to fill the list with the view disconnected; expandPolicies()
        // needs a thousand more to keep it connected.
        rig.storage.setMails(mails({ "a;1", "b;2", "c;3" }));
        QAbstractItemModelTester tester(
            rig.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(rig.model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy layout(rig.model.get(), &QAbstractItemModel::layoutChanged);
        rig.bind();
        // The view hears of no single row, just of one layout change when all of them are in
        // place.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(layout.count(), 1);
        QCOMPARE(rig.model->rowCount(), 3);
    }

    // Rows arrive and leave while the first job is still reading: afterwards every storage row
    // has its own message item, and no message is listed twice or lost.
    void changesDuringFill_data()
    {
        // The value -1 means that the step is left out. The rows are counted before either change
        // is made.
        QTest::addColumn<int>("insertAt");
        QTest::addColumn<int>("removeAt");
        QTest::newRow("insert before the current row") << 20 << -1;
        QTest::newRow("insert after the current row") << 130 << -1;
        QTest::newRow("remove across the current row") << -1 << 95;
        // The insertion comes first and moves the rest down by three, so the removal at 140 takes
        // the mails that were at 137 to 146.
        QTest::newRow("remove ahead, insert behind") << 10 << 140;
    }
    void changesDuringFill()
    {
        QFETCH(int, insertAt);
        QFETCH(int, removeAt);
        Rig rig(Aggregation::NoThreading, Aggregation::NoGrouping, Aggregation::FavorSpeed);
        QList<FakeMail> list;
        for (int i = 0; i < 150; ++i) {
            list << mail(QStringLiteral("m%1;%2").arg(i).arg(1000 + i));
        }
        rig.storage.setMails(list);
        // With 3 ms of delay the first step cannot get through 150 mails, so setStorageModel()
        // returns in the middle of the job. The delay is then taken away to let the rest finish
        // fast.
        rig.storage.mDelayMs = 3;
        QSignalSpy spy(rig.model.get(), &Model::statusMessage);
        rig.model->setStorageModel(&rig.storage, PreSelectNone);
        QVERIFY(rig.model->isLoading());
        rig.storage.mDelayMs = 0;
        if (insertAt >= 0) {
            rig.storage.insertMails(insertAt, mails({ "n1;5000", "n2;5001", "n3;5002" }));
        }
        if (removeAt >= 0) {
            rig.storage.removeMails(removeAt, 10);
        }
        rig.settle(spy);
        QCOMPARE(rig.model->rootItem()->childItemCount(), rig.storage.rowCount());
        QSet<MessageItem *> seen;
        for (int row = 0; row < rig.storage.rowCount(); ++row) {
            MessageItem *mi = rig.model->messageItemForStorageRow(row);
            QVERIFY2(mi, qPrintable(QString::number(row)));
            // The item in each row has to belong to the mail that is there now. A row number not
            // moved along with the change would show the subject of a neighbour.
            QCOMPARE(mi->subject(), rig.storage.mMails[row].subject);
            // One item found for two rows would mean that a mail is listed in place of another.
            QVERIFY(!seen.contains(mi));
            seen.insert(mi);
        }
    }

    // Binding another folder while the first one is still filling drops everything queued.
    void resetDuringFill()
    {
        Rig rig(Aggregation::PerfectReferencesAndSubject, Aggregation::GroupByDate,
            Aggregation::FavorSpeed);
        QList<FakeMail> list;
        for (int i = 0; i < 60; ++i) {
            FakeMail m;
            m.subject = QStringLiteral("Re: s%1").arg(i % 7);
            m.date = daysAgo(i % 9);
            m.messageId = QStringLiteral("id%1").arg(i);
            // Each mail answers one that does not exist, so it has to wait for its parent, while
            // seven subjects among sixty mails give it others to be joined with.
            m.inReplyTo = QStringLiteral("absent%1").arg(i);
            list << m;
        }
        // A first fill records the thread roots in the threading cache.
        rig.storage.setMails(list.mid(0, 40));
        rig.bind();
        // A second folder with an id of its own. Binding it ends the first one and lets the rig
        // come back to that later.
        FakeStorageModel other(QStringLiteral("other"));
        FakeMail x = mail(QStringLiteral("x;0"));
        x.date = daysAgo(0, 1);
        other.setMails({ x });
        rig.bind(&other);
        // Now the folder grows and reads slowly: cached roots wait for the group pass and new
        // messages for the parent lookup when the next folder is bound.
        rig.storage.insertMails(40, list.mid(40));
        rig.storage.mDelayMs = 5;
        QAbstractItemModelTester tester(
            rig.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Returns with the fill still under way, which is the state this test needs: there is work
        // waiting that points to items of this folder.
        rig.model->setStorageModel(&rig.storage, PreSelectNone);
        QVERIFY(rig.model->isLoading());
        rig.bind(&other);
        // Just the mail of the new folder is left. Anything still waiting from the folder before
        // would bring its own rows into this tree or touch items that are gone.
        QCOMPARE(rig.tree(), QStringLiteral("[Today](x)"));
    }

    // A folder's tree is taken down after the next one is bound, a slice at a time; binding
    // again, or destroying the model, before it is gone is safe (the sanitizer build checks).
    void rebindingTakesTheOldTreeDown_data()
    {
        QTest::addColumn<bool>("waitForTheOldTree");
        QTest::newRow("rebound and destroyed at once") << false;
        QTest::newRow("rebound after the old tree went") << true;
    }
    void rebindingTakesTheOldTreeDown()
    {
        QFETCH(bool, waitForTheOldTree);
        QList<FakeMail> list;
        for (int i = 0; i < 3000; ++i) {
            FakeMail m;
            m.subject = QStringLiteral("%1 s%2").arg(i % 3 ? "Re:" : "").arg(i % 400);
            m.date = daysAgo(i % 30, i % 24);
            m.messageId = QStringLiteral("id%1").arg(i);
            if (i >= 400) {
                // Mail 400 answers mail 0, mail 800 answers mail 400, and so on. This makes 400
                // chains of seven or eight mails, deep enough that taking the tree down is real
                // work.
                m.inReplyTo = QStringLiteral("id%1").arg(i - 400);
            }
            list << m;
        }
        Rig rig(Aggregation::PerfectReferencesAndSubject, Aggregation::GroupByDate,
            Aggregation::FavorSpeed);
        rig.storage.setMails(list);
        rig.bind();
        // The whole tree as text, for comparison after the folder has been bound a second time.
        // The size check makes sure that the comparison is not between two nearly empty trees.
        const QString first = rig.tree();
        QVERIFY(first.size() > 3000);
        FakeStorageModel other(QStringLiteral("other"));
        FakeMail x = mail(QStringLiteral("x;0"));
        x.date = daysAgo(0, 1);
        other.setMails({ x });
        rig.bind(&other);
        QCOMPARE(rig.tree(), QStringLiteral("[Today](x)"));
        if (waitForTheOldTree) {
            // Runs the event loop so that the old tree can be taken down slice by slice. In the
            // other case the folder is bound again while that is still going on.
            QTest::qWait(200);
        }
        rig.bind();
        QCOMPARE(rig.tree(), first);
        // Leaves the large folder once more, right before the end of the test, so that the model
        // is destroyed while the old tree is still waiting to be taken down.
        rig.model->setStorageModel(&other, PreSelectNone);
    }
};

ZUVO_TEST_CORE_MAIN(ModelTest)
#include "tst_model.moc"
