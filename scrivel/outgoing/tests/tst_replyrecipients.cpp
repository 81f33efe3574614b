// The recipient choice of a reply on its own, without a factory or an identity manager: the
// deciding headers read from a message, then the To, Cc and reply-all flag of each strategy.
#include "scrivel/outgoing/replyrecipients_p.h"

#include "outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QTest>

using namespace Scrivel;
using ZuvoMime::Types::Mailbox;

// Checks the recipient choice as two plain steps: replySourceOf() reads the deciding headers
// together with the list addresses the caller knows, and chooseReplyRecipients() turns that into
// To, Cc and the reply-all flag. Ownership of an address is passed in as the function isOwn, which
// replaces the identity manager. The rows hold a strategy, headers and known list addresses;
// readingTwiceAddsNothing() then covers the first step by itself. The metatype declaration lets
// the strategy be a data column.
Q_DECLARE_METATYPE(Scrivel::ReplyStrategy)

namespace
{
QStringList addressesOf(const QList<Mailbox> &list)
{
    QStringList result;
    for (const Mailbox &mbox : list) {
        result << QString::fromLatin1(mbox.address());
    }
    return result;
}

// Turns the plain strings of a row into the type the reader expects, in the same order. The order
// counts, because the first list address is the one that gets the reply.
QList<Mailbox> mailboxes(const QStringList &addresses)
{
    QList<Mailbox> result;
    for (const QString &address : addresses) {
        Mailbox mbox;
        mbox.fromUnicodeString(address);
        result << mbox;
    }
    return result;
}

// The user has two addresses; identities compare them without regard to case.
bool isOwn(const Mailbox &mbox)
{
    const QString address = QString::fromLatin1(mbox.address());
    return address.compare(QLatin1String("me@example.org"), Qt::CaseInsensitive) == 0
        || address.compare(QLatin1String("quiet@example.net"), Qt::CaseInsensitive) == 0;
}
}

class ReplyRecipientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<ReplyStrategy>("strategy");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QStringList>("listAddresses");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<bool>("replyAll");

        const QByteArray list = "List-Post: <mailto:list@lists.example>\n";
        QTest::newRow("smart: the list's reply-to before the list")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: ann@x.org\nReply-To: r@x.org\n" + list) << QStringList()
            << QStringList { "r@x.org" } << QStringList() << true;
        QTest::newRow("smart: a list address the caller knows comes first")
            << ReplyStrategy::ReplySmart << QByteArray("From: ann@x.org\n" + list)
            << QStringList { "other@lists.example" } << QStringList { "other@lists.example" }
            << QStringList() << true;
        // Removing both own addresses would leave nobody, so the first one stays, in the spelling
        // of the header. The list strategy differs: there a follow-up of only my address ends with
        // an empty To.
        QTest::newRow("smart: a follow-up list of only my addresses keeps the first")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: ann@x.org\nMail-Followup-To: Me@example.org, quiet@example.net\n")
            << QStringList() << QStringList { "Me@example.org" } << QStringList() << true;
        QTest::newRow("author: reply-to without the list's address")
            << ReplyStrategy::ReplyAuthor
            << QByteArray("From: ann@x.org\nReply-To: list@lists.example, r@x.org\n" + list)
            << QStringList() << QStringList { "r@x.org" } << QStringList() << false;
        // There is no List-Post here: the address counts as a list merely because the caller
        // passed it in. Reply-To is then used up and From takes over.
        QTest::newRow("author: reply-to of a list the caller knows")
            << ReplyStrategy::ReplyAuthor
            << QByteArray("From: ann@x.org\nReply-To: l@lists.example\n")
            << QStringList { "l@lists.example" } << QStringList { "ann@x.org" } << QStringList()
            << false;
        // Without any list the Reply-To serves as a substitute, minus my own address.
        QTest::newRow("list: no list, the reply-to without mine")
            << ReplyStrategy::ReplyList
            << QByteArray("From: ann@x.org\nReply-To: r@x.org, me@example.org\n") << QStringList()
            << QStringList { "r@x.org" } << QStringList() << true;
        QTest::newRow("list: nothing to go to")
            << ReplyStrategy::ReplyList << QByteArray("From: ann@x.org\nTo: bob@y.org\n")
            << QStringList() << QStringList() << QStringList() << true;
        QTest::newRow("all: the author's reply-to after the others")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: ann@x.org\nReply-To: r@x.org\nTo: me@example.org, bob@y.org\n")
            << QStringList() << QStringList { "bob@y.org", "r@x.org" } << QStringList() << true;
        QTest::newRow("all: sent by me, my address in Cc dropped")
            << ReplyStrategy::ReplyAll
            << QByteArray(
                   "From: me@example.org\nTo: bob@y.org\nCc: carl@z.org, quiet@example.net\n")
            << QStringList() << QStringList { "bob@y.org" } << QStringList { "carl@z.org" } << true;
        // My address is normally removed from To, but here that would empty the reply, so it is
        // kept once.
        QTest::newRow("all: to myself only, back to myself")
            << ReplyStrategy::ReplyAll << QByteArray("From: me@example.org\nTo: me@example.org\n")
            << QStringList() << QStringList { "me@example.org" } << QStringList() << true;
        QTest::newRow("all: follow-up list of mine and a stranger")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: ann@x.org\nMail-Followup-To: me@example.org, s@x.org\n")
            << QStringList() << QStringList { "s@x.org" } << QStringList() << true;
        QTest::newRow("none: not even the list")
            << ReplyStrategy::ReplyNone << QByteArray("From: ann@x.org\nTo: bob@y.org\n" + list)
            << QStringList() << QStringList() << QStringList() << true;
    }
    void choice()
    {
        QFETCH(ReplyStrategy, strategy);
        QFETCH(QByteArray, headers);
        QFETCH(QStringList, listAddresses);
        // The appended text closes the header block, so the headers of a row must end in a
        // newline.
        const auto msg = OutgoingTest::parse(headers + "Subject: s\n\nbody\n");
        const ReplyRecipients recipients
            = chooseReplyRecipients(replySourceOf(*msg, mailboxes(listAddresses)), strategy, isOwn);
        QTEST(addressesOf(recipients.to), "to");
        QTEST(addressesOf(recipients.cc), "cc");
        QTEST(recipients.replyAll, "replyAll");
    }

    // Reading the headers changes nothing: read twice, the List-Post address is there once,
    // after the addresses the caller gave, and the choice is the same.
    void readingTwiceAddsNothing()
    {
        const auto msg = OutgoingTest::parse(
            "From: ann@x.org\nTo: bob@y.org\nList-Post: <mailto:list@lists.example>\n\nx\n");
        const QList<Mailbox> given = mailboxes({ QStringLiteral("other@lists.example") });
        const QStringList expected { QStringLiteral("other@lists.example"),
            QStringLiteral("list@lists.example") };
        // Both reads get the same message and the same given list, so an address stored in either
        // by the first read would show up twice in the second.
        const ReplySource first = replySourceOf(*msg, given);
        const ReplySource second = replySourceOf(*msg, given);
        QCOMPARE(addressesOf(first.mailingList), expected);
        QCOMPARE(addressesOf(second.mailingList), expected);
        const auto all = chooseReplyRecipients(second, ReplyStrategy::ReplyAll, isOwn);
        QCOMPARE(addressesOf(all.to),
            (QStringList { QStringLiteral("bob@y.org"), QStringLiteral("other@lists.example") }));
        QCOMPARE(addressesOf(chooseReplyRecipients(first, ReplyStrategy::ReplyAll, isOwn).to),
            addressesOf(all.to));
    }
};

ZUVO_TEST_CORE_MAIN(ReplyRecipientsTest)
#include "tst_replyrecipients.moc"
