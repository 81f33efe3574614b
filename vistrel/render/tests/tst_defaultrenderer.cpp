// The render context's decisions: hidden parts, the single-part view, remembered hidden states
// and parts of classes nobody renders.
#include "rendertestutil.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/defaultrenderer.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/messagepartlist.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QTest>

namespace
{
// Renders message parts into a buffer and compares the HTML, and also the hidden flags that
// rendering leaves in the node helper. Each call of the render function makes a new writer and a
// new renderer, so what carries over from one call to the next sits in the part tree and in the
// NodeHelper given to the parser. A message is therefore parsed once and rendered several times
// with different strategies, and the order of these calls matters.
class UnknownPart : public Arborel::MessagePart
{
    Q_OBJECT
public:
    using Arborel::MessagePart::MessagePart;
};

// Returns what one rendering run writes. The strategy may be null, as the empty containers show.
// Text written outside begin and end is dropped by the buffered writer, so the renderer has to run
// between the two.
QString render(const QSharedPointer<Arborel::MessagePart> &part,
    const Vistrel::AttachmentStrategy *strategy, bool onlyOneMimePart = false)
{
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    Vistrel::DefaultRenderer renderer(nullptr);
    renderer.setAttachmentStrategy(strategy);
    renderer.setShowOnlyOneMimePart(onlyOneMimePart);
    renderer.render(part, &writer);
    writer.end();
    return QString::fromUtf8(writer.data());
}
}

class DefaultRendererTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hiddenStateIsRemembered()
    {
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("attachments.eml"));
        QVERIFY(message);
        Arborel::SimpleObjectTreeSource source;
        source.setPreferredMode(Arborel::Util::Normal);
        Arborel::NodeHelper nodeHelper;
        Arborel::ObjectTreeParser parser(&source, &nodeHelper);
        parser.parseObjectTree(message.get());

        // The second child of the message, a pointer into its tree, so the message has to outlive
        // it.
        ZuvoMime::Content *notes = message->contents().at(1);
        // This call is not only a check: hiding the part also sets the flag in the node helper
        // that the following lines depend on.
        QVERIFY(render(parser.parsedPart(), Vistrel::AttachmentStrategy::hidden())
                    .indexOf(QLatin1String("notes"))
            < 0);
        QVERIFY(nodeHelper.isNodeDisplayedHidden(notes));
        // Once hidden, the node stays hidden whatever the strategy says now.
        QVERIFY(render(parser.parsedPart(), Vistrel::AttachmentStrategy::inlined())
                    .indexOf(QLatin1String("notes"))
            < 0);
        // Clearing the flag is what brings the part back; the strategy is the same as in the call
        // before, which still left it out.
        nodeHelper.setNodeDisplayedHidden(notes, false);
        QVERIFY(render(parser.parsedPart(), Vistrel::AttachmentStrategy::inlined())
                    .contains(QLatin1String("Some notes.")));
    }

    // The part shown alone is never hidden, whatever the strategy says; being a named text
    // attachment that the strategy does not inline, it is shown as its icon and label.
    void onlyOneMimePart()
    {
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("attachments.eml"));
        QVERIFY(message);
        Arborel::SimpleObjectTreeSource source;
        source.setPreferredMode(Arborel::Util::Normal);
        Arborel::NodeHelper nodeHelper;
        Arborel::ObjectTreeParser parser(&source, &nodeHelper);
        ZuvoMime::Content *notes = message->contents().at(1);
        // Parsing starts at the attachment and not at the message, so the tree holds this part
        // without its siblings.
        parser.parseObjectTree(notes, true);
        const auto root = parser.parsedPart();
        QVERIFY(root && root->hasSubParts());

        const QString page = render(root, Vistrel::AttachmentStrategy::hidden(), true);
        // The file name contains a tag, and the label must show it escaped: <b> has to arrive as
        // &lt;b&gt; and not as markup.
        QVERIFY2(page.contains(QLatin1String(">notes&lt;b&gt;.txt</a>")), qPrintable(page));
        QVERIFY(!nodeHelper.isNodeDisplayedHidden(notes));
        // Inlined, the lone part shows its text.
        QVERIFY(render(root, Vistrel::AttachmentStrategy::inlined(), true)
                    .contains(QLatin1String("Some notes.")));
        // Without the single-part view the hidden strategy hides it and says so to the node helper.
        QCOMPARE(render(root, Vistrel::AttachmentStrategy::hidden(), false), QString());
        // The hiding call comes last because the flag it sets stays set; earlier it would spoil
        // the check above that the part is not marked hidden.
        QVERIFY(nodeHelper.isNodeDisplayedHidden(notes));
    }

    void unknownClassWritesNothing()
    {
        Arborel::SimpleObjectTreeSource source;
        Arborel::ObjectTreeParser parser(&source);
        // The class has its own Q_OBJECT, so its meta-object carries its own name, which the
        // warning expected below contains.
        auto part = QSharedPointer<UnknownPart>::create(&parser, QStringLiteral("text"));
        // Has to stand before the rendering, since it announces a message still to come; the test
        // also fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "We got a unknown classname, using default behaviour for .*UnknownPart")));
        QCOMPARE(render(part, Vistrel::AttachmentStrategy::smart()), QString());
    }

    // A root list without children, a hidden-free alternative without children: nothing to write.
    void emptyContainers()
    {
        Arborel::SimpleObjectTreeSource source;
        Arborel::ObjectTreeParser parser(&source);
        auto list = QSharedPointer<Arborel::MessagePartList>::create(&parser);
        QCOMPARE(render(list, nullptr), QString());
        // Neither mode may make up content: with no children the list of available modes is empty
        // and the output is too.
        for (const auto mode : { Arborel::Util::MultipartPlain, Arborel::Util::MultipartHtml }) {
            ZuvoMime::Content node;
            // The argument true creates the content type header, which a newly made node does not
            // have yet.
            node.contentType(true)->setMimeType("multipart/alternative");
            auto alternative
                = QSharedPointer<Arborel::AlternativeMessagePart>::create(&parser, &node, mode);
            QVERIFY(alternative->availableModes().isEmpty());
            QCOMPARE(render(alternative, Vistrel::AttachmentStrategy::smart()), QString());
        }
        // Being root is what adds the outer div. The same empty list wrote nothing before, and now
        // it writes the wrapper with nothing inside.
        list->setIsRoot(true);
        QCOMPARE(render(list, nullptr),
            QStringLiteral("<div style=\"position: relative; word-wrap: break-word\">\n</div>\n"));
    }
};

ZUVO_TEST_GUI_MAIN(DefaultRendererTest)

#include "tst_defaultrenderer.moc"
