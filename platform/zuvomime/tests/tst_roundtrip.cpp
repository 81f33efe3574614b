// Byte-exact round trips of real messages: what was parsed and not changed comes back unchanged,
// from the whole message down to every node, also after assemble().
#include "fixtures.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QCryptographicHash>
#include <QTest>

using namespace ZuvoMime;
using ZuvoMimeTest::readFixture;

namespace
{
void collect(Content *c, QList<Content *> &out)
{
    out.append(c);
    for (Content *child : c->contents()) {
        collect(child, out);
    }
}
}

class RoundTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = ZuvoMimeTest::messageFixtures();
        QVERIFY(files.size() >= 25);
        for (const QString &f : files) {
            QTest::newRow(qPrintable(f)) << f;
        }
    }

    void roundTrip()
    {
        QFETCH(QString, file);
        const QByteArray raw = readFixture(file);
        QVERIFY(!raw.isEmpty());
        const QByteArray expected = CRLFtoLF(raw);

        Message msg;
        msg.setContent(raw);
        msg.parse();
        QCOMPARE(msg.encodedContent(), expected);
        // The CRLF form is the input as received (a CR before a line end kept), bare LFs made
        // CRLF.
        QCOMPARE(msg.encodedContent(NewlineType::CRLF), LFtoCRLF(raw));
        QVERIFY(!msg.head().endsWith("\n\n"));

        // Every node gives back the bytes it was parsed from, and they are a piece of the input.
        QList<Content *> nodes;
        collect(&msg, nodes);
        for (Content *node : std::as_const(nodes)) {
            const QByteArray bytes = node->encodedContent();
            // Parts of a container that came base64 or quoted-printable are not in the input as
            // such; all others are.
            bool insideEncoded = false;
            for (Content *p = node->parent(); p; p = p->parent()) {
                const Headers::ContentTransferEncoding *cte = p->contentTransferEncoding(false);
                insideEncoded |= cte
                    && (cte->encoding() == Headers::CEbase64 || cte->encoding() == Headers::CEquPr);
            }
            if (!insideEncoded) {
                QVERIFY2(expected.contains(bytes), qPrintable(node->index().toString()));
            }
            // Reading the typed headers must not change the bytes.
            node->contentType(true);
            node->contentTransferEncoding(true);
            node->contentDisposition(true);
            (void)node->decodedBody();
            (void)node->decodedText();
            QCOMPARE(node->encodedContent(), bytes);
        }
        msg.from(true);
        msg.to(true);
        msg.subject(true)->asUnicodeString();
        msg.date(true)->dateTime();

        msg.assemble();
        QCOMPARE(msg.encodedContent(), expected);
        msg.assemble();
        QCOMPARE(msg.encodedContent(), expected);

        // A copy parsed from the encoded form is byte-identical too.
        std::unique_ptr<Content> copy(msg.clone());
        QVERIFY(dynamic_cast<Message *>(copy.get()));
        QCOMPARE(copy->encodedContent(), expected);

        // Parsing again (what callers do after assembling) changes nothing either.
        msg.parse();
        QCOMPARE(msg.encodedContent(), expected);
    }

    void losslessContentIsTheBytesRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("change");
        for (const QString &f : ZuvoMimeTest::messageFixtures()) {
            const QByteArray raw = readFixture(f);
            const QByteArray lf = CRLFtoLF(raw);
            for (const QByteArray &change : { QByteArray(), QByteArray("subject"),
                     QByteArray("body"), QByteArray("assemble") }) {
                const QByteArray tag = f.toLatin1() + (change.isEmpty() ? "" : " " + change);
                QTest::newRow(tag + " as read") << raw << change;
                QTest::newRow(tag + " LF") << lf << change;
                QTest::newRow(tag + " CRLF") << LFtoCRLF(lf) << change;
            }
        }
    }
    void losslessContentIsTheBytesRead()
    {
        // The store keeps the bytes a message was read from when they are what it would write:
        // never when they differ, and for all plain mail read as it is.
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, change);
        Message msg;
        msg.setContent(bytes);
        msg.parse();
        if (change == "subject") {
            msg.subject(true)->fromUnicodeString(QStringLiteral("Another subject"));
        } else if (change == "body") {
            Content *leaf = &msg;
            while (!leaf->contents().isEmpty()) {
                leaf = leaf->contents().constLast();
            }
            leaf->setBody(leaf->body() + "One more line.\n");
        } else if (change == "assemble") {
            msg.assemble();
        }
        const bool same = losslessContent(msg) == bytes;
        QCOMPARE(losslessContentIs(msg, bytes), same && !bytes.contains("\r\n"));
        // Only the whole of them.
        QVERIFY(!losslessContentIs(msg, bytes + "\n"));
        QVERIFY(bytes.isEmpty() || !losslessContentIs(msg, bytes.chopped(1)));
        if (change.isEmpty() || change == "assemble") {
            QCOMPARE(losslessContentIs(msg, bytes), !bytes.contains("\r\n"));
        }
    }

    void crlfReadsAsLF_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : ZuvoMimeTest::messageFixtures()) {
            QTest::newRow(qPrintable(f)) << f;
        }
    }
    void crlfReadsAsLF()
    {
        // Bodies of CRLF input are read in place and turned into LF when read: every node of
        // the CRLF form gives what the LF form gives.
        QFETCH(QString, file);
        const QByteArray lf = CRLFtoLF(readFixture(file));
        if (lf.contains("\r\n")) {
            // A CR before a line end: read from outside, its LF form is a CRLF line end; the CR is
            // kept by the CRLF form (see roundTrip).
            QSKIP("the LF form of a CR before a line end is no input of its own");
        }
        Message a;
        a.setContent(lf);
        a.parse();
        Message b;
        b.setContent(LFtoCRLF(lf));
        b.parse();
        QList<Content *> lfNodes;
        collect(&a, lfNodes);
        QList<Content *> crlfNodes;
        collect(&b, crlfNodes);
        QCOMPARE(crlfNodes.size(), lfNodes.size());
        for (qsizetype i = 0; i < lfNodes.size(); ++i) {
            Content *x = lfNodes.at(i);
            Content *y = crlfNodes.at(i);
            const QByteArray where = x->index().toString().toLatin1();
            QVERIFY2(y->decodedBody() == x->decodedBody(), where.constData());
            QVERIFY2(y->decodedText() == x->decodedText(), where.constData());
            QVERIFY2(y->encodedContent() == x->encodedContent(), where.constData());
            QVERIFY2(y->body() == x->body(), where.constData());
            QVERIFY2(y->head() == x->head(), where.constData());
        }
        QCOMPARE(b.encodedContent(), lf);
        b.assemble();
        QCOMPARE(b.encodedContent(), lf);
    }

    void rawBody()
    {
        // The body as received, CRLF and all, for a one-pass hash; the LF form once changed.
        const QByteArray lf = CRLFtoLF(readFixture(QStringLiteral("dkim-simple.eml")));
        const QByteArray crlf = LFtoCRLF(lf);
        Message m;
        m.setContent(crlf);
        QCOMPARE(m.rawBody(), crlf.mid(crlf.indexOf("\r\n\r\n") + 4));
        m.parse();
        QCOMPARE(m.rawBody(), crlf.mid(crlf.indexOf("\r\n\r\n") + 4));
        QCOMPARE(CRLFtoLF(m.rawBody()), m.encodedBody());
        Content *text = m.contents().at(0);
        QVERIFY(text->rawBody().contains("\r\n"));
        QCOMPARE(CRLFtoLF(text->rawBody()), text->encodedBody());
        // A changed part: the body is the encoded form of what it now is, in the parent too.
        text->setBody("new text\n");
        QCOMPARE(text->rawBody(), text->encodedBody());
        QVERIFY(!m.rawBody().contains('\r'));
        QVERIFY(m.rawBody().contains("new text"));
        Message built;
        built.setBody("built\n");
        QCOMPARE(built.rawBody(), QByteArray("built\n"));
    }

    void sharedInput()
    {
        // The tree shares the caller's bytes: changing either side leaves the other as it was.
        QByteArray raw = readFixture(QStringLiteral("mixed-attachment.eml"));
        const QByteArray original = raw;
        Message m;
        m.setContent(raw);
        m.parse();
        raw.replace("Content-Type", "Xontent-Type");
        raw.append("more");
        QCOMPARE(m.encodedContent(), original);
        Content *text = m.contents().at(0);
        QByteArray body = text->body();
        const QByteArray pdf = m.contents().at(1)->body();
        body.append("appended");
        body[0] = '#';
        QCOMPARE(m.encodedContent(), original);
        QCOMPARE(m.contents().at(1)->body(), pdf);
        // The last owner of the buffer may grow its view in place: the bytes after it are
        // nobody else's then.
        QByteArray last;
        {
            Message n;
            n.setContent(QByteArray(original));
            n.parse();
            last = n.contents().at(0)->body();
        }
        const QByteArray copy = last;
        last.append(QByteArray(100000, 'x'));
        QCOMPARE(last.left(copy.size()), copy);
        QVERIFY(last.endsWith(QByteArray(100000, 'x')));
    }

    void signedPartBytes()
    {
        // What a multipart/signed verification hashes: the signed child in CRLF form must be
        // exactly the bytes the signer saw on the wire.
        Message m;
        m.setContent(readFixture(QStringLiteral("signed.eml")));
        m.parse();
        const QByteArray signedBytes = m.contents().at(0)->encodedContent(NewlineType::CRLF);
        QCOMPARE(QCryptographicHash::hash(signedBytes, QCryptographicHash::Sha256).toHex(),
            QByteArray("aed726a2ab1130bedeb18d007a468cb4dd5cfbe93e382f8c3a99b238316d4432"));
    }

    void dkimBodyHash()
    {
        // The body hash of a DKIM signature (simple canonicalisation) over encodedBody() with
        // LF turned into CRLF matches the signer's.
        Message m;
        m.setContent(readFixture(QStringLiteral("dkim-simple.eml")));
        m.parse();
        QByteArray body = LFtoCRLF(m.encodedBody());
        while (body.endsWith("\r\n\r\n")) {
            body.chop(2);
        }
        const QString dkim = m.headerByType("DKIM-Signature")->asUnicodeString();
        const qsizetype bh = dkim.indexOf(QLatin1String("bh="));
        QVERIFY(bh > 0);
        const QString expected = dkim.mid(bh + 3, dkim.indexOf(QLatin1Char(';'), bh) - bh - 3);
        QCOMPARE(QString::fromLatin1(
                     QCryptographicHash::hash(body, QCryptographicHash::Sha256).toBase64()),
            expected);
        QVERIFY(!m.head().contains('\r'));
    }

    void headPlusNodeIsAMessage()
    {
        // A head joined with another node's encoded form gives a valid message.
        Message head;
        head.setContent(readFixture(QStringLiteral("groups.eml")));
        head.parse();
        Message other;
        other.setContent(readFixture(QStringLiteral("alternative.eml")));
        other.parse();
        Content *part = other.contents().at(1);
        const QByteArray joined = head.head() + part->encodedContent();
        Message m;
        m.setContent(joined);
        m.parse();
        QCOMPARE(m.encodedContent(), joined);
        QCOMPARE(m.contentType()->mimeType(), QByteArray("text/html"));
        QCOMPARE(m.subject()->asUnicodeString(), QStringLiteral("Groups and quoting"));
        QCOMPARE(m.decodedText(),
            QString::fromUtf8("<html><body><p>Grüße aus München</p></body></html>\n"));
    }
};

ZUVO_TEST_CORE_MAIN(RoundTripTest)
#include "tst_roundtrip.moc"
