// The viewer library's fixed source: its answers, and render() as the way from a part tree to
// page HTML, with the headers of encapsulated messages from the source's own override.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/viewer/csshelperholder_p.h"
#include "vistrel/viewer/emptysource.h"
#include "vistrel/viewer/mailwebengineview.h"

#include "arborel/bodypartformatterfactory.h"
#include "arborel/objecttreeparser.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QTest>

namespace
{
// A multipart/mixed mail with a text part and an inline message/rfc822 part, so one render passes
// through both plain text and an encapsulated message. The inner subject holds literal <b> tags on
// purpose: a header that inserts it without escaping gives different page text, and
// encapsulatedHeaderFromSubclass would fail.
const QByteArray kForward(
    "From: Alice <alice@example.org>\nSubject: Forward\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"outer\"\n\n--outer\n"
    "Content-Type: text/plain\n\nForwarded below.\n--outer\n"
    "Content-Type: message/rfc822\nContent-Disposition: inline\n\n"
    "From: Carol <carol@example.org>\nSubject: Inner <b>subject</b>\n"
    "MIME-Version: 1.0\nContent-Type: text/plain\n\nInner text.\n--outer--\n");

namespace
{
// A header style whose CSS is recognisable in the page head.
class MarkedHeaderPlugin : public Vistrel::HeaderStylePlugin
{
public:
    // The argument is ignored and the rule is constant, so cssHelperHolder can search the page
    // head for "div.markedheader" and know that it came from this plugin.
    QString extraCommonCss(const QString &) const override
    {
        return QStringLiteral("div.markedheader {}\n");
    }
};
}

// Supplies the two answers that EmptySource leaves empty: the header of an encapsulated message
// and the writer. The writer is borrowed, not owned. It has to be set before render() and stay
// alive until rendering is done.
class WritingSource : public Vistrel::EmptySource
{
public:
    QString createMessageHeader(ZuvoMime::Message *message) override
    {
        const auto *subject = message->subject(false);
        // A message without a Subject takes the empty string and still gets its div. Escaping
        // covers the whole choice, so "Inner <b>subject</b>" becomes "Inner
        // &lt;b&gt;subject&lt;/b&gt;" before it is placed in the markup.
        return QStringLiteral("<div class=\"header\">%1</div>")
            .arg((subject ? subject->asUnicodeString() : QString()).toHtmlEscaped());
    }
    Vistrel::HtmlWriter *htmlWriter() const override { return mWriter; }
    Vistrel::BufferedHtmlWriter *mWriter = nullptr;
};
}

class EmptySourceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers()
    {
        Vistrel::EmptySource source;
        QCOMPARE(source.preferredMode(), Arborel::Util::Html);
        // Decryption is the one answer here that changes: it starts refused and follows
        // setAllowDecryption().
        QVERIFY(!source.decryptMessage());
        source.setAllowDecryption(true);
        QVERIFY(source.decryptMessage());
        QVERIFY(source.overrideCodecName().isEmpty());
        QVERIFY(source.autoImportKeys());
        QCOMPARE(source.bodyPartFormatterFactory(), Arborel::BodyPartFormatterFactory::instance());
        // The base class has to cope with a null message, because it gives an empty header without
        // looking at its argument.
        QCOMPARE(source.createMessageHeader(nullptr), QString());
        QCOMPARE(source.attachmentStrategy(), Vistrel::AttachmentStrategy::smart());
        // This null writer is the condition that renderWithoutWriter runs into.
        QVERIFY(!source.htmlWriter());
        QVERIFY(!source.cssHelper());
        QVERIFY(!source.htmlLoadExternal());
        QVERIFY(!source.showSignatureDetails());
        QVERIFY(!source.showEncryptionDetails());
        QVERIFY(!source.showEmoticons());
        QVERIFY(!source.showExpandQuotesMark());
        QVERIFY(!source.isPrinting());
        QCOMPARE(source.levelQuote(), 1);
    }

    void renderWithoutWriter()
    {
        ZuvoMime::Message message;
        message.setContent(kForward);
        message.parse();
        Vistrel::EmptySource source;
        Arborel::ObjectTreeParser parser(&source);
        parser.parseObjectTree(&message);
        // The expectation must be registered before render() logs. Qt Test fails the function if
        // the warning never arrives, so this line also checks that the missing writer was noticed,
        // and the text must match exactly.
        QTest::ignoreMessage(QtWarningMsg, "no htmlWriter - skipping rendering.");
        source.render(parser.parsedPart(), false);
    }

    // The inner message's header comes from the subclass, escaped there as the viewer does.
    // The holder's helper: none at first, then rebuilt on the paint device, keeping the header
    // style's CSS across rebuilds.
    void cssHelperHolder()
    {
        Vistrel::CSSHelperHolder holder;
        QVERIFY(!holder.cssHelper());
        holder.recreateCssHelper();
        QVERIFY(holder.cssHelper());
        // A fresh helper has no plugin, so the one found after the rebuild further down can only
        // come from the holder carrying it over.
        QVERIFY(!holder.cssHelper()->headerPlugin());

        MarkedHeaderPlugin plugin;
        holder.cssHelper()->setHeaderPlugin(&plugin);
        Vistrel::MailWebEngineView view;
        holder.setPaintDevice(&view);
        // Taken after setPaintDevice(), so the comparison covers only the explicit rebuild that
        // follows. The old pointer is compared and never dereferenced, since its helper may be
        // gone by then.
        const Vistrel::CSSHelper *before = holder.cssHelper();
        holder.recreateCssHelper();
        QVERIFY(holder.cssHelper() != before);
        QCOMPARE(holder.cssHelper()->headerPlugin(), &plugin);
        // The pointer check above shows that the plugin is still set. This one shows that its CSS
        // really reaches the generated head.
        QVERIFY(holder.cssHelper()
                    ->htmlHead(Vistrel::HtmlHeadSettings())
                    .contains(QLatin1String("div.markedheader")));
    }

    void encapsulatedHeaderFromSubclass()
    {
        ZuvoMime::Message message;
        message.setContent(kForward);
        message.parse();
        WritingSource source;
        Vistrel::BufferedHtmlWriter writer;
        // htmlWriter() returns this pointer, and without it render() would skip its work as in
        // renderWithoutWriter.
        source.mWriter = &writer;
        Arborel::ObjectTreeParser parser(&source);
        parser.parseObjectTree(&message);
        // The page is framed by hand: begin() before render(), end() after it, and the data is
        // read only once the writer has finished.
        writer.begin();
        source.render(parser.parsedPart(), false);
        writer.end();
        const QString page = QString::fromUtf8(writer.data());
        QVERIFY2(page.contains(
                     QLatin1String("<div class=\"header\">Inner &lt;b&gt;subject&lt;/b&gt;</div>")),
            qPrintable(page));
        QVERIFY(page.contains(QLatin1String("Forwarded below.")));
        QVERIFY(page.contains(QLatin1String("Inner text.")));
        QVERIFY(page.indexOf(QLatin1String("Encapsulated message"))
            < page.indexOf(QLatin1String("Inner text.")));
    }
};

ZUVO_TEST_GUI_MAIN(EmptySourceTest)

#include "tst_emptysource.moc"
