// Message status words: the round trip through item flags and integers, and the rules for
// combining and matching statuses, "unread" included.
#include "testsupport/testenvironment.h"

#include "olvenda/messageflags.h"
#include "olvenda/messagestatus.h"

#include <QTest>

using namespace Olvenda;

using Setter = void (MessageStatus::*)(bool);
using Getter = bool (MessageStatus::*)() const;
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

class MessageStatusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flagRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<MessageStatus>("factory");
        QTest::newRow("read") << QByteArray(MessageFlags::Seen) << &MessageStatus::setRead
                              << &MessageStatus::isRead << MessageStatus::statusRead();
        QTest::newRow("deleted") << QByteArray(MessageFlags::Deleted) << &MessageStatus::setDeleted
                                 << &MessageStatus::isDeleted << MessageStatus::statusDeleted();
        QTest::newRow("replied") << QByteArray(MessageFlags::Answered) << &MessageStatus::setReplied
                                 << &MessageStatus::isReplied << MessageStatus::statusReplied();
        QTest::newRow("forwarded")
            << QByteArray(MessageFlags::Forwarded) << &MessageStatus::setForwarded
            << &MessageStatus::isForwarded << MessageStatus::statusForwarded();
        QTest::newRow("queued") << QByteArray(MessageFlags::Queued) << &MessageStatus::setQueued
                                << &MessageStatus::isQueued << MessageStatus::statusQueued();
        QTest::newRow("sent") << QByteArray(MessageFlags::Sent) << &MessageStatus::setSent
                              << &MessageStatus::isSent << MessageStatus::statusSent();
        QTest::newRow("important")
            << QByteArray(MessageFlags::Flagged) << &MessageStatus::setImportant
            << &MessageStatus::isImportant << MessageStatus::statusImportant();
        QTest::newRow("watched") << QByteArray(MessageFlags::Watched) << &MessageStatus::setWatched
                                 << &MessageStatus::isWatched << MessageStatus::statusWatched();
        QTest::newRow("ignored") << QByteArray(MessageFlags::Ignored) << &MessageStatus::setIgnored
                                 << &MessageStatus::isIgnored << MessageStatus::statusIgnored();
        QTest::newRow("to act") << QByteArray(MessageFlags::ToAct) << &MessageStatus::setToAct
                                << &MessageStatus::isToAct << MessageStatus::statusToAct();
        QTest::newRow("spam") << QByteArray(MessageFlags::Spam) << &MessageStatus::setSpam
                              << &MessageStatus::isSpam << MessageStatus::statusSpam();
        QTest::newRow("ham") << QByteArray(MessageFlags::Ham) << &MessageStatus::setHam
                             << &MessageStatus::isHam << MessageStatus::statusHam();
        QTest::newRow("attachment")
            << QByteArray(MessageFlags::HasAttachment) << &MessageStatus::setHasAttachment
            << &MessageStatus::hasAttachment << MessageStatus::statusHasAttachment();
        QTest::newRow("invitation")
            << QByteArray(MessageFlags::HasInvitation) << &MessageStatus::setHasInvitation
            << &MessageStatus::hasInvitation << MessageStatus::statusHasInvitation();
        QTest::newRow("signed") << QByteArray(MessageFlags::Signed) << &MessageStatus::setSigned
                                << &MessageStatus::isSigned << MessageStatus::statusSigned();
        QTest::newRow("encrypted")
            << QByteArray(MessageFlags::Encrypted) << &MessageStatus::setEncrypted
            << &MessageStatus::isEncrypted << MessageStatus::statusEncrypted();
    }
    void flagRoundTrip()
    {
        QFETCH(QByteArray, flag);
        QFETCH(Setter, setter);
        QFETCH(Getter, getter);
        QFETCH(MessageStatus, factory);

        MessageStatus fromFlags;
        fromFlags.setStatusFromFlags({ flag });
        QVERIFY((fromFlags.*getter)());
        QCOMPARE(fromFlags, factory);
        QCOMPARE(fromFlags.statusFlags(), Item::Flags({ flag }));
        QCOMPARE(MessageStatus::fromQInt32(fromFlags.toQInt32()), fromFlags);

        MessageStatus set;
        (set.*setter)(true);
        QCOMPARE(set, factory);
        (set.*setter)(false);
        QVERIFY(set.isOfUnknownStatus());
        QVERIFY(!(MessageStatus().*getter)());
    }

    void everyFlagAtOnce()
    {
        Item::Flags all;
        for (const char *flag : { MessageFlags::Seen, MessageFlags::Answered, MessageFlags::Flagged,
                 MessageFlags::Spam, MessageFlags::Watched, MessageFlags::Signed }) {
            all.insert(flag);
        }
        MessageStatus status;
        status.setStatusFromFlags(all);
        QCOMPARE(status.statusFlags(), all);
        // Flags the status does not know are not carried over.
        status.setStatusFromFlags({ QByteArray("$CUSTOM"), QByteArray(MessageFlags::Seen) });
        QCOMPARE(status.statusFlags(), Item::Flags({ MessageFlags::Seen }));
    }

    void distinctIntegers()
    {
        const QList<MessageStatus> statuses = {
            MessageStatus::statusUnread(),
            MessageStatus::statusRead(),
            MessageStatus::statusReplied(),
            MessageStatus::statusForwarded(),
            MessageStatus::statusImportant(),
            MessageStatus::statusToAct(),
            MessageStatus::statusWatched(),
            MessageStatus::statusIgnored(),
            MessageStatus::statusHasAttachment(),
            MessageStatus::statusHasInvitation(),
            MessageStatus::statusSpam(),
            MessageStatus::statusHam(),
        };
        QSet<qint32> values;
        for (const MessageStatus &status : statuses) {
            QVERIFY(status.toQInt32() > 0);
            values.insert(status.toQInt32());
            QCOMPARE(MessageStatus::fromQInt32(status.toQInt32()), status);
        }
        QCOMPARE(values.size(), statuses.size());
    }

    void unreadMarker()
    {
        const MessageStatus unread = MessageStatus::statusUnread();
        QVERIFY(!unread.isRead());
        QVERIFY(unread.statusFlags().isEmpty());

        MessageStatus fromFlags;
        fromFlags.setStatusFromFlags({});
        QVERIFY(fromFlags.isOfUnknownStatus());
        fromFlags.setStatusFromFlags({ MessageFlags::Seen });
        QVERIFY(fromFlags.isRead());
    }

    // The matching rule filters use: common flags, or "unread" against anything not read.
    void intersection_data()
    {
        QTest::addColumn<MessageStatus>("filter");
        QTest::addColumn<Item::Flags>("itemFlags");
        QTest::addColumn<bool>("matches");
        QTest::newRow("unread vs new") << MessageStatus::statusUnread() << Item::Flags() << true;
        QTest::newRow("unread vs replied")
            << MessageStatus::statusUnread() << Item::Flags({ MessageFlags::Answered }) << true;
        QTest::newRow("unread vs read")
            << MessageStatus::statusUnread() << Item::Flags({ MessageFlags::Seen }) << false;
        QTest::newRow("read vs read")
            << MessageStatus::statusRead() << Item::Flags({ MessageFlags::Seen }) << true;
        QTest::newRow("read vs new") << MessageStatus::statusRead() << Item::Flags() << false;
        QTest::newRow("important vs important+read")
            << MessageStatus::statusImportant()
            << Item::Flags({ MessageFlags::Flagged, MessageFlags::Seen }) << true;
        QTest::newRow("spam vs ham")
            << MessageStatus::statusSpam() << Item::Flags({ MessageFlags::Ham }) << false;
        QTest::newRow("nothing vs anything")
            << MessageStatus() << Item::Flags({ MessageFlags::Seen }) << false;
    }
    void intersection()
    {
        QFETCH(MessageStatus, filter);
        QFETCH(Item::Flags, itemFlags);
        QFETCH(bool, matches);
        MessageStatus status;
        status.setStatusFromFlags(itemFlags);
        QCOMPARE(filter & status, matches);
        QCOMPARE(status & filter, matches);
    }

    void watchedOrIgnoredCombine()
    {
        const qint32 joined
            = MessageStatus::statusIgnored().toQInt32() | MessageStatus::statusWatched().toQInt32();
        const MessageStatus both = MessageStatus::fromQInt32(joined);
        QVERIFY(both.isIgnored());
        QVERIFY(both.isWatched());
        QVERIFY(both & MessageStatus::statusWatched());
        QVERIFY(!(both & MessageStatus::statusRead()));

        // The setters keep each pair exclusive.
        MessageStatus status = MessageStatus::statusWatched();
        status.setIgnored(true);
        QVERIFY(status.isIgnored());
        QVERIFY(!status.isWatched());
        status = MessageStatus::statusSpam();
        status.setHam(true);
        QVERIFY(status.isHam());
        QVERIFY(!status.isSpam());
    }

    void setAndClear()
    {
        MessageStatus status;
        status.setStatusFromFlags({ MessageFlags::Seen, MessageFlags::Flagged });

        MessageStatus toAct = status;
        toAct.set(MessageStatus::statusToAct());
        QVERIFY(toAct.isToAct());
        QVERIFY(toAct.isImportant());

        MessageStatus cleared = toAct;
        cleared.clear(MessageStatus::statusImportant());
        QVERIFY(!cleared.isImportant());
        QVERIFY(cleared.isToAct());
        QVERIFY(cleared.isRead());

        // Gaining "unread" loses "read"; losing "unread" makes it read.
        MessageStatus unread = status;
        unread.set(MessageStatus::statusUnread());
        QVERIFY(!unread.isRead());
        QVERIFY(unread.statusFlags().contains(MessageFlags::Flagged));
        unread.clear(MessageStatus::statusUnread());
        QVERIFY(unread.isRead());
        QCOMPARE(unread, status);
    }

    void debugOutput()
    {
        QString text;
        QDebug(&text) << MessageStatus::statusUnread();
        QVERIFY(text.contains(QStringLiteral("unread")));
        text.clear();
        QDebug(&text) << MessageStatus::statusRead();
        QVERIFY(text.contains(QStringLiteral("\\SEEN")));
    }
};

ZUVO_TEST_CORE_MAIN(MessageStatusTest)
#include "tst_messagestatus.moc"
