// MIME trees: shape and decoded content of real messages, the tree operations, text and
// attachment rules, assembly of new messages and their encodings.
#include "fixtures.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/mdn.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <optional>

using namespace ZuvoMime;
using ZuvoMimeTest::readFixture;

namespace
{
// Reads the fixture and hands back a parsed message, which the caller owns. A fixture that cannot
// be read gives empty bytes, so the failure shows up later as an empty message in the caller's
// checks, next to the warning from readFixture. Node pointers taken from the result belong to its
// tree: hold the returned pointer for as long as they are in use.
std::shared_ptr<Message> load(const QString &name)
{
    auto m = std::make_shared<Message>();
    m->setContent(readFixture(name));
    m->parse();
    return m;
}

// "index type" of every node, depth first.
QStringList shape(Content *c)
{
    // Builds the list by recursion, a node before its children, so the order of the lines is part
    // of what treeShape compares. The root has an empty index and is written as "-", which gives
    // "- multipart/mixed" for a root and "2.1 text/html" for the first child of its second part.
    QStringList out;
    // Asking with false does not create the field. With the default, a node without a Content-Type
    // would be given one while it is being looked at, and the "none" rows could not tell the two
    // cases apart.
    const Headers::ContentType *ct = c->contentType(false);
    out.append((c->index().toString().isEmpty() ? QStringLiteral("-") : c->index().toString())
        + QLatin1Char(' ')
        + QString::fromLatin1(ct ? ct->mimeType().toLower() : QByteArray("none")));
    // An attached message is a child of the part that carries it, so this loop also walks into
    // message/rfc822 nodes: "2 message/rfc822" is followed by "2.1 multipart/alternative", the
    // inner message itself, and then by its parts from 2.1.1 on.
    for (Content *child : c->contents()) {
        out += shape(child);
    }
    return out;
}
}

// Each private slot is a test that Qt Test runs by itself; a slot with a twin named with _data
// runs once for each row of that twin. The class has no fields, so tests share nothing through it.
// The one setting that reaches past a single test is setDeterministicIds, which the tests that
// need fixed boundaries switch on at their start and off at their end. Several tests also run
// python3 as a second reader of the same bytes.
class ContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A few fields read straight from a head's bytes are what a parse of the same bytes gives:
    // over every message here, the fuzzer's corpus of hostile ones, and shapes at the edges of
    // how a head is split into fields.
    void headFieldValuesAsAParseGivesThem_data()
    {
        // The column name and type have to match the QFETCH in the test below, and columns must be
        // declared before the first row is added.
        QTest::addColumn<QByteArray>("bytes");
        for (const QString &file : ZuvoMimeTest::messageFixtures()) {
            QTest::newRow(qPrintable(file)) << ZuvoMimeTest::readFixture(file);
        }
        const QDir corpus(
            QDir(QStringLiteral(ZUVO_TEST_DATA_DIR)).filePath(QStringLiteral("../../fuzz/corpus")));
        // A folder that does not exist would simply list no files, and the test would pass with
        // fewer rows than intended. This check turns a moved corpus into a failure.
        QVERIFY(corpus.exists());
        for (const QString &file : corpus.entryList(QDir::Files, QDir::Name)) {
            QFile f(corpus.filePath(file));
            // A corpus file that cannot be opened fails the test instead of adding a row of empty
            // bytes, which would compare equal and hide the problem.
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(QStringLiteral("corpus ") + file)) << f.readAll();
        }
        // A head with more than five thousand fields. Fillers 0 to 5005 come first, so References
        // and the first Subject are fields 5007 and 5008; four more fillers follow, and the second
        // Subject and From end up as fields 5013 and 5014. Whatever a parse reads or leaves out
        // here, headFieldValues has to report the same.
        QByteArray crowded;
        for (int i = 0; i < 5010; ++i) {
            crowded += "X-Filler-" + QByteArray::number(i) + ": x\n";
            if (i == 5005) {
                crowded += "References: <past@limit>\nSubject: past the limit\n";
            }
        }
        // The second Subject differs from the first, so the two readers can only agree here if
        // they settle on the same field, or both on none.
        crowded += "Subject: second\nFrom: late@example.org\n\nbody\n";
        QTest::newRow("fields past the limit") << crowded;
        // Three things at once: names in another case than the ones asked for, values that begin
        // or go on in a folded line, and a repeated Subject where both readers must choose the
        // same one.
        QTest::newRow("folded, CRLF, upper and lower case")
            << QByteArray("SUBJECT: one\r\n\ttwo\r\nmessage-id:\r\n <a@b>\r\nSubject: again\r\n"
                          "\r\nbody\r\n");
        // The line "From someone" has no colon after its name and must not be taken for the From
        // field, and the indented line after it has no field to continue. The real From comes
        // third.
        QTest::newRow("mbox line and junk before the first field")
            << QByteArray("From someone Thu Nov 16 05:13:20 2023\n junk\nFrom: a@b\nTo: c@d\n");
        // The indented line follows a line that is no field, so it must not be appended to the
        // Subject before it.
        QTest::newRow("a line that is no field, then a fold")
            << QByteArray("Subject: s\nno field here\n more\nTo: c@d\n\nbody");
        // An empty value is not an absent field: Date has to be reported as present with nothing
        // in it, while To, which is not in these bytes, has to be reported as absent.
        QTest::newRow("blank before the colon, empty values")
            << QByteArray("Subject :\nIn-Reply-To : <x@y>\nDate:\n\n");
        // The first line is no field, so there is no head, and the "Subject:" on the second line
        // is body text that neither reader may report.
        QTest::newRow("no head") << QByteArray("just text\nSubject: not a field\n");
        QTest::newRow("empty") << QByteArray();
    }
    void headFieldValuesAsAParseGivesThem()
    {
        QFETCH(QByteArray, bytes);
        // Names of several kinds of field are mixed on purpose: addresses, free text, a date,
        // message ids and a field with parameters, since each is parsed into a header type of its
        // own before its value is written out again.
        const QList<QByteArrayView> names { "From", "To", "Subject", "Date", "Message-ID",
            "References", "In-Reply-To", "Content-Type" };
        // The answer is a list in the order of the names asked for, with an empty optional for a
        // field that is not there. The size check comes first because the loop below indexes both
        // lists by the same number.
        const QList<std::optional<QByteArray>> read = ZuvoMime::headFieldValues(bytes, names);
        QCOMPARE(read.size(), names.size());
        ZuvoMime::Message parsed;
        parsed.setContent(bytes);
        parsed.parse();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // A QByteArrayView need not end in a zero byte, but headerByType is given a C string
            // here. The toByteArray() copy supplies the terminator and lives until the end of this
            // statement.
            const ZuvoMime::Headers::Base *header
                = parsed.headerByType(names[i].toByteArray().constData());
            // Presence is compared apart from the value, so a field present with an empty value
            // cannot pass for a missing one.
            QCOMPARE(read[i].has_value(), header != nullptr);
            if (header) {
                // With false the header gives its value without the field name in front, which is
                // the form headFieldValues returns.
                QCOMPARE(*read[i], header->as7BitString(false));
            }
        }
    }

    void treeShape_data()
    {
        // Every row names a fixture and the exact lines that shape() must give for it, in
        // depth-first order. A part that is lost, added or renumbered changes the list.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << QStringLiteral("plain-crlf.eml")
                               << QStringList { QStringLiteral("- text/plain") };
        // Children are numbered from 1 in the index, although contents() is read from 0: "1
        // text/plain" here is contents().at(0).
        QTest::newRow("alternative")
            << QStringLiteral("alternative.eml")
            << QStringList { QStringLiteral("- multipart/alternative"),
                   QStringLiteral("1 text/plain"), QStringLiteral("2 text/html") };
        // The attached message takes two levels. Index 2 is the part that carries it and 2.1 is
        // the inner message, so the parts of the inner multipart are 2.1.1 to 2.1.3 and not 2.1 to
        // 2.3.
        QTest::newRow("nested") << QStringLiteral("nested-rfc822.eml")
                                << QStringList { QStringLiteral("- multipart/mixed"),
                                       QStringLiteral("1 text/plain"),
                                       QStringLiteral("2 message/rfc822"),
                                       QStringLiteral("2.1 multipart/alternative"),
                                       QStringLiteral("2.1.1 text/plain"),
                                       QStringLiteral("2.1.2 text/html"),
                                       QStringLiteral("2.1.3 application/pdf") };
        // When the closing delimiter never comes, the last part runs to the end of the input and
        // still counts as a part.
        QTest::newRow("missing final boundary")
            << QStringLiteral("missing-final-boundary.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 text/plain") };
        // The attached message is itself base64, so it has to be decoded before it can be parsed
        // into a child. The inner message has no Content-Type of its own, hence "1.1 none".
        QTest::newRow("base64 rfc822")
            << QStringLiteral("base64-rfc822.eml")
            << QStringList { QStringLiteral("- multipart/mixed"),
                   QStringLiteral("1 message/rfc822"), QStringLiteral("1.1 none") };
        QTest::newRow("deep") << QStringLiteral("deep-structure.eml")
                              << QStringList { QStringLiteral("- multipart/mixed"),
                                     QStringLiteral("1 multipart/alternative"),
                                     QStringLiteral("1.1 text/plain"),
                                     QStringLiteral("1.2 multipart/related"),
                                     QStringLiteral("1.2.1 text/html"),
                                     QStringLiteral("1.2.2 image/png"),
                                     QStringLiteral("2 application/zip") };
        // Exactly one part is expected. A line that merely starts like the delimiter must stay in
        // the text of that part; the decodedValues row for the same file checks the text.
        QTest::newRow("look-alike boundaries")
            << QStringLiteral("boundary-lookalikes.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain") };
        // Parts without any type still take up a number, so the text part after them is 3.
        // Dropping them would shift the index of everything that follows.
        QTest::newRow("empty parts")
            << QStringLiteral("empty-parts.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 none"),
                   QStringLiteral("2 none"), QStringLiteral("3 text/plain") };
        // The types message/delivery-status and text/rfc822-headers stay leaves. Their names
        // resemble an attached message, but no child such as 2.1 may appear below them.
        QTest::newRow("bounce") << QStringLiteral("bounce.eml")
                                << QStringList { QStringLiteral("- multipart/report"),
                                       QStringLiteral("1 text/plain"),
                                       QStringLiteral("2 message/delivery-status"),
                                       QStringLiteral("3 text/rfc822-headers") };
        // The signed content inside a pkcs7 body is not opened by parsing, so the tree is this
        // single node.
        QTest::newRow("opaque s/mime") << QStringLiteral(
            "smime-opaque.eml") << QStringList { QStringLiteral("- application/pkcs7-mime") };
        // Shorthand for fixtures that are one node: leaf("none") gives the one-line list "- none",
        // which is what shape() writes for a root without a Content-Type.
        const auto leaf = [](const char *type) {
            return QStringList { QStringLiteral("- ") + QLatin1String(type) };
        };
        QTest::newRow("raw utf-8 headers")
            << QStringLiteral("raw-utf8-headers.eml") << leaf("text/plain");
        QTest::newRow("iso-2022-jp") << QStringLiteral("iso-2022-jp.eml") << leaf("text/plain");
        QTest::newRow("uuencode") << QStringLiteral("uuencode.eml")
                                  << leaf("application/octet-stream");
        QTest::newRow("messy base64") << QStringLiteral("base64-garbage.eml") << leaf("text/plain");
        QTest::newRow("groups") << QStringLiteral("groups.eml") << leaf("none");
        QTest::newRow("junk header lines") << QStringLiteral("empty-header.eml") << leaf("none");
        QTest::newRow("header only") << QStringLiteral("header-only.eml") << leaf("none");
        QTest::newRow("apple") << QStringLiteral("flowed-apple.eml")
                               << QStringList { QStringLiteral("- multipart/alternative"),
                                      QStringLiteral("1 text/plain"),
                                      QStringLiteral("2 text/html") };
        QTest::newRow("outlook") << QStringLiteral("outlook-1252.eml")
                                 << QStringList { QStringLiteral("- multipart/mixed"),
                                        QStringLiteral("1 text/plain"),
                                        QStringLiteral("2 application/ms-tnef") };
        QTest::newRow("unquoted names")
            << QStringLiteral("unquoted-filename.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 application/pdf"), QStringLiteral("3 image/jpeg") };
        // The notification part stays a leaf although its type starts with "message/", like the
        // delivery status in the bounce row.
        QTest::newRow("mdn") << QStringLiteral("mdn-report.eml")
                             << QStringList { QStringLiteral("- multipart/report"),
                                    QStringLiteral("1 text/plain"),
                                    QStringLiteral("2 message/disposition-notification") };
        QTest::newRow("pgp/mime") << QStringLiteral("pgp-encrypted.eml")
                                  << QStringList { QStringLiteral("- multipart/encrypted"),
                                         QStringLiteral("1 application/pgp-encrypted"),
                                         QStringLiteral("2 application/octet-stream") };
        QTest::newRow("related") << QStringLiteral("related.eml")
                                 << QStringList { QStringLiteral("- multipart/related"),
                                        QStringLiteral("1 text/html"),
                                        QStringLiteral("2 image/gif") };
        QTest::newRow("mixed") << QStringLiteral("mixed-attachment.eml")
                               << QStringList { QStringLiteral("- multipart/mixed"),
                                      QStringLiteral("1 text/plain"),
                                      QStringLiteral("2 application/pdf"),
                                      QStringLiteral("3 image/png") };
        // A wrong or unknown charset has no bearing on the structure: all four parts are found
        // here, and their text is the matter of charsetFallbacks.
        QTest::newRow("wrong charsets")
            << QStringLiteral("wrong-charset.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 text/plain"), QStringLiteral("3 text/plain"),
                   QStringLiteral("4 text/plain") };
        QTest::newRow("dkim") << QStringLiteral("dkim-simple.eml")
                              << QStringList { QStringLiteral("- multipart/alternative"),
                                     QStringLiteral("1 text/plain"),
                                     QStringLiteral("2 text/html") };
        // The whole multipart body arrived in a transfer encoding. It has to be decoded before the
        // delimiters are looked for, or the tree would be the root alone.
        QTest::newRow("encoded container")
            << QStringLiteral("encoded-multipart.eml")
            << QStringList { QStringLiteral("- multipart/alternative"),
                   QStringLiteral("1 text/plain"), QStringLiteral("2 text/html") };
        QTest::newRow("signed") << QStringLiteral("signed.eml")
                                << QStringList { QStringLiteral("- multipart/signed"),
                                       QStringLiteral("1 text/plain"),
                                       QStringLiteral("2 application/pgp-signature") };
        QTest::newRow("crlf forward")
            << QStringLiteral("forward-crlf.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 message/rfc822"), QStringLiteral("2.1 multipart/alternative"),
                   QStringLiteral("2.1.1 text/plain"), QStringLiteral("2.1.2 text/html"),
                   QStringLiteral("3 application/vnd.oasis.opendocument.spreadsheet") };
        // Part 2.1 has no Content-Type in its bytes, yet shape() prints message/rfc822 for it,
        // because that is the default inside multipart/digest. The default covers just the direct
        // parts of the digest: the message in 2.1.1, which has no type either, is shown as "none".
        QTest::newRow("digest")
            << QStringLiteral("digest.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 multipart/digest"), QStringLiteral("2.1 message/rfc822"),
                   QStringLiteral("2.1.1 none"), QStringLiteral("2.2 message/rfc822"),
                   QStringLiteral("2.2.1 text/plain"), QStringLiteral("2.3 text/plain"),
                   QStringLiteral("3 text/plain") };
        // The boundary parameter is written in an extended form inside quotes; if it were not
        // understood, no delimiter would match and both children would be gone.
        QTest::newRow("quoted extended boundary")
            << QStringLiteral("quoted-2231-boundary.eml")
            << QStringList { QStringLiteral("- multipart/alternative"),
                   QStringLiteral("1 text/plain"), QStringLiteral("2 text/html") };
        // The type message/global is opened like message/rfc822, with the inner message at 2.1.
        QTest::newRow("message/global")
            << QStringLiteral("message-global.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 message/global"), QStringLiteral("2.1 multipart/alternative"),
                   QStringLiteral("2.1.1 text/plain"), QStringLiteral("2.1.2 text/html") };
        // Heads without the blank line after them must not swallow the delimiter lines, or the two
        // parts would not be found.
        QTest::newRow("no blank line")
            << QStringLiteral("no-blank-line.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/html"),
                   QStringLiteral("2 text/plain") };
        QTest::newRow("content type typos")
            << QStringLiteral("content-type-typos.eml")
            << QStringList { QStringLiteral("- multipart/mixed"), QStringLiteral("1 text/plain"),
                   QStringLiteral("2 text/plain") };
    }
    void treeShape()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        auto m = load(file);
        // Comparing the whole list at once shows a wrong type, a wrong index and a wrong order in
        // one step.
        QCOMPARE(shape(m.get()), expected);
        // Every index leads back to its node.
        QList<Content *> stack { m.get() };
        // Order does not matter in this walk, since each node is checked by itself, so taking from
        // the end is enough. The root is included: its index is empty, and content() with an empty
        // index has to return the message.
        while (!stack.isEmpty()) {
            Content *c = stack.takeLast();
            QCOMPARE(m->content(c->index()), c);
            // For nodes inside an attached message too, topLevel() is the outermost message and
            // not the attached one.
            QCOMPARE(c->topLevel(), m.get());
            stack += c->contents();
        }
    }

    // A message whose header objects were let go reads, writes and changes as one that kept
    // them; one with a changed header keeps them.
    void headerObjectsLetGo_data()
    {
        // Two messages are loaded from the same file and differ in one thing: whether the header
        // objects were released. The last row changes a field first, to show that a pending change
        // is not lost by the release.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("changedBefore");
        QTest::newRow("plain, CRLF") << QStringLiteral("plain-crlf.eml") << false;
        QTest::newRow("nested message") << QStringLiteral("nested-rfc822.eml") << false;
        QTest::newRow("raw UTF-8 fields") << QStringLiteral("raw-utf8-headers.eml") << false;
        QTest::newRow("groups") << QStringLiteral("groups.eml") << false;
        QTest::newRow("digest") << QStringLiteral("digest.eml") << false;
        QTest::newRow("CR before line ends")
            << QStringLiteral("crlf-cr-before-line-end.eml") << false;
        QTest::newRow("no blank line") << QStringLiteral("no-blank-line.eml") << false;
        QTest::newRow("changed subject first") << QStringLiteral("alternative.eml") << true;
    }
    void headerObjectsLetGo()
    {
        QFETCH(QString, file);
        QFETCH(bool, changedBefore);
        // Two separate loads, so that nothing done to one message can reach the other.
        auto kept = load(file);
        auto let = load(file);
        // The accented letters force the new subject into encoded form, so a release that kept
        // nothing but raw characters would be noticed.
        const QString changed = QStringLiteral("Changed: \u00e9t\u00e9");
        if (changedBefore) {
            kept->subject()->fromUnicodeString(changed, "utf-8");
            let->subject()->fromUnicodeString(changed, "utf-8");
        }
        // The byte forms are compared directly after the release, before headers() is called
        // below, so they are checked while no field has been asked for again.
        let->releaseHeaderObjects();
        QCOMPARE(let->head(), kept->head());
        QCOMPARE(let->encodedContent(), kept->encodedContent());
        QCOMPARE(losslessContent(*let), losslessContent(*kept));
        QCOMPARE(shape(let.get()), shape(kept.get()));
        // Both lists must agree in number, order, type and text. Reading all fields also puts the
        // released message through building them again, which is why it is released once more
        // further down.
        const QList<Headers::Base *> keptFields = kept->headers();
        const QList<Headers::Base *> letFields = let->headers();
        QCOMPARE(letFields.size(), keptFields.size());
        for (qsizetype i = 0; i < keptFields.size(); ++i) {
            QCOMPARE(QByteArray(letFields.at(i)->type()), QByteArray(keptFields.at(i)->type()));
            QCOMPARE(letFields.at(i)->asUnicodeString(), keptFields.at(i)->asUnicodeString());
        }
        // For the changed row, equality with the kept message is not enough by itself; this pins
        // the text to the value that was set.
        if (changedBefore) {
            QCOMPARE(let->subject(false)->asUnicodeString(), changed);
        }
        // A change after it is written as on a message that kept its objects.
        let->releaseHeaderObjects();
        // From here both messages get the same edit. The subject is plain ASCII, so it is written
        // as it stands and the search for "Subject: Later" below can be a simple one.
        kept->subject()->fromUnicodeString(QStringLiteral("Later"), "utf-8");
        let->subject()->fromUnicodeString(QStringLiteral("Later"), "utf-8");
        kept->assemble();
        let->assemble();
        // Without this line the comparison after it would also hold if neither message had written
        // the change.
        QVERIFY(let->head().contains("Subject: Later\n"));
        QCOMPARE(let->encodedContent(), kept->encodedContent());
    }

    void decodedBodies()
    {
        auto alt = load(QStringLiteral("alternative.eml"));
        Content *plain = alt->contents().at(0);
        // Three rules of quoted-printable in one text: a soft line break joins its two lines,
        // "=ZZ" is no hex pair and stays as it is, and blanks at the end of a line are dropped.
        QCOMPARE(plain->decodedText(),
            QStringLiteral("Grüße aus München, with a very long line that is broken with a soft "
                           "line break here.\n"
                           "A bad escape =ZZ stays, trailing blanks vanish."));
        // Preamble and epilogue are kept byte for byte, blank lines included, since they have to
        // be written out again unchanged.
        QCOMPARE(alt->preamble(), QByteArray("This is a multi-part message in MIME format.\n\n"));
        QCOMPARE(alt->epilogue(), QByteArray("\nThis is the epilogue.\nIt has two lines.\n"));

        auto mixed = load(QStringLiteral("mixed-attachment.eml"));
        Content *pdf = mixed->contents().at(1);
        // The bytes after the version line lie outside ASCII, so this fails if the body went
        // through a text conversion on the way.
        QVERIFY(pdf->decodedBody().startsWith("%PDF-1.4\n%\xe2\xe3\xcf\xd3"));
        // The two headers of this part carry different names, one in Content-Disposition and one
        // in Content-Type. Reading the wrong one would give a valid but different string.
        QCOMPARE(pdf->contentDisposition()->filename(),
            QStringLiteral("Quartalsübersicht März 2024.pdf"));
        QCOMPARE(pdf->contentType()->name(), QStringLiteral("Bericht März.pdf"));
        Content *png = mixed->contents().at(2);
        // The picture's body is every byte value from 0 to 255, twice: byte 300, for example, is
        // 300 % 256 = 44. That covers zero bytes, CR, LF and the high half, so a decoder that
        // alters or stops at any of them is caught.
        QByteArray bytes;
        for (int i = 0; i < 512; ++i) {
            bytes += char(i % 256);
        }
        QCOMPARE(png->decodedBody(), bytes);
        QCOMPARE(mixed->from()->mailboxes().first().name(), QStringLiteral("Jürgen Müller"));

        auto crlf = load(QStringLiteral("plain-crlf.eml"));
        QCOMPARE(crlf->subject()->asUnicodeString(),
            QStringLiteral("Pozdrowienia z Łodzi and 😃 smiles"));
        // A message received with CRLF is held and given out with LF alone unless the CRLF form is
        // asked for, as lineEnds does further down.
        QVERIFY(!crlf->encodedContent().contains('\r'));
        QVERIFY(crlf->decodedText().startsWith(QStringLiteral("Cześć Bob,\n\nthis is")));
        // Looking at the last four characters shows that nothing is left after the name, whatever
        // white space followed it in the file.
        QCOMPARE(crlf->decodedText(Content::TrimSpaces).right(4), QStringLiteral("Anna"));
        // One text through the three trim modes. NeverTrim leaves it alone; TrimNewlines cuts the
        // three line ends at the close down to one and leaves the leading line and the blanks;
        // TrimSpaces strips both ends completely and leaves "text".
        Content trimmed;
        trimmed.setBody("\n  text  \n\n\n");
        QCOMPARE(trimmed.decodedText(Content::NeverTrim), QStringLiteral("\n  text  \n\n\n"));
        QCOMPARE(trimmed.decodedText(Content::TrimNewlines), QStringLiteral("\n  text  \n"));
        QCOMPARE(trimmed.decodedText(Content::TrimSpaces), QStringLiteral("text"));
    }

    void listForward()
    {
        // What a mailing list made of a forward: CRLF, a group in To, the list footer as epilogue.
        auto m = load(QStringLiteral("forward-crlf.eml"));
        // The preamble ends in two line ends here, and both are kept: the text up to the delimiter
        // line belongs to it.
        QCOMPARE(m->preamble(), QByteArray("This is a multi-part message in MIME format.\n\n"));
        QCOMPARE(m->epilogue(),
            QByteArray("\n_______________________________________________\ndev mailing list\n"));
        // A group counts as one address that holds its members as mailboxes, so the list has size
        // 1 while the group has 2 mailboxes. addresses() flattens this and gives the two bare
        // addresses.
        const QList<Types::Address> to = m->to()->addressList();
        QCOMPARE(to.size(), 1);
        QVERIFY(to.at(0).isGroup());
        QCOMPARE(to.at(0).displayName(), QStringLiteral("Project list"));
        QCOMPARE(to.at(0).mailboxes().size(), 2);
        // The comma is inside the quoted name. A split at commas would have made three mailboxes
        // of the two.
        QCOMPARE(to.at(0).mailboxes().at(1).name(), QStringLiteral("Lee, Kim"));
        QCOMPARE(m->to()->addresses(),
            (QList<QByteArray> { "dev@lists.example.org", "kim@example.com" }));
        // Compared in UTC, so the result does not depend on the time zone of the machine or on the
        // offset the sender used.
        QCOMPARE(
            m->date()->dateTime().toUTC(), QDateTime(QDate(2024, 3, 9), QTime(0, 45, 10), Qt::UTC));
        Content *att = m->contents().at(1);
        QCOMPARE(att->contentDisposition()->disposition(), Headers::CDattachment);
        // The returned message is the one in the tree, not a copy: the edit made through it below
        // shows up when the outer message is assembled.
        std::shared_ptr<Message> inner = att->bodyAsMessage();
        QVERIFY(inner);
        QCOMPARE(inner->from()->mailboxes().at(0).address(), QByteArray("kim@example.com"));
        // The offset of the sender is kept and not converted away: 9 * 3600 is 32400 seconds, or
        // +0900.
        QCOMPARE(inner->date()->dateTime().offsetFromUtc(), 9 * 3600);
        // The length is passed because the data holds zero bytes. A plain C string would end after
        // the fifth byte, while the attachment has ten.
        QCOMPARE(m->contents().at(2)->decodedBody(),
            QByteArray("PK\x03\x04\x0a\x00\x00\x00\x00\x00", 10));
        // Changing the forwarded message rewrites its part and nothing else.
        const QByteArray before = m->encodedContent();
        // The edit is made on the inner message and assemble() is called on the outer one, which
        // has to notice a change two levels down.
        inner->subject()->fromUnicodeString(QStringLiteral("Plan (v2)"));
        m->assemble();
        const QByteArray after = m->encodedContent();
        QVERIFY(after.contains("\nSubject: Plan (v2)\n"));
        // Putting the old subject back into the new bytes must give exactly the old bytes. That
        // proves that no boundary, fold or header elsewhere was touched by the rewrite.
        QCOMPARE(QByteArray(after).replace("Subject: Plan (v2)", "Subject: Plan"), before);
    }

    void encodedContainer()
    {
        // A multipart that came quoted-printable keeps its bytes; once changed it is encoded
        // again, and reads back the same.
        auto m = load(QStringLiteral("encoded-multipart.eml"));
        // The container is decoded first and its parts are read from the result, so the equals
        // signs in this text are plain characters by now.
        QCOMPARE(m->contents().at(1)->decodedText(), QStringLiteral("<p>=encoded=</p>"));
        // The field is created by this call, which marks a part inside the encoded container as
        // changed.
        m->contents().at(0)->contentDescription()->fromUnicodeString(QStringLiteral("changed"));
        m->assemble();
        // An equals sign is written as "=3D" in quoted-printable, so finding one shows that the
        // rebuilt body was encoded again and not put out as plain text under a header that says
        // otherwise.
        QVERIFY(m->encodedBody().contains("=3D"));
        // Reading the result with a new message checks header and body together: had they
        // disagreed on the encoding, the parts would not be found or their text would be damaged.
        Message back;
        back.setContent(m->encodedContent());
        back.parse();
        QCOMPARE(back.contents().size(), 2);
        QCOMPARE(back.contents().at(0)->contentDescription()->asUnicodeString(),
            QStringLiteral("changed"));
        QCOMPARE(back.contents().at(1)->decodedText(), QStringLiteral("<p>=encoded=</p>"));
    }

    void decodedValues_data()
    {
        // file, node index, what to read ("text", "subject", "from", "filename", "name"), expected.
        QTest::addColumn<QString>("file");
        // The index is a ContentIndex in text form, empty for the message itself. It matters for
        // "text", "filename", "name" and "param:"; "subject" and "from" are read from the message
        // whatever it says.
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // The soft break of quoted-printable is undone, but the flowed line end is not: the blank
        // before the line end stays and so does the line end. Joining flowed lines is not the work
        // of decodedText().
        QTest::newRow("flowed qp")
            << QStringLiteral("flowed-apple.eml") << QStringLiteral("1") << QStringLiteral("text")
            << QStringLiteral(
                   "This paragraph is long enough that the mail program wrapped it with a "
                   "soft break and a flowed space. \nCafé olé.");
        QTest::newRow("flowed parameters")
            << QStringLiteral("flowed-apple.eml") << QStringLiteral("1")
            << QStringLiteral("param:format") << QStringLiteral("flowed");
        QTest::newRow("windows-1252 subject")
            << QStringLiteral("outlook-1252.eml") << QString() << QStringLiteral("subject")
            << QStringLiteral("Quarterly “numbers”");
        QTest::newRow("windows-1252 text")
            << QStringLiteral("outlook-1252.eml") << QStringLiteral("1") << QStringLiteral("text")
            << QStringLiteral("Here’s the “final” version – thanks.\n");
        // The name holds both an apostrophe and a comma, and neither may end it.
        QTest::newRow("apostrophe name")
            << QStringLiteral("outlook-1252.eml") << QString() << QStringLiteral("from")
            << QStringLiteral("O'Brien, Pat");
        QTest::newRow("unquoted file name")
            << QStringLiteral("unquoted-filename.eml") << QStringLiteral("2")
            << QStringLiteral("filename") << QStringLiteral("my report.pdf");
        QTest::newRow("encoded name")
            << QStringLiteral("unquoted-filename.eml") << QStringLiteral("3")
            << QStringLiteral("name") << QStringLiteral("föto.jpg");
        QTest::newRow("iso-2022-jp subject")
            << QStringLiteral("iso-2022-jp.eml") << QString() << QStringLiteral("subject")
            << QStringLiteral("日本語の件名");
        QTest::newRow("iso-2022-jp from") << QStringLiteral("iso-2022-jp.eml") << QString()
                                          << QStringLiteral("from") << QStringLiteral("山田");
        QTest::newRow("iso-2022-jp body")
            << QStringLiteral("iso-2022-jp.eml") << QString() << QStringLiteral("text")
            << QStringLiteral("こんにちは、世界。\n");
        QTest::newRow("messy base64") << QStringLiteral("base64-garbage.eml") << QString()
                                      << QStringLiteral("text") << QStringLiteral("Hello, world!");
        QTest::newRow("raw utf-8 subject")
            << QStringLiteral("raw-utf8-headers.eml") << QString() << QStringLiteral("subject")
            << QStringLiteral("Größe und Maße — ohne Kodierung");
        QTest::newRow("raw utf-8 name")
            << QStringLiteral("raw-utf8-headers.eml") << QString() << QStringLiteral("from")
            << QStringLiteral("Jürgen Müller");
        // An encoding that is not understood is no error: the body is handed over undecoded, with
        // its begin and end lines.
        QTest::newRow("unknown encoding kept")
            << QStringLiteral("uuencode.eml") << QString() << QStringLiteral("text")
            << QStringLiteral("begin 644 a.bin\n#86)C\n`\nend\n");
        // The second part of this file has no header fields, and its text must still be reached by
        // its index.
        QTest::newRow("part without headers")
            << QStringLiteral("empty-parts.eml") << QStringLiteral("2") << QStringLiteral("text")
            << QStringLiteral("body of a part without header fields");
        QTest::newRow("report type")
            << QStringLiteral("bounce.eml") << QString() << QStringLiteral("param:report-type")
            << QStringLiteral("delivery-status");
        QTest::newRow("comment display name")
            << QStringLiteral("bounce.eml") << QString() << QStringLiteral("from")
            << QStringLiteral("Mail Delivery System");
        // White space between two neighbouring encoded words is not part of the text, so a subject
        // folded between words must come out without extra blanks.
        QTest::newRow("folded B words")
            << QStringLiteral("forward-crlf.eml") << QString() << QStringLiteral("subject")
            << QStringLiteral("Fwd: Plan für die Woche");
        QTest::newRow("folded Q words in a name")
            << QStringLiteral("forward-crlf.eml") << QString() << QStringLiteral("from")
            << QStringLiteral("Renée François");
        QTest::newRow("1252 qp with soft break")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("1") << QStringLiteral("text")
            << QStringLiteral("See below – the plan’s attached. Thanks.\n");
        QTest::newRow("8bit inside attached message")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("2.1.1")
            << QStringLiteral("text") << QStringLiteral("„Plan“ für die Woche");
        // Two decodings lie between the file and this text: the attached message is found inside
        // the outer one first, and then its own part is decoded from base64.
        QTest::newRow("base64 inside attached message")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("2.1.2")
            << QStringLiteral("text") << QStringLiteral("<p>„Plan“ für die Woche</p>");
        // The file name is spread over numbered pieces with one charset for all of them. The
        // pieces have to be joined before the accented letters come out right.
        QTest::newRow("2231 latin-1 continuations")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("3")
            << QStringLiteral("filename") << QStringLiteral("Prévision budgétaire.ods");
        QTest::newRow("2231 in a content type")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("3") << QStringLiteral("name")
            << QStringLiteral("Prévision budgétaire.ods");
        // This boundary holds blanks, parentheses, an equals sign and other characters that are
        // allowed in quotes alone. It must come back without the quotes and otherwise unchanged,
        // because the delimiter lines are compared with it.
        QTest::newRow("boundary of specials")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("2.1")
            << QStringLiteral("param:boundary") << QStringLiteral("(alt) = ? +_,-./:");
        // The second line begins with "--" and the start of the boundary but goes on differently.
        // It stays in the text, and the line end before the real delimiter is not counted as part
        // of it.
        QTest::newRow("look-alike boundary inside a part")
            << QStringLiteral("boundary-lookalikes.eml") << QStringLiteral("1")
            << QStringLiteral("text") << QStringLiteral("line one\n--frontier-not-this-either");
    }
    void decodedValues()
    {
        QFETCH(QString, file);
        QFETCH(QString, index);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        auto m = load(file);
        // An empty index leads to the message itself, so rows about a single-part message need no
        // special case.
        Content *node = m->content(ContentIndex(index));
        // An index that leads nowhere ends the row here, before the branches below use the
        // pointer.
        QVERIFY(node);
        // A word in "what" that matches no branch leaves this empty, and the comparison at the end
        // then fails, since no row expects an empty string.
        QString got;
        if (what == QLatin1String("text")) {
            got = node->decodedText();
        } else if (what == QLatin1String("subject")) {
            got = m->subject()->asUnicodeString();
        } else if (what == QLatin1String("from")) {
            // value(0) gives an empty mailbox when there is none, so a From that was not
            // understood shows as a failed comparison and not as a crash.
            got = m->from()->mailboxes().value(0).name();
        } else if (what == QLatin1String("filename")) {
            got = node->contentDisposition()->filename();
        } else if (what == QLatin1String("name")) {
            got = node->contentType()->name();
        } else if (what.startsWith(QLatin1String("param:"))) {
            // Six characters are the length of "param:", so "param:format" asks for the parameter
            // "format".
            got = node->contentType()->parameter(what.mid(6));
        }
        QCOMPARE(got, expected);
    }

    void charsetFallbacks_data()
    {
        // The part number counts from 0, as it is used with contents().at(), unlike the indexes in
        // the other tables, which count from 1.
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("text");
        // The line break before a boundary belongs to the boundary.
        QTest::newRow("utf-8 labelled ascii") << 0 << QStringLiteral("Café labelled as ASCII");
        // A lone Latin-1 "é" is not valid UTF-8, so the label cannot be followed, and the letter
        // must still come out as meant and not as a replacement character.
        QTest::newRow("latin-1 labelled utf-8") << 1 << QStringLiteral("Café labelled as UTF-8");
        QTest::newRow("koi8-r") << 2 << QStringLiteral("Привет");
        // A charset name nobody knows must not cost the text: some charset has to be chosen that
        // still reads the "ß".
        QTest::newRow("unknown charset") << 3 << QStringLiteral("Straße");
    }
    void charsetFallbacks()
    {
        QFETCH(int, part);
        QFETCH(QString, text);
        auto m = load(QStringLiteral("wrong-charset.eml"));
        QCOMPARE(m->contents().at(part)->decodedText(), text);
    }

    void encapsulatedMessage()
    {
        auto m = load(QStringLiteral("nested-rfc822.eml"));
        Content *node = m->contents().at(1);
        // Whether a node carries a message is asked before the message is fetched; the text part
        // further down shows the other case, where bodyAsMessage() returns null.
        QVERIFY(node->bodyIsMessage());
        std::shared_ptr<Message> inner = node->bodyAsMessage();
        QVERIFY(inner);
        // The link upward goes from the inner message to the part that carries it, and from there
        // on to the outer message, so topLevel() crosses both steps.
        QCOMPARE(inner->parent(), node);
        QCOMPARE(inner->topLevel(), m.get());
        QCOMPARE(inner->subject()->asUnicodeString(), QStringLiteral("Lunch"));
        // The part's body and the inner message are the same bytes seen from two sides, as long as
        // the part has no transfer encoding that needs undoing.
        QCOMPARE(node->encodedBody(), inner->encodedContent());
        QCOMPARE(m->content(ContentIndex(QStringLiteral("2.1.3")))->contentType()->name(),
            QStringLiteral("menu.pdf"));
        QVERIFY(!m->contents().at(0)->bodyAsMessage());
        // The inner message outlives the tree while a caller holds it.
        m.reset();
        // The parent link is cleared when the tree goes, so a caller that kept the inner message
        // finds null and not a pointer to a node that is gone.
        QCOMPARE(inner->parent(), nullptr);
        // The inner message keeps its own three parts; they belong to it and not to the outer
        // tree.
        QCOMPARE(inner->contents().size(), 3);

        auto b64 = load(QStringLiteral("base64-rfc822.eml"));
        std::shared_ptr<Message> enc = b64->contents().at(0)->bodyAsMessage();
        QCOMPARE(enc->subject()->asUnicodeString(), QStringLiteral("inner"));
        // The text comes through the base64 layer of the part that carries the message.
        QCOMPARE(enc->decodedText(), QStringLiteral("inner body\n"));
        // Changing the inner message re-encodes the attached one.
        enc->subject()->fromUnicodeString(QStringLiteral("changed"));
        // Assembling the outer message has to write the inner one anew and then encode the result
        // in base64 again. The check after it parses the whole output from scratch, so a stale
        // body would show the old subject.
        b64->assemble();
        auto again = std::make_shared<Message>();
        again->setContent(b64->encodedContent());
        again->parse();
        QCOMPARE(again->contents().at(0)->bodyAsMessage()->subject()->asUnicodeString(),
            QStringLiteral("changed"));
    }

    void agreesWithPythonEmail_data()
    {
        // Fixtures whose structure another parser (Python's email) reads the same way; where
        // this library mends what it would not (typos in Content-Type, a head without its blank
        // line), the fixtures are left out.
        QTest::addColumn<QString>("file");
        // Add a fixture here when both readers should see the same structure. The test compares
        // types and order alone, not texts.
        for (const char *f : { "digest.eml", "quoted-2231-boundary.eml", "message-global.eml",
                 "nested-rfc822.eml", "forward-crlf.eml", "deep-structure.eml",
                 "mixed-attachment.eml", "related.eml", "signed.eml", "alternative.eml" }) {
            QTest::newRow(f) << QString::fromLatin1(f);
        }
    }
    void agreesWithPythonEmail()
    {
        QFETCH(QString, file);
        QProcess python;
        // The script walks the message and prints one type for each node. The path is passed as an
        // argument, so no quoting inside the script is needed.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import email, sys\n"
                               "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                               "print('\\n'.join(p.get_content_type() for p in m.walk()))\n"),
                ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file) });
        // Without python3 there is nothing to compare with, so the row ends here; a Python that
        // starts but fails is still an error, through the exit code below.
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        // print() ends its output with a line end, which would leave an empty last entry;
        // SkipEmptyParts drops it.
        const QStringList expected = QString::fromUtf8(python.readAllStandardOutput())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Python walks the same way: each node, then its parts or its encapsulated message.
        QStringList types;
        auto m = load(file);
        // Here the order matters. Taking from the front and putting the children before the rest
        // gives each node, then everything below it, then its next sibling: with parts A and B and
        // a child A1, the order is root, A, A1, B, as in Python's walk().
        QList<Content *> stack { m.get() };
        while (!stack.isEmpty()) {
            Content *c = stack.takeFirst();
            const Headers::ContentType *ct = c->contentType(false);
            // Python names text/plain for a node without a type, so the same is filled in here.
            // Parts of a digest need no extra rule, since contentType(false) already reports
            // message/rfc822 for them.
            types.append(ct && !ct->isEmpty() ? QString::fromLatin1(ct->mimeType().toLower())
                                              : QStringLiteral("text/plain"));
            stack = c->contents() + stack;
        }
        QCOMPARE(types, expected);
    }

    // Hostile heads are read up to bounds, but never past what a message is read by: a relay's
    // thousands of trace fields above the head, thousands of junk parameters before the
    // boundary. Python's email reads them whole; what it finds, this library must find too.
    void limitsKeepStructureLikePythonEmail_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // The second number is how many header fields the library is expected to leave unread. It
        // documents the cost of the bound, while the comparison with Python shows that nothing
        // needed was among them.
        QTest::addColumn<qsizetype>("unread");
        // Seven fields without the blank line, so that rows can put more fields before or after
        // them.
        const QByteArray head = "From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\n"
                                "Cc: Cy <cy@example.org>\nSubject: Past the trace\n"
                                "Date: Fri, 01 Jan 2027 10:00:00 +0000\n"
                                "Message-ID: <trace@example.org>\nMIME-Version: 1.0\n";
        // The string opens with the line end that makes the blank line after the head, so a row
        // must add its last header line with a line end and then this.
        const QByteArray twoParts = "\n--z\nContent-Type: text/plain; charset=utf-8\n\nthe text\n"
                                    "--z\nContent-Type: text/html\n\n<p>the html</p>\n--z--\n";
        QByteArray received;
        // Each of the 5,000 fields takes two lines, the second being a fold, so counting lines and
        // counting fields give different numbers.
        for (int i = 0; i < 5000; ++i) {
            received += "Received: from relay" + QByteArray::number(i)
                + ".example.net by mx.example.org;\n Fri, 01 Jan 2027 09:00:00 +0000\n";
        }
        QTest::newRow("5,000 trace fields above the head")
            << received + head + "Content-Type: multipart/alternative; boundary=\"z\"\n" + twoParts
            << qsizetype(0);
        // The fields that matter come after the trace fields, with Content-Type as the very last
        // one. Three fields go unread, yet the boundary must be found. There are two Subject
        // fields as well, and both readers have to give the same one.
        QTest::newRow("5,000 trace fields among the head")
            << "Subject: first\n" + received + head + "X-Spam: junk\nReceived: late\n"
                + "Content-Type: multipart/alternative;\n boundary=\"z\"\n" + twoParts
            << qsizetype(3);
        QByteArray junk;
        // Each piece is a parameter on a folded line of its own, p0 to p599, and it begins with
        // the semicolon, so it can be placed directly behind a type.
        for (int i = 0; i < 600; ++i) {
            junk += ";\n p" + QByteArray::number(i) + "=\"v\"";
        }
        QTest::newRow("600 junk parameters before the boundary")
            << head + "Content-Type: multipart/mixed" + junk + ";\n boundary=\"z\"\n" + twoParts
            << qsizetype(0);
        // The same junk stands before three different values: the charset, the name and the file
        // name. If the charset were lost, the byte 0xEF would not read as "ï" and the text "naïve"
        // would differ. The two names differ too, so the one from Content-Disposition has to win
        // on both sides.
        QTest::newRow("junk parameters before charset and file name")
            << head + "Content-Type: multipart/mixed; boundary=\"z\"\n\n--z\n"
                + "Content-Type: text/plain" + junk + "; charset=\"iso-8859-1\"\n"
                + "Content-Transfer-Encoding: 8bit\n\nna\xefve\n--z\n"
                + "Content-Type: application/pdf" + junk + "; name=\"a.pdf\"\n"
                + "Content-Disposition: attachment" + junk + "; filename=\"b.pdf\"\n\n%PDF\n--z--\n"
            << qsizetype(0);
        // The protocol and micalg parameters are what a signature check needs, and they come after
        // all the junk, as does the boundary.
        QTest::newRow("junk parameters before the signed part's protocol") << head
                + "Content-Type: multipart/signed" + junk
                + "; protocol=\"application/pgp-signature\"; micalg=pgp-sha256; boundary=\"z\"\n"
                + "\n--z\nContent-Type: text/plain\n\nsigned text\n--z\n"
                + "Content-Type: application/pgp-signature\n\nsig\n--z--\n" << qsizetype(0);
    }
    void limitsKeepStructureLikePythonEmail()
    {
        QFETCH(QByteArray, raw);
        QFETCH(qsizetype, unread);
        // The bytes go through a file because the script opens a path. The object has to live
        // until Python is done, as the file is removed with it.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(raw);
        // Closing writes out what is still buffered; Python would otherwise read a short file.
        file.close();
        // Per node: type, boundary, charset, file name and, for text leaves, the text.
        QProcess python;
        // The script prints seven header values first and then one line for each node, its values
        // joined with "|". The code below builds its list in exactly this layout, so a change to
        // one has to be made in the other.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import email, sys\n"
                    "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                    "out = [str(m[h]) for h in ('From', 'To', 'Cc', 'Subject', 'Date', "
                    "'Message-ID', 'MIME-Version')]\n"
                    "for p in m.walk():\n"
                    "    text = ''\n"
                    "    if p.get_content_maintype() == 'text':\n"
                    "        text = p.get_payload(decode=True).decode(p.get_content_charset() or "
                    "'utf-8').strip()\n"
                    "    out.append('|'.join([p.get_content_type(), p.get_boundary() or '', "
                    "p.get_content_charset() or '', p.get_filename() or '', "
                    "p.get_param('protocol') or '', p.get_param('micalg') or '', text]))\n"
                    "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n"),
                file.fileName() });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        // Empty entries are not dropped here, unlike in the test above. The script joins its lines
        // without a line end at the close, so there is no empty tail, and a header with an empty
        // value would be a line that counts.
        const QStringList expected
            = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));

        Message m;
        m.setContent(raw);
        m.parse();
        QStringList found;
        for (const char *name :
            { "From", "To", "Cc", "Subject", "Date", "Message-ID", "MIME-Version" }) {
            const Headers::Base *h = m.headerByType(name);
            // Python's str() of a header that is not there is "None", so the same word stands for
            // it on this side.
            found.append(h ? QString::fromUtf8(h->as7BitString(false)) : QStringLiteral("None"));
        }
        QList<Content *> stack { &m };
        while (!stack.isEmpty()) {
            Content *c = stack.takeFirst();
            // Fields may be created by this call where there are none, but all nodes in these rows
            // have a Content-Type, so the message is not changed by the walk and the check of its
            // bytes at the end still means something.
            const Headers::ContentType *ct = c->contentType();
            const Headers::ContentDisposition *cd = c->contentDisposition(false);
            QString filename = cd ? cd->filename() : QString();
            // The name from Content-Type stands in when Content-Disposition gives none. Python's
            // get_filename() works in the same order.
            if (filename.isEmpty()) {
                filename = ct->name();
            }
            // Text is compared for text leaves alone and without white space at its ends, because
            // the script strips its own text in the same way.
            const QString text
                = ct->isText() && c->contents().isEmpty() ? c->decodedText().trimmed() : QString();
            found.append(QStringList { QString::fromLatin1(ct->mimeType().toLower()),
                QString::fromLatin1(ct->boundary()), QString::fromLatin1(ct->charset().toLower()),
                filename, ct->parameter(QStringLiteral("protocol")),
                ct->parameter(QStringLiteral("micalg")), text }
                             .join(QLatin1Char('|')));
            // The same front-first walk as in the test above, so that the lines come in the order
            // of Python's walk().
            stack = c->contents() + stack;
        }
        QCOMPARE(found, expected);
        QCOMPARE(m.unreadHeaderFields(), unread);
        // Unread or not, the bytes are kept.
        QCOMPARE(m.encodedContent(), raw);
    }

    void digestParts()
    {
        auto m = load(QStringLiteral("digest.eml"));
        Content *digest = m->contents().at(1);
        Content *first = digest->contents().at(0);
        // No Content-Type in the part: a message all the same, with nothing written for it.
        QVERIFY(first->bodyIsMessage());
        // The part is treated as a message although its head is empty: the type is a default taken
        // from the digest around it, and it is not written into the part.
        QVERIFY(first->head().isEmpty());
        std::shared_ptr<Message> inner = first->bodyAsMessage();
        QVERIFY(inner);
        QCOMPARE(inner->subject()->asUnicodeString(), QStringLiteral("Printing fails"));
        QCOMPARE(inner->from()->mailboxes().value(0).address(), QByteArray("ann@example.org"));
        QCOMPARE(inner->decodedText(), QStringLiteral("Printing a page fails since the update.\n"));
        // The second part reaches the same result as the first, here checked through its inner
        // subject.
        QCOMPARE(digest->contents().at(1)->bodyAsMessage()->subject()->asUnicodeString(),
            QStringLiteral("Re: Printing fails"));
        // The third part of the digest is text/plain, and that stated type takes precedence over
        // the digest's default.
        QVERIFY(!digest->contents().at(2)->bodyIsMessage());
        // The digest's text node is not inside its messages.
        QCOMPARE(m->textContent(), m->contents().at(0));
        // Unchanged, and assembled, the digest keeps its bytes; a type set on purpose is written.
        const QByteArray raw = readFixture(QStringLiteral("digest.eml"));
        m->assemble();
        // Looking at the parts, which needed the default type, must not have added a Content-Type
        // to any of them.
        QCOMPARE(m->encodedContent(), raw);
        // Setting the type by hand turns the silent default into a field of its own, which must
        // then be written.
        first->contentType()->setMimeType("text/plain");
        m->assemble();
        QVERIFY(first->head().startsWith("Content-Type: text/plain"));
        // Outside a digest a part without a type stays text.
        Message plain;
        plain.setContent(
            "Content-Type: multipart/mixed; boundary=b\n\n--b\n\nFrom: x@y\n\nhi\n--b--\n");
        plain.parse();
        // The body of this part looks like a message, with a field line and a blank line, but its
        // container is multipart/mixed. The kind of container decides, not the content.
        QVERIFY(!plain.contents().at(0)->bodyIsMessage());
        QVERIFY(!plain.contents().at(0)->contentType(false));
    }

    void globalMessage()
    {
        auto m = load(QStringLiteral("message-global.eml"));
        Content *node = m->contents().at(1);
        // From here on the checks are those for an ordinary attached message; the header texts
        // hold non-ASCII letters, which must be read both in the subject and in the name.
        QVERIFY(node->bodyIsMessage());
        std::shared_ptr<Message> inner = node->bodyAsMessage();
        QVERIFY(inner);
        QCOMPARE(inner->subject()->asUnicodeString(), QStringLiteral("Grüße aus Köln"));
        QCOMPARE(inner->from()->mailboxes().value(0).name(), QStringLiteral("Zoë"));
        QCOMPARE(inner->contents().at(0)->decodedText(), QStringLiteral("Grüße!"));
        // An index goes through the attached message in the same way as for message/rfc822.
        QCOMPARE(m->content(ContentIndex(QStringLiteral("2.1.2")))->contentType()->mimeType(),
            QByteArray("text/html"));
        // The HTML part belongs to the attached message, so it must not be listed as an attachment
        // of the outer one.
        QVERIFY(!m->attachments().contains(inner->contents().at(1)));
    }

    void headWithoutBlankLine_data()
    {
        // Each row splits raw bytes into the head and the body that the parser should find. No
        // byte may vanish between the two: a line that is not in the head has to be in the body.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        // "Hello Bob," is no field and no field follows it, so the body starts there, although no
        // blank line came before it.
        QTest::newRow("body line")
            << QByteArray("From: a@example.com\nSubject: hi\nHello Bob,\nthe body.\n")
            << QByteArray("From: a@example.com\nSubject: hi\n")
            << QByteArray("Hello Bob,\nthe body.\n");
        // The blank line after the greeting does not end the head, because the head has already
        // ended one line earlier. It stays in the body.
        QTest::newRow("body paragraph")
            << QByteArray("Subject: hi\nHello Bob,\n\nMore.\n") << QByteArray("Subject: hi\n")
            << QByteArray("Hello Bob,\n\nMore.\n");
        // A line starting with "--" ends the head even though a field follows right after it. That
        // field belongs to the part, so the rule for a broken fold must not apply here.
        QTest::newRow("delimiter line")
            << QByteArray("Subject: hi\n--b\nContent-Type: text/html\n\n<p>x</p>\n")
            << QByteArray("Subject: hi\n")
            << QByteArray("--b\nContent-Type: text/html\n\n<p>x</p>\n");
        // As in the row before, but with a line of text ahead of the delimiter: the field after
        // the delimiter must not draw the text line back into the head.
        QTest::newRow("preamble and delimiter")
            << QByteArray("Subject: hi\nA multipart message.\n--b\nContent-Type: text/html\n\nx\n")
            << QByteArray("Subject: hi\n")
            << QByteArray("A multipart message.\n--b\nContent-Type: text/html\n\nx\n");
        // The same split as with LF; the expected values are in LF form, since that is how the
        // message holds them.
        QTest::newRow("CRLF") << QByteArray("Subject: hi\r\nText\r\nmore\r\n")
                              << QByteArray("Subject: hi\n") << QByteArray("Text\nmore\n");
        // A line that lost its fold's indent, with fields after it, stays in the head.
        QTest::newRow("broken fold")
            << QByteArray("Subject: a long\nsubject line\nTo: b@example.com\n\nbody\n")
            << QByteArray("Subject: a long\nsubject line\nTo: b@example.com\n")
            << QByteArray("body\n");
        // More than one stray line may stand between two fields. The last line has no field after
        // it and is body.
        QTest::newRow("two broken lines")
            << QByteArray("Subject: a\nb\nc\nTo: b@example.com\nbody\n")
            << QByteArray("Subject: a\nb\nc\nTo: b@example.com\n") << QByteArray("body\n");
        // The line that starts with "From " and has no colon stays in the head as received, so the
        // message is not taken for one without a head.
        QTest::newRow("mbox line first")
            << QByteArray("From a@example.com Mon Mar  4 09:12:00 2024\nSubject: hi\n\nbody\n")
            << QByteArray("From a@example.com Mon Mar  4 09:12:00 2024\nSubject: hi\n")
            << QByteArray("body\n");
        // A first line that is no field: no head at all, every line kept as body text.
        QTest::newRow("no field first")
            << QByteArray("Dear Bob,\nthe notes: see below.\n\nAnn\n") << QByteArray()
            << QByteArray("Dear Bob,\nthe notes: see below.\n\nAnn\n");
        // The later "To: bob" is no reason to see a head, as the decision was made by the first
        // line, and the indented line is no fold of a field.
        QTest::newRow("no field first, then a fold")
            << QByteArray("Send the notes to\n\tnotes@example.org\nTo: bob\n") << QByteArray()
            << QByteArray("Send the notes to\n\tnotes@example.org\nTo: bob\n");
        QTest::newRow("no field first, CRLF")
            << QByteArray("Send the notes to\r\n\tnotes@example.org\r\n") << QByteArray()
            << QByteArray("Send the notes to\n\tnotes@example.org\n");
        // With nothing but fields, the whole input is head and the body is empty; the last field
        // must not be mistaken for text.
        QTest::newRow("head only")
            << QByteArray("Subject: hi\nTo: b@example.com\n")
            << QByteArray("Subject: hi\nTo: b@example.com\n") << QByteArray();
    }
    void headWithoutBlankLine()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        Message m;
        m.setContent(raw);
        m.parse();
        QCOMPARE(m.head(), head);
        QCOMPARE(m.decodedBody(), body);
        // The subject is empty exactly in the rows without a "Subject: " line. Asking for it
        // creates the field in a message that has none, and the check of the bytes below shows
        // that such an empty field is not written.
        QCOMPARE(m.subject()->asUnicodeString().isEmpty(), !raw.contains("Subject: "));
        // As received, and a valid message once the head changes.
        QByteArray lf = raw;
        // The message gives out LF by default, so the CRLF row is brought to the same form before
        // comparing.
        lf.replace("\r\n", "\n");
        QCOMPARE(m.encodedContent(), lf);
        // After a real change the head is written anew. Now it must be followed by a blank line,
        // or a second reading could take the first body line for part of the head; reading the
        // result again and comparing the body proves it. For the rows without a head, this adds
        // one.
        m.subject()->fromUnicodeString(QStringLiteral("changed"));
        m.assemble();
        Message again;
        again.setContent(m.encodedContent());
        again.parse();
        QCOMPARE(again.decodedBody(), body);
        QCOMPARE(again.subject()->asUnicodeString(), QStringLiteral("changed"));
    }

    void noHeadAgreesWithPythonEmail()
    {
        // Python's email reads a message whose first line is no field as a body without head.
        const QString file = ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("no-head.eml"));
        QProcess python;
        // The script prints the number of header fields on the first line and then the raw body,
        // which may hold line ends itself.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import email, sys\n"
                               "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                               "sys.stdout.buffer.write(str(len(m.keys())).encode() + b'\\n')\n"
                               "sys.stdout.buffer.write(m.get_payload(decode=True))\n"),
                file });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        const QByteArray out = python.readAllStandardOutput();
        // Cutting at the first line end alone separates the count from the body and leaves the
        // body as it is.
        const qsizetype nl = out.indexOf('\n');
        QCOMPARE(out.left(nl), QByteArray("0"));
        auto m = load(QStringLiteral("no-head.eml"));
        QVERIFY(m->head().isEmpty());
        // The body is compared as bytes and then as text, and the last check shows that nothing
        // was added to stand for the head that is not there.
        QCOMPARE(m->decodedBody(), out.mid(nl + 1));
        QCOMPARE(m->decodedText(), QString::fromUtf8(out.mid(nl + 1)));
        QCOMPARE(m->encodedContent(), readFixture(QStringLiteral("no-head.eml")));
    }

    void partHeadsWithoutBlankLine()
    {
        auto m = load(QStringLiteral("no-blank-line.eml"));
        // The boundary is read although the head around it is irregular; with it come the two
        // parts used below.
        QCOMPARE(m->contentType()->boundary(), QByteArray("nb"));
        QCOMPARE(
            m->headerByType("X-Folded")->asUnicodeString(), QStringLiteral("a value whose fold"));
        // A damaged line elsewhere in the head must not cost the fields around it, so the date
        // still has to be valid.
        QVERIFY(m->date()->dateTime().isValid());
        Content *html = m->contents().at(0);
        QCOMPARE(html->contentType()->charset(), QByteArray("utf-8"));
        // The text starts with the first line that is no field, and both paragraphs belong to it;
        // nothing of the part's own head may show up in it.
        QCOMPARE(html->decodedText(),
            QStringLiteral("<p>The part's head ends here too.</p>\n<p>Its body has no field.</p>"));
        QCOMPARE(
            m->contents().at(1)->decodedText(), QStringLiteral("A part that has its blank line."));
    }

    // A Content-Type without a type is text/plain (RFC 2045 5.2) to whoever asks: the tree,
    // the text lookup and the type tests agree, and the bytes stay as received.
    void contentTypeWithoutType_data()
    {
        // The raw bytes are kept next to the expected text, since the test also checks that they
        // are given back without a filled-in type.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray("Subject: a\nContent-Type:\n\nhello\n")
                               << QStringLiteral("hello\n");
        QTest::newRow("blank") << QByteArray("Subject: a\nContent-Type:   \n\nhello\n")
                               << QStringLiteral("hello\n");
        // The charset counts even though no type stands before it: 0xE9 is "é" in ISO-8859-1.
        QTest::newRow("parameters only")
            << QByteArray("Subject: a\nContent-Type: ; charset=iso-8859-1\n\ncaf\xe9\n")
            << QStringLiteral("café\n");
        // The same inside a multipart. The line end after the text is missing from the expected
        // value because it belongs to the delimiter that follows.
        QTest::newRow("a part with parameters only")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\n"
                          "Content-Type: ;charset=iso-8859-1\n\ncaf\xe9\n--b--\n")
            << QStringLiteral("café");
    }
    void contentTypeWithoutType()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        Message m;
        m.setContent(raw);
        m.parse();
        // Picks the node under test: the message itself in the single-part rows, and its first
        // part in the last row.
        Content *node = m.contents().isEmpty() ? &m : m.contents().at(0);
        const Headers::ContentType *ct = node->contentType(false);
        // The field is in the bytes, so it is returned without being created, even if its value is
        // empty. This differs from a part with no Content-Type at all, where contentType(false)
        // gives null.
        QVERIFY(ct);
        QCOMPARE(ct->mimeType(), QByteArray("text/plain"));
        QCOMPARE(ct->mediaType(), QByteArray("text"));
        QCOMPARE(ct->subType(), QByteArray("plain"));
        QVERIFY(ct->isText());
        QVERIFY(ct->isPlainText());
        // The lookup for the text and the lookup by type must reach the same node as the type
        // tests; if one of them went by the empty raw value, the message would seem to have no
        // text.
        QCOMPARE(m.textContent(), node);
        QCOMPARE(m.mainBodyPart("text/plain"), node);
        QCOMPARE(node->decodedText(), text);
        // The type is a matter of reading. Writing it into the field would change bytes that a
        // signature may cover.
        QCOMPARE(m.encodedContent(), raw);
    }

    void contentTypeTypos()
    {
        auto m = load(QStringLiteral("content-type-typos.eml"));
        // Boundary and charset have to be read in spite of the typos: without the boundary there
        // would be no parts, and without the charset the Latin-1 letters would be wrong.
        QCOMPARE(m->contentType()->boundary(), QByteArray("tt"));
        QCOMPARE(m->contents().at(0)->contentType()->charset(), QByteArray("iso-8859-1"));
        QCOMPARE(m->contents().at(0)->decodedText(), QStringLiteral("Grüße"));
        QCOMPARE(m->contents().at(1)->decodedText(), QStringLiteral("Köln"));
        QCOMPARE(m->textContent(), m->contents().at(0));
    }

    void textAndAttachments_data()
    {
        // In the index columns an empty string is the message itself and "null" means that no node
        // was found, two results that must not be confused.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("textIndex");
        QTest::addColumn<QString>("mainIndex");
        QTest::addColumn<QString>("htmlIndex");
        QTest::addColumn<QStringList>("attachments");
        QTest::newRow("plain") << QStringLiteral("plain-crlf.eml") << QString() << QString()
                               << QStringLiteral("null") << QStringList {};
        QTest::newRow("alternative")
            << QStringLiteral("alternative.eml") << QStringLiteral("1") << QStringLiteral("1")
            << QStringLiteral("2") << QStringList {};
        QTest::newRow("mixed") << QStringLiteral("mixed-attachment.eml") << QStringLiteral("1")
                               << QStringLiteral("1") << QStringLiteral("null")
                               << QStringList { QStringLiteral("2"), QStringLiteral("3") };
        // A message whose first part is HTML: that one node serves as the text, as the main part
        // and as the HTML part. The picture belongs to the page and is not listed as an
        // attachment.
        QTest::newRow("related") << QStringLiteral("related.eml") << QStringLiteral("1")
                                 << QStringLiteral("1") << QStringLiteral("1") << QStringList {};
        // The attached message is one attachment with index 2. The PDF inside it is not listed
        // separately.
        QTest::newRow("forward") << QStringLiteral("nested-rfc822.eml") << QStringLiteral("1")
                                 << QStringLiteral("1") << QStringLiteral("null")
                                 << QStringList { QStringLiteral("2") };
        // The signature is not an attachment for the user, though it is a part of its own.
        QTest::newRow("signed") << QStringLiteral("signed.eml") << QStringLiteral("1")
                                << QStringLiteral("1") << QStringLiteral("null") << QStringList {};
        QTest::newRow("crlf forward")
            << QStringLiteral("forward-crlf.eml") << QStringLiteral("1") << QStringLiteral("1")
            << QStringLiteral("null") << QStringList { QStringLiteral("2"), QStringLiteral("3") };
    }
    void textAndAttachments()
    {
        QFETCH(QString, file);
        QFETCH(QString, textIndex);
        QFETCH(QString, mainIndex);
        QFETCH(QString, htmlIndex);
        QFETCH(QStringList, attachments);
        auto m = load(file);
        // Turns a lookup result into the notation of the table, with "null" for no node, so that
        // all lookups can be compared as strings.
        auto indexOf
            = [](Content *c) { return c ? c->index().toString() : QStringLiteral("null"); };
        QCOMPARE(indexOf(m->textContent()), textIndex);
        QCOMPARE(indexOf(m->mainBodyPart()), mainIndex);
        QCOMPARE(indexOf(m->mainBodyPart("text/html")), htmlIndex);
        QStringList found;
        // The list and the test for a single node have to agree, and so has the quick answer from
        // hasAttachment() below.
        for (Content *c : m->attachments()) {
            found.append(c->index().toString());
            QVERIFY(isAttachment(c));
        }
        QCOMPARE(found, attachments);
        QCOMPARE(hasAttachment(m.get()), !attachments.isEmpty());
    }

    void signedAndEncrypted()
    {
        // An opaque pkcs7 body and a multipart/signed both count as signed. The loaded message is
        // a temporary that lives until the end of its statement, which is long enough for these
        // calls.
        QVERIFY(isSigned(load(QStringLiteral("signed.eml"))));
        QVERIFY(isSigned(load(QStringLiteral("smime-opaque.eml"))));
        QVERIFY(isEncrypted(load(QStringLiteral("pgp-encrypted.eml"))));
        // Nothing in an encrypted message can be read as its text, and its two technical parts are
        // not offered as attachments either.
        QVERIFY(!load(QStringLiteral("pgp-encrypted.eml"))->textContent());
        QVERIFY(load(QStringLiteral("pgp-encrypted.eml"))->attachments().isEmpty());
        QVERIFY(!isEncrypted(load(QStringLiteral("signed.eml"))));
        QVERIFY(!isSigned(load(QStringLiteral("alternative.eml"))));
        // No bytes are parsed here: type and parameter alone decide. The type
        // application/pkcs7-mime is used for signed and for encrypted data, and smime-type tells
        // them apart.
        Message enc;
        enc.contentType()->setMimeType("application/pkcs7-mime");
        enc.contentType()->setParameter(
            QStringLiteral("smime-type"), QStringLiteral("enveloped-data"));
        QVERIFY(isEncrypted(&enc));
        QVERIFY(!isSigned(&enc));
        QVERIFY(isCryptoPart(&enc));
        auto sig = load(QStringLiteral("signed.eml"));
        // In a signed message the signature part is the crypto part; the text it covers is not.
        QVERIFY(isCryptoPart(sig->contents().at(1)));
        QVERIFY(!isCryptoPart(sig->contents().at(0)));
    }

    void tree()
    {
        Message m;
        m.contentType()->setMimeType("multipart/mixed");
        // The nodes are handed to the message, which is why nothing here deletes them.
        auto *a = new Content;
        auto *b = new Content;
        m.appendContent(a);
        m.appendContent(b);
        QCOMPARE(b->index().toString(), QStringLiteral("2"));
        QCOMPARE(a->parent(), &m);
        QVERIFY(!a->isTopLevel());
        // Without a second argument the node is taken out but stays alive: it has no parent and is
        // put back two steps later.
        m.removeContent(a);
        QCOMPARE(a->parent(), nullptr);
        // Indexes are worked out from the present position and not stored, so the second part
        // becomes "1" as soon as the first one leaves.
        QCOMPARE(b->index().toString(), QStringLiteral("1"));
        m.prependContent(a);
        QCOMPARE(m.contents(), (QList<Content *> { a, b }));
        // With true the node is removed for good, so its pointer must not be used after this line.
        m.removeContent(b, true);
        QCOMPARE(m.contents().size(), 1);
        QCOMPARE(m.indexForContent(a).toString(), QStringLiteral("1"));
        // A number beyond the last part and a text that is no index both give null, while the
        // empty index in the check after them gives the message itself.
        QVERIFY(!m.content(ContentIndex(QStringLiteral("3"))));
        QVERIFY(!m.content(ContentIndex(QStringLiteral("x.1"))));
        QCOMPARE(m.content(ContentIndex()), &m);
        // Moving a node to another parent takes it out of the first one.
        Content other;
        // There is no need to remove the node first: appending it elsewhere updates both parents,
        // so it cannot sit in two trees at once.
        other.appendContent(a);
        QVERIFY(m.contents().isEmpty());
        QCOMPARE(a->parent(), &other);
    }

    void contentIndex()
    {
        ContentIndex idx(QStringLiteral("2.1.3"));
        QVERIFY(idx.isValid());
        QCOMPARE(idx.toString(), QStringLiteral("2.1.3"));
        // up() drops the last number and returns it: "2.1.3" gives 3 and leaves "2.1", the index
        // of the parent.
        QCOMPARE(idx.up(), 3u);
        QCOMPARE(idx.toString(), QStringLiteral("2.1"));
        // push() and pop() work at the front, the opposite end from up(). Pushing 4 on "2.1" gives
        // "4.2.1", which is how an index grows when a parent is added above.
        idx.push(4);
        QCOMPARE(idx.toString(), QStringLiteral("4.2.1"));
        QCOMPARE(idx.pop(), 4u);
        // Parts are numbered from 1, so a 0 makes the whole index invalid. An empty index is not
        // valid either, although content() accepts it for the root.
        QVERIFY(!ContentIndex(QStringLiteral("1.0")).isValid());
        QVERIFY(!ContentIndex(QStringLiteral("")).isValid());
        QCOMPARE(ContentIndex().toString(), QString());
        // The index has to survive the way through a QVariant, which needs both its registration
        // as a type and a comparison by value.
        QCOMPARE(QVariant::fromValue(ContentIndex(QStringLiteral("1.2"))).value<ContentIndex>(),
            ContentIndex(QStringLiteral("1.2")));
    }

    void assembleNewMessage()
    {
        // Makes the generated boundary predictable, so that the output can be compared byte for
        // byte with a fixed text.
        setDeterministicIds(true);
        Message m;
        m.from()->fromUnicodeString(QStringLiteral("Anna Nowak <anna@example.org>"));
        m.to()->fromUnicodeString(QStringLiteral("Bob <bob@example.net>"));
        m.subject()->fromUnicodeString(QStringLiteral("Grüße"));
        // The offset of 3600 seconds must be written as +0100 with the local time kept at 10:00.
        m.date()->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::OffsetFromUTC, 3600));
        m.contentType()->setMimeType("multipart/mixed");
        m.setPreamble("This is a multi-part message in MIME format.\n");
        auto *text = new Content;
        text->contentType()->setMimeType("text/plain");
        // The text is given as characters and the encoding as a header; assemble() brings them
        // together. No charset is set by the test, yet the expected output names utf-8.
        text->contentTransferEncoding()->setEncoding(Headers::CEquPr);
        text->fromUnicodeString(QStringLiteral("Zażółć gęślą jaźń = ok\n"));
        m.appendContent(text);
        auto *att = new Content;
        att->contentType()->setMimeType("application/octet-stream");
        att->contentDisposition()->setDisposition(Headers::CDattachment);
        att->contentDisposition()->setFilename(QStringLiteral("data.bin"));
        att->contentTransferEncoding()->setEncoding(Headers::CEbase64);
        // The length has to be given because the first byte is zero. The four bytes 00 01 02 FF
        // become "AAEC/w==" in base64.
        att->setBody(QByteArray("\x00\x01\x02\xff", 4));
        m.appendContent(att);
        m.assemble();
        // Points to note: MIME-Version was added before Content-Type; the boundary is quoted
        // because it holds an equals sign; and each part is followed by a line end that belongs to
        // the next delimiter, so the text, which ends in a line end itself, shows an empty line
        // there.
        const QByteArray expected
            = "From: Anna Nowak <anna@example.org>\n"
              "To: Bob <bob@example.net>\n"
              "Subject: =?utf-8?Q?Gr=C3=BC=C3=9Fe?=\n"
              "Date: Tue, 05 Mar 2024 10:00:00 +0100\n"
              "MIME-Version: 1.0\n"
              "Content-Type: multipart/mixed; boundary=\"nextPart00000001=_\"\n"
              "\n"
              "This is a multi-part message in MIME format.\n"
              "--nextPart00000001=_\n"
              "Content-Type: text/plain; charset=utf-8\n"
              "Content-Transfer-Encoding: quoted-printable\n"
              "\n"
              "Za=C5=BC=C3=B3=C5=82=C4=87 g=C4=99=C5=9Bl=C4=85 ja=C5=BA=C5=84 =3D ok\n"
              "\n"
              "--nextPart00000001=_\n"
              "Content-Type: application/octet-stream\n"
              "Content-Disposition: attachment; filename=data.bin\n"
              "Content-Transfer-Encoding: base64\n"
              "\n"
              "AAEC/w==\n"
              "\n"
              "--nextPart00000001=_--\n";
        QCOMPARE(m.encodedContent(), expected);
        // Assembling again gives the same bytes; a parsed copy reads the same.
        m.assemble();
        // A second run must not draw a new boundary or encode anything twice.
        QCOMPARE(m.encodedContent(), expected);
        Message back;
        // The bytes are turned into CRLF first, the form a mail server delivers, and must come
        // back as the same LF form.
        back.setContent(LFtoCRLF(expected));
        back.parse();
        QCOMPARE(back.encodedContent(), expected);
        QCOMPARE(back.contents().at(0)->decodedText(), QStringLiteral("Zażółć gęślą jaźń = ok\n"));
        QCOMPARE(back.contents().at(1)->decodedBody(), QByteArray("\x00\x01\x02\xff", 4));
        // Switched off again, so that tests after this one get boundaries in the normal way.
        setDeterministicIds(false);
    }

    void mimeVersionRule()
    {
        // A header-only message gets no MIME-Version.
        Message skeleton;
        // A head without a Content-Type is not MIME yet, so there is nothing that the version
        // field would describe.
        skeleton.subject()->fromUnicodeString(QStringLiteral("s"));
        // Creates an empty To field. It must not appear in the result, which shows that fields
        // without a value are left out when writing.
        skeleton.to(true);
        skeleton.assemble();
        QCOMPARE(skeleton.head(), QByteArray("Subject: s\n"));
        // A parsed message without MIME-Version keeps its bytes when nothing changed.
        Message parsed;
        // This message has a Content-Type and no version, which is exactly the case where one
        // would be added, but nothing in it was changed. Keeping received bytes comes before the
        // rule.
        const QByteArray raw = "Subject: s\nContent-Type: text/plain\n\nx\n";
        parsed.setContent(raw);
        parsed.parse();
        parsed.assemble();
        QCOMPARE(parsed.encodedContent(), raw);
        // A node (not a message) never gets one; an explicit one is not doubled.
        Content node;
        node.contentType()->setMimeType("text/plain");
        // The rule belongs to Message::assemble(), and a plain Content must not follow it, as the
        // version field has its place at the top of a message and not in its parts.
        node.assemble();
        QCOMPARE(node.head(), QByteArray("Content-Type: text/plain\n"));
        Message m;
        // The version is set before the type, and it is this field that must stand alone in the
        // result.
        m.mimeVersion()->from7BitString("1.0");
        m.contentType()->setMimeType("text/plain");
        m.assemble();
        QCOMPARE(m.head(), QByteArray("MIME-Version: 1.0\nContent-Type: text/plain\n"));
    }

    void encodedReadsReflectChanges()
    {
        Message m;
        m.setContent(readFixture(QStringLiteral("alternative.eml")));
        m.parse();
        // No assemble() is called in this test. Asking for the encoded form after a change has to
        // give the new state by itself.
        m.removeHeader("Message-ID");
        QVERIFY(!m.encodedContent().contains("Message-ID"));
        // The change is in a child and the question goes to the root, so the root has to know that
        // something below it changed.
        m.contents().at(1)->contentDescription()->fromUnicodeString(QStringLiteral("html part"));
        QVERIFY(m.encodedContent().contains("Content-Description: html part\n"));
        // Untouched siblings and the preamble keep their bytes.
        QVERIFY(m.encodedContent().contains(m.contents().at(0)->encodedContent()));
        // The preamble lies outside the parts and would be lost if the body were rebuilt from the
        // children alone.
        QVERIFY(m.encodedContent().contains("This is a multi-part message in MIME format.\n"));
    }

    void bodySetters()
    {
        Content c;
        // The body is given decoded, and the encoding applies when it is read in encoded form:
        // body() and decodedBody() still give "hello".
        c.contentTransferEncoding()->setEncoding(Headers::CEbase64);
        c.setBody("hello");
        QCOMPARE(c.body(), QByteArray("hello"));
        QCOMPARE(c.encodedBody(), QByteArray("aGVsbG8=\n"));
        // The size is that of the encoded body: eight base64 characters and one line end make 9,
        // not the 5 bytes of "hello".
        QCOMPARE(c.size(), 9);
        QCOMPARE(c.decodedBody(), QByteArray("hello"));
        // Already encoded bytes are taken as they are, with whatever encoding the node has.
        Content e;
        // The encoding is set after the body here, unlike above. The encoded bytes must not be
        // encoded a second time by it; the header merely says how to read them.
        e.setEncodedBody("aGVsbG8=\n");
        e.contentTransferEncoding()->setEncoding(Headers::CEbase64);
        QCOMPARE(e.decodedBody(), QByteArray("hello"));
        QCOMPARE(e.encodedBody(), QByteArray("aGVsbG8=\n"));
        // Switching a decoded body's encoding re-encodes it.
        Content t;
        t.setBody("From here\n-dash = x\n");
        // With no encoding set, the bytes go out as they are.
        QCOMPARE(t.encodedBody(), QByteArray("From here\n-dash = x\n"));
        t.contentTransferEncoding()->setEncoding(Headers::CEquPr);
        t.assemble();
        // The equals sign alone needs encoding. A line that starts with "From " or with a dash is
        // left as it is by this encoder.
        QCOMPARE(t.encodedBody(), QByteArray("From here\n-dash =3D x\n"));
        // A leaf with a body and no head.
        Content bare;
        bare.setBody("just text\n");
        // Parsing a node that was filled through setBody() must not look for a head in its text.
        bare.parse();
        QCOMPARE(bare.body(), QByteArray("just text\n"));
        QVERIFY(bare.headers().isEmpty());
        // The leading line end is the blank line after an empty head. Without it a reader could
        // take the first line of the text for a field.
        QCOMPARE(bare.encodedContent(), QByteArray("\njust text\n"));
        QVERIFY(!bare.isEmpty());
        // After clear() neither body nor head is left, so isEmpty() changes its answer.
        bare.clear();
        QVERIFY(bare.isEmpty());
    }

    void lookupsBeforeParse()
    {
        // Header objects read before parse() stay valid through it.
        Message m;
        m.setContent(readFixture(QStringLiteral("alternative.eml")));
        // The field is read from the head on demand, before the body was split into parts.
        Headers::ContentType *ct = m.contentType(false);
        QVERIFY(ct);
        QCOMPARE(ct->mimeType(), QByteArray("multipart/alternative"));
        m.parse();
        // The same pointer, not just an equal value: parse() must keep an object that a caller
        // already holds, and a change made through it.
        QCOMPARE(m.contentType(false), ct);
        QCOMPARE(m.contents().size(), 2);
        // A child deleted on its own leaves the tree.
        delete m.contents().at(0);
        // Deleting a node directly has to take it out of its parent's list as well; otherwise the
        // parent would hold a dangling pointer and later free it again. The HTML part then moves
        // up to the first place.
        QCOMPARE(m.contents().size(), 1);
        QCOMPARE(m.contents().at(0)->contentType()->mimeType(), QByteArray("text/html"));
    }

    void childrenUnderALeaf()
    {
        // A part hung under a leaf is reachable but the leaf keeps its bytes and headers.
        Message m;
        const QByteArray raw = "Content-Type: application/pkcs7-mime; smime-type=enveloped-data\n"
                               "Content-Transfer-Encoding: base64\n\nAAAA\n";
        // An encrypted body stands for itself; the child added below is the decrypted content,
        // hung in the tree for display.
        m.setContent(raw);
        m.parse();
        auto *extra = new Content;
        // The child is parsed by itself before it is added, since the parent's bytes know nothing
        // of it.
        extra->setContent("Content-Type: text/plain\n\ndecrypted\n");
        extra->parse();
        m.appendContent(extra);
        QCOMPARE(m.contents().size(), 1);
        // The child is left out when writing. The leaf is no multipart, so its own encoded body is
        // what counts.
        QCOMPARE(m.encodedContent(), raw);
        // Adding a child must not turn the leaf into a container by generating a boundary for it.
        QVERIFY(!m.contentType()->hasParameter(QStringLiteral("boundary")));
        m.removeContent(extra, true);
        QCOMPARE(m.encodedContent(), raw);
    }

    void setHeadReadsHeaders()
    {
        Message src;
        src.setContent(readFixture(QStringLiteral("mixed-attachment.eml")));
        src.parse();
        Message copy;
        // Head and body are put in separately and both in encoded form, as they might come from a
        // store that keeps them apart.
        copy.setHead(src.head());
        copy.setEncodedBody(src.encodedBody());
        // The fields can be read from the new head at once, without parse().
        QCOMPARE(copy.contentType()->mimeType(), QByteArray("multipart/mixed"));
        QCOMPARE(copy.encodedContent(), src.encodedContent());
        copy.parse();
        // The parts appear with parse(), which uses the boundary from the head set above.
        QCOMPARE(copy.contents().size(), 3);
    }

    void clone()
    {
        auto m = load(QStringLiteral("nested-rfc822.eml"));
        // The caller owns the copy, so it is put into a unique_ptr at once. It is a root of its
        // own, with no link to the message it was made from.
        std::unique_ptr<Content> part(m->contents().at(1)->clone());
        QCOMPARE(part->encodedContent(), m->contents().at(1)->encodedContent());
        QVERIFY(part->isTopLevel());
        // The attached message is part of the copy too, not just the bytes of the node.
        QVERIFY(part->bodyAsMessage());
        // The change is made on the copy, and the original is asked afterwards, which shows that
        // the two share no header objects.
        part->contentDisposition()->setDisposition(Headers::CDattachment);
        QVERIFY(m->contents().at(1)->contentDisposition()->disposition() == Headers::CDinline);
    }

    void headEnd_data()
    {
        // The first number is where the blank line begins, which is also the length of the head;
        // the second is where the body begins. Without a blank line they are -1 and the length of
        // the input.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<qsizetype>("end");
        QTest::addColumn<qsizetype>("bodyStart");
        // Worked out by hand: "A: b" and "C: d" take 5 bytes each with LF, so the blank line is at
        // 10 and the body at 11. With CRLF they take 6 each, giving 12, and the blank line itself
        // has 2 bytes, giving 14.
        QTest::newRow("LF") << QByteArray("A: b\nC: d\n\nbody\n\nmore\n") << qsizetype(10)
                            << qsizetype(11);
        QTest::newRow("CRLF") << QByteArray("A: b\r\nC: d\r\n\r\nbody\r\n\r\n") << qsizetype(12)
                              << qsizetype(14);
        // The LF search alone would find the blank line of the body, or none.
        QTest::newRow("CRLF, blank lines in the body")
            << QByteArray("A: b\r\n\r\nx\n\ny\r\n") << qsizetype(6) << qsizetype(8);
        // Both lines are counted as head, so the body start is 12, the end of the input, and there
        // is nothing to read from it.
        QTest::newRow("no blank line")
            << QByteArray("A: b\r\nC: d\r\n") << qsizetype(-1) << qsizetype(12);
        QTest::newRow("no line end") << QByteArray("A: b") << qsizetype(-1) << qsizetype(4);
        // A blank line at the very start is an empty head, reported as 0. That is not the same as
        // -1, where no end was found.
        QTest::newRow("starts with a blank line")
            << QByteArray("\nbody\n") << qsizetype(0) << qsizetype(1);
        QTest::newRow("starts with a CRLF blank line")
            << QByteArray("\r\nbody\r\n") << qsizetype(0) << qsizetype(2);
        // A line holding a CR is no blank line.
        QTest::newRow("CR before a line end")
            << QByteArray("A: b\r\r\nC: d\r\n\r\nx") << qsizetype(13) << qsizetype(15);
        QTest::newRow("empty") << QByteArray() << qsizetype(-1) << qsizetype(0);
    }

    void headEnd()
    {
        QFETCH(QByteArray, message);
        QFETCH(qsizetype, end);
        QFETCH(qsizetype, bodyStart);
        // No row expects -2, so a call that forgets to set the body start is noticed in every row.
        qsizetype body = -2;
        QCOMPARE(ZuvoMime::headEnd(message, &body), end);
        QCOMPARE(body, bodyStart);
        // The second argument may be left out, and the answer must not depend on it.
        QCOMPARE(ZuvoMime::headEnd(message), end);
        // With -1 there is no head to cut out, and left() with a negative length would return the
        // whole input.
        if (end >= 0) {
            // The parser finds the same head (its form without the blank line).
            Message m;
            m.setContent(message);
            m.parse();
            // The message holds its head in LF form, so the cut piece is converted before
            // comparing.
            QCOMPARE(m.head(), CRLFtoLF(message.left(end)));
        }
    }

    // Whether a body keeps its CRLF pairs is a matter of the head it came with, also where the
    // body is first read after that head was replaced.
    void lineEndsOfTheBodyAsReceived_data()
    {
        // The columns are the received bytes, a head to put in place of the received one, and the
        // body that must still be found.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("newHead");
        QTest::addColumn<QByteArray>("body");
        // The body came as binary data, so its CR LF is part of the content and has to stay,
        // although the new head says 8bit.
        QTest::newRow("binary, then 8bit")
            << QByteArray("Content-Transfer-Encoding: binary\r\n\r\n\x01\r\n\x02")
            << QByteArray("Content-Transfer-Encoding: 8bit\n") << QByteArray("\x01\r\n\x02");
        // The opposite way round: the body came as text, so its line ends become LF, and a new
        // head that says binary does not bring the CR back.
        QTest::newRow("8bit, then binary")
            << QByteArray("Content-Transfer-Encoding: 8bit\r\n\r\nline one\r\nline two\r\n")
            << QByteArray("Content-Transfer-Encoding: binary\n")
            << QByteArray("line one\nline two\n");
        QTest::newRow("LF text, then binary")
            << QByteArray("Content-Transfer-Encoding: 8bit\n\nline one\nline two\n")
            << QByteArray("Content-Transfer-Encoding: binary\n")
            << QByteArray("line one\nline two\n");
    }
    void lineEndsOfTheBodyAsReceived()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, newHead);
        QFETCH(QByteArray, body);
        Message m;
        m.setContent(raw);
        m.parse();
        // The head is replaced before the body is asked for the first time. This is the order that
        // would go wrong if the body were converted late and by the current head.
        m.setHead(newHead);
        QCOMPARE(m.body(), body);
        QCOMPARE(m.head(), newHead);

        // The parts of a multipart read their own bodies, whichever is read first.
        const QByteArray multipart = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                                     "Content-Transfer-Encoding: base64\r\n\r\naGVs\r\nbG8=\r\n"
                                     "--b\r\n"
            + raw + "\r\n--b--\r\n";
        // The same bytes as a second part, behind a base64 part. The line end added before the
        // closing delimiter belongs to the delimiter, so the expected body is the same as for the
        // message alone.
        Message mp;
        mp.setContent(multipart);
        mp.parse();
        QCOMPARE(mp.contents().size(), 2);
        // The second part gets its new head first and the first part is read first, so neither may
        // rely on the other having been read.
        mp.contents().at(1)->setHead(newHead);
        // The line break inside the base64 text is skipped: "aGVs" and "bG8=" give "hel" and "lo".
        QCOMPARE(mp.contents().at(0)->decodedBody(), QByteArray("hello"));
        QCOMPARE(mp.contents().at(1)->body(), body);
    }

    void lineEnds()
    {
        // A line end that already is CRLF must not become CR CR LF, so text of mixed line ends can
        // be passed through.
        QCOMPARE(LFtoCRLF("a\nb\r\nc\n"), QByteArray("a\r\nb\r\nc\r\n"));
        // A CR without an LF behind it is a character of its line and stays.
        QCOMPARE(CRLFtoLF("a\r\nb\rc\r\n"), QByteArray("a\nb\rc\n"));
        QCOMPARE(LFtoCRLF(QByteArray()), QByteArray());
        // A binary body keeps its CRLF pairs.
        Message m;
        m.setContent("Content-Transfer-Encoding: binary\r\n\r\n\x01\r\n\x02");
        m.parse();
        QCOMPARE(m.body(), QByteArray("\x01\r\n\x02"));
        QCOMPARE(m.head(), QByteArray("Content-Transfer-Encoding: binary\n"));

        // Only the CR of a CRLF goes: one before it is text of its line, which the CRLF form
        // gives back (a signature over such a line still verifies after saving), and so does a
        // copy. "\r\r\n" is a line that holds a CR, no blank line.
        struct Case
        {
            // The bytes as received, with CRLF line ends.
            QByteArray raw;
            // The same message in the LF form in which it is held. One CR before each LF is gone
            // and any other has stayed.
            QByteArray lf;
        };
        // A CR before the line end is tried in a header field, in the line right after the head's
        // fields, and behind a soft line break. In the second case "\r\r\n" is no blank line, but
        // no field follows it either, so the body begins with it.
        for (const Case &c :
            { Case { "Subject: s\r\r\n\r\nbody\r\r\nend\r\n", "Subject: s\r\n\nbody\r\nend\n" },
                Case { "Subject: s\r\n\r\r\nbody\r\r\nend\r\n", "Subject: s\n\r\nbody\r\nend\n" },
                Case { "Subject: s\r\n\r\nsoft=\r\r\nbreak\r\r\n",
                    "Subject: s\n\nsoft=\r\nbreak\r\n" } }) {
            Message cr;
            cr.setContent(c.raw);
            cr.parse();
            QCOMPARE(cr.encodedContent(), c.lf);
            // Putting a CR before each LF again gives the received bytes exactly, which a
            // conversion that skipped lines already ending in CR would not.
            QCOMPARE(cr.encodedContent(NewlineType::CRLF), c.raw);
            // The extra CR is kept in the bytes but is not part of the subject that a user sees.
            QCOMPARE(cr.subject()->asUnicodeString(), QStringLiteral("s"));
            // Nothing was changed, so assembling must not tidy up the odd line ends.
            cr.assemble();
            QCOMPARE(cr.encodedContent(NewlineType::CRLF), c.raw);
            // The copy is asked for both forms, because a clone made through a text conversion
            // could lose a CR in one of them.
            std::unique_ptr<Content> copy(cr.clone());
            QCOMPARE(copy->encodedContent(), cr.encodedContent());
            QCOMPARE(copy->encodedContent(NewlineType::CRLF), c.raw);
        }
        // A CR elsewhere stays.
        Message bare;
        bare.setContent("Subject: a\rb\r\n\r\nx\ry\r\n");
        bare.parse();
        QCOMPARE(bare.encodedContent(), QByteArray("Subject: a\rb\n\nx\ry\n"));
    }

    // Decoded bytes with a CR before a line end keep it in every transfer encoding: the CRLF
    // form carries it (quoted-printable as "=0D"), this library reads it back, and Python's email
    // decodes the same bytes (text with the wire's CRLF line ends, base64 exactly).
    void setBodyKeepsACarriageReturn_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("decoded");
        // The CRs in here are content: the decoded body has LF line ends, and a CR before one is
        // the last character of its line. There is one after a word, one after a blank, and two in
        // a row.
        const QByteArray ascii = "this line ends in a CR\r\nthis one does not\nblank then CR \r\n"
                                 "two CRs\r\r\nlast\r\n";
        QTest::newRow("7bit") << int(Headers::CE7Bit) << ascii;
        // The literal is cut in two because "e" is a hex digit: written together, "\x9fe" would be
        // read as one escape and not as the byte 0x9F followed by the letter.
        QTest::newRow("8bit") << int(Headers::CE8Bit)
                              << "Gr\xc3\xbc\xc3\x9f"
                                 "e\r\n"
                + ascii;
        QTest::newRow("quoted-printable") << int(Headers::CEquPr)
                                          << "Gr\xc3\xbc\xc3\x9f"
                                             "e\r\n"
                + ascii;
        // A CR is written as three characters in quoted-printable. With 75 or 76 characters before
        // it, it no longer fits into a line of 76, so a soft break has to go in without parting
        // "=0D".
        QTest::newRow("quoted-printable, long line before the CR")
            << int(Headers::CEquPr) << QByteArray(75, 'x') + "\r\n" + QByteArray(76, 'y') + "\r\n";
        QTest::newRow("base64") << int(Headers::CEbase64)
                                << "Gr\xc3\xbc\xc3\x9f"
                                   "e\r\n"
                + ascii;
    }
    void setBodyKeepsACarriageReturn()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, decoded);
        Message m;
        m.subject()->fromUnicodeString(QStringLiteral("CR"));
        m.contentType()->setMimeType("text/plain");
        m.contentType()->setCharset("utf-8");
        // The table carries the encoding as an int, so it is turned back into its enum here.
        m.contentTransferEncoding()->setEncoding(Headers::contentEncoding(encoding));
        m.setBody(decoded);
        m.assemble();
        QCOMPARE(m.decodedBody(), decoded);
        const QByteArray wire = m.encodedContent(NewlineType::CRLF);
        // Splitting at LF leaves the CR of the line end on each piece, so 77 stands for 76
        // characters and the CR.
        for (const QByteArray &line : wire.split('\n')) {
            QVERIFY2(line.size() <= 77, line.constData());
        }
        Message back;
        back.setContent(wire);
        back.parse();
        // Reading from the CRLF form must remove exactly one CR from each line end and leave the
        // ones that are content.
        QCOMPARE(back.decodedBody(), decoded);

        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import email, sys\n"
                               "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                               "sys.stdout.buffer.write(m.get_payload(decode=True))\n") });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        python.write(wire);
        // The script reads until its input ends, so the channel has to be closed; otherwise both
        // sides would wait for each other until the timeout.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        // Python gives text as it came over the wire, with CRLF line ends, so "CR\r\n" in the
        // decoded body is "CR\r\r\n" there. Base64 hides the line ends from the transport, so its
        // bytes are equal without any conversion.
        QCOMPARE(python.readAllStandardOutput(),
            encoding == Headers::CEbase64 ? decoded : QByteArray(decoded).replace("\n", "\r\n"));
    }

    void assembledNodeStaysPut()
    {
        // A node assembled once (and signed over) keeps its bytes when it is put into a
        // multipart/signed and the whole tree is assembled and parsed again.
        setDeterministicIds(true);
        auto *text = new Content;
        text->contentType()->setMimeType("text/plain");
        text->contentType()->setCharset("utf-8");
        text->contentTransferEncoding()->setEncoding(Headers::CEquPr);
        // The blank at the end of the first line and the equals sign are the places where
        // quoted-printable has to act, and where a second encoding would show.
        text->fromUnicodeString(QStringLiteral("Signed text with trailing blank \nand = sign\n"));
        // Assembled by itself, before it has a parent, as is done when a signature has to be made
        // over a part.
        text->assemble();
        const QByteArray signedBytes = text->encodedContent();
        // Assembling once more must not change anything, or the signature would no longer match.
        text->assemble();
        QCOMPARE(text->encodedContent(), signedBytes);

        Message m;
        m.subject()->fromUnicodeString(QStringLiteral("signed"));
        m.contentType()->setMimeType("multipart/signed");
        m.contentType()->setParameter(
            QStringLiteral("protocol"), QStringLiteral("application/pgp-signature"));
        // Putting the node into a tree changes its parent and its index but must not mark its
        // content as changed.
        m.appendContent(text);
        auto *sig = new Content;
        sig->contentType()->setMimeType("application/pgp-signature");
        sig->setBody("-----BEGIN PGP SIGNATURE-----\n\nxx\n-----END PGP SIGNATURE-----\n");
        m.appendContent(sig);
        m.assemble();
        // assemble() on the root also visits this part, which must come out with the same bytes as
        // when it was alone.
        QCOMPARE(text->encodedContent(), signedBytes);
        const QByteArray first = m.encodedContent();
        m.assemble();
        QCOMPARE(m.encodedContent(), first);

        Message back;
        back.setContent(LFtoCRLF(first));
        back.parse();
        // The whole message survives the way over the wire and back, as CRLF in and LF out.
        QCOMPARE(back.encodedContent(), first);
        QCOMPARE(back.contents().at(0)->encodedContent(), signedBytes);
        // A signature is made over the CRLF form, so this form has to be the same after parsing,
        // not just the LF one.
        QCOMPARE(back.contents().at(0)->encodedContent(NewlineType::CRLF), LFtoCRLF(signedBytes));
        setDeterministicIds(false);
    }

    void encodingsForData_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The expected list is in order of preference, and the order is compared too. The first
        // entry is what a caller without needs of its own would take.
        QTest::addColumn<QList<int>>("expected");
        // The encodings are kept as int so that the lists can be a column type without registering
        // one for the enum.
        const int b7 = Headers::CE7Bit, b8 = Headers::CE8Bit, qp = Headers::CEquPr,
                  b64 = Headers::CEbase64;
        QTest::newRow("ascii") << QByteArray("plain text\n") << QList<int> { b7, qp, b64 };
        // Empty data needs no protection, so it is treated like plain ASCII.
        QTest::newRow("empty") << QByteArray() << QList<int> { b7, qp, b64 };
        // A few letters outside ASCII in a long line: quoted-printable adds little and stays
        // readable, so it comes before base64.
        QTest::newRow("latin text") << QStringLiteral(
            "Viele Grüße aus München, wir sehen uns am Montag um zehn Uhr im Büro.\n")
                                           .toUtf8()
                                    << QList<int> { b8, qp, b64 };
        // All nine bytes are outside ASCII. Quoted-printable would take 27 characters for them and
        // base64 12, so base64 moves ahead.
        QTest::newRow("mostly 8bit")
            << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e") << QList<int> { b8, b64, qp };
        // A zero byte rules out everything but base64. The length is given because the literal
        // would otherwise end at it.
        QTest::newRow("nul") << QByteArray("a\0b", 3) << QList<int> { b64 };
        QTest::newRow("bare cr") << QByteArray("a\rb") << QList<int> { b64 };
        // A CR rules the text encodings out, also as part of a CRLF pair, since the line end could
        // be changed on the way.
        QTest::newRow("crlf") << QByteArray("a\r\nb") << QList<int> { b64 };
        // A line may have 998 characters at most in a mail. 1000 is over the limit, and the next
        // row shows that 998 itself is still allowed.
        QTest::newRow("long line") << QByteArray(1000, 'x') << QList<int> { b64 };
        QTest::newRow("998 is fine") << QByteArray(998, 'x') << QList<int> { b7, qp, b64 };
        // Pure control characters hold no zero byte and no CR, yet they are treated as binary data
        // and not as text.
        QTest::newRow("binary") << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << QList<int> { b64 };
    }
    void encodingsForData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, expected);
        QList<int> got;
        for (Headers::contentEncoding e : ZuvoMime::encodingsForData(data)) {
            // Converted one by one to match the int lists of the table.
            got.append(int(e));
        }
        QCOMPARE(got, expected);
    }

    void mdn()
    {
        // The values cover a refusal with an error, so the Disposition line needs its modifier and
        // an Error line follows it. The error text holds a line break on purpose.
        const QByteArray body
            = MDN::dispositionNotificationBodyContent(QStringLiteral("me@example.com"),
                "rfc822; orig@example.com", "<id@example.com>", MDN::Denied, MDN::ManualAction,
                MDN::SentManually, { MDN::Error }, QStringLiteral("disk\nfull"));
        // The fields come in a fixed order, so each one is looked up by its line number.
        const QList<QByteArray> lines = body.split('\n');
        QVERIFY(lines.at(0).startsWith("Reporting-UA: "));
        // The Original-Recipient value of the received message carries its address type already.
        QCOMPARE(lines.at(1), QByteArray("Original-Recipient: rfc822; orig@example.com"));
        QCOMPARE(lines.at(2), QByteArray("Final-Recipient: rfc822; me@example.com"));
        QCOMPARE(lines.at(3), QByteArray("Original-Message-ID: <id@example.com>"));
        QCOMPARE(
            lines.at(4), QByteArray("Disposition: manual-action/MDN-sent-manually; denied/error"));
        // The line break became a blank. Left in, it would end the field, and "full" would stand
        // on a line of its own as if it were another field.
        QCOMPARE(lines.at(5), QByteArray("Error: disk full"));
        // Original recipient and message id are empty here, and their fields have to be left out
        // rather than written without a value.
        const QByteArray autoBody = MDN::dispositionNotificationBodyContent(
            QStringLiteral("me@example.com"), QByteArray(), QByteArray(), MDN::Displayed,
            MDN::AutomaticAction, MDN::SentAutomatically);
        QVERIFY(!autoBody.contains("Original-"));
        // Recipient fields get the rfc822 type unless they name one; a display name with a ';'
        // names none.
        const QList<std::pair<QByteArray, QByteArray>> recipients = {
            { "orig@example.com", "rfc822; orig@example.com" },
            { "rfc822;orig@example.com", "rfc822; orig@example.com" },
            { "  RFC822 ;  orig@example.com ", "RFC822; orig@example.com" },
            { "\"a;b\" <orig@example.com>", "rfc822; \"a;b\" <orig@example.com>" },
            { "x@y; z", "rfc822; x@y; z" },
        };
        // The same text is used for both recipients, so both fields must come to the same result.
        // In "x@y; z" the part before the semicolon is an address and no type, so rfc822 is put
        // before the whole; for " RFC822 ;" the blanks go and the case stays.
        for (const auto &[in, field] : recipients) {
            const QByteArray b = MDN::dispositionNotificationBodyContent(QString::fromLatin1(in),
                in, QByteArray(), MDN::Displayed, MDN::ManualAction, MDN::SentManually);
            // The line end at the front of the search text makes sure the field starts its line
            // and is not found inside another value.
            QVERIFY2(b.contains("\nOriginal-Recipient: " + field + "\n"), b.constData());
            QVERIFY2(b.contains("\nFinal-Recipient: " + field + "\n"), b.constData());
        }
        // Without a modifier the line ends right after the type, with no slash behind "displayed".
        QVERIFY(
            autoBody.contains("Disposition: automatic-action/MDN-sent-automatically; displayed\n"));
        // Runs over the enum as numbers, so a type added between the first and the last is covered
        // too. Each description must hold both placeholders, as the caller fills them in by name.
        for (int d = MDN::Displayed; d <= MDN::Failed; ++d) {
            const QString text = MDN::descriptionFor(MDN::DispositionType(d));
            QVERIFY(text.contains(QLatin1String("${date}")));
            QVERIFY(text.contains(QLatin1String("${subject}")));
        }
        // Pins the number of this value, so that a reordering of the enum is noticed where numbers
        // may have been stored.
        QCOMPARE(int(MDN::Denied), 4);
    }
};

// The class has Q_OBJECT and is defined in this source file, so the moc output has to be included
// after it; without the include below, its meta-object code would be missing when linking.
ZUVO_TEST_CORE_MAIN(ContentTest)
#include "tst_content.moc"
