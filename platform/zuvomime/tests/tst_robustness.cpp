// Hostile and broken input: truncated and garbled messages, deep nesting, huge lines, endless
// boundaries. Nothing may crash or hang, and whatever was parsed still gives back its bytes.
#include "fixtures.h"
#include "testsupport/testenvironment.h"

#include "zuvocharsets/tests/charsetnames.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ZuvoMime;

namespace
{
// Reads everything a caller might read from every node.
void exercise(Content *c, int depth = 0)
{
    (void)c->head();
    (void)c->decodedText();
    (void)c->decodedText(Content::TrimSpaces);
    (void)c->index().toString();
    (void)c->textContent();
    (void)c->mainBodyPart("text/html");
    (void)c->attachments();
    (void)isAttachment(c);
    for (Headers::Base *h : c->headers()) {
        (void)h->asUnicodeString();
        (void)h->as7BitString();
    }
    // The typed getters called here are reached only through Message, so plain parts skip this
    // block. The root always enters it, since parseAndCheck() passes a Message.
    if (auto *m = dynamic_cast<Message *>(c)) {
        (void)m->from()->mailboxes();
        (void)m->to()->addressList();
        (void)m->date()->dateTime();
        (void)m->references()->identifiers();
        (void)m->subject()->asUnicodeString();
    }
    // With false the call may return null, hence the check here and for the disposition below.
    if (Headers::ContentType *ct = c->contentType(false)) {
        (void)ct->name();
        (void)ct->charset();
    }
    if (Headers::ContentDisposition *cd = c->contentDisposition(false)) {
        (void)cd->filename();
    }
    (void)c->bodyAsMessage();
    for (Content *child : c->contents()) {
        // Recursion goes as deep as the parsed tree, so it relies on the parser's nesting limit,
        // which deepNestingIsBounded() checks, to keep the stack small on rows with 2000 levels.
        exercise(child, depth + 1);
    }
}

// Gives back the encoded bytes and leaves comparing to the caller, because input with a CR need
// not come back identical. The bytes are taken before exercise() runs, so they show the tree as
// parsed; the reads afterwards only have to survive.
QByteArray parseAndCheck(const QByteArray &input)
{
    Message m;
    m.setContent(input);
    m.parse();
    const QByteArray out = m.encodedContent();
    exercise(&m);
    return out;
}
}

// Qt Test runs each private slot as a test of its own, except that hostileShapes_data() supplies
// the rows for hostileShapes().
class RobustnessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void truncatedFixtures()
    {
        // Every prefix of every fixture parses and gives back exactly its bytes.
        for (const QString &name : ZuvoMimeTest::messageFixtures()) {
            // encodedContent() gives LF line ends by default, so the fixture is converted first to
            // be comparable byte for byte.
            const QByteArray raw = CRLFtoLF(ZuvoMimeTest::readFixture(name));
            // For example, "a\r\r\n" turns into "a\r\n", which would be taken for an ordinary CRLF
            // line end and lose its CR on output.
            if (raw.contains("\r\n")) {
                // A CR before a line end: its LF form reads as a CRLF line end, and the CR is
                // kept by the CRLF form only (which the round-trip tests check).
                continue;
            }
            // The upper bound is inclusive, so both the empty input and the whole fixture are
            // tried: 3 bytes give the four lengths 0 to 3.
            for (qsizetype len = 0; len <= raw.size(); ++len) {
                const QByteArray prefix = raw.left(len);
                QCOMPARE(parseAndCheck(prefix), prefix);
            }
        }
    }

    void garbledFixtures()
    {
        // The fixed seed repeats the same edits on every run of a build, so a failure can be
        // reproduced. One generator serves all fixtures in turn; adding or reordering fixtures
        // changes the edits of those that follow.
        QRandomGenerator rng(20240305);
        // A NUL sits in the middle, so the length must come from sizeof, less one for the
        // terminator; strlen() would stop after the first two characters.
        static const char interesting[] = "\n\r\0 -=?:;<>\"()\\@,*'%";
        for (const QString &name : ZuvoMimeTest::messageFixtures()) {
            const QByteArray raw = CRLFtoLF(ZuvoMimeTest::readFixture(name));
            for (int round = 0; round < 300; ++round) {
                QByteArray data = raw;
                const int edits = 1 + int(rng.bounded(8));
                // A removal can empty the data, and then there is no valid position left to pick,
                // so the remaining edits are dropped.
                for (int e = 0; e < edits && !data.isEmpty(); ++e) {
                    const qsizetype pos = rng.bounded(int(data.size()));
                    switch (rng.bounded(4)) {
                    case 0:
                        data[pos] = interesting[rng.bounded(int(sizeof(interesting) - 1))];
                        break;
                    case 1:
                        // Takes out 0 to 19 bytes; a count reaching past the end just cuts the
                        // tail.
                        data.remove(pos, rng.bounded(20));
                        break;
                    case 2:
                        // Copies up to 39 bytes from elsewhere in the same message, which can
                        // duplicate pieces of real syntax such as delimiters or field names.
                        data.insert(pos, data.mid(rng.bounded(int(data.size())), rng.bounded(40)));
                        break;
                    default:
                        data[pos] = char(rng.bounded(256));
                        break;
                    }
                }
                const QByteArray out = parseAndCheck(data);
                // An edit may put a CR in front of an LF, and that pair comes back as a bare LF.
                // Such data is still parsed and read, only not compared.
                if (!data.contains('\r')) {
                    QCOMPARE(out, data);
                }
            }
        }
    }

    void hostileShapes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QByteArray deep;
        // Every delimiter is followed directly by the head of the next multipart, and none is ever
        // closed. The names overlap as well: b1 is a prefix of b10.
        for (int i = 0; i < 2000; ++i) {
            deep += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\n\n--b"
                + QByteArray::number(i) + '\n';
        }
        deep += "\nleaf\n";
        QTest::newRow("deep multipart nesting") << deep;
        QByteArray deepMessages;
        for (int i = 0; i < 2000; ++i) {
            deepMessages += "Content-Type: message/rfc822\n\n";
        }
        deepMessages += "Subject: bottom\n\nend\n";
        QTest::newRow("deep message nesting") << deepMessages;
        QTest::newRow("1 MB header line")
            << QByteArray("Subject: " + QByteArray(1 << 20, 'x') + "\n\nbody\n");
        // Each of the 1 << 20 spaces becomes six bytes, "a@b,\n ", so the value grows to about 6
        // MB with one folded line per address.
        QTest::newRow("1 MB folded header")
            << QByteArray("To: " + QByteArray(1 << 20, ' ').replace(' ', "a@b,\n ") + "\n\n");
        QByteArray manyParts = "Content-Type: multipart/mixed; boundary=p\n\n";
        // Twice the 10000 parts that countsAreBounded() expects to be split off, so this row also
        // covers giving back the unsplit rest.
        for (int i = 0; i < 20000; ++i) {
            manyParts += "--p\n\n";
        }
        QTest::newRow("many parts") << manyParts;
        QByteArray manyHeaders;
        for (int i = 0; i < 20000; ++i) {
            manyHeaders += "X-H" + QByteArray::number(i) + ": v\n";
        }
        QTest::newRow("many headers") << manyHeaders + "\nbody";
        QTest::newRow("boundary never closes")
            << QByteArray("Content-Type: multipart/mixed; boundary=q\n\n--q\nContent-Type: "
                          "multipart/mixed; boundary=r\n\n--r\n"
                   + QByteArray(100000, 'z'));
        QTest::newRow("empty boundary")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"\"\n\n--\n--\n");
        QTest::newRow("only closing delimiter")
            << QByteArray("Content-Type: multipart/mixed; boundary=c\n\n--c--\n");
        // The explicit length is needed because the literal holds NULs; without it the array would
        // end after "Subject: a".
        QTest::newRow("nuls") << QByteArray("Subject: a\0b\n\0\n\0\0body", 20);
        QTest::newRow("odd base64")
            << QByteArray("Content-Transfer-Encoding: base64\n\nQ=Q==Q\n=\n!!!\nQQ");
        QTest::newRow("encoded words galore")
            << QByteArray("Subject: " + QByteArray(200000, '=').replace("==", "=?") + "\n\n");
        QTest::newRow("nested comments")
            << QByteArray("From: " + QByteArray(100000, '(') + "a@b\n\n");
        QTest::newRow("unclosed quote") << QByteArray("To: \"" + QByteArray(100000, 'q') + "\n\n");
        QByteArray params = "Content-Type: text/plain";
        // These are numbered, percent-encoded pieces of one parameter, name*0*, name*1* and so on,
        // which ct->name() in exercise() has to put together.
        for (int i = 0; i < 5000; ++i) {
            params += "; name*" + QByteArray::number(i) + "*=%41";
        }
        QTest::newRow("many parameters") << params + "\n\n";
        // The charset value resembles a file path and contains a literal backslash followed by
        // x00, not a NUL byte. The two body bytes are not valid UTF-8.
        QTest::newRow("every charset name")
            << QByteArray("Content-Type: text/plain; charset=\"../../etc\\x00\"\n\n\xff\xfe");
        QTest::newRow("lone cr") << QByteArray("Subject: a\rb\r\r\n\r\nx\r");
        // A scan that looked ahead for an LF afresh from each CR would need about 2^39 steps per
        // run, so this row shows up quadratic time as a hang.
        QTest::newRow("CR runs") << QByteArray("Subject: a\n" + QByteArray(1 << 20, '\r') + "x\n\n"
            + QByteArray(1 << 20, '\r') + "y\r\n");
        QTest::newRow("CR runs in quoted-printable")
            << QByteArray("Content-Transfer-Encoding: quoted-printable\n\n="
                   + QByteArray(1 << 20, '\r') + "x" + QByteArray(1 << 20, '\r') + "\n");
        const QByteArray longBoundary(100000, '-');
        // The body is made of the boundary's own character, so a naive search fails only late at
        // each position: roughly 10^6 positions times 10^5 bytes.
        QTest::newRow("dashes against a long boundary") << QByteArray(
            "Content-Type: multipart/mixed; boundary=\"" + longBoundary + "\"\n\n"
            + QByteArray(1 << 20, '-') + "\n--" + longBoundary + "\n\n" + QByteArray(1 << 20, '-'));
        QTest::newRow("header without name") << QByteArray(": value\n:\n::\n\n");
        QTest::newRow("only blank lines") << QByteArray("\n\n\n\n");
        QTest::newRow("date overflow")
            << QByteArray("Date: 99999999999 Jan 99999999999 99:99:99 +9999\n\n");
    }
    void hostileShapes()
    {
        QFETCH(QByteArray, input);
        const QByteArray out = parseAndCheck(input);
        if (!input.contains('\r')) {
            // Sizes are compared first and the content with QVERIFY, so a mismatch in a row of
            // several megabytes does not print the data.
            QCOMPARE(out.size(), input.size());
            QVERIFY(out == input);
        }
        // Assembling and copying broken trees works too.
        Message m;
        m.setContent(input);
        m.parse();
        m.assemble();
        // clone() hands over ownership, so the pointer must be held to free the copy.
        std::unique_ptr<Content> copy(m.clone());
        QVERIFY(copy);
    }

    void countsAreBounded()
    {
        // Past 5000 fields the rest of a head is kept as bytes, not read as fields, but for the
        // fields a message is read by.
        QByteArray manyHeaders;
        for (int i = 0; i < 6000; ++i) {
            manyHeaders += "X-H" + QByteArray::number(i) + ": v\n";
        }
        manyHeaders += "Subject: last\n\nbody\n";
        Message h;
        h.setContent(manyHeaders);
        h.parse();
        // The 5000 fields read before the limit plus the Subject, which is still read after it.
        // The other 1000 of the 6000 X-H fields are counted as unread.
        QCOMPARE(h.headers().size(), 5001);
        QCOMPARE(h.unreadHeaderFields(), qsizetype(1000));
        QCOMPARE(h.subject()->asUnicodeString(), QStringLiteral("last"));
        // Repeated, the kept fields are bounded too: each name is read once past the limit.
        QByteArray repeated = manyHeaders;
        // Removes the blank line and the body, so that the fields added next still belong to the
        // head.
        repeated.chop(6); // "\nbody\n"
        for (int i = 0; i < 6000; ++i) {
            repeated += "Subject: again\nContent-X" + QByteArray::number(i) + ": v\n";
        }
        repeated += "\nbody\n";
        Message r;
        r.setContent(repeated);
        r.parse();
        // All Content-X names differ, so reading each of them once would give 5000 + 1 + 6000
        // fields; the bound holds only if nearly all stay unread.
        QVERIFY(r.headers().size() <= 5100);
        // The first Subject wins over the 6000 later ones.
        QCOMPARE(r.subject()->asUnicodeString(), QStringLiteral("last"));
        QCOMPARE(r.encodedContent(), repeated);
        QCOMPARE(h.encodedContent(), manyHeaders);
        QCOMPARE(h.decodedText(), QStringLiteral("body\n"));

        // Past 10000 parts the rest of a multipart stays in the last part.
        QByteArray manyParts = "Content-Type: multipart/mixed; boundary=p\n\n";
        for (int i = 0; i < 12000; ++i) {
            manyParts += "--p\n\npart " + QByteArray::number(i) + '\n';
        }
        manyParts += "--p--\n";
        Message p;
        p.setContent(manyParts);
        p.parse();
        // The range leaves open whether the part that takes the rest counts towards the 10000.
        QVERIFY(p.contents().size() <= 10001);
        QVERIFY(p.contents().size() >= 10000);
        // No newline at the end: the line break before a delimiter belongs to the delimiter, not
        // to the part.
        QCOMPARE(p.contents().at(0)->decodedText(), QStringLiteral("part 0"));
        QCOMPARE(p.encodedContent(), manyParts);
    }

    void everyCharsetName()
    {
        // Bodies and encoded words in every charset Qt knows, over bytes that fit none of them.
        QByteArray hostile;
        for (int i = 0; i < 256; ++i) {
            hostile += char(i);
        }
        hostile += "\x1b$B\x1b(\xe3\x81\xf0\x9f\x98+AKM-\xfe\xff\x00";
        const QStringList names = ZuvoCharsetsTest::charsetNamesToTry();
        for (const QString &name : std::as_const(names)) {
            const QByteArray cs = name.toLatin1();
            // The charset name is used in four places, each decoded separately: a base64 word, a Q
            // word, the body's charset and the extended filename.
            const QByteArray raw = "Subject: =?" + cs + "?B?" + hostile.toBase64() + "?= =?" + cs
                + "?Q?=FF=00=1B?=\n" + "Content-Type: text/plain; charset=\"" + cs
                + "\"\nContent-Disposition: attachment; filename*=" + cs
                + "''%FF%00%E3\nContent-Transfer-Encoding: 8bit\n\n" + hostile;
            Message m;
            m.setContent(raw);
            m.parse();
            // An exact comparison works although the body has a CR, since the byte after 13 is 14,
            // so no CRLF pair arises.
            QCOMPARE(m.encodedContent(), raw);
            (void)m.subject()->asUnicodeString();
            (void)m.contentDisposition()->filename();
            (void)m.decodedText();
            // Setting text in that charset either fits it or falls back to UTF-8, and reads back.
            Content c;
            c.contentType()->setMimeType("text/plain");
            // The charset must be set before the text, because fromUnicodeString() encodes into it
            // or replaces it with UTF-8.
            c.contentType()->setCharset(cs);
            c.fromUnicodeString(QStringLiteral("Grüße 😃"));
            QVERIFY2(c.decodedText() == QStringLiteral("Grüße 😃"), cs.constData());
            const QByteArray written = c.contentType()->charset();
            QVERIFY2(written == cs || written.compare("UTF-8", Qt::CaseInsensitive) == 0,
                written.constData());
        }
    }

    void deepNestingIsBounded()
    {
        QByteArray deep;
        for (int i = 0; i < 200; ++i) {
            deep += "Content-Type: message/rfc822\n\n";
        }
        Message m;
        m.setContent(deep);
        m.parse();
        int depth = 0;
        // Follows first children and counts steps below the root, so a message without children
        // has depth 0.
        for (Content *c = &m; !c->contents().isEmpty(); c = c->contents().first()) {
            ++depth;
        }
        // The lower bound keeps moderately nested forwards readable; the upper one proves that the
        // 200 levels were cut off.
        QVERIFY(depth > 10);
        QVERIFY(depth < 60);
    }
};

ZUVO_TEST_CORE_MAIN(RobustnessTest)
#include "tst_robustness.moc"
