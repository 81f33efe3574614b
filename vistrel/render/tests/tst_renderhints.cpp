// What the render context tells part renderers: whether a part is hidden and how it is to be
// shown, for each attachment strategy, display mode and the single-part view. A probe renderer
// takes the place of the built-in text and attachment renderers and records the answers.
#include "rendertestutil.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/defaultrenderer.h"
#include "vistrel/render/htmlblock.h"
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrendererregistry.h"
#include "vistrel/render/rendercontext.h"

#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{
struct Answer
{
    QString hint;
    bool hidden = false;
};

QMap<QString, Answer> &answers()
{
    static QMap<QString, Answer> map;
    return map;
}

QString hintName(Vistrel::PartIconHint hint)
{
    switch (hint) {
    case Vistrel::ShowContent:
        return QStringLiteral("content");
    case Vistrel::ShowIcon:
        return QStringLiteral("icon");
    case Vistrel::ShowImage:
        return QStringLiteral("image");
    }
    return QString();
}

class ProbeRenderer : public Vistrel::MessagePartRendererBase
{
public:
    bool render(const QSharedPointer<Arborel::MessagePart> &part, Vistrel::HtmlWriter *,
        Vistrel::RenderContext *context) const override
    {
        const QString index = part->content() ? part->content()->index().toString() : QString();
        answers()[index]
            = Answer { hintName(context->displayHint(part)), context->isHiddenHint(part) };
        return true;
    }
};

// "index:hint" for shown parts, "index:hint:hidden" for hidden ones, in index order.
QString probe(const QString &fixture, Arborel::Util::HtmlMode mode,
    const Vistrel::AttachmentStrategy *strategy, bool onlyOneMimePart)
{
    const auto message = VistrelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, fixture));
    if (!message) {
        return QStringLiteral("no fixture");
    }
    Arborel::SimpleObjectTreeSource source;
    source.setPreferredMode(mode);
    Arborel::NodeHelper nodeHelper;
    Arborel::ObjectTreeParser parser(&source, &nodeHelper);
    if (onlyOneMimePart) {
        // The viewer's single-part view parses the chosen node alone.
        parser.parseObjectTree(message->contents().at(1), true);
    } else {
        parser.parseObjectTree(message.get());
    }
    answers().clear();
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    Vistrel::DefaultRenderer renderer(nullptr);
    renderer.setAttachmentStrategy(strategy);
    renderer.setShowOnlyOneMimePart(onlyOneMimePart);
    renderer.render(parser.parsedPart(), &writer);
    writer.end();
    QStringList result;
    for (auto it = answers().cbegin(); it != answers().cend(); ++it) {
        result.append(it.key() + QLatin1Char(':') + it->hint
            + (it->hidden ? QStringLiteral(":hidden") : QString()));
    }
    return result.join(QLatin1Char(' '));
}
}

Q_DECLARE_METATYPE(const Vistrel::AttachmentStrategy *)

class RenderHintsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A filled table keeps the built-in renderers and plug-ins out of this process.
        auto *registry = Vistrel::MessagePartRendererRegistry::instance();
        registry->addRenderer("Arborel::TextMessagePart", new ProbeRenderer, QString(), 0);
        registry->addRenderer("Arborel::AttachmentMessagePart", new ProbeRenderer, QString(), 0);

        // An icon theme that knows the PDF icon but not the text one, for the header-only strategy.
        QVERIFY(VistrelTest::installPdfIconTheme(mIconDir));
    }

    void hints_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<bool>("onlyOne");
        QTest::addColumn<QString>("expected");

        // attachments.eml: 1 unnamed text, 2 named text attachment, 3 PDF attachment,
        // 4 unnamed text with an inline disposition.
        const int normal = Arborel::Util::Normal;
        QTest::newRow("smart") << "attachments.eml" << normal << "smart" << false
                               << "1:content 2:icon 3:icon 4:content";
        QTest::newRow("iconic") << "attachments.eml" << normal << "iconic" << false
                                << "1:content 2:icon 3:icon 4:content";
        // An inlined PDF is no image, so it still comes as an icon.
        QTest::newRow("inlined") << "attachments.eml" << normal << "inlined" << false
                                 << "1:content 2:content 3:icon 4:content";
        // Hidden parts still get a hint; a hidden non-text part below the top is hinted as image.
        QTest::newRow("hidden") << "attachments.eml" << normal << "hidden" << false
                                << "1:content 2:icon:hidden 3:image:hidden 4:content";
        // Header-only lists the PDF, which has a theme icon, in the header alone; the text
        // attachment without one follows the smart rule.
        QTest::newRow("headerOnly") << "attachments.eml" << normal << "headerOnly" << false
                                    << "1:content 2:icon 3:image:hidden 4:content";
        // Without a strategy nothing is hidden and everything that is no text is an icon.
        QTest::newRow("no strategy") << "attachments.eml" << normal << QString() << false
                                     << "1:content 2:content 3:icon 4:content";
        // The part shown alone is not hidden, whatever the strategy says.
        QTest::newRow("hidden, single part")
            << "attachments.eml" << normal << "hidden" << true << "2:icon";
        QTest::newRow("inlined, single part")
            << "attachments.eml" << normal << "inlined" << true << "2:content";
        // An image of a related multipart is hidden and shown inline when HTML is preferred,
        // whatever the strategy says.
        QTest::newRow("related, html, smart")
            << "related.eml" << int(Arborel::Util::Html) << "smart" << false << "2:image:hidden";
        QTest::newRow("related, html, iconic")
            << "related.eml" << int(Arborel::Util::Html) << "iconic" << false << "2:image:hidden";
        QTest::newRow("related, plain, iconic")
            << "related.eml" << normal << "iconic" << false << "2:icon";
    }

    void hints()
    {
        QFETCH(QString, fixture);
        QFETCH(int, mode);
        QFETCH(QString, strategy);
        QFETCH(bool, onlyOne);
        QFETCH(QString, expected);
        const Vistrel::AttachmentStrategy *attachmentStrategy
            = strategy.isNull() ? nullptr : Vistrel::AttachmentStrategy::create(strategy);
        QCOMPARE(
            probe(fixture, static_cast<Arborel::Util::HtmlMode>(mode), attachmentStrategy, onlyOne),
            expected);
    }

    void htmlBlocks()
    {
        ZuvoMime::Message message;
        message.setContent("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                           "Content-Type: text/plain\n\none\n--b\nContent-Type: text/plain\n\n"
                           "two\n--b--\n");
        message.parse();
        ZuvoMime::Content *second = message.contents().at(1);

        Vistrel::AttachmentMarkBlock mark(nullptr, second);
        QCOMPARE(mark.exit(), QString());
        QCOMPARE(
            mark.enter(), QStringLiteral("<a name=\"att2\"></a><div id=\"attachmentDiv2\">\n"));
        QCOMPARE(mark.enter(), QString());
        QCOMPARE(mark.exit(), QStringLiteral("</div>"));
        QCOMPARE(mark.exit(), QString());
        QCOMPARE(
            mark.enter(), QStringLiteral("<a name=\"att2\"></a><div id=\"attachmentDiv2\">\n"));

        Vistrel::BufferedHtmlWriter writer;
        writer.begin();
        {
            Vistrel::RootBlock root(&writer);
            Vistrel::AttachmentMarkBlock attachment(&writer, second);
            writer.write(QStringLiteral("body"));
        }
        writer.end();
        QCOMPARE(writer.data(),
            QByteArray("<div style=\"position: relative; word-wrap: break-word\">\n"
                       "<a name=\"att2\"></a><div id=\"attachmentDiv2\">\nbody</div></div>\n"));
    }

private:
    QTemporaryDir mIconDir;
};

ZUVO_TEST_GUI_MAIN(RenderHintsTest)

#include "tst_renderhints.moc"
