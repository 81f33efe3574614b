// The page writer on its own, against a host that parses and renders for real and records what
// the writer asks of the viewer: the order of a message page from head to end, the box of a
// stored item's error, what the header style is told for each header, the built-in style, a
// message written in slices, and the pages of one part and of nothing.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/viewer/emptysource.h"
#include "vistrel/viewer/messagepagewriter_p.h"

#include "viewertestutil.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "olvenda/errorattribute.h"
#include "olvenda/messageflags.h"

#include "zuvomime/message.h"

#include <QTest>

using namespace Vistrel;

namespace
{
struct Record
{
    QStringList events;
    ZuvoMime::Message *message = nullptr;
    Olvenda::Item item;
    bool htmlMail = false;
    // What prepareMessagePage() turns htmlMail to, as a display format stored with the item does.
    bool htmlMailAfterPrepare = false;
    bool printing = false;
    QString attachmentList = QStringLiteral("<div class=\"quicklist\">report.pdf</div>");
    QObject source;
};

class CountingWriter final : public BufferedHtmlWriter
{
public:
    explicit CountingWriter(Record *record)
        : r(record)
    { }
    void begin() override
    {
        r->events << QStringLiteral("begin");
        BufferedHtmlWriter::begin();
    }
    void end() override
    {
        r->events << QStringLiteral("end");
        BufferedHtmlWriter::end();
    }
    [[nodiscard]] QString page() const { return QString::fromUtf8(data()); }

private:
    Record *const r;
};

// Renders the body the way the viewer's own source does; headers of encapsulated messages come
// from the page writer.
class RenderingSource final : public EmptySource
{
public:
    RenderingSource(HtmlWriter *writer, CSSHelper *css, MessagePageWriter *pageWriter)
        : mWriter(writer)
        , mCss(css)
        , mPageWriter(pageWriter)
    { }
    QString createMessageHeader(ZuvoMime::Message *message) override
    {
        return mPageWriter->writeMessageHeader(message, nullptr, false);
    }
    HtmlWriter *htmlWriter() const override { return mWriter; }
    CSSHelperBase *cssHelper() const override { return mCss; }

private:
    HtmlWriter *const mWriter;
    CSSHelper *const mCss;
    MessagePageWriter *const mPageWriter;
};

class RecordingHost final : public MessagePageWriterHost
{
public:
    RecordingHost(Record *record, Arborel::NodeHelper *helper, CountingWriter *writer,
        CSSHelper *css, MessagePageWriter *const *pageWriter)
        : r(record)
        , helper(helper)
        , writer(writer)
        , css(css)
        , pageWriter(pageWriter)
    { }

    ZuvoMime::Message *message() const override { return r->message; }
    Olvenda::Item messageItem() const override { return r->item; }
    Arborel::NodeHelper *nodeHelper() const override { return helper; }
    HtmlWriter *htmlWriter() const override { return writer; }
    CSSHelper *cssHelper() const override { return css; }
    bool printing() const override { return r->printing; }
    bool htmlMail() const override { return r->htmlMail; }
    QObject *headerSource() const override { return &r->source; }
    QString attachmentListHtml() override { return r->attachmentList; }

    void prepareMessagePage() override
    {
        r->events << QStringLiteral("prepare");
        r->htmlMail = r->htmlMailAfterPrepare;
    }
    void resetAttachmentList() override { r->events << QStringLiteral("resetList"); }
    void resetHtmlMode() override { r->events << QStringLiteral("resetMode"); }
    void parseAndRender(ZuvoMime::Content *node) override
    {
        r->events << QStringLiteral("parse");
        const bool onlyOneNode = node != r->message;
        RenderingSource source(writer, css, *pageWriter);
        Arborel::ObjectTreeParser parser(&source, helper);
        parser.parseObjectTree(node, onlyOneNode);
        if (auto *message = dynamic_cast<ZuvoMime::Message *>(node)) {
            writer->write((*pageWriter)->writeMessageHeader(message, nullptr, true));
        }
        source.render(parser.parsedPart(), onlyOneNode);
    }
    void writeInSlices() override { r->events << QStringLiteral("slices"); }
    void messageBodyWritten() override { r->events << QStringLiteral("bodyWritten"); }

private:
    Record *const r;
    Arborel::NodeHelper *const helper;
    CountingWriter *const writer;
    CSSHelper *const css;
    MessagePageWriter *const *const pageWriter;
};

// A style that writes what it was told, so the page shows which state reached it.
class RecordingStyle final : public HeaderStyle
{
public:
    const char *name() const override { return "recording"; }
    QString format(ZuvoMime::Message *message) const override
    {
        const auto *subject = message ? message->subject(false) : nullptr;
        calls << QStringLiteral("%1 top=%2 vcard=%3 list=%4")
                     .arg(subject ? subject->asUnicodeString() : QString())
                     .arg(isTopLevel() ? 1 : 0)
                     .arg(vCardName(), attachmentHtml());
        return QStringLiteral("<div class=\"recorded\">%1</div>").arg(calls.size());
    }
    mutable QStringList calls;
};

class RecordingPlugin final : public HeaderStylePlugin
{
public:
    HeaderStyle *headerStyle() const override { return &style; }
    HeaderStrategy *headerStrategy() const override { return &strategy; }
    QString name() const override { return QStringLiteral("recording"); }
    mutable RecordingStyle style;
    mutable RichHeaderStrategy strategy;
};

// A plug-in that only adds style sheet text.
class CssOnlyPlugin final : public HeaderStylePlugin
{
};

struct Fixture
{
    explicit Fixture(const QString &eml = QStringLiteral("plain.eml"))
        : message(ViewerTestUtil::message(eml))
        , writer(&record)
        , css(nullptr)
        , pageWriter(std::make_unique<MessagePageWriter>(
              std::make_unique<RecordingHost>(&record, &helper, &writer, &css, &raw)))
    {
        raw = pageWriter.get();
        record.message = message.get();
    }
    [[nodiscard]] QString head(bool fixedFont, bool htmlFormat) const
    {
        HtmlHeadSettings settings;
        settings.fixedFont = fixedFont;
        settings.htmlFormat = htmlFormat;
        return css.htmlHead(settings);
    }

    std::shared_ptr<ZuvoMime::Message> message;
    Record record;
    Arborel::NodeHelper helper;
    CountingWriter writer;
    CSSHelper css;
    MessagePageWriter *raw = nullptr;
    std::unique_ptr<MessagePageWriter> pageWriter;
};

QByteArray manyPartsMessage(int parts)
{
    QByteArray data = "From: a@example.org\nSubject: digest\nMIME-Version: 1.0\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\n\n";
    for (int i = 0; i < parts; ++i) {
        data += "--b\nContent-Type: text/plain\n\npart " + QByteArray::number(i) + "\n";
    }
    return data + "--b--\n";
}
}

class MessagePageWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Head, header block and body in that order, and the page ended exactly once after the viewer
    // was told its body is written.
    void messagePageInOrder()
    {
        Fixture f;
        f.record.htmlMailAfterPrepare = true;
        f.pageWriter->setHeaderStylePlugin(nullptr);
        f.pageWriter->setFixedFont(true);
        f.pageWriter->writeMessagePage();

        const QStringList expected { QStringLiteral("prepare"), QStringLiteral("resetList"),
            QStringLiteral("begin"), QStringLiteral("resetMode"), QStringLiteral("parse"),
            QStringLiteral("bodyWritten"), QStringLiteral("end") };
        QCOMPARE(f.record.events, expected);
        // The head follows the format that the stored display format left.
        QVERIFY(f.pageWriter->headSettings().htmlFormat);
        const QString page = f.writer.page();
        QVERIFY2(page.startsWith(f.head(true, true)), qPrintable(page.left(200)));
        const qsizetype subject = page.indexOf(QLatin1String("Compilers at sea"));
        const qsizetype from = page.indexOf(QLatin1String("Grace Hopper"));
        const qsizetype body = page.indexOf(QLatin1String("A ship in port is safe"));
        QVERIFY(subject > 0);
        QVERIFY(from > subject);
        QVERIFY(body > from);
        QVERIFY(page.endsWith(QLatin1String("</body></html>")));
        QCOMPARE(page.count(QLatin1String("</body>")), 1);
    }

    void errorBox_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("no item") << false << QString();
        QTest::newRow("stored, no error") << true << QString();
        QTest::newRow("stored, error") << true << QStringLiteral("Quota <exceeded> & more");
    }

    // A stored item whose last action failed says so above the header, escaped.
    void errorBox()
    {
        QFETCH(bool, stored);
        QFETCH(QString, error);
        Fixture f;
        if (stored) {
            f.record.item = Olvenda::Item(42);
        }
        if (!error.isEmpty()) {
            f.record.item.addAttribute(new Olvenda::ErrorAttribute(error));
        }
        f.pageWriter->setHeaderStylePlugin(nullptr);
        f.pageWriter->writeMessagePage();

        const QString page = f.writer.page();
        const QString head = f.head(false, false);
        QVERIFY(page.startsWith(head));
        // The box comes right after the head, before the header block.
        const qsizetype box = page.indexOf(QLatin1String("<div style=\"background:"), head.size());
        if (error.isEmpty()) {
            QCOMPARE(box, -1);
            return;
        }
        QCOMPARE(box, head.size());
        QVERIFY(f.pageWriter->hasErrorColors());
        QVERIFY(page.indexOf(QLatin1String("Quota &lt;exceeded&gt; &amp; more"), box) > box);
        QVERIFY(!page.contains(QLatin1String("<exceeded>")));
        QVERIFY(page.indexOf(QLatin1String("Compilers at sea")) > box);
    }

    // Each header gets the state of its own page: the attachment list, the printing flag, the
    // stored item's status, and no status at all for a message without item.
    void headerStyleState()
    {
        RecordingPlugin plugin;
        Fixture f(QStringLiteral("attachments.eml"));
        f.pageWriter->setHeaderStylePlugin(&plugin);
        QCOMPARE(f.css.headerPlugin(), &plugin);
        f.record.item = Olvenda::Item(7);
        f.record.item.setFlag(Olvenda::MessageFlags::Seen);
        f.record.printing = true;
        f.pageWriter->writeMessagePage();

        const RecordingStyle &style = plugin.style;
        // The message's own header first; a forwarded message's header within the body is not
        // the top one.
        QVERIFY(!style.calls.isEmpty());
        QCOMPARE(style.calls.constFirst(),
            QLatin1String("The minutes and a forwarded note top=1 vcard= list=")
                + f.record.attachmentList);
        for (qsizetype i = 1; i < style.calls.size(); ++i) {
            QVERIFY2(style.calls.at(i).contains(QLatin1String(" top=0 ")),
                qPrintable(style.calls.at(i)));
        }
        QVERIFY(f.writer.page().contains(QLatin1String("<div class=\"recorded\">1</div>")));
        QCOMPARE(style.nodeHelper(), &f.helper);
        QCOMPARE(style.sourceObject(), &f.record.source);
        QVERIFY(style.isPrinting());
        QVERIFY(style.allowAsync());
        QVERIFY(!style.readOnlyMessage());
        QVERIFY(style.messageStatus().isRead());

        f.record.item = Olvenda::Item();
        f.record.printing = false;
        f.pageWriter->writeMessagePage();
        QVERIFY(style.readOnlyMessage());
        QVERIFY(!style.messageStatus().isRead());
        QVERIFY(!style.isPrinting());
    }

    // A contact card attached to the message is linked from the header.
    void vCardLink()
    {
        Fixture f(QStringLiteral("vcard.eml"));
        f.pageWriter->setHeaderStylePlugin(nullptr);
        ZuvoMime::Content *card = f.message->contents().at(1);
        const QString href = f.helper.asHREF(card, QStringLiteral("body"));
        QVERIFY(!href.isEmpty());

        const QString withCard = f.pageWriter->writeMessageHeader(f.message.get(), card, true);
        QVERIFY2(withCard.contains(QLatin1String("<a href=\"") + href + QLatin1String("\">")),
            qPrintable(withCard));
        const QString without = f.pageWriter->writeMessageHeader(f.message.get(), nullptr, true);
        QVERIFY(!without.contains(href));
        QVERIFY(without.contains(QLatin1String("My card")));
    }

    void headerStyleFallback_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << 0 << QStringLiteral("plain");
        QTest::newRow("css only") << 1 << QStringLiteral("plain");
        QTest::newRow("full") << 2 << QStringLiteral("recording");
    }

    // No style, or a plug-in without one, gives the built-in plain style; the CSS helper takes
    // the same plug-in.
    void headerStyleFallback()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        CssOnlyPlugin cssOnly;
        RecordingPlugin full;
        Fixture f;
        QVERIFY(!f.pageWriter->headerStylePlugin());
        HeaderStylePlugin *const plugins[] = { nullptr, &cssOnly, &full };
        f.pageWriter->setHeaderStylePlugin(plugins[kind]);

        HeaderStylePlugin *chosen = f.pageWriter->headerStylePlugin();
        QVERIFY(chosen);
        QCOMPARE(chosen->name(), name);
        QVERIFY(chosen->headerStyle());
        QCOMPARE(f.css.headerPlugin(), chosen);
        QVERIFY(!f.pageWriter->writeMessageHeader(f.message.get(), nullptr, true).isEmpty());
    }

    void noHeaderWithoutStyle()
    {
        Fixture f;
        QTest::ignoreMessage(
            QtCriticalMsg, "trying to writeMessageHeader() without a header style set!");
        QVERIFY(f.pageWriter->writeMessageHeader(f.message.get(), nullptr, true).isEmpty());
    }

    // A message of many parts leaves the page open for its slices; the last one ends it, once.
    void manyPartsInSlices()
    {
        Fixture f;
        const auto digest = ViewerTestUtil::parsed(manyPartsMessage(250));
        f.record.message = digest.get();
        f.pageWriter->setHeaderStylePlugin(nullptr);
        f.pageWriter->writeMessagePage();
        QCOMPARE(f.record.events,
            QStringList({ QStringLiteral("prepare"), QStringLiteral("resetList"),
                QStringLiteral("begin"), QStringLiteral("resetMode"), QStringLiteral("slices") }));
        QVERIFY(!f.writer.page().contains(QLatin1String("</body>")));

        f.record.events.clear();
        f.pageWriter->finishMessagePage();
        QCOMPARE(
            f.record.events, QStringList({ QStringLiteral("bodyWritten"), QStringLiteral("end") }));
        QCOMPARE(f.writer.page().count(QLatin1String("</body>")), 1);
    }

    // A part on a page of its own: the head, its body and the end, without message header; and
    // the empty page between messages.
    void singlePartAndEmptyPage()
    {
        Fixture f(QStringLiteral("vcard.eml"));
        f.pageWriter->setHeaderStylePlugin(nullptr);
        f.pageWriter->writeSinglePartPage(f.message->contents().at(0));
        QCOMPARE(f.record.events,
            QStringList({ QStringLiteral("resetList"), QStringLiteral("begin"),
                QStringLiteral("parse"), QStringLiteral("end") }));
        QString page = f.writer.page();
        QVERIFY(page.startsWith(f.head(false, false)));
        QVERIFY(page.contains(QLatin1String("My card is attached.")));
        QVERIFY(!page.contains(QLatin1String("class=\"header\"")));
        QVERIFY(page.endsWith(QLatin1String("</body></html>")));

        f.writer.clear();
        f.record.events.clear();
        f.pageWriter->setFixedFont(true);
        f.pageWriter->writeEmptyPage();
        QCOMPARE(f.record.events,
            QStringList(
                { QStringLiteral("resetList"), QStringLiteral("begin"), QStringLiteral("end") }));
        page = f.writer.page();
        QCOMPARE(page, f.head(true, false) + QLatin1String("</body></html>"));
    }

    // The header styles are shared between viewers: one that goes leaves no pointer to its node
    // helper or to itself in them.
    void styleForgetsTheViewerAtTheEnd()
    {
        RecordingPlugin plugin;
        {
            Fixture f;
            f.pageWriter->setHeaderStylePlugin(&plugin);
            f.pageWriter->writeMessagePage();
            QCOMPARE(plugin.style.nodeHelper(), &f.helper);
            f.pageWriter.reset();
            QVERIFY(!plugin.style.nodeHelper());
            QVERIFY(!plugin.style.sourceObject());
        }
    }
};

ZUVO_TEST_GUI_MAIN(MessagePageWriterTest)

#include "tst_messagepagewriter.moc"
