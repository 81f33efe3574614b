/*
 * Checks Medulo::AttachmentPart through its setters and getters, above all how MIME type, data and
 * the automatic flag settle the encoding and the size. Expected sizes come from encodedSize(),
 * which has the MIME library encode the same bytes, so no encoded length is counted by hand. Slots
 * ending in _data fill a table, and Qt Test then runs the slot of the same name once per row. The
 * tests share no object, so they don't depend on each other's order. Inside a test the order of
 * setter calls does matter, because setting the data picks an encoding while setting the type
 * alone does not.
 */
#include "medulo/core/attachmentpart.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/util.h"

namespace
{
using Encoding = ZuvoMime::Headers::contentEncoding;

// What the MIME library would put on the wire for these bytes under this encoding.
qint64 encodedSize(const QByteArray &data, Encoding encoding)
{
    ZuvoMime::Content content;
    // A new Content has no such header yet; passing true asks for it to be created, so there is
    // something to set the encoding on.
    content.contentTransferEncoding(true)->setEncoding(encoding);
    content.setBody(data);
    return content.encodedBody().size();
}
}

class AttachmentPartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newPart();
    void automaticEncoding_data();
    void automaticEncoding();
    void mimeTypeAfterData();
    void explicitEncodingSurvivesData();
    void autoEncodingOffWithoutData();
    void plainStorage();
    void messageOrMessageCollection_data();
    void messageOrMessageCollection();
    void travelsInVariants();
};

void AttachmentPartTest::newPart()
{
    // The size of -1 means that nothing has been measured yet. It differs from the size of empty
    // data, which autoEncodingOffWithoutData() expects to be 0 or more.
    const Medulo::AttachmentPart part;
    QCOMPARE(part.size(), -1);
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CE7Bit);
    QVERIFY(part.isAutoEncoding());
    QVERIFY(!part.isInline());
    QVERIFY(!part.isCompressed());
    QVERIFY(!part.isEncrypted());
    QVERIFY(!part.isSigned());
    QVERIFY(part.data().isEmpty());
    QVERIFY(part.mimeType().isEmpty());
    QVERIFY(part.url().isEmpty());
}

void AttachmentPartTest::automaticEncoding_data()
{
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");

    const QByteArray ascii("Plain text\nof two lines.\n");
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow it,
    // and the next letter, e, is one.
    const QByteArray latin1("Gr\xfc\xdf"
                            "e aus K\xf6ln\n");
    // The length is given because the bytes end in zeros: reading up to the first zero would keep
    // 8 of the 11.
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0", 11);
    // The library's own list, less 8bit, gives the expected value for text: the first entry left
    // is the one the part should take.
    QList<Encoding> textChoices = ZuvoMime::encodingsForData(ascii);
    textChoices.removeAll(ZuvoMime::Headers::CE8Bit);
    QVERIFY(!textChoices.isEmpty());
    QList<Encoding> latin1Choices = ZuvoMime::encodingsForData(latin1);
    latin1Choices.removeAll(ZuvoMime::Headers::CE8Bit);
    // If 8bit was the sole choice offered, nothing is left after the removal and quoted-printable
    // is expected instead.
    const int latin1Expected = latin1Choices.isEmpty() ? int(ZuvoMime::Headers::CEquPr)
                                                       : int(latin1Choices.constFirst());

    QTest::newRow("zip is base64")
        << QByteArray("application/zip") << ascii << int(ZuvoMime::Headers::CEbase64);
    QTest::newRow("image is base64")
        << QByteArray("image/png") << binary << int(ZuvoMime::Headers::CEbase64);
    // This row and the next have the same input. One ties the result to the order of the library's
    // list, the other pins it to 7bit.
    QTest::newRow("ascii text") << QByteArray("text/plain") << ascii
                                << int(textChoices.constFirst());
    QTest::newRow("ascii text is 7bit")
        << QByteArray("text/plain") << ascii << int(ZuvoMime::Headers::CE7Bit);
    QTest::newRow("8bit text never 8bit") << QByteArray("text/plain") << latin1 << latin1Expected;
    QTest::newRow("message takes the text path")
        << QByteArray("message/rfc822") << ascii << int(ZuvoMime::Headers::CE7Bit);
    QTest::newRow("no type takes the text path")
        << QByteArray() << ascii << int(ZuvoMime::Headers::CE7Bit);
    // With no type the bytes decide: the ASCII row above gives 7bit, this one base64.
    QTest::newRow("no type binary data")
        << QByteArray() << binary << int(ZuvoMime::Headers::CEbase64);
    // The prefix test is case-sensitive.
    QTest::newRow("Text/Plain is not text")
        << QByteArray("Text/Plain") << ascii << int(ZuvoMime::Headers::CEbase64);
}

void AttachmentPartTest::automaticEncoding()
{
    QFETCH(QByteArray, mimeType);
    QFETCH(QByteArray, data);
    QFETCH(int, expected);

    Medulo::AttachmentPart part;
    // The type has to be in place before setData(), which chooses the encoding for the type it
    // finds.
    part.setMimeType(mimeType);
    part.setData(data);
    QCOMPARE(int(part.encoding()), expected);
    QVERIFY(part.isAutoEncoding());
    // The size counts the encoded form, while data() still returns the raw bytes.
    QCOMPARE(part.size(), encodedSize(data, Encoding(expected)));
    QCOMPARE(part.data(), data);
}

void AttachmentPartTest::mimeTypeAfterData()
{
    Medulo::AttachmentPart part;
    const QByteArray data("just some words\n");
    part.setMimeType("text/plain");
    part.setData(data);
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CE7Bit);
    const qint64 size = part.size();

    // The type alone does not choose again, nor refresh the size.
    part.setMimeType("image/png");
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CE7Bit);
    QCOMPARE(part.size(), size);

    // Automatic encoding was already on, yet the call still chooses anew and measures again. This
    // is how a changed type takes effect without setting the data a second time.
    part.setAutoEncoding(true);
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CEbase64);
    QCOMPARE(part.size(), encodedSize(data, ZuvoMime::Headers::CEbase64));
    // The 16 raw bytes make 6 groups of 4 base64 characters, at least 24 in all.
    QVERIFY(part.size() > qint64(data.size()));
}

void AttachmentPartTest::explicitEncodingSurvivesData()
{
    Medulo::AttachmentPart part;
    part.setMimeType("application/octet-stream");
    // Naming an encoding switches the automatic choice off and measures at once, even though there
    // is no data yet.
    part.setEncoding(ZuvoMime::Headers::CEquPr);
    QVERIFY(!part.isAutoEncoding());
    QCOMPARE(part.size(), encodedSize(QByteArray(), ZuvoMime::Headers::CEquPr));

    // Both \xe9 and the equals sign need escaping in quoted-printable, one byte becoming three
    // characters, so the expected size differs from the raw length.
    const QByteArray data("caf\xe9 = cheap\n");
    part.setData(data);
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CEquPr);
    QCOMPARE(part.size(), encodedSize(data, ZuvoMime::Headers::CEquPr));

    part.setEncoding(ZuvoMime::Headers::CEbase64);
    QCOMPARE(part.size(), encodedSize(data, ZuvoMime::Headers::CEbase64));
    // Turning automatic encoding back on chooses for the MIME type again.
    part.setMimeType("text/plain");
    part.setAutoEncoding(true);
    // The type is text by now; left at application/octet-stream, the choice would be base64. The
    // test rules out two values instead of naming one, as the pick depends on the library's list.
    QVERIFY(part.encoding() != ZuvoMime::Headers::CEbase64);
    QVERIFY(part.encoding() != ZuvoMime::Headers::CE8Bit);
}

void AttachmentPartTest::autoEncodingOffWithoutData()
{
    Medulo::AttachmentPart part;
    // Switching the choice off keeps the current encoding but measures the size, which moves it
    // away from -1.
    part.setAutoEncoding(false);
    QVERIFY(!part.isAutoEncoding());
    QCOMPARE(part.encoding(), ZuvoMime::Headers::CE7Bit);
    QCOMPARE(part.size(), encodedSize(QByteArray(), ZuvoMime::Headers::CE7Bit));
    QVERIFY(part.size() >= 0);
}

void AttachmentPartTest::plainStorage()
{
    Medulo::AttachmentPart part;
    part.setName(QStringLiteral("Bericht für Mai.pdf"));
    part.setFileName(QStringLiteral("bericht.pdf"));
    part.setDescription(QStringLiteral("the report"));
    part.setCharset("iso-8859-1");
    part.setUrl(QUrl(QStringLiteral("file:///tmp/bericht.pdf")));
    part.setInline(true);
    part.setCompressed(true);
    part.setEncrypted(true);
    part.setSigned(true);
    QCOMPARE(part.name(), QStringLiteral("Bericht für Mai.pdf"));
    QCOMPARE(part.fileName(), QStringLiteral("bericht.pdf"));
    QCOMPARE(part.description(), QStringLiteral("the report"));
    QCOMPARE(part.charset(), QByteArray("iso-8859-1"));
    QCOMPARE(part.url(), QUrl(QStringLiteral("file:///tmp/bericht.pdf")));
    QVERIFY(part.isInline());
    QVERIFY(part.isCompressed());
    QVERIFY(part.isEncrypted());
    QVERIFY(part.isSigned());
    // None of these touch the encoding or the size.
    QCOMPARE(part.size(), -1);
    QVERIFY(part.isAutoEncoding());
}

void AttachmentPartTest::messageOrMessageCollection_data()
{
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<bool>("expected");
    QTest::newRow("rfc822") << QByteArray("message/rfc822") << true;
    QTest::newRow("digest") << QByteArray("multipart/digest") << true;
    // The whole string is compared, case included: other capitals or an added parameter make the
    // answer false.
    QTest::newRow("upper case") << QByteArray("Message/RFC822") << false;
    QTest::newRow("with parameter") << QByteArray("message/rfc822; name=x") << false;
    QTest::newRow("digest upper") << QByteArray("MULTIPART/DIGEST") << false;
    QTest::newRow("partial") << QByteArray("message/partial") << false;
    QTest::newRow("mixed") << QByteArray("multipart/mixed") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void AttachmentPartTest::messageOrMessageCollection()
{
    QFETCH(QByteArray, mimeType);
    QFETCH(bool, expected);
    Medulo::AttachmentPart part;
    part.setMimeType(mimeType);
    QCOMPARE(part.isMessageOrMessageCollection(), expected);
}

void AttachmentPartTest::travelsInVariants()
{
    Medulo::AttachmentPart::Ptr part(new Medulo::AttachmentPart);
    part->setName(QStringLiteral("a"));
    const QVariant value = QVariant::fromValue(part);
    // A variant holding another type would yield a null pointer here and fail the comparison.
    QCOMPARE(value.value<Medulo::AttachmentPart::Ptr>(), part);
    // The same part, not a copy: a holder sees what another changes.
    value.value<Medulo::AttachmentPart::Ptr>()->setName(QStringLiteral("b"));
    QCOMPARE(part->name(), QStringLiteral("b"));
}

// The class with Q_OBJECT sits in a .cpp, so its moc output has to be included after it, or the
// meta-object code would be missing when linking.
ZUVO_TEST_CORE_MAIN(AttachmentPartTest)
#include "tst_attachmentpart.moc"
