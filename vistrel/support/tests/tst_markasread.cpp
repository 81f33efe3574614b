// Marking shown messages as read and storing their display format, against the in-process store:
// what the store holds after the delay, and what other writers changed meanwhile.
#include "testsupport/testenvironment.h"

#include "vistrel/support/markmessagereadhandler.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/modifymessagedisplayformatjob.h"
#include "vistrel/support/vistrelsettings.h"

#include "olvenda/attributefactory.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/messageflags.h"
#include "olvenda/session.h"
#include "olvenda/testing/store.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using namespace Vistrel;
using Olvenda::Testing::Store;
namespace Flags = Olvenda::MessageFlags;

namespace
{
// The doubled backslash is C++ escaping, so the flag name itself holds a single backslash.
constexpr char flagged[] = "\\FLAGGED";

// Looks the message up again by its id, so the answer comes from the store and not from the flags
// of the copy passed in. Tests can therefore go on using the item they created, however old it has
// become.
bool storedSeen(const Olvenda::Item &item)
{
    return Store::item(item.id()).hasFlag(Flags::Seen);
}
}

// The tests run against the real clock. A positive check polls until the store shows the result. A
// check that a message stays unread waits past the delay first, because finding it unread straight
// after setItem() would prove nothing.
class MarkAsReadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Registered once, before any test runs, because the display format tests ask for the
        // attribute by its type on items that went through the store.
        Olvenda::AttributeFactory::registerAttribute<MessageDisplayFormatAttribute>();
    }

    void init()
    {
        // The store is shared by all tests in the process. Resetting comes first, since the inbox
        // created next must live in the emptied store, where newMessage() puts its items.
        Store::reset();
        mInbox = Store::createCollection(QStringLiteral("inbox"));
        QVERIFY(mInbox.isValid());
        // The settings object is shared too, and some tests raise the delay or switch marking off.
        // Setting both values here keeps such a change from leaking into the next test. With the
        // delay at 0, tests that don't care about timing need no long waits.
        VistrelSettings::self()->setDelayedMarkAsRead(true);
        VistrelSettings::self()->setDelayedMarkTime(0);
        mSession = std::make_unique<Olvenda::Session>("marktest");
    }

    void cleanup()
    {
        // Runs the event loop for a moment so that work left over from the test can finish while
        // the session still exists. The handlers, being locals of the test functions, are already
        // gone by now.
        QTest::qWait(50);
        mSession.reset();
    }

    void marksAtOnce()
    {
        const Olvenda::Item item = newMessage();
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(item);
        // Polls instead of checking once, so the test does not depend on the marking being
        // complete when setItem() returns.
        QTRY_VERIFY(storedSeen(item));
    }

    void laterMessageReplacesPendingOne()
    {
        // The delay is counted in seconds, while the waits below are in milliseconds.
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item first = newMessage();
        const Olvenda::Item second = newMessage();
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(first);
        QTest::qWait(400);
        handler.setItem(second);
        // 400 ms and 700 ms make 1100 ms since the first message was shown, so its delay of 1000
        // ms would have run out. The second message has waited only 700 ms and must still be
        // unread.
        QTest::qWait(700);
        // One second after the first was shown, but the second came in between.
        QVERIFY(!storedSeen(first));
        QVERIFY(!storedSeen(second));
        QTRY_VERIFY(storedSeen(second));
        // Gives a late marking of the first message time to show up before the last check.
        QTest::qWait(200);
        QVERIFY(!storedSeen(first));
    }

    void queuedMessageKeepsPendingOne()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item first = newMessage();
        // A message with the queued flag is not marked when shown, and unlike an ordinary one it
        // does not take the place of the message already waiting.
        const Olvenda::Item queued = newMessage({ Flags::Queued });
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(first);
        handler.setItem(queued);
        QTRY_VERIFY(storedSeen(first));
        // The queued message was shown right after the first, with the same delay. Had it been
        // scheduled as well, its marking would fall due at about the same time, within this extra
        // wait.
        QTest::qWait(200);
        QVERIFY(!storedSeen(queued));
    }

    void seenMessageCancelsPendingOne()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item first = newMessage();
        // A message that is already read needs no marking, but showing it still drops the one that
        // was waiting. This is the opposite of what a queued message does.
        const Olvenda::Item seen = newMessage({ Flags::Seen });
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(first);
        handler.setItem(seen);
        QTest::qWait(1400);
        QVERIFY(!storedSeen(first));
        // The seen flag was set from the start and so can't show whether the handler wrote to this
        // message. An unchanged revision does show that nothing was written.
        QCOMPARE(Store::item(seen.id()).revision(), seen.revision());
    }

    void switchedOff()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item pending = newMessage();
        const Olvenda::Item later = newMessage();
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(pending);
        // The order matters: the first message is scheduled while marking is on, and the second is
        // shown only after it is off. The setting thus counts at the moment a message is shown,
        // not when its delay ends.
        VistrelSettings::self()->setDelayedMarkAsRead(false);
        handler.setItem(later);
        // The marking scheduled before the switch still happens; nothing new is scheduled.
        QTRY_VERIFY(storedSeen(pending));
        QTest::qWait(1200);
        QVERIFY(!storedSeen(later));
    }

    void destroyedHandlerForgetsPendingOne()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item item = newMessage();
        {
            // The inner block destroys this handler long before its delay of one second is over.
            MarkMessageReadHandler handler;
            handler.setSession(mSession.get());
            handler.setItem(item);
        }
        // Another viewer may now take it on (the pending list no longer holds it).
        MarkMessageReadHandler other;
        other.setSession(mSession.get());
        // The second handler marks without delay. If the destroyed one had left the message on the
        // pending list, this handler would pass it over, as in
        // otherViewerLeavesPendingMessageAlone(), and the poll would time out.
        VistrelSettings::self()->setDelayedMarkTime(0);
        other.setItem(item);
        QTRY_VERIFY(storedSeen(item));
    }

    void markedMessageShownAgainStaysUnread()
    {
        const Olvenda::Item item = newMessage();
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(item);
        // The first marking must have reached the store before the flag is cleared below.
        // Otherwise it could arrive later and set the flag again.
        QTRY_VERIFY(storedSeen(item));
        // The user marks it unread while it is still shown; showing it again (a re-render) must
        // not undo that.
        Olvenda::Item unread = Store::item(item.id());
        unread.clearFlag(Flags::Seen);
        Store::modifyItem(unread);
        // The item passed in is read afresh and lacks the seen flag, so the flag can't tell the
        // handler to leave it alone. It has to know that it already handled this message.
        handler.setItem(Store::item(item.id()));
        QTest::qWait(200);
        QVERIFY(!storedSeen(item));
    }

    void otherViewerLeavesPendingMessageAlone()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        const Olvenda::Item item = newMessage();
        // Held by pointer so that it can be destroyed in the middle of the test while the second
        // handler lives on.
        auto first = std::make_unique<MarkMessageReadHandler>();
        first->setSession(mSession.get());
        MarkMessageReadHandler second;
        second.setSession(mSession.get());
        first->setItem(item);
        // The second viewer sees the message in hand and schedules nothing of its own.
        second.setItem(item);
        // The only scheduled marking goes away with its handler. Had the second handler scheduled
        // one too, it would fall due after 1000 ms, inside the wait of 1300 ms.
        first.reset();
        QTest::qWait(1300);
        QVERIFY(!storedSeen(item));
    }

    void flagsChangedDuringDelaySurvive()
    {
        VistrelSettings::self()->setDelayedMarkTime(1);
        // This copy keeps the label and the revision from before the other change, so it is out of
        // date by the time the handler marks the message.
        const Olvenda::Item shownCopy = newMessage({ "$LABEL1" });
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(shownCopy);

        // Meanwhile someone else flags the message and takes a label off.
        Olvenda::Item other = Store::item(shownCopy.id());
        other.setFlag(flagged);
        other.clearFlag("$LABEL1");
        Store::modifyItem(other);

        QTRY_VERIFY(storedSeen(shownCopy));
        const Olvenda::Item stored = Store::item(shownCopy.id());
        QVERIFY(stored.hasFlag(flagged));
        QVERIFY(!stored.hasFlag("$LABEL1"));
        // The message starts with the label, the other writer leaves only the flagged one, and
        // marking adds the seen flag, which makes two. Writing back the flags of the shown copy
        // would lose the flagged one and bring the label back.
        QCOMPARE(stored.flags().size(), 2);
        // The message itself is untouched.
        QCOMPARE(stored.payloadData(), shownCopy.payloadData());
    }

    void conflictRetriesOnce()
    {
        // Only the next modify job is made to fail, so the message can become read only through a
        // further attempt after the conflict.
        const Olvenda::Item item = newMessage();
        Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::RevisionConflict, QStringLiteral("raced"));
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(item);
        QTRY_VERIFY(storedSeen(item));
    }

    void otherFailureIsLogged()
    {
        // Here too just one job fails. A second attempt would go through and mark the message, so
        // its staying unread shows that this error is not retried.
        const Olvenda::Item item = newMessage();
        Store::failNextJob("Olvenda::ItemModifyJob", Olvenda::Job::AccessDenied,
            QStringLiteral("read-only folder"));
        // Must be announced before the warning is printed. Qt Test also fails the test if the
        // warning never comes, so this line is a check in its own right.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Cannot mark the message as read.*read-only folder")));
        MarkMessageReadHandler handler;
        handler.setSession(mSession.get());
        handler.setItem(item);
        QTest::qWait(200);
        QVERIFY(!storedSeen(item));
    }

    void displayFormatSaved_data()
    {
        QTest::addColumn<bool>("hadAttribute");
        QTest::newRow("new attribute") << false;
        QTest::newRow("existing attribute") << true;
    }

    void displayFormatSaved()
    {
        QFETCH(bool, hadAttribute);
        Olvenda::Item item = newMessage();
        if (hadAttribute) {
            auto attr = item.attribute<MessageDisplayFormatAttribute>(Olvenda::Item::AddIfMissing);
            // Both old values differ from the ones the job sets below (1 becomes 2, false becomes
            // true), so a job that kept the existing attribute as it was would be noticed.
            attr->setMessageFormat(1);
            attr->setRemoteContent(false);
            item = Store::modifyItem(item);
        }
        // The job deletes itself when it is done, and the test never deletes it. The QPointer
        // turns null at that moment, which is how the test waits for the end without touching a
        // dead object.
        QPointer<ModifyMessageDisplayFormatJob> job
            = new ModifyMessageDisplayFormatJob(mSession.get());
        job->setMessageItem(item);
        job->setMessageFormat(2);
        job->setRemoteContent(true);
        job->start();
        QTRY_VERIFY(!job);
        const Olvenda::Item storedItem = Store::item(item.id());
        const auto stored = storedItem.attribute<MessageDisplayFormatAttribute>();
        QVERIFY(stored);
        QCOMPARE(stored->messageFormat(), 2);
        QVERIFY(stored->remoteContent());
    }

    void displayFormatReset_data()
    {
        QTest::addColumn<bool>("hadAttribute");
        QTest::newRow("with attribute") << true;
        QTest::newRow("without attribute") << false;
    }

    void displayFormatReset()
    {
        QFETCH(bool, hadAttribute);
        Olvenda::Item item = newMessage();
        if (hadAttribute) {
            item.attribute<MessageDisplayFormatAttribute>(Olvenda::Item::AddIfMissing)
                ->setMessageFormat(2);
            item = Store::modifyItem(item);
        }
        // Without an attribute the check at the end would hold even if the job did nothing. The
        // expected warning is what proves that the modify job was really sent.
        if (!hadAttribute) {
            // Nothing to remove, yet the storage job is sent: it is the one that fails here.
            Store::failNextJob(
                "Olvenda::ItemModifyJob", Olvenda::Job::Unknown, QStringLiteral("seen it"));
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("Error trying to change attribute:.*seen it")));
        }
        QPointer<ModifyMessageDisplayFormatJob> job
            = new ModifyMessageDisplayFormatJob(mSession.get());
        job->setMessageItem(item);
        job->setResetFormat(true);
        job->start();
        QTRY_VERIFY(!job);
        QVERIFY(!Store::item(item.id()).hasAttribute<MessageDisplayFormatAttribute>());
    }

    void displayFormatInvalidItem()
    {
        // No item is set on this job, so it has nothing to store and ends at once.
        QPointer<ModifyMessageDisplayFormatJob> job
            = new ModifyMessageDisplayFormatJob(mSession.get());
        job->setMessageFormat(2);
        job->start();
        QVERIFY(job);
        // The job is still alive right after start() because its deletion is only posted. No event
        // loop runs here, so the posted deletion has to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!job);
    }

    void displayFormatFailureLogged()
    {
        const Olvenda::Item item = newMessage();
        Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::NotFound, QStringLiteral("gone away"));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Error trying to change attribute:.*gone away")));
        QPointer<ModifyMessageDisplayFormatJob> job
            = new ModifyMessageDisplayFormatJob(mSession.get());
        job->setMessageItem(item);
        job->setMessageFormat(1);
        job->start();
        QTRY_VERIFY(!job);
        // A failed job still deletes itself, and the format it was asked to save does not reach
        // the store.
        QVERIFY(!Store::item(item.id()).hasAttribute<MessageDisplayFormatAttribute>());
    }

private:
    // Creates a message in the inbox from the sample mail and returns it as the store holds it,
    // with the id and revision that the tests compare against. If the sample can't be opened, the
    // result is a default item that was never stored.
    Olvenda::Item newMessage(const QList<QByteArray> &flags = {})
    {
        QFile file(ZUVO_TEST_DATA("report.eml"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(file.readAll());
        message->parse();
        Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        item.setPayload(message);
        // The flags are set before the item is created, so they belong to its first stored state
        // and no later modification is needed.
        for (const QByteArray &flag : flags) {
            item.setFlag(flag);
        }
        const Olvenda::Item stored = Store::createItem(item, mInbox);
        return Store::item(stored.id());
    }

    Olvenda::Collection mInbox;
    // Handlers and jobs get only the raw pointer. The session is made anew for each test and
    // released in cleanup(), after the handlers of that test are gone.
    std::unique_ptr<Olvenda::Session> mSession;
};

ZUVO_TEST_CORE_MAIN(MarkAsReadTest)
#include "tst_markasread.moc"
