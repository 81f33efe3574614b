// The composer's helpers around a message: header clean-up, the links of replies and forwards and
// the sent actions made from them, MIME look-ups, storage items, the forgotten-attachment check.
#include "scrivel/assembly/util.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QTest>
#include <QTextDocument>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Writes the message as raw text instead of going through addLinkInformation, so a test can pair
// any id list with any type list, mismatched ones included. A null array leaves its header out
// altogether, while an empty one that is not null would still write a header without a value.
// withLinks("5", QByteArray()) therefore has an id header and no type header.
std::shared_ptr<Message> withLinks(const QByteArray &ids, const QByteArray &types)
{
    auto msg = std::make_shared<Message>();
    QByteArray bytes = "Subject: x\n";
    if (!ids.isNull()) {
        bytes += "X-Pelorin-Link-Message: " + ids + "\n";
    }
    if (!types.isNull()) {
        bytes += "X-Pelorin-Link-Type: " + types + "\n";
    }
    // The extra line break before "body" makes the blank line that ends the header block; without
    // it the body would be read as part of the headers.
    msg->setContent(bytes + "\nbody\n");
    msg->parse();
    return msg;
}
}

// The slots share no state: each case builds its own message, item or document, so they can run
// alone or in another order. A slot ending in _data fills a table, and Qt Test runs the slot of
// the same name once per row.
class ComposerUtilTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanedUpHeaderString()
    {
        // The CR and LF between the two letters count as one space, not two, and the outer spaces
        // go, so the value fits on a single header line.
        QCOMPARE(Util::cleanedUpHeaderString(QStringLiteral("  a\r\nb  ")), QStringLiteral("a b"));
    }

    void attachmentKeywords()
    {
        QCOMPARE(Util::AttachmentKeywords(),
            (QStringList { QStringLiteral("attachment"), QStringLiteral("attached") }));
    }

    void linkInformationRoundTrip()
    {
        auto msg = std::make_shared<Message>();
        // The message has no link headers yet, so this call has to create both and the next one
        // has to extend them with a comma.
        Util::addLinkInformation(msg, 5, Olvenda::MessageStatus::statusReplied());
        Util::addLinkInformation(msg, 7, Olvenda::MessageStatus::statusReplied());
        QCOMPARE(
            msg->headerByType("X-Pelorin-Link-Message")->asUnicodeString(), QStringLiteral("5,7"));
        QCOMPARE(msg->headerByType("X-Pelorin-Link-Type")->asUnicodeString(),
            QStringLiteral("reply,reply"));
        // A status that is neither a reply nor a forward gives an empty type word, but its comma
        // is still written. The type list becomes "reply,reply,", so words and identifiers keep
        // matching by position.
        Util::addLinkInformation(msg, 9, Olvenda::MessageStatus::statusRead());
        QCOMPARE(msg->headerByType("X-Pelorin-Link-Message")->asUnicodeString(),
            QStringLiteral("5,7,9"));
        QCOMPARE(msg->headerByType("X-Pelorin-Link-Type")->asUnicodeString(),
            QStringLiteral("reply,reply,"));
        QList<qint64> ids;
        QList<Olvenda::MessageStatus> statuses;
        QVERIFY(Util::getLinkInformation(msg, ids, statuses));
        QCOMPARE(ids, (QList<qint64> { 5, 7, 9 }));
        // Three identifiers but only two statuses: the empty third word yields none. The lists may
        // differ in length, so a status must not be looked up by the index of an identifier.
        QCOMPARE(statuses.size(), 2);
        QVERIFY(statuses.at(0).isReplied());

        // Stored and read back, the same.
        msg->assemble();
        auto read = std::make_shared<Message>();
        // assemble() has to run first, because it writes the added header objects into the text
        // that encodedContent() returns.
        read->setContent(msg->encodedContent());
        read->parse();
        // Identifier 9 has no type word, so there is nothing to mark for it and two actions
        // remain.
        QCOMPARE(Util::linkedItemSentActions(read).size(), 2);
    }

    void missingLinkHeader_data()
    {
        QTest::addColumn<QByteArray>("ids");
        QTest::addColumn<QByteArray>("types");
        QTest::addRow("no type header") << QByteArray("5") << QByteArray();
        QTest::addRow("no id header") << QByteArray() << QByteArray("reply");
        // Both headers exist here, but "," splits into empty pieces only. With no identifier left,
        // the outcome has to equal that of a missing header.
        QTest::addRow("empty ids") << QByteArray(",") << QByteArray("reply");
    }

    void missingLinkHeader()
    {
        QFETCH(QByteArray, ids);
        QFETCH(QByteArray, types);
        QList<qint64> outIds;
        QList<Olvenda::MessageStatus> statuses;
        QVERIFY(!Util::getLinkInformation(withLinks(ids, types), outIds, statuses));
        // The list went in empty, so this shows that a failing call adds no identifier.
        QVERIFY(outIds.isEmpty());
        QVERIFY(Util::linkedItemSentActions(withLinks(ids, types)).isEmpty());
    }

    // Each identifier with its own type word; identifiers that are no item are left out.
    void sentActions_data()
    {
        using Actions = QList<std::pair<Util::SentAction, qint64>>;
        QTest::addColumn<QByteArray>("ids");
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<Actions>("expected");
        const auto R = Util::SentAction::MarkAsReplied;
        const auto F = Util::SentAction::MarkAsForwarded;
        QTest::addRow("own status each")
            << QByteArray("5,7") << QByteArray("forward,reply") << Actions { { F, 5 }, { R, 7 } };
        // "abc" is no number and 0 is no item, so neither yields an action although each has a
        // type word; 5 and 9 remain, with reply and forward.
        QTest::addRow("bad id skipped, pairs kept")
            << QByteArray("5,abc,0,9") << QByteArray("reply,forward,forward,forward")
            << Actions { { R, 5 }, { F, 9 } };
        // The empty word belongs to 5, which is left out. Dropping empty pieces while splitting
        // would move "forward" from 7 to 5.
        QTest::addRow("link without a type word")
            << QByteArray("5,7") << QByteArray(",forward") << Actions { { F, 7 } };
        QTest::addRow("unknown words") << QByteArray("5") << QByteArray("draft") << Actions {};
    }

    void sentActions()
    {
        using Actions = QList<std::pair<Util::SentAction, qint64>>;
        QFETCH(QByteArray, ids);
        QFETCH(QByteArray, types);
        QFETCH(Actions, expected);
        QCOMPARE(Util::linkedItemSentActions(withLinks(ids, types)), expected);
    }

    void missingAttachments_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("missing");
        const QStringList words { QStringLiteral("attachment"), QStringLiteral("attached") };
        QTest::addRow("word in body")
            << words << QStringLiteral("Hi,\nI attached the file.") << QString() << true;
        QTest::addRow("only in a quote")
            << words << QStringLiteral("Hi,\n> I attached the file.") << QString() << false;
        // The text contains "attached", but only as the inside of a longer word, and only whole
        // words count.
        QTest::addRow("part of a word")
            << words << QStringLiteral("unattachedness") << QString() << false;
        QTest::addRow("subject of a new message")
            << words << QStringLiteral("Hi") << QStringLiteral("The attachment") << true;
        // The same subject as in the row above; the "Re:" prefix alone takes it out of the check,
        // since the words then come from the earlier message.
        QTest::addRow("subject of a reply")
            << words << QStringLiteral("Hi") << QStringLiteral("Re: The attachment") << false;
        // An empty pattern matches any text, so an empty keyword list must not end up as one.
        QTest::addRow("no keywords: nothing matches")
            << QStringList() << QStringLiteral("Any words at all") << QStringLiteral("words")
            << false;
        // Read as a pattern, the dot would stand for the first "t" of "attach" and the row would
        // give true.
        QTest::addRow("keyword is text, not a pattern")
            << QStringList { QStringLiteral("a.tach") } << QStringLiteral("attach it") << QString()
            << false;
        QTest::addRow("broken pattern text stays harmless")
            << QStringList { QStringLiteral("(anhang") } << QStringLiteral("see (anhang here")
            << QString() << false;
        QTest::addRow("case-insensitive")
            << words << QStringLiteral("ATTACHED below") << QString() << true;
    }

    void missingAttachments()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QString, body);
        QFETCH(QString, subject);
        QFETCH(bool, missing);
        QTextDocument doc(body);
        QCOMPARE(Util::hasMissingAttachments(keywords, &doc, subject), missing);
        // Runs for every row, also the one where the subject alone is enough: without a document
        // the answer is false whatever the subject says.
        QVERIFY(!Util::hasMissingAttachments(keywords, nullptr, subject));
    }

    void findTypeInMessage()
    {
        Content root;
        // The tree is multipart/mixed with two children: 0 is multipart/alternative, holding
        // text/plain and text/html, and 1 is the disposition notification. The indexes below
        // follow this order.
        root.setContent("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                        "Content-Type: multipart/alternative; boundary=\"c\"\n\n--c\n"
                        "Content-Type: text/plain\n\nplain\n--c\nContent-Type: text/html\n\n<p>\n"
                        "--c--\n--b\nContent-Type: message/disposition-notification\n\nx\n--b--\n");
        root.parse();
        // An empty subtype accepts any subtype, and the search begins at the node it is given, so
        // the root is found before the nested multipart.
        QCOMPARE(Util::findTypeInMessage(&root, "multipart", QByteArray()), &root);
        QCOMPARE(Util::findTypeInMessage(&root, "multipart", "alternative"), root.contents().at(0));
        QCOMPARE(Util::findTypeInMessage(&root, "text", "html"),
            root.contents().at(0)->contents().at(1));
        QCOMPARE(Util::findTypeInMessage(&root, "message", "disposition-notification"),
            root.contents().at(1));
        QCOMPARE(Util::findTypeInMessage(&root, "image", "png"), nullptr);
    }

    void items()
    {
        auto msg = std::make_shared<Message>();
        Olvenda::Item inMemory;
        inMemory.setPayload(msg);
        QVERIFY(Util::isStandaloneMessage(inMemory));
        QCOMPARE(Util::message(inMemory), msg);
        // The identifier makes the difference: the same payload in an item that has one no longer
        // counts as standalone.
        Olvenda::Item stored(42);
        stored.setPayload(msg);
        QVERIFY(!Util::isStandaloneMessage(stored));
        Olvenda::Item empty;
        QVERIFY(!Util::isStandaloneMessage(empty));
        // Has to come before the call that warns. Qt Test also fails the slot if the announced
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Payload is not a MessagePtr!");
        QVERIFY(!Util::message(empty));
    }

    void addresses()
    {
        QCOMPARE(Util::cleanEmailList({ QStringLiteral("Bob <bob@example.org>"),
                     QStringLiteral("alice@example.org") }),
            (QStringList {
                QStringLiteral("bob@example.org"), QStringLiteral("alice@example.org") }));
        // Besides dropping the display name, this helper turns the domain into its ASCII form:
        // "bücher" becomes "xn--bcher-kva".
        const QStringList idn
            = Util::cleanUpEmailListAndEncoding({ QStringLiteral("Jörg <j@bücher.example>") });
        QCOMPARE(idn, QStringList { QStringLiteral("j@xn--bcher-kva.example") });
    }

    void customHeaders()
    {
        auto msg = std::make_shared<Message>();
        msg->setContent("X-Old: 1\nSubject: s\n\nbody\n");
        msg->parse();
        // X-Old is already in the message, so its value has to be replaced; a second field would
        // make the count below 2.
        Util::addCustomHeaders(
            msg, { { "X-Old", QStringLiteral("2") }, { "X-New", QStringLiteral("Grüße") } });
        msg->assemble();
        auto read = std::make_shared<Message>();
        read->setContent(msg->encodedContent());
        read->parse();
        QCOMPARE(read->headersByType("X-Old").size(), 1);
        QCOMPARE(read->headerByType("X-Old")->asUnicodeString(), QStringLiteral("2"));
        QCOMPARE(read->headerByType("X-New")->asUnicodeString(), QStringLiteral("Grüße"));
    }
};

ZUVO_TEST_GUI_MAIN(ComposerUtilTest)
#include "tst_composerutil.moc"
