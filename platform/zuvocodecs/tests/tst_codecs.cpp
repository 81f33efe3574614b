// Transfer encodings, encoded words and charset conversion on plain strings.
#include "testsupport/testenvironment.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QRandomGenerator>
#include <QTest>

class CodecsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64Decode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("padded") << QByteArray("aGVsbG8=") << QByteArray("hello");
        QTest::newRow("missing padding") << QByteArray("aGVsbG8") << QByteArray("hello");
        QTest::newRow("line breaks and blanks") << QByteArray("aGVs\r\n bG8g\nd29y bGQ=\n") << QByteArray("hello world");
        QTest::newRow("junk bytes") << QByteArray("aG!Vs*bG8=") << QByteArray("hello");
        QTest::newRow("concatenated blocks") << QByteArray("aGk=aGk=") << QByteArray("hihi");
        QTest::newRow("lone sextet") << QByteArray("aGVsbG8hQ") << QByteArray("hello!");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("only padding") << QByteArray("====") << QByteArray();
    }
    void base64Decode()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(ZuvoCodecs::base64Decode(input), expected);
    }

    void base64RoundTrip()
    {
        QRandomGenerator rng(42);
        for (int len : {0, 1, 2, 3, 56, 57, 58, 1000}) {
            QByteArray data(len, Qt::Uninitialized);
            for (char &c : data) {
                c = char(rng.bounded(256));
            }
            const QByteArray enc = ZuvoCodecs::base64Encode(data);
            for (const QByteArray &line : enc.split('\n')) {
                QVERIFY(line.size() <= 76);
            }
            QVERIFY(enc.isEmpty() || enc.endsWith('\n'));
            QCOMPARE(ZuvoCodecs::base64Decode(enc), data);
            QCOMPARE(QByteArray(enc).replace('\n', ""), data.toBase64());
        }
        QCOMPARE(ZuvoCodecs::base64Encode("hello", false), QByteArray("aGVsbG8="));
    }

    void quotedPrintableDecode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("escapes") << QByteArray("Gr=FC=DFe") << QByteArray("Gr\xfc\xdf" "e");
        QTest::newRow("lower-case hex") << QByteArray("a=3db") << QByteArray("a=b");
        QTest::newRow("soft break") << QByteArray("long li=\nne") << QByteArray("long line");
        QTest::newRow("soft break CRLF and blanks") << QByteArray("long li=  \r\nne") << QByteArray("long line");
        QTest::newRow("bad escape kept") << QByteArray("a =ZZ b") << QByteArray("a =ZZ b");
        QTest::newRow("lone = at end") << QByteArray("end=") << QByteArray("end");
        QTest::newRow("= before one hex digit") << QByteArray("x=4") << QByteArray("x=4");
        QTest::newRow("trailing blanks removed") << QByteArray("text   \nnext") << QByteArray("text\nnext");
        QTest::newRow("encoded trailing blank kept") << QByteArray("text=20\n") << QByteArray("text \n");
    }
    void quotedPrintableDecode()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(ZuvoCodecs::quotedPrintableDecode(input), expected);
    }

    void quotedPrintableEncode()
    {
        // Lines stay within 76 columns, trailing blanks are escaped, the data comes back.
        const QByteArray text = QByteArray(100, 'x') + " \nStra\xdf" "e = 1\t\n" + QByteArray(75, 'y') + "\n";
        const QByteArray enc = ZuvoCodecs::quotedPrintableEncode(text);
        for (const QByteArray &line : enc.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData());
        }
        QVERIFY(enc.contains("=20\n"));
        QVERIFY(enc.contains("=09\n"));
        QVERIFY(enc.contains("Stra=DFe =3D 1"));
        QVERIFY(enc.contains('\n' + QByteArray(75, 'y') + '\n')); // 75 characters fit a line
        QCOMPARE(ZuvoCodecs::quotedPrintableDecode(enc), text);
        // "From " is left alone: callers that need it escaped do so themselves.
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("From me\n"), QByteArray("From me\n"));
        // Binary mode encodes line breaks.
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("a\nb\r", false), QByteArray("a=0Ab=0D"));
    }

    void decodeRFC2047_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("no words here") << QStringLiteral("no words here");
        QTest::newRow("Q word") << QByteArray("=?iso-8859-1?q?Gr=FC=DFe?=") << QStringLiteral("Grüße");
        QTest::newRow("B word") << QByteArray("=?UTF-8?B?R3LDvMOfZQ==?=") << QStringLiteral("Grüße");
        QTest::newRow("adjacent joined") << QByteArray("=?utf-8?q?a?= \t =?utf-8?q?b?=") << QStringLiteral("ab");
        QTest::newRow("folded adjacent") << QByteArray("=?utf-8?q?a?=\n =?utf-8?q?b?=") << QStringLiteral("ab");
        QTest::newRow("text between kept") << QByteArray("=?utf-8?q?a?= and =?utf-8?q?b?=") << QStringLiteral("a and b");
        QTest::newRow("underscore") << QByteArray("=?utf-8?Q?hello_world?=") << QStringLiteral("hello world");
        // A multi-byte character split over two words.
        QTest::newRow("split character") << QByteArray("=?utf-8?B?4oI=?= =?utf-8?B?rA==?=") << QStringLiteral("€");
        QTest::newRow("iso-8859-2") << QByteArray("=?iso-8859-2?Q?=A3=F3d=BF?=") << QStringLiteral("Łódż");
        QTest::newRow("koi8-r") << QByteArray("=?koi8-r?B?8NLJ18XU?=") << QStringLiteral("Привет");
        QTest::newRow("shift_jis") << QByteArray("=?shift_jis?B?k/qWe4zq?=") << QStringLiteral("日本語");
        QTest::newRow("big5") << QByteArray("=?big5?B?pKSk5Q==?=") << QStringLiteral("中文");
        QTest::newRow("gb2312") << QByteArray("=?gb2312?B?1tDOxA==?=") << QStringLiteral("中文");
        QTest::newRow("language suffix") << QByteArray("=?utf-8*en?q?hi?=") << QStringLiteral("hi");
        QTest::newRow("unknown charset kept") << QByteArray("=?x-bogus?q?abc?=") << QStringLiteral("=?x-bogus?q?abc?=");
        QTest::newRow("bad encoding letter kept") << QByteArray("=?utf-8?x?abc?=") << QStringLiteral("=?utf-8?x?abc?=");
        QTest::newRow("never closed") << QByteArray("=?utf-8?q?abc") << QStringLiteral("=?utf-8?q?abc");
        QTest::newRow("raw utf-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("raw latin-1") << QByteArray("Caf\xe9") << QStringLiteral("Café");
        QTest::newRow("word inside text") << QByteArray("[list] =?utf-8?q?Re=3A?= x") << QStringLiteral("[list] Re: x");
    }
    void decodeRFC2047()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(input)), expected);
    }

    void encodeRFC2047()
    {
        const QStringList texts = {QStringLiteral("plain ascii stays"), QStringLiteral("Grüße aus München"),
                                   QStringLiteral("日本語のテキストはとても長いのでいくつかの単語に分割されます。日本語のテキスト"),
                                   QStringLiteral("looks =?like?= a word"), QStringLiteral("emoji 😃 mid")};
        for (const QString &t : texts) {
            const QByteArray enc = ZuvoCodecs::encodeRFC2047String(t);
            for (char c : enc) {
                QVERIFY(static_cast<unsigned char>(c) < 128);
            }
            for (const QByteArray &word : enc.split(' ')) {
                QVERIFY2(!word.startsWith("=?") || word.size() <= 75, word.constData());
            }
            QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(enc)), t);
        }
        QCOMPARE(ZuvoCodecs::encodeRFC2047String(QStringLiteral("plain ascii stays")), QByteArray("plain ascii stays"));
        // A charset that cannot carry the text falls back to UTF-8.
        QVERIFY(ZuvoCodecs::encodeRFC2047String(QStringLiteral("Привет"), "iso-8859-1").startsWith("=?utf-8?"));
        QVERIFY(ZuvoCodecs::encodeRFC2047String(QStringLiteral("Grüße"), "iso-8859-1").startsWith("=?iso-8859-1?"));
        // A display name is encoded as a whole, so that "Smith," cannot split the address.
        const QByteArray phrase = ZuvoCodecs::encodeRFC2047String(QStringLiteral("Smith, Jürgen"), "utf-8", true);
        QVERIFY(phrase.startsWith("=?utf-8?Q?Smith=2C_J"));
        QVERIFY(!phrase.contains(','));
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(phrase)), QStringLiteral("Smith, Jürgen"));
    }

    void rfc2231()
    {
        QCOMPARE(ZuvoCodecs::encodeRFC2231String(QStringLiteral("Grüße 1.txt")),
                 QByteArray("utf-8''Gr%C3%BC%C3%9Fe%201.txt"));
        QByteArray cs;
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("iso-8859-1'de'Gr%FC%DFe", &cs), QStringLiteral("Grüße"));
        QCOMPARE(cs, QByteArray("iso-8859-1"));
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("utf-8''%E2%82%AC"), QStringLiteral("€"));
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("no-quotes%20here"), QStringLiteral("no-quotes here"));
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("utf-8''bad%zzescape%"), QStringLiteral("bad%zzescape%"));
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("iso-8859-2") << QByteArray("ISO-8859-2") << QByteArray("\xa3\xf3" "d\xbf") << QStringLiteral("Łódż");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("\x80 \x93q\x94") << QStringLiteral("€ “q”");
        QTest::newRow("latin-1 label reads 1252") << QByteArray("iso-8859-1") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("koi8-r") << QByteArray("koi8-r") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4") << QStringLiteral("Привет");
        QTest::newRow("shift_jis") << QByteArray("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b") << QStringLiteral("日本");
        QTest::newRow("big5") << QByteArray("big5") << QByteArray("\xa4\xa4\xa4\xe5") << QStringLiteral("中文");
        QTest::newRow("gb2312 label reads gbk") << QByteArray("gb2312") << QByteArray("\xd6\xd0\x81\x40") << QStringLiteral("中丂");
        QTest::newRow("utf-7") << QByteArray("utf-7") << QByteArray("Hi +AKM-1") << QStringLiteral("Hi £1");
        QTest::newRow("us-ascii with utf-8 bytes") << QByteArray("us-ascii") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("utf-8 label, latin-1 bytes") << QByteArray("utf-8") << QByteArray("Caf\xe9") << QStringLiteral("Café");
        QTest::newRow("unknown charset") << QByteArray("x-unknown") << QByteArray("Stra\xdf" "e") << QStringLiteral("Straße");
        QTest::newRow("hostile name") << QByteArray("utf-8\"; rm -rf /") << QByteArray("ok") << QStringLiteral("ok");
        QTest::newRow("empty") << QByteArray() << QByteArray("plain") << QStringLiteral("plain");
    }
    void charsets()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ZuvoCodecs::decodeText(bytes, charset), text);
    }

    void encodeText()
    {
        bool ok = false;
        QCOMPARE(ZuvoCodecs::encodeText(QStringLiteral("Łódż"), "iso-8859-2", &ok), QByteArray("\xa3\xf3" "d\xbf"));
        QVERIFY(ok);
        QCOMPARE(ZuvoCodecs::encodeText(QStringLiteral("Łódż"), "iso-8859-1", &ok), QStringLiteral("Łódż").toUtf8());
        QVERIFY(!ok);
        QCOMPARE(ZuvoCodecs::encodeText(QStringLiteral("é"), "us-ascii", &ok), QByteArray("\xc3\xa9"));
        QVERIFY(!ok);
        QVERIFY(ZuvoCodecs::isKnownCharset("KOI8-R"));
        QVERIFY(!ZuvoCodecs::isKnownCharset("no-such-charset"));
        QVERIFY(!ZuvoCodecs::isKnownCharset(QByteArray(5000, 'a')));
    }
};

ZUVO_TEST_CORE_MAIN(CodecsTest)
#include "tst_codecs.moc"
