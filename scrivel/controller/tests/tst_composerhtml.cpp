// What the rich-text editor hands the send road: the controller with a real editor, a real gpg
// key and the in-process outbox; each message read back from the outbox with Python's email
// package and gpg.
#include "scrivel/assembly/tests/assemblytestutil.h"
#include "scrivel/assembly/tests/cryptoassemblytestutil.h"
#include "scrivel/controller/composerviewbase.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/textpart.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "vexatextedit/richtextcomposerimages.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextCursor>

using namespace Scrivel;
using Olvenda::Testing::Store;

namespace
{
ZuvoTest::GnuPGFixture *fx()
{
    return ZuvoTest::GnuPGFixture::instance();
}

// The oracle script lives with the assembly tests.
QString oracle()
{
    // Leads from this test's data directory three levels up and into the assembly tests. If either
    // directory moves, initTestCase() finds no script there and says so before a test runs.
    return QStringLiteral(ZUVO_TEST_DATA_DIR "/../../../assembly/tests/data/email_oracle.py");
}

// A failure gives an empty object and a text in *error. On success *error is not touched, so the
// caller has to pass in an empty string.
QJsonObject pythonRead(const QByteArray &bytes, QString *error)
{
    QProcess python;
    python.start(AssemblyTest::pythonExecutable(), { oracle() });
    if (!python.waitForStarted(10000)) {
        *error = QStringLiteral("python3 did not start");
        return {};
    }
    python.write(bytes);
    // Closing the channel gives the script its end of input. A script that reads standard input to
    // the end would otherwise wait until the timeout below.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    if (python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Gives the first node of this type in the order the oracle lists them, at whatever depth, or an
// empty object. With two pictures of one type only the first can be reached this way.
QJsonObject nodeOfType(const QJsonObject &answer, const QString &type)
{
    const QJsonArray nodes = answer.value(QStringLiteral("nodes")).toArray();
    for (const QJsonValue &node : nodes) {
        if (node.toObject().value(QStringLiteral("type")).toString() == type) {
            return node.toObject();
        }
    }
    return {};
}

// A picture that does not compress: well over 100 kB of PNG.
QImage noiseImage()
{
    // 200 by 200 pixels with three random bytes each are 120000 bytes, and random bytes leave PNG
    // nothing to compress.
    QImage image(200, 200, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // RGB32 expects the top byte of a pixel to be 0xff, so the random bits count only for
            // the three colours.
            image.setPixel(x, y, random->generate() | 0xff000000);
        }
    }
    return image;
}

// The encoded body lines of every base64 leaf, read from the raw bytes by the boundaries.
QList<QByteArray> base64BodyLines(const ZuvoMime::Content *content)
{
    QList<QByteArray> lines;
    // A container contributes only the lines of its children. It has no encoded body of its own,
    // and boundary lines are not base64.
    if (!content->contents().isEmpty()) {
        for (const ZuvoMime::Content *child : content->contents()) {
            lines += base64BodyLines(child);
        }
        return lines;
    }
    // The false asks for the header without creating a missing one, so the result can be null and
    // is tested. The casts are needed because these accessors are not const; the message is only
    // read here.
    const auto *cte = const_cast<ZuvoMime::Content *>(content)->contentTransferEncoding(false);
    if (cte && cte->encoding() == ZuvoMime::Headers::CEbase64) {
        // trimmed() takes off the final line break, which would otherwise add an empty line to the
        // list.
        lines += const_cast<ZuvoMime::Content *>(content)->encodedBody().trimmed().split('\n');
    }
    return lines;
}

// A paragraph whose words are of uneven length, so no line break falls on a blank by chance.
QString longParagraph()
{
    QStringList words;
    for (int i = 0; i < 60; ++i) {
        // Adds 0 to 6 letters: word 7 stays "word7", word 8 becomes "word8x", word 13
        // "word13xxxxxx". Each one starts with "word", which the tests use to recognise the lines
        // of the paragraph, so that prefix has to stay.
        words << QStringLiteral("word%1").arg(i) + QString(i % 7, QLatin1Char('x'));
    }
    return words.join(QLatin1Char(' '));
}

// 104 characters without a blank: longer than the wrapping column and with no place to break it,
// so it has to come out whole on an overlong line.
const QString longUrl = QStringLiteral("https://www.example.org/a/very/long/path/that/goes/on/and/"
                                       "on/past/the/wrapping/column/index.html?query=1");

}

// Each test fills the editor made by init(), sends with sendAndFetch() and passes the bytes
// through judged(), which returns Python's reading only if the general limits hold. The helpers
// report failure as an empty value, so each test checks for that before it looks at details.
class ComposerHtmlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Points to the editor and the attachment objects, which belong to the window, and is
    // therefore released first in cleanup().
    std::unique_ptr<ComposerViewBase> composer;
    RichTextComposerNg *editor = nullptr;
    AttachmentModel *model = nullptr;

    // Sends and gives the one queued message's bytes.
    QByteArray sendAndFetch()
    {
        QSignalSpy sent(composer.get(), &ComposerViewBase::sentSuccessfully);
        QSignalSpy failed(composer.get(),
            qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed));
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        // Counts both signals, so that a failed send ends the wait too. Anything but exactly one
        // success gives empty bytes, and the text of the failure is not passed on.
        if (!QTest::qWaitFor([&] { return sent.size() + failed.size() > 0; }, 30000)
            || sent.size() != 1) {
            return {};
        }
        const auto messages = Store::queuedMessages();
        // The store was emptied in init(), so a second record would mean that one send queued the
        // message twice. That counts as a failure as well.
        return messages.size() == 1 ? messages.constFirst().message : QByteArray();
    }

    // No line of the message passes 998, no base64 line passes 76; Python reads it without
    // defects.
    QJsonObject judged(const QByteArray &raw)
    {
        // Line ends are brought to a bare line feed first, so a carriage return does not count
        // towards the 998.
        const QList<QByteArray> lines = QByteArray(raw).replace("\r\n", "\n").split('\n');
        for (const QByteArray &line : lines) {
            if (line.size() > 998) {
                qWarning() << "line of" << line.size();
                return {};
            }
        }
        const auto msg = AssemblyTest::parseMessage(raw);
        // Base64 leaves have the tighter limit of 76. They are taken from the parsed message,
        // because in the raw bytes an encoded line cannot be told from ordinary text.
        for (const QByteArray &line : base64BodyLines(msg.get())) {
            if (line.size() > 76) {
                qWarning() << "base64 line of" << line.size();
                return {};
            }
        }
        QString error;
        const QJsonObject answer = pythonRead(raw, &error);
        // A message with defects gives the same empty object as one that could not be read, so the
        // callers need no check of their own. The warnings tell which of the conditions failed.
        if (!error.isEmpty() || !answer.value(QStringLiteral("defects")).toArray().isEmpty()) {
            qWarning() << error << answer.value(QStringLiteral("defects"));
            return {};
        }
        return answer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        // The tests cannot judge a message without Python and the script, so both are required
        // before anything is set up.
        ZUVO_REQUIRE(!AssemblyTest::pythonExecutable().isEmpty() && QFile::exists(oracle()),
            "python3 is not installed");
        ScrivelSettings::self()->setCryptoShowKeysForApproval(false);
        // The pictures are compared pixel by pixel after sending, so they must not be scaled on
        // the way.
        ScrivelSettings::self()->setAutoResizeImageEnabled(false);
        // Static, so that the manager outlives this method: setSelf() makes it the one that
        // IdentityManager::self() gives to the code under test.
        static auto manager = new ZuvoIdentityManagementCore::IdentityManager;
        manager->clear();
        ZuvoIdentityManagementCore::Identity me(
            QStringLiteral("Default"), fx()->signer().name, fx()->signer().email);
        // The key belongs to the same signer whose address init() puts into From, so a signed
        // message is sent by the identity that has the key.
        me.setPGPSigningKey(fx()->signer().fingerprint);
        manager->addIdentity(me);
        ZuvoIdentityManagementCore::IdentityManager::setSelf(manager);
    }

    void init()
    {
        Store::reset();
        Store::setUpLocalFolders();
        Olvenda::Testing::Agents::reset();
        ZuvoMessageBox::Testing::reset();
        ScrivelSettings::self()->setImprovePlainTextOfHtmlMessage(true);
        window = std::make_unique<QWidget>();
        editor = new RichTextComposerNg(window.get());
        // What the host sets from "word-wrap" and "break-at".
        editor->setLineWrapMode(QTextEdit::FixedColumnWidth);
        // In FixedColumnWidth mode this number counts characters; in the pixel mode of QTextEdit
        // the same number would make a far narrower text.
        editor->setLineWrapColumnOrWidth(ScrivelSettings::lineWrapWidth());
        model = new AttachmentModel(window.get());
        auto *attachments = new AttachmentControllerBase(
            model, window.get(), new ZuvoActionCollection(window.get()));
        attachments->createActions();
        composer = std::make_unique<ComposerViewBase>();
        composer->setAutoSaveInterval(0);
        composer->updateAutoSave();
        composer->setEditor(editor);
        composer->setAttachmentModel(model);
        composer->setAttachmentController(attachments);
        composer->setFrom(QStringLiteral("Sig Ner <%1>").arg(fx()->signer().email));
        composer->setTo(QStringLiteral("bob@example.org"));
        composer->setSubject(QStringLiteral("Pictures"));
    }

    void cleanup()
    {
        composer.reset();
        // Lets events that are already posted run while the editor and the window still exist,
        // after the composer has gone.
        QTest::qWait(0);
        window.reset();
    }

    // A plain message with a long paragraph and a long quoted line: wrapped at blanks by the
    // fixed column, the quote marked on every piece.
    void plainTextWrapsAtBlanks()
    {
        const QString paragraph = longParagraph();
        // One long line with a single mark in front. The further marks expected below have to come
        // from the wrapping.
        const QString quoted = QStringLiteral("> ") + paragraph;
        // The " end" gives the line with the URL one blank to break at, so the URL has to end up
        // alone on its line.
        editor->setPlainText(paragraph + QStringLiteral("\n") + quoted + QStringLiteral("\n")
            + longUrl + QStringLiteral(" end\n"));
        const QByteArray raw = sendAndFetch();
        QVERIFY(!raw.isEmpty());
        const QJsonObject answer = judged(raw);
        QVERIFY(!answer.isEmpty());
        const QJsonObject plain = nodeOfType(answer, QStringLiteral("text/plain"));
        const QStringList lines = plain.value(QStringLiteral("text"))
                                      .toString()
                                      .remove(QLatin1Char('\r'))
                                      .split(QLatin1Char('\n'));
        QStringList answerLines;
        QStringList quotedLines;
        for (const QString &line : lines) {
            // A line may pass 78 only if it has no blank inside, as the URL does. It is trimmed
            // first, so a blank at its end does not count as a place where it could have been
            // broken.
            QVERIFY2(
                line.size() <= 78 || !line.trimmed().contains(QLatin1Char(' ')), qPrintable(line));
            // The mark is cut off, so that the pieces can be joined again into the original
            // paragraph.
            if (line.startsWith(QLatin1String("> "))) {
                quotedLines << line.mid(2);
            } else if (line.startsWith(QLatin1String("word"))) {
                answerLines << line;
            }
        }
        // The paragraph has 583 characters, which takes at least 8 lines of 78. Fewer than 4 would
        // mean that it was not wrapped.
        QVERIFY(answerLines.size() > 3);
        // No word split: the pieces joined at blanks give the paragraph back.
        QCOMPARE(answerLines.join(QLatin1Char(' ')), paragraph);
        // A quoted piece that lost its mark would start with "word" and be counted with the
        // answer, so it would spoil both comparisons.
        QCOMPARE(quotedLines.join(QLatin1Char(' ')), paragraph);
        QVERIFY(lines.contains(longUrl));
    }

    // A new HTML message with formatting, a table, a link and a large picture, signed and not:
    // multipart/related with its type, base64 in lines of 76, the plain alternative wrapped at
    // blanks with its paragraphs apart, and a signature gpg accepts.
    void htmlMessageWithImage_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::newRow("unsigned") << false;
        QTest::newRow("signed") << true;
    }
    // Builds the message the way a user would, step by step at the cursor: text, picture,
    // signature. Both rows run the same checks on the content; the signed one also has gpg verify
    // the raw bytes.
    void htmlMessageWithImage()
    {
        QFETCH(bool, sign);
        const QString paragraph = longParagraph();
        editor->activateRichText();
        editor->setHtml(QStringLiteral("<p><b>Hello</b> <i>there</i>, %1</p><p>Second paragraph, "
                                       "see <a href=\"%2\">the page</a>.</p>"
                                       "<ul><li>one</li><li>two</li></ul>"
                                       "<table border=\"1\" "
                                       "cellpadding=\"2\"><tr><th>Name</th><th>Size</th></"
                                       "tr><tr><td>a</td><td>1</td></tr></table>")
                            .arg(paragraph, longUrl));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        noiseImage().save(&buffer, "PNG");
        // Makes sure the picture is a real test of the line length: 100000 bytes take more than
        // 1700 base64 lines of 76.
        QVERIFY(png.size() > 100000);
        QTextCursor cursor = editor->textCursor();
        // textCursor() returns a copy, so moving it has no effect on the editor until it is set
        // again. Without that the picture would not go to the end of the text.
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
        // The picture is first loaded under a name, and insertImage() then refers to it by the
        // same name; the two strings have to agree.
        editor->composerImages()->loadImage(
            QImage::fromData(png), QStringLiteral("noise.png"), QStringLiteral("noise.png"));
        editor->textCursor().insertImage(QStringLiteral("noise.png"));
        // An HTML signature with its own picture.
        const QImage logo = noiseImage().scaled(120, 120);
        ZuvoIdentityManagementCore::Signature signature;
        signature.setType(ZuvoIdentityManagementCore::Signature::Inlined);
        signature.setInlinedHtml(true);
        // The src here has to be the name given to addImage() below, as that is what ties the
        // picture to the markup.
        signature.setText(QStringLiteral("<p><b>Sig Ner</b></p><p><img src=\"logo.png\"></p>"));
        signature.addImage(logo, QStringLiteral("logo.png"));
        signature.setEnabledSignature(true);
        editor->insertSignature(signature, ZuvoIdentityManagementCore::Signature::End,
            ZuvoIdentityManagementCore::Signature::AddSeparator
                | ZuvoIdentityManagementCore::Signature::AddNewLines);
        composer->setCryptoOptions(sign, false, Sigvard::FormatOpenPgpMime);

        const QByteArray raw = sendAndFetch();
        QVERIFY(!raw.isEmpty());
        const QJsonObject answer = judged(raw);
        QVERIFY(!answer.isEmpty());
        if (sign) {
            // Works on the bytes as queued, since a changed line end or a header folded anew
            // inside the signed part would already break the signature.
            const QByteArray status = CryptoAssemblyTest::verifyMultipartSigned(raw);
            QVERIFY2(status.contains("[GNUPG:] GOODSIG"), status.constData());
        }
        // The lookup covers all levels, so it finds this part also when the signature wraps it in
        // one more multipart. The type parameter has to name the part that the related one starts
        // with, here the alternative of plain text and HTML.
        const QJsonObject related = nodeOfType(answer, QStringLiteral("multipart/related"));
        QCOMPARE(related.value(QStringLiteral("params"))
                     .toObject()
                     .value(QStringLiteral("type"))
                     .toString(),
            QStringLiteral("multipart/alternative"));
        const QJsonObject image = nodeOfType(answer, QStringLiteral("image/png"));
        // Both sides are decoded before comparing, so it is the pixels that have to agree and not
        // the PNG encoding.
        QCOMPARE(QImage::fromData(AssemblyTest::pythonBody(image)), QImage::fromData(png));
        // The signature's picture is the related part after it, its bytes intact too.
        const QJsonArray nodes = answer.value(QStringLiteral("nodes")).toArray();
        // Both pictures are image/png and nodeOfType() would give the first one again, so the logo
        // is looked up by its filename.
        const auto logoNode
            = std::find_if(nodes.cbegin(), nodes.cend(), [&](const QJsonValue &node) {
                  return node.toObject().value(QStringLiteral("filename")).toString()
                      == QLatin1String("logo.png");
              });
        QVERIFY(logoNode != nodes.cend());
        QCOMPARE(QImage::fromData(AssemblyTest::pythonBody(logoNode->toObject())), logo);
        // The header has the id in angle brackets and the cid: link has it without them: <a@b>
        // goes with src="cid:a@b".
        const QString cid = image.value(QStringLiteral("contentId"))
                                .toString()
                                .remove(QLatin1Char('<'))
                                .remove(QLatin1Char('>'));

        const QString html = nodeOfType(answer, QStringLiteral("text/html"))
                                 .value(QStringLiteral("text"))
                                 .toString();
        QVERIFY2(
            html.contains(QStringLiteral("src=\"cid:") + cid + QLatin1Char('"')), qPrintable(html));
        // Header cells have to stay th and not turn into td. The pattern leaves room for the
        // attributes and blanks that the editor writes around the paragraph in each cell.
        QVERIFY2(html.contains(QRegularExpression(
                     QStringLiteral("<th><p[^>]*>Name</p>\\s*</th><th><p[^>]*>Size</p>\\s*</th>"))),
            qPrintable(html.right(700)));
        QVERIFY2(html.contains(QStringLiteral("<table border=\"1\"")), qPrintable(html));

        const QString plain = nodeOfType(answer, QStringLiteral("text/plain"))
                                  .value(QStringLiteral("text"))
                                  .toString()
                                  .remove(QLatin1Char('\r'));
        const QStringList lines = plain.split(QLatin1Char('\n'));
        QStringList firstParagraph;
        for (const QString &line : lines) {
            QVERIFY2(
                line.size() <= 78 || !line.trimmed().contains(QLatin1Char(' ')), qPrintable(line));
            // Collects the first paragraph in two steps: until something is found only the line
            // with "*Hello*" counts, afterwards each line starting with "word". The first other
            // line adds one empty string as an end mark, and the test on constLast() keeps further
            // lines from adding more.
            if (firstParagraph.isEmpty()
                    ? line.startsWith(QLatin1String("*Hello*"))
                    : !line.isEmpty() && line.startsWith(QLatin1String("word"))) {
                firstParagraph << line;
            } else if (!firstParagraph.isEmpty() && !firstParagraph.constLast().isEmpty()) {
                firstParagraph << QString();
            }
        }
        // Takes the lines up to the end mark. Without a mark indexOf() gives -1, and mid() with
        // that length returns the whole list. Joined with blanks, the lines have to give the
        // paragraph back with the bold and italic words marked.
        QCOMPARE(QStringList(firstParagraph.mid(0, firstParagraph.indexOf(QString())))
                     .join(QLatin1Char(' ')),
            QStringLiteral("*Hello* /there/, ") + paragraph);
        // Filled up to the column, not wrapped short of it.
        QVERIFY(std::any_of(firstParagraph.cbegin(), firstParagraph.cend(),
            [](const QString &line) { return line.size() > 70; }));
        // The paragraphs are apart; the URL is whole on its line.
        QVERIFY2(plain.contains(QStringLiteral("\n\nSecond paragraph")), qPrintable(plain));
        // The opening bracket may end the line before, so that "URL]." is a line by itself, or it
        // may stand directly in front of the URL. Both show that the URL was not cut.
        QVERIFY2(lines.contains(longUrl + QStringLiteral("]."))
                || plain.contains(QStringLiteral("[") + longUrl + QStringLiteral("]")),
            qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("* one\n* two")), qPrintable(plain));
        // Cells are separated by tabs and rows by line breaks, so the table stays readable as
        // text.
        QVERIFY2(plain.contains(QStringLiteral("Name\tSize\na\t1")), qPrintable(plain));
    }

    // A reply to an HTML message: the quote stays a quote in both parts; the remote picture that
    // was never loaded, the broken one and the script link do not go out.
    void htmlReplyKeepsQuotesAndDropsRemoteContent()
    {
        auto reply = std::make_shared<ZuvoMime::Message>();
        reply->contentType()->setMimeType("text/html");
        reply->contentType()->setCharset("utf-8");
        reply->setBody(QByteArrayLiteral(
            "<html><body><p>My answer.</p><blockquote><p>You wrote this, "
            "<a href=\"javascript:alert(1)\">click me</a> and <a href=\"https://example.org/x\">a "
            "page</a>."
            "<img src=\"https://tracker.example/pixel.gif\" width=\"1\" height=\"1\"><img "
            "src=\"x\"></p>"
            "<blockquote><p>Deeper quote.</p></blockquote></blockquote><p>Bye.</p></body></html>"));
        reply->to()->fromUnicodeString(QStringLiteral("bob@example.org"), "utf-8");
        reply->subject()->fromUnicodeString(QStringLiteral("Re: Pictures"), "utf-8");
        // Comes after the last change to header and body, so the assembled message holds all of
        // them.
        reply->assemble();
        // As the host does: an HTML message loaded switches the editor to rich text.
        connect(composer.get(), &ComposerViewBase::enableHtml, editor,
            &RichTextComposerNg::activateRichText);
        // The connection above has to exist by now, because the signal comes while the message is
        // being loaded; connected later, the editor would stay in plain mode.
        composer->setMessage(reply, false);
        // The reply has no From header, so the sender is set again after loading and does not
        // depend on what setMessage() made of that.
        composer->setFrom(QStringLiteral("Sig Ner <%1>").arg(fx()->signer().email));
        composer->setTo(QStringLiteral("bob@example.org"));

        const QByteArray raw = sendAndFetch();
        QVERIFY(!raw.isEmpty());
        const QJsonObject answer = judged(raw);
        QVERIFY(!answer.isEmpty());
        const QString html = nodeOfType(answer, QStringLiteral("text/html"))
                                 .value(QStringLiteral("text"))
                                 .toString();
        const QString plain = nodeOfType(answer, QStringLiteral("text/plain"))
                                  .value(QStringLiteral("text"))
                                  .toString()
                                  .remove(QLatin1Char('\r'));
        // Exactly two: the outer quote and the one nested in it, neither merged nor doubled.
        QVERIFY2(html.count(QStringLiteral("<blockquote>")) == 2, qPrintable(html));
        QVERIFY2(html.indexOf(QStringLiteral("My answer."))
                < html.indexOf(QStringLiteral("<blockquote>")),
            qPrintable(html));
        // The script link leaves only its words "click me", while the ordinary link is followed by
        // its address in brackets. The empty line separates the answer from the quote.
        QVERIFY2(
            plain.contains(QStringLiteral(
                "My answer.\n\n> You wrote this, click me and a page [https://example.org/x].")),
            qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral(">> Deeper quote.")), qPrintable(plain));
        // The text after the quote has to be free of the mark, which shows that the quote ends
        // where it did in the original.
        QVERIFY2(
            plain.contains(QStringLiteral("\nBye.")) && !plain.contains(QStringLiteral("> Bye.")),
            qPrintable(plain));
        for (const QString &part : { html, plain }) {
            QVERIFY2(!part.contains(QStringLiteral("tracker.example")), qPrintable(part));
            QVERIFY2(!part.contains(QStringLiteral("javascript"), Qt::CaseInsensitive),
                qPrintable(part));
            QVERIFY2(!part.contains(QStringLiteral("src=\"x\"")), qPrintable(part));
        }
        // The good link has to survive; otherwise dropping every link would pass the checks above.
        QVERIFY(html.contains(QStringLiteral("href=\"https://example.org/x\"")));
    }

    // Switching to plain text gives the text of the plain alternative, and the picture goes
    // along as an attachment.
    void switchToPlainKeepsTextAndImage()
    {
        editor->activateRichText();
        editor->setHtml(QStringLiteral(
            "<p>See <a href=\"https://example.org/\">the "
            "site</a>.</p><ol><li>first</li><li>second</li></ol>"
            "<ul><li>dot</li></ul><table "
            "border=\"1\"><tr><th>k</th><th>v</th></tr><tr><td>a</td><td>1</td></tr></table>"
            "<blockquote><p>quoted</p></blockquote>"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QTextCursor cursor = editor->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
        editor->composerImages()->loadImage(
            image, QStringLiteral("green.png"), QStringLiteral("green.png"));
        editor->textCursor().insertImage(QStringLiteral("green.png"));
        // The plain alternative is taken while the editor is still in rich mode, as a measure for
        // the text after the switch. The HTML must not be empty, or the comparison would say
        // nothing about a conversion.
        TextPart before;
        editor->fillComposerTextPart(&before);
        QVERIFY(!before.cleanHtml().isEmpty());

        editor->switchToPlainText();
        QCOMPARE(editor->textMode(), VexaTextEdit::RichTextComposer::Plain);
        // The user has to see after the switch exactly what a recipient would have read in the
        // plain part of the HTML message. The pieces below check the same text against fixed
        // values, so that two equal but wrong texts do not pass.
        QCOMPARE(editor->toPlainText(), before.cleanPlainText());
        for (const QString &expected : { QStringLiteral("the site [https://example.org/]"),
                 QStringLiteral("1. first\n2. second"), QStringLiteral("* dot"),
                 QStringLiteral("k\tv\na\t1"), QStringLiteral("> quoted") }) {
            QVERIFY2(editor->toPlainText().contains(expected), qPrintable(editor->toPlainText()));
        }
        // Plain text has no place for the picture, so it has to turn up in the attachment model,
        // once and under the name it was loaded with.
        QCOMPARE(model->attachments().size(), 1);
        QCOMPARE(model->attachments().constFirst()->name(), QStringLiteral("green.png"));
        QCOMPARE(QImage::fromData(model->attachments().constFirst()->data()), image);

        const QByteArray raw = sendAndFetch();
        QVERIFY(!raw.isEmpty());
        const QJsonObject answer = judged(raw);
        QVERIFY(!answer.isEmpty());
        const QJsonObject attached = nodeOfType(answer, QStringLiteral("image/png"));
        QCOMPARE(QImage::fromData(AssemblyTest::pythonBody(attached)), image);
        // After the switch the message has to go out without an HTML part; the markup must not be
        // kept beside the plain text.
        QVERIFY(nodeOfType(answer, QStringLiteral("text/html")).isEmpty());
    }

    // Inline signing cannot keep markup, so the user is asked first; Cancel there is the user's
    // own cancel: the send ends at once, without a text, and nothing is queued.
    void cancelAtTheMarkupQuestion()
    {
        editor->activateRichText();
        editor->setHtml(QStringLiteral("<p><b>Hello</b> there</p>"));
        composer->setCryptoOptions(true, false, Sigvard::FormatInlineOpenPgp);
        // The answer is queued before send(), because the question comes up inside that call.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        QSignalSpy finished(composer.get(), &ComposerViewBase::sendFinished);
        QSignalSpy sent(composer.get(), &ComposerViewBase::sentSuccessfully);
        QSignalSpy failed(composer.get(),
            qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed));
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        // Checked directly after send() without waiting, so the cancel has to be complete by the
        // time the call returns.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ComposerViewBase::SendResult>(),
            ComposerViewBase::Cancelled);
        QCOMPARE(finished.at(0).at(1).toString(), QString());
        QCOMPARE(sent.size(), 0);
        // A cancel also emits failed(), once and with an empty text. A listener that shows the
        // text of a failure therefore has to expect an empty one here; the result of
        // sendFinished() is what tells the two apart.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QString());
        // The composer has to be free again, so that the user can change the format and send once
        // more.
        QVERIFY(!composer->isSending());
        const auto questions = ZuvoMessageBox::Testing::questions();
        // Exactly one question with this title shows that the cancel came from the question about
        // the markup and not from another one on the way.
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.constFirst().title, QStringLiteral("Sign/Encrypt Message?"));
        QVERIFY(Store::queuedMessages().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(ComposerHtmlTest)
#include "tst_composerhtml.moc"
