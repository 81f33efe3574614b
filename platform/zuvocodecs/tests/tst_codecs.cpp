// Transfer encodings, encoded words and charset conversion on plain strings.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvocharsets/tests/charsetnames.h"
#include "zuvocharsets/zuvocharsets.h"
#include "zuvocodecs/zuvocodecs.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

// Exercises ZuvoCodecs on base64, quoted-printable, RFC 2047 encoded words, RFC 2231 values and
// charset conversion, by exact expected bytes or by round trip. A slot ending in _data fills a
// table, and Qt Test then runs the slot of the same name once for each row. Random input comes
// from generators with fixed seeds, so a failure repeats with the same bytes. The charset sweep
// takes its names from charsetNamesToTry, and the byte order mark test uses a Python child process
// as its reference.
class CodecsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64Decode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("padded") << QByteArray("aGVsbG8=") << QByteArray("hello");
        // Seven characters are one whole group and three left over; those three carry 18 bits,
        // enough for the two bytes "lo".
        QTest::newRow("missing padding") << QByteArray("aGVsbG8") << QByteArray("hello");
        QTest::newRow("line breaks and blanks")
            << QByteArray("aGVs\r\n bG8g\nd29y bGQ=\n") << QByteArray("hello world");
        // Characters outside the alphabet are skipped and do not end the data or shift the
        // grouping.
        QTest::newRow("junk bytes") << QByteArray("aG!Vs*bG8=") << QByteArray("hello");
        // The first padding ends the data, so the second copy is ignored and the result is not
        // "hihi".
        QTest::newRow("nothing after the padding") << QByteArray("aGk=aGk=") << QByteArray("hi");
        // "-" and "_" are skipped like other foreign characters, not read as "+" and "/".
        QTest::newRow("url alphabet is no data") << QByteArray("aG-Vs_bG8=") << QByteArray("hello");
        // Most letters of the footer belong to the base64 alphabet, so skipping foreign characters
        // would not keep it out; stopping at the padding does.
        QTest::newRow("list footer after the padding")
            << QByteArray("aGVsbG8=\n_______________________________________________\n"
                          "Users mailing list\nusers@lists.example\n"
                          "https://lists.example/mailman/listinfo/users\n")
            << QByteArray("hello");
        // With no padding to stop at, this footer adds nothing because dashes, underscores and
        // blanks are all outside the alphabet.
        QTest::newRow("list footer after unpadded data")
            << QByteArray("aGVsbG8h\n-- \n_____\n") << QByteArray("hello!");
        // Line feed, CRLF, tab and blank each stand between whole groups here, so decoding has to
        // go on after each kind of separator.
        QTest::newRow("groups after a broken line")
            << QByteArray("aGVs\nbG8gd29y\r\nbGQgaGVs\tbG8gd29y bGQ=")
            << QByteArray("hello world hello world");
        // The ninth character brings six bits, too few for a byte, and is dropped.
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

    void base64OddLengths_data()
    {
        // Every length of a truncated quantum: whole bytes are kept, a lone sextet dropped.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray enc = "QUJDREVGR0hJ";
        // Indexed by the number of characters kept, 0 to 12. Five characters still give "ABC",
        // since the fifth alone makes no byte; the sixth completes "D".
        const QList<QByteArray> decoded = { "", "", "A", "AB", "ABC", "ABC", "ABCD", "ABCDE",
            "ABCDEF", "ABCDEF", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI" };
        // The upper bound is inclusive so that the uncut text is tested as well, which is why
        // decoded holds one entry more than enc has characters.
        for (int len = 0; len <= enc.size(); ++len) {
            QTest::addRow("length %d", len) << enc.left(len) << decoded.at(len);
        }
        QTest::newRow("padding in the middle") << QByteArray("QQ==QUI=") << QByteArray("A");
        // Three characters before the "=" give "AB"; the "D" after it must not complete the group
        // to "ABC".
        QTest::newRow("padding inside a quantum") << QByteArray("QUJ=D") << QByteArray("AB");
        QTest::newRow("single =") << QByteArray("QUI=\n") << QByteArray("AB");
        QTest::newRow("too much padding") << QByteArray("QQ======") << QByteArray("A");
        QTest::newRow("CRLF lines") << QByteArray("QUJD\r\nREVG\r\n") << QByteArray("ABCDEF");
        // The explicit length is needed: built from the literal alone, the array would end at the
        // NUL after "QU".
        QTest::newRow("NULs between") << QByteArray("QU\0JD", 5) << QByteArray("ABC");
    }
    void base64OddLengths()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(ZuvoCodecs::base64Decode(input), expected);
    }

    void everyCharset()
    {
        // Every charset Qt can convert decodes hostile bytes and encoded words without harm, and
        // ASCII text comes back from those that are ASCII-compatible.
        QByteArray hostile;
        // Counting down puts each high byte before a lower one, so UTF-8 lead bytes meet bytes
        // that cannot continue them.
        for (int i = 255; i >= 0; --i) {
            hostile += char(i);
        }
        // Adds escape sequences, one of them incomplete, characters cut short, and a UTF-7 run, so
        // that stateful and multi-byte decoders meet input that stops halfway.
        hostile += "\x1b$B\x1b(\xe3\x81\xf0\x9f\x98+AKM-";
        const QStringList names = ZuvoCharsetsTest::charsetNamesToTry();
        for (const QString &name : std::as_const(names)) {
            const QByteArray cs = name.toLatin1();
            bool ok = false;
            (void)ZuvoCodecs::decodeText(hostile, cs, &ok);
            if (!cs.trimmed().isEmpty()) { // no name at all is no unknown name
                QCOMPARE(ok, ZuvoCodecs::isKnownCharset(cs));
            }
            // An offered name has to be one that decodeText accepts, or users could pick an
            // encoding that then fails.
            if (ZuvoCharsets::charsets()->availableEncodingNames().contains(name)) {
                QVERIFY2(ok, cs.constData());
            }
            (void)ZuvoCodecs::decodeText(hostile.left(3), cs);
            (void)ZuvoCodecs::decodeRFC2047String(QByteArrayView(
                "=?" + cs + "?B?" + hostile.toBase64() + "?= x =?" + cs + "?Q?=E3=81?="));
            (void)ZuvoCodecs::decodeRFC2231String(QByteArray(cs + "'en'%FF%00%E3"));
            // What encodes without loss decodes back; stateful charsets end in their initial state.
            for (const QString &text :
                { QStringLiteral("Grüße"), QStringLiteral("日本 😃"), QStringLiteral("a 😃") }) {
                // A charset that cannot hold the text reports ok as false and returns UTF-8
                // instead, which would not decode under cs. The checks below therefore depend on
                // ok: a Latin charset is held to "Grüße" but not to the Japanese text.
                const QByteArray enc = ZuvoCodecs::encodeText(text, cs, &ok);
                if (ok) {
                    QVERIFY2(ZuvoCodecs::decodeText(enc, cs) == text, cs.constData());
                    // Offered charsets end in their initial state: more text may follow.
                    if (ZuvoCharsets::charsets()->availableEncodingNames().contains(name)) {
                        // Were enc left in a shifted state, the appended "x" would be read as part
                        // of a double-byte character or a base64 run.
                        const QByteArray x = ZuvoCodecs::encodeText(QStringLiteral("x"), cs);
                        QVERIFY2(ZuvoCodecs::decodeText(enc + x, cs) == text + QLatin1Char('x'),
                            cs.constData());
                    }
                }
            }
        }
    }

    void base64RoundTrip()
    {
        QRandomGenerator rng(42);
        // 57 bytes make exactly 76 characters, one full line; 56 and 58 lie on either side of that
        // edge, and 58 needs a second line.
        for (int len : { 0, 1, 2, 3, 56, 57, 58, 1000 }) {
            QByteArray data(len, Qt::Uninitialized);
            for (char &c : data) {
                c = char(rng.bounded(256));
            }
            const QByteArray enc = ZuvoCodecs::base64Encode(data);
            // The text ends in a line feed, so the last piece is empty and passes the length
            // check.
            for (const QByteArray &line : enc.split('\n')) {
                QVERIFY(line.size() <= 76);
            }
            QVERIFY(enc.isEmpty() || enc.endsWith('\n'));
            QCOMPARE(ZuvoCodecs::base64Decode(enc), data);
            // With the line feeds taken out, the result must equal Qt's own encoding, so the
            // encoder adds nothing except line breaks.
            QCOMPARE(QByteArray(enc).replace('\n', ""), data.toBase64());
        }
        // With false as second argument there are no line breaks, not even one at the end.
        QCOMPARE(ZuvoCodecs::base64Encode("hello", false), QByteArray("aGVsbG8="));
        // Without line breaks, every length up to a few blocks of 32 characters and a long one;
        // and a character outside the alphabet at every place of the first blocks.
        for (int len = 0; len <= 200000; len = len < 100 ? len + 1 : len * 10) {
            // The lengths run from 0 to 100 one by one and then jump to 1000, 10000 and 100000;
            // the next step would pass the limit.
            QByteArray data(len, Qt::Uninitialized);
            for (char &c : data) {
                c = char(rng.bounded(256));
            }
            QCOMPARE(ZuvoCodecs::base64Decode(data.toBase64()), data);
            // One hundred bytes encode to 136 characters, so the 70 places tried cover two blocks
            // of 32 and the start of a third. Odd places get "*" and even ones a line feed,
            // neither of which may change the result.
            if (len == 100) {
                for (int pos = 0; pos < 70; ++pos) {
                    const QByteArray junk = data.toBase64().insert(pos, pos % 2 ? '*' : '\n');
                    QCOMPARE(ZuvoCodecs::base64Decode(junk), data);
                }
            }
        }
    }

    // Lines of every length around the usual 76 characters and around whole blocks, with LF and
    // CRLF line ends, a stray CR, or blanks after a line: the block decoder goes on after a line
    // end that follows a whole group of four and hands everything else to the byte loop.
    void base64Lines_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray("\r\n");
        QTest::newRow("CR CRLF") << QByteArray("\r\r\n");
        QTest::newRow("blank LF") << QByteArray(" \n");
    }
    void base64Lines()
    {
        QFETCH(QByteArray, lineEnd);
        QRandomGenerator rng(61);
        // 5000 bytes leave two over after groups of three, so the encoded text of 6668 characters
        // ends in "=". The footer check below rests on that: without the padding the letters of
        // "footer" would count as data.
        QByteArray data(5000, Qt::Uninitialized);
        for (char &c : data) {
            c = char(rng.bounded(256));
        }
        const QByteArray plain = data.toBase64();
        // A length such as 75 cuts groups of four across line ends, so a part of a group must be
        // carried over to the next line; at 76 each full line ends on a whole group.
        for (int lineLength = 1; lineLength <= 140; ++lineLength) {
            QByteArray lines;
            for (qsizetype at = 0; at < plain.size(); at += lineLength) {
                lines += plain.mid(at, lineLength) + lineEnd;
            }
            QCOMPARE(ZuvoCodecs::base64Decode(lines), data);
            // The list footer after the padding is no data.
            QCOMPARE(ZuvoCodecs::base64Decode(lines + "--\nfooter\n"), data);
        }
    }

    void quotedPrintableDecode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // The expected literal is split before the "e" because a hex escape takes as many hex
        // digits as follow, and "e" is one. Other literals below are split for the same reason.
        QTest::newRow("escapes") << QByteArray("Gr=FC=DFe")
                                 << QByteArray("Gr\xfc\xdf"
                                               "e");
        QTest::newRow("lower-case hex") << QByteArray("a=3db") << QByteArray("a=b");
        QTest::newRow("soft break") << QByteArray("long li=\nne") << QByteArray("long line");
        // Blanks between the "=" and the line end are padding added in transport; they vanish
        // together with the soft break.
        QTest::newRow("soft break CRLF and blanks")
            << QByteArray("long li=  \r\nne") << QByteArray("long line");
        // An "=" without two hex digits after it stays in the text, as does the one in "x=4"
        // below, so that damaged input loses no characters.
        QTest::newRow("bad escape kept") << QByteArray("a =ZZ b") << QByteArray("a =ZZ b");
        // At the very end of the input a lone "=" counts as a soft break and is removed, unlike
        // one followed by a digit.
        QTest::newRow("lone = at end") << QByteArray("end=") << QByteArray("end");
        QTest::newRow("= before one hex digit") << QByteArray("x=4") << QByteArray("x=4");
        // Literal blanks before a line end are dropped as transport padding. The next row is the
        // counterpart: a blank written as "=20" is data, so the trimming must not touch what an
        // escape produced.
        QTest::newRow("trailing blanks removed")
            << QByteArray("text   \nnext") << QByteArray("text\nnext");
        QTest::newRow("encoded trailing blank kept")
            << QByteArray("text=20\n") << QByteArray("text \n");
        // A blank before a soft break is followed by more of the line: it is data.
        QTest::newRow("blank before soft break at the end")
            << QByteArray("ab =") << QByteArray("ab ");
        QTest::newRow("blank before soft break and final line end")
            << QByteArray("ab \t=\n") << QByteArray("ab \t");
        QTest::newRow("blank before soft break, CRLF")
            << QByteArray("ab =\r\n") << QByteArray("ab ");
        QTest::newRow("blank before soft break mid-body")
            << QByteArray("ab =\ncd") << QByteArray("ab cd");
        QTest::newRow("padding after soft break at the end")
            << QByteArray("ab =  ") << QByteArray("ab ");
        // Several CRs before a line feed are dropped with the blanks around them, after a soft
        // break as well, and the line end comes out as a plain LF.
        QTest::newRow("CRs before line ends")
            << QByteArray("a \r\r\nb=\r\r\nc\r\n") << QByteArray("a\nbc\n");
        // CRs that do not lead up to a line end are data. The one before "=" stays because a soft
        // break follows it, not a line end of the text.
        QTest::newRow("CRs inside a line") << QByteArray("a\r\rb\r=\nc") << QByteArray("a\r\rb\rc");
        // The literal CR goes with the line end, while the escaped one survives, so the "\r\n" in
        // the result is half data and half line end.
        QTest::newRow("encoded CR kept") << QByteArray("a=0D\r\n") << QByteArray("a\r\n");
        // Runs longer than a vector register, with the stops at every place in a block.
        QTest::newRow("long lines")
            << QByteArray("The quick brown fox jumps over the lazy dog, twice=\nand more text "
                          "with =C3=A9 accents and blanks   \nthe next line of text is long "
                          "enough to fill blocks\n")
            << QByteArray("The quick brown fox jumps over the lazy dog, twiceand more text with "
                          "\xc3\xa9 accents and blanks\nthe next line of text is long enough to "
                          "fill blocks\n");
        // The "=3D" starts at offset 31, so the escape reaches over the edge at 32 bytes, and the
        // result must not depend on that.
        QTest::newRow("long lines, CRLF")
            << QByteArray("0123456789abcdef0123456789abcde=3D0123456789abcdef\r\n0123456789abcdef "
                          "0123456789abcdef   \r\nxyz")
            << QByteArray("0123456789abcdef0123456789abcde=0123456789abcdef\n0123456789abcdef "
                          "0123456789abcdef\nxyz");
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
        const QByteArray text = QByteArray(100, 'x')
            + " \nStra\xdf"
              "e = 1\t\n"
            + QByteArray(75, 'y') + "\n";
        const QByteArray enc = ZuvoCodecs::quotedPrintableEncode(text);
        // The run of 100 "x" exceeds the limit and has to be cut by a soft break, whose "=" counts
        // towards the 76 columns.
        for (const QByteArray &line : enc.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData());
        }
        // The blank and the tab stand right before line feeds; left literal, the decoder would
        // trim them and the round trip below would fail.
        QVERIFY(enc.contains("=20\n"));
        QVERIFY(enc.contains("=09\n"));
        QVERIFY(enc.contains("Stra=DFe =3D 1"));
        // The line feed on both sides of the 75 characters proves that no soft break was put
        // inside the run or right after it.
        QVERIFY(enc.contains('\n' + QByteArray(75, 'y') + '\n')); // 75 characters fit a line
        QCOMPARE(ZuvoCodecs::quotedPrintableDecode(enc), text);
        // "From " is left alone: callers that need it escaped do so themselves.
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("From me\n"), QByteArray("From me\n"));
        // A blank at the very end is escaped in both modes, or decoders would drop it.
        QCOMPARE(
            ZuvoCodecs::quotedPrintableEncode("From:From ", false), QByteArray("From:From=20"));
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("a\t", false), QByteArray("a=09"));
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("a ", true), QByteArray("a=20"));
        // Binary mode encodes line breaks.
        QCOMPARE(ZuvoCodecs::quotedPrintableEncode("a\nb\r", false), QByteArray("a=0Ab=0D"));
        // Any bytes come back, whatever runs and escapes they make.
        QRandomGenerator random(2045);
        QByteArray bytes(200000, Qt::Uninitialized);
        for (char &c : bytes) {
            // Mostly plain text, with escapes, blanks and line breaks between.
            const quint32 r = random.bounded(100);
            // Of 100 draws, 0 to 79 give a letter, 80 to 87 a blank, and the other 12 any byte,
            // including "=", CR and LF.
            c = r < 80 ? char('a' + r % 26) : r < 88 ? ' ' : char(random.bounded(256));
        }
        // Binary mode matters here: it escapes CR and LF, whereas literal ones would be trimmed or
        // folded by the decoder's line end rules and the random bytes would not come back.
        QCOMPARE(ZuvoCodecs::quotedPrintableDecode(ZuvoCodecs::quotedPrintableEncode(bytes, false)),
            bytes);
    }

    void decodeRFC2047_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("no words here") << QStringLiteral("no words here");
        // The encoding letter is accepted in lower case as well.
        QTest::newRow("Q word") << QByteArray("=?iso-8859-1?q?Gr=FC=DFe?=")
                                << QStringLiteral("Grüße");
        QTest::newRow("B word") << QByteArray("=?UTF-8?B?R3LDvMOfZQ==?=")
                                << QStringLiteral("Grüße");
        // Blanks between two encoded words only separate them and are dropped, including a folded
        // line break as in the next row.
        QTest::newRow("adjacent joined")
            << QByteArray("=?utf-8?q?a?= \t =?utf-8?q?b?=") << QStringLiteral("ab");
        QTest::newRow("folded adjacent")
            << QByteArray("=?utf-8?q?a?=\n =?utf-8?q?b?=") << QStringLiteral("ab");
        // Once ordinary text stands between the words, the blanks around it belong to the text and
        // stay.
        QTest::newRow("text between kept")
            << QByteArray("=?utf-8?q?a?= and =?utf-8?q?b?=") << QStringLiteral("a and b");
        // In the Q encoding an underscore stands for a blank.
        QTest::newRow("underscore")
            << QByteArray("=?utf-8?Q?hello_world?=") << QStringLiteral("hello world");
        // A multi-byte character split over two words.
        QTest::newRow("split character")
            << QByteArray("=?utf-8?B?4oI=?= =?utf-8?B?rA==?=") << QStringLiteral("€");
        QTest::newRow("iso-8859-2")
            << QByteArray("=?iso-8859-2?Q?=A3=F3d=BF?=") << QStringLiteral("Łódż");
        QTest::newRow("koi8-r") << QByteArray("=?koi8-r?B?8NLJ18XU?=") << QStringLiteral("Привет");
        QTest::newRow("shift_jis")
            << QByteArray("=?shift_jis?B?k/qWe4zq?=") << QStringLiteral("日本語");
        QTest::newRow("big5") << QByteArray("=?big5?B?pKSk5Q==?=") << QStringLiteral("中文");
        QTest::newRow("gb2312") << QByteArray("=?gb2312?B?1tDOxA==?=") << QStringLiteral("中文");
        // RFC 2231 allows a language after "*" in the charset field; it must be cut off before the
        // charset is looked up.
        QTest::newRow("language suffix") << QByteArray("=?utf-8*en?q?hi?=") << QStringLiteral("hi");
        // The word stays in its raw form, so nothing is lost. decodeText differs: given an unknown
        // name it still produces text, as the table for charsets() shows.
        QTest::newRow("unknown charset kept")
            << QByteArray("=?x-bogus?q?abc?=") << QStringLiteral("=?x-bogus?q?abc?=");
        QTest::newRow("bad encoding letter kept")
            << QByteArray("=?utf-8?x?abc?=") << QStringLiteral("=?utf-8?x?abc?=");
        // Without the closing "?=" this is no encoded word, and the opening marks are kept as
        // ordinary text.
        QTest::newRow("never closed")
            << QByteArray("=?utf-8?q?abc") << QStringLiteral("=?utf-8?q?abc");
        // Raw bytes outside encoded words are read as UTF-8 when they are well-formed; the next
        // row holds a byte that is not, and is read as Windows text.
        QTest::newRow("raw utf-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("raw latin-1") << QByteArray("Caf\xe9") << QStringLiteral("Café");
        QTest::newRow("word inside text")
            << QByteArray("[list] =?utf-8?q?Re=3A?= x") << QStringLiteral("[list] Re: x");
    }
    void decodeRFC2047()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        // In the split character row neither word holds the whole "€", so the bytes of
        // neighbouring words have to be joined before the charset is applied; converting word by
        // word would give replacement characters.
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(input)), expected);
    }

    void encodeRFC2047()
    {
        // The long Japanese text forces a split into several words, and the text holding "=?" and
        // "?=" must come back as it was, not be taken for an encoded word.
        const QStringList texts = { QStringLiteral("plain ascii stays"),
            QStringLiteral("Grüße aus München"),
            QStringLiteral(
                "日本語のテキストはとても長いのでいくつかの単語に分割されます。日本語のテキスト"),
            QStringLiteral("looks =?like?= a word"), QStringLiteral("emoji 😃 mid") };
        for (const QString &t : texts) {
            const QByteArray enc = ZuvoCodecs::encodeRFC2047String(t);
            // Header fields have to be plain ASCII, whatever the text holds.
            for (char c : enc) {
                QVERIFY(static_cast<unsigned char>(c) < 128);
            }
            for (const QByteArray &word : enc.split(' ')) {
                // RFC 2047 allows an encoded word at most 75 characters, counting charset,
                // encoding letter and delimiters. Pieces that are not encoded have no such limit
                // here.
                QVERIFY2(!word.startsWith("=?") || word.size() <= 75, word.constData());
            }
            QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(enc)), t);
        }
        QCOMPARE(ZuvoCodecs::encodeRFC2047String(QStringLiteral("plain ascii stays")),
            QByteArray("plain ascii stays"));
        // A charset that cannot carry the text falls back to UTF-8.
        QVERIFY(ZuvoCodecs::encodeRFC2047String(QStringLiteral("Привет"), "iso-8859-1")
                    .startsWith("=?utf-8?"));
        // Both "ü" and "ß" exist in ISO-8859-1, so the requested charset is kept and no fallback
        // to UTF-8 happens.
        QVERIFY(ZuvoCodecs::encodeRFC2047String(QStringLiteral("Grüße"), "iso-8859-1")
                    .startsWith("=?iso-8859-1?"));
        // A display name is encoded as a whole, so that "Smith," cannot split the address.
        const QByteArray phrase
            = ZuvoCodecs::encodeRFC2047String(QStringLiteral("Smith, Jürgen"), "utf-8", true);
        // The comma appears as "=2C" and the blank after it as "_", so "Smith" and "Jürgen" share
        // one encoded word although "Smith" alone is plain ASCII.
        QVERIFY(phrase.startsWith("=?utf-8?Q?Smith=2C_J"));
        QVERIFY(!phrase.contains(','));
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(phrase)),
            QStringLiteral("Smith, Jürgen"));
    }

    void statefulCharsets_data()
    {
        // Text in a charset that shifts: each encoded form returns to ASCII (ISO-2022-JP, RFC 1468)
        // or closes its base64 run (UTF-7), and every encoded word does so on its own.
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        // One escape sequence shifts into the double-byte set, four bytes carry the two
        // characters, and a last escape shifts back to ASCII. Without that last one, text appended
        // later would be misread.
        QTest::newRow("iso-2022-jp") << QByteArray("ISO-2022-JP") << QStringLiteral("日本")
                                     << QByteArray("\x1b$BF|K\\\x1b(B");
        // The emoji lies outside the 16-bit range, so its two UTF-16 units have to share one
        // base64 run, which the "-" closes.
        QTest::newRow("utf-7 astral")
            << QByteArray("UTF-7") << QStringLiteral("a 😃") << QByteArray("a +2D3eAw-");
    }
    void statefulCharsets()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        bool ok = false;
        QCOMPARE(ZuvoCodecs::encodeText(text, charset, &ok), encoded);
        QVERIFY(ok);
        QCOMPARE(ZuvoCodecs::decodeText(encoded, charset), text);
        // Twenty copies are too long for a single encoded word, which makes the encoder split; the
        // count of "=?" below confirms that it did.
        const QString longText = QString(text + QLatin1Char(' ')).repeated(20).trimmed();
        const QByteArray words = ZuvoCodecs::encodeRFC2047String(longText, charset);
        QVERIFY(words.count("=?") > 1);
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(words)), longText);
        // Encoded words from other mailers, one after the other.
        QCOMPARE(
            ZuvoCodecs::decodeRFC2047String(QByteArrayView("=?" + charset + "?B?"
                + encoded.toBase64() + "?=\n =?" + charset + "?B?" + encoded.toBase64() + "?=")),
            text + text);
        for (const QByteArray &word : words.split(' ')) {
            // Parts that need no encoding may stand between the words as plain text; they have no
            // shift state to check.
            if (!word.startsWith("=?")) {
                continue;
            }
            // Each word is decoded by itself. One that relied on the shift state left by the word
            // before would show U+FFFD, or come back undecoded with its "=?" still in front.
            const QString alone = ZuvoCodecs::decodeRFC2047String(QByteArrayView(word));
            QVERIFY2(!alone.contains(QChar(0xfffd)) && !alone.startsWith(QLatin1String("=?")),
                word.constData());
            // Just the B form is unpacked here: three characters are skipped after the match for
            // "?B?", and the closing "?=" is cut off before the base64 is read.
            if (word.contains("?B?")) {
                const QByteArray bytes
                    = QByteArray::fromBase64(word.mid(word.indexOf("?B?") + 3).chopped(2));
                // The last shift of each word is the one back to ASCII.
                QVERIFY2(charset != "ISO-2022-JP"
                        || bytes.lastIndexOf('\x1b') == bytes.lastIndexOf("\x1b(B"),
                    word.constData());
            }
        }
    }

    void rfc2231()
    {
        // The language between the two quotes is left empty, and the blank becomes %20 while
        // letters, digits and the dot stay literal.
        QCOMPARE(ZuvoCodecs::encodeRFC2231String(QStringLiteral("Grüße 1.txt")),
            QByteArray("utf-8''Gr%C3%BC%C3%9Fe%201.txt"));
        QByteArray cs;
        // The charset name from the front of the value is handed back through the second argument,
        // so a caller can learn what the sender used.
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("iso-8859-1'de'Gr%FC%DFe", &cs),
            QStringLiteral("Grüße"));
        QCOMPARE(cs, QByteArray("iso-8859-1"));
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("utf-8''%E2%82%AC"), QStringLiteral("€"));
        // Without the two quotes there is no charset field; the whole value is text, though its
        // percent escapes are still resolved.
        QCOMPARE(
            ZuvoCodecs::decodeRFC2231String("no-quotes%20here"), QStringLiteral("no-quotes here"));
        // "%zz" and a "%" at the end are no escapes and stay in the text, so broken values come
        // through readable.
        QCOMPARE(ZuvoCodecs::decodeRFC2231String("utf-8''bad%zzescape%"),
            QStringLiteral("bad%zzescape%"));
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("iso-8859-2") << QByteArray("ISO-8859-2")
                                    << QByteArray("\xa3\xf3"
                                                  "d\xbf")
                                    << QStringLiteral("Łódż");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("\x80 \x93q\x94")
                                      << QStringLiteral("€ “q”");
        // In ISO-8859-1 proper the byte 0x80 is a control character; the label is read as
        // windows-1252, where it is the euro sign.
        QTest::newRow("latin-1 label reads 1252")
            << QByteArray("iso-8859-1") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("koi8-r") << QByteArray("koi8-r") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4")
                                << QStringLiteral("Привет");
        QTest::newRow("shift_jis")
            << QByteArray("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b") << QStringLiteral("日本");
        QTest::newRow("big5") << QByteArray("big5") << QByteArray("\xa4\xa4\xa4\xe5")
                              << QStringLiteral("中文");
        // The second character lies outside GB2312 but inside GBK, its superset, so mail with the
        // narrower label is still readable.
        QTest::newRow("gb2312 label reads gbk")
            << QByteArray("gb2312") << QByteArray("\xd6\xd0\x81\x40") << QStringLiteral("中丂");
        // The "-" ends the base64 run and is swallowed, and the "1" after it is ordinary text
        // again.
        QTest::newRow("utf-7") << QByteArray("utf-7") << QByteArray("Hi +AKM-1")
                               << QStringLiteral("Hi £1");
        // Bytes above 127 do not fit the label; as they form well-formed UTF-8, they are read that
        // way.
        QTest::newRow("us-ascii with utf-8 bytes")
            << QByteArray("us-ascii") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Café");
        // The last byte starts a UTF-8 sequence that never comes, so the text is read as
        // windows-1252 instead of ending in a replacement character.
        QTest::newRow("utf-8 label, latin-1 bytes")
            << QByteArray("utf-8") << QByteArray("Caf\xe9") << QStringLiteral("Café");
        QTest::newRow("unknown charset") << QByteArray("x-unknown")
                                         << QByteArray("Stra\xdf"
                                                       "e")
                                         << QStringLiteral("Straße");
        // A name with quotes, blanks and shell characters is treated like any unknown charset: it
        // matches nothing, and the text is still decoded.
        QTest::newRow("hostile name")
            << QByteArray("utf-8\"; rm -rf /") << QByteArray("ok") << QStringLiteral("ok");
        QTest::newRow("empty") << QByteArray() << QByteArray("plain") << QStringLiteral("plain");
    }
    void charsets()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ZuvoCodecs::decodeText(bytes, charset), text);
    }

    // UTF-8 text: each kind of character at every place around the blocks that ASCII moves in,
    // well-formed text read as it is, anything malformed read whole as Windows text.
    void utf8Text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QList<QByteArray> chars = { "\xc3\xbc", "\xd0\x9f", "\xe6\x97\xa5", "\xe0\xa0\x80",
            "\xef\xbf\xbf", "\xef\xb7\x90", "\xef\xbf\xbd", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf",
            "\xef\xbb\xbf" };
        for (const QByteArray &c : chars) {
            const QString ch
                = QString::fromUtf8("a" + c).mid(1); // a BOM kept: it stands inside text
            // The places lie around 16 and 32 bytes. At 15 a two-byte character takes bytes 15 and
            // 16 and so sits on both sides of an edge.
            for (int at : { 1, 7, 15, 16, 17, 31, 33 }) {
                const QByteArray before(at, 'a');
                const QByteArray after(40 - at, 'b');
                // The code point is read through UCS-4 because a character outside the 16-bit
                // range takes two QChars, and one of them alone would give a meaningless row name.
                QTest::addRow("U+%04X after %d", ch.toUcs4().value(0), at) << before + c
                        + after << QString::fromLatin1(before) + ch + QString::fromLatin1(after);
            }
        }
        QTest::newRow("text of many scripts")
            << QByteArray("Gr\xc3\xbc\xc3\x9f"
                          "e \xc3\xbc"
                          "ber d\xc3\xa9j\xc3\xa0 "
                          "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 "
                          "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e the quarterly report.\n")
            << QStringLiteral("Grüße über déjà Привет 日本語 the quarterly report.\n");
        QTest::newRow("byte order mark at the start is dropped")
            << QByteArray("\xef\xbb\xbfHello, this line is long enough")
            << QStringLiteral("Hello, this line is long enough");
        const QByteArray pad(20, 'x');
        const QList<QByteArray> malformed = { "\xc3", "\xe6\x97", "\xf0\x9f\x98", "\xc0\x80",
            "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf0\x80\x80\x80", "\x80", "\xff",
            "\xc3(", "\xf5\x80\x80\x80" };
        // Qt's own windows-1252 decoder supplies the expected text. It maps single bytes and
        // carries nothing from one call to the next, so one object can serve all rows.
        QStringDecoder windows("windows-1252");
        for (const QByteArray &m : malformed) {
            const char *const places[] = { "at the end", "at the start", "in the middle" };
            int place = 0;
            // The place matters: a lead byte at the end is a character cut short, while the same
            // byte before an "x" is followed by a wrong one. The order here must match the labels
            // in places.
            for (const QByteArray &bytes : { pad + m, m + pad, pad + m + pad }) {
                QTest::addRow("malformed %s %s", m.toHex().constData(), places[place++])
                    << bytes << QString(windows.decode(bytes));
            }
        }
    }
    void utf8Text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ZuvoCodecs::decodeText(bytes, "utf-8"), text);
        // Raw bytes in a header have to be read by the same rules as a body labelled UTF-8.
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(bytes)), text);
    }

    // A byte order mark at the start marks the encoding and is no text, whether or not the text
    // holds U+FFFD (which takes another road through the decoder); one further on is a character.
    // Python's "utf-8-sig" codec reads each the same way.
    void byteOrderMarkAsPythonReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bom = "\xef\xbb\xbf";
        const QByteArray replacement = "\xef\xbf\xbd";
        QTest::newRow("short text") << bom + "Hi";
        QTest::newRow("long text") << bom + "Hello, this line is long enough to fill blocks";
        QTest::newRow("with U+FFFD") << bom + "Hello " + replacement;
        QTest::newRow("with U+FFFD further on")
            << bom + "Hello, this line is long enough " + replacement + " to fill blocks";
        // One mark is removed and no more: the second is a character of the text and appears in
        // the result as U+FEFF.
        QTest::newRow("two marks") << bom + bom + "Hello";
        QTest::newRow("two marks and U+FFFD") << bom + bom + replacement;
        QTest::newRow("mark inside the text") << "Hello " + bom + "there " + replacement;
        QTest::newRow("U+FFFD alone") << replacement + "Hello";
        QTest::newRow("the mark alone") << bom;
    }
    void byteOrderMarkAsPythonReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QProcess python;
        // The script reads raw bytes from stdin and prints code points as hex numbers, so neither
        // the locale nor the console encoding can change what is compared.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import sys\n"
                               "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                               "print(' '.join('%x' % ord(c) for c in text))\n") });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        python.write(bytes);
        // The script reads until end of input; without closing the channel it would keep waiting
        // and waitForFinished would time out.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        // Code points, not text: Qt's own UTF readers would take a mark off the front again.
        QString expected;
        for (const QByteArray &hex : python.readAllStandardOutput().simplified().split(' ')) {
            // For the row with the mark alone Python prints an empty line, and splitting that
            // gives one empty piece, which must not turn into a U+0000.
            if (!hex.isEmpty()) {
                // One 16-bit unit for each code point is enough for the rows above; a row with an
                // emoji would need a surrogate pair here.
                expected += QChar(char16_t(hex.toUInt(nullptr, 16)));
            }
        }
        QCOMPARE(ZuvoCodecs::decodeText(bytes, "utf-8"), expected);
        QCOMPARE(ZuvoCodecs::decodeRFC2047String(QByteArrayView(bytes)), expected);
    }

    void encodeText()
    {
        bool ok = false;
        QCOMPARE(ZuvoCodecs::encodeText(QStringLiteral("Łódż"), "iso-8859-2", &ok),
            QByteArray("\xa3\xf3"
                       "d\xbf"));
        QVERIFY(ok);
        // When the charset lacks a character, the whole text comes back as UTF-8 and ok turns
        // false. A caller has to look at ok before labelling the bytes with the charset it asked
        // for.
        QCOMPARE(ZuvoCodecs::encodeText(QStringLiteral("Łódż"), "iso-8859-1", &ok),
            QStringLiteral("Łódż").toUtf8());
        QVERIFY(!ok);
        QCOMPARE(
            ZuvoCodecs::encodeText(QStringLiteral("é"), "us-ascii", &ok), QByteArray("\xc3\xa9"));
        QVERIFY(!ok);
        QVERIFY(ZuvoCodecs::isKnownCharset("KOI8-R"));
        QVERIFY(!ZuvoCodecs::isKnownCharset("no-such-charset"));
        // An absurdly long name has to be answered with a plain false like any other unknown one.
        QVERIFY(!ZuvoCodecs::isKnownCharset(QByteArray(5000, 'a')));
    }
};

ZUVO_TEST_CORE_MAIN(CodecsTest)
#include "tst_codecs.moc"
