// The crypto choices a draft remembers in its private headers: written, replaced, read back and
// removed, and what a hand-edited or missing header reads as.
#include "scrivel/controller/draftstatus.h"

#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QTest>

using namespace Scrivel;

namespace
{
// Builds a fresh message from raw bytes. setContent() only stores the bytes, and the headers and
// body become readable after parse(), so the order of the two calls matters. Since no object is
// shared between calls, a reparsed message shows just what was really serialised.
std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &bytes)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(bytes);
    msg->parse();
    return msg;
}

// Counts the header lines with this name. assemble() runs first because head() returns the encoded
// header, which would otherwise lack changes made since the last assembly. Searching for a leading
// newline keeps the name from matching inside a value, but misses a header on the very first line,
// so startsWith() adds that one.
int headerCount(const std::shared_ptr<ZuvoMime::Message> &msg, const QByteArray &name)
{
    msg->assemble();
    return msg->head().count(QByteArray("\n" + name + ": "))
        + (msg->head().startsWith(name + ": ") ? 1 : 0);
}
}

class DraftStatusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutHeaders()
    {
        auto msg = parse("From: a@b.org\n\nbody\n");
        QVERIFY(!DraftSignatureState(msg).isDefined());
        QVERIFY(!DraftSignatureState(msg).signState());
        QVERIFY(!DraftEncryptionState(msg).encryptionState());
        QVERIFY(!DraftCryptoMessageFormatState(msg).isDefined());
        QCOMPARE(DraftCryptoMessageFormatState(msg).cryptoMessageFormatState(), Sigvard::FormatAny);
        // Removing headers that were never there must leave the message byte for byte the same,
        // even after it is assembled again.
        const QByteArray before = msg->encodedContent();
        removeDraftCryptoHeaders(msg);
        msg->assemble();
        QCOMPARE(msg->encodedContent(), before);
    }

    void writeReplaceAndRemove()
    {
        auto msg = parse("From: a@b.org\n\nbody\n");
        // The second call has to replace the first header, not append another: the count below
        // must be 1 and the state that is read back must be false.
        DraftSignatureState(msg).setState(true);
        DraftSignatureState(msg).setState(false);
        DraftEncryptionState(msg).setState(true);
        DraftCryptoMessageFormatState(msg).setState(Sigvard::FormatSmime);
        // The caller's message itself carries the headers, as a stored draft would.
        msg->assemble();
        auto reread = parse(msg->encodedContent());
        QCOMPARE(headerCount(reread, "X-Pelorin-SignatureActionEnabled"), 1);
        QVERIFY(!DraftSignatureState(reread).signState());
        QVERIFY(DraftEncryptionState(reread).encryptionState());
        // The format is stored as the decimal number of the enum value, so S/MIME appears as the
        // text "4". Renumbering the enum would change the meaning of stored drafts.
        QCOMPARE(reread->headerByType("X-Pelorin-CryptoMessageFormat")->asUnicodeString(),
            QStringLiteral("4"));
        QCOMPARE(
            DraftCryptoMessageFormatState(reread).cryptoMessageFormatState(), Sigvard::FormatSmime);

        // Removing one state must leave the other headers alone, while removeDraftCryptoHeaders()
        // clears the rest and keeps the body.
        DraftEncryptionState(reread).removeState();
        QVERIFY(!DraftEncryptionState(reread).isDefined());
        QVERIFY(DraftSignatureState(reread).isDefined());
        removeDraftCryptoHeaders(reread);
        QVERIFY(!DraftSignatureState(reread).isDefined());
        QVERIFY(!DraftCryptoMessageFormatState(reread).isDefined());
        QCOMPARE(reread->body(), QByteArray("body\n"));
    }

    // One value goes into all three headers, so each row gives both the boolean and the numeric
    // reading. "untrue" reads as true and "TRUE" as false, since the expected match is a
    // case-sensitive search for "true" anywhere in the value. "99999999999" does not fit a 32-bit
    // int and reads as format 0, like text that is no number.
    void readHandWritten_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("state");
        QTest::addColumn<int>("format");
        QTest::newRow("true") << QByteArray("true") << true << 0;
        QTest::newRow("upper case") << QByteArray("TRUE") << false << 0;
        QTest::newRow("inside a word") << QByteArray("untrue") << true << 0;
        QTest::newRow("number") << QByteArray("2") << false << 2;
        QTest::newRow("not a number") << QByteArray("pgp") << false << 0;
        QTest::newRow("too large") << QByteArray("99999999999") << false << 0;
    }
    void readHandWritten()
    {
        QFETCH(QByteArray, value);
        auto msg = parse("From: a@b.org\nX-Pelorin-SignatureActionEnabled: " + value
            + "\nX-Pelorin-EncryptActionEnabled: " + value
            + "\nX-Pelorin-CryptoMessageFormat: " + value + "\n\nx\n");
        QTEST(DraftSignatureState(msg).signState(), "state");
        QTEST(DraftEncryptionState(msg).encryptionState(), "state");
        QTEST(int(DraftCryptoMessageFormatState(msg).cryptoMessageFormatState()), "format");
    }
};

ZUVO_TEST_CORE_MAIN(DraftStatusTest)
#include "tst_draftstatus.moc"
