// The renderer registry: built-ins, plug-in renderers with their metadata, and the order in which
// renderers are offered a part.
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentmessagepartrenderer.h"
#include "vistrel/render/messagepartrenderer.h"
#include "vistrel/render/messagepartrendererregistry.h"
#include "vistrel/render/textmessagepartrenderer.h"
#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/viewer/bodyparturlhandler.h"

#include "arborel/attachmentmessagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "arborel/textmessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace
{
class NamedRenderer : public Vistrel::MessagePartRendererBase
{
public:
    bool render(const QSharedPointer<Arborel::MessagePart> &, Vistrel::HtmlWriter *,
        Vistrel::RenderContext *) const override
    {
        return false;
    }
};

QSharedPointer<Arborel::MessagePart> partOfType(ZuvoMime::Content *node, const QByteArray &type)
{
    node->contentType(true)->setMimeType(type);
    auto part = QSharedPointer<Arborel::MessagePart>::create(nullptr, QString());
    part->setContent(node);
    return part;
}
}

class RendererRegistryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::addLibraryPath(QStringLiteral(VISTREL_TEST_PLUGIN_DIR));
    }

    void builtInsAndPlugins()
    {
        // The plug-ins that are skipped or cut short say why, once, at the first look-up.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "^Plugin \\S*vistrel_brokennometadataplugin\\S* has no meta data\\.$")));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "^\\S*vistrel_brokennotrendererplugin\\S* is not a MessagePartRendererPlugin$")));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^\\S*vistrel_brokenemptytypeplugin\\S* returned "
                                              "empty type specification for index 1$")));
        auto *registry = Vistrel::MessagePartRendererRegistry::instance();
        ZuvoMime::Content node;
        const auto part = partOfType(&node, "text/plain");

        const auto textRenderers
            = registry->renderersFor(&Arborel::TextMessagePart::staticMetaObject, part);
        // The plug-in's untyped entry (priority 5 + 100) before the built-in; the renderer bound
        // to an unknown type stays out for text/plain, and the third one had no metadata.
        QCOMPARE(textRenderers.size(), 2);
        QVERIFY(!dynamic_cast<Vistrel::TextMessagePartRenderer *>(textRenderers.at(0)));
        QVERIFY(dynamic_cast<Vistrel::TextMessagePartRenderer *>(textRenderers.at(1)));

        const auto generic = registry->renderersFor(&Arborel::MessagePart::staticMetaObject, part);
        QCOMPARE(generic.size(), 1);
        QVERIFY(dynamic_cast<Vistrel::MessagePartRenderer *>(generic.at(0)));
        const auto attachment
            = registry->renderersFor(&Arborel::AttachmentMessagePart::staticMetaObject, part);
        QCOMPARE(attachment.size(), 1);
        QVERIFY(dynamic_cast<Vistrel::AttachmentMessagePartRenderer *>(attachment.at(0)));
        QVERIFY(
            registry->renderersFor(&Arborel::HtmlMessagePart::staticMetaObject, part).isEmpty());

        // A type the MIME database does not know matches its own lower-cased name only.
        ZuvoMime::Content testNode;
        const auto testPart = partOfType(&testNode, "Text/X-Vistrel-Test");
        QCOMPARE(
            registry->renderersFor(&Arborel::TextMessagePart::staticMetaObject, testPart).size(),
            3);

        // What a cut-short plug-in registered before its bad entry stays.
        ZuvoMime::Content brokenNode;
        const auto brokenPart = partOfType(&brokenNode, "text/x-vistrel-broken");
        QCOMPARE(
            registry->renderersFor(&Arborel::HtmlMessagePart::staticMetaObject, brokenPart).size(),
            1);

        // URL handlers: the first two by their metadata's types, the third without one.
        auto *dispatcher = Vistrel::URLHandlerDispatcher::instance();
        QCOMPARE(dispatcher->bodyPartURLHandlers(QString()).size(), 2);
        QCOMPARE(dispatcher->bodyPartURLHandlers(QStringLiteral("text/x-vistrel-test")).size(), 1);
        QCOMPARE(dispatcher->bodyPartURLHandlers(QStringLiteral("text/x-vistrel-test"))
                     .constFirst()
                     ->name(),
            QStringLiteral("testhandler1"));
    }

    void order()
    {
        Vistrel::MessagePartRendererRegistry registry;
        // A non-empty table keeps the built-ins and plug-ins out of this instance.
        auto *untypedHigh = new NamedRenderer;
        auto *untypedLow = new NamedRenderer;
        auto *plain = new NamedRenderer;
        auto *own = new NamedRenderer;
        auto *foreign = new NamedRenderer;
        auto *alias = new NamedRenderer;
        registry.addRenderer("Arborel::TextMessagePart", untypedLow, QString(), 0);
        registry.addRenderer("Arborel::TextMessagePart", plain, QStringLiteral("text/plain"), 0);
        registry.addRenderer("Arborel::TextMessagePart", untypedHigh, QString(), 200);
        registry.addRenderer("Arborel::TextMessagePart", own, QStringLiteral("text/x-csrc"), 0);
        registry.addRenderer("Arborel::TextMessagePart", foreign, QStringLiteral("image/png"), 500);
        // An alias is stored under its canonical name.
        registry.addRenderer("Arborel::TextMessagePart", alias, QStringLiteral("text/x-c"), 1);
        registry.addRenderer(QByteArray(), new NamedRenderer, QString(), 0);

        ZuvoMime::Content node;
        const auto part = partOfType(&node, "text/x-csrc");
        const QList<Vistrel::MessagePartRendererBase *> expected { alias, own, plain, untypedHigh,
            untypedLow };
        QCOMPARE(
            registry.renderersFor(&Arborel::TextMessagePart::staticMetaObject, part), expected);

        ZuvoMime::Content noTypeNode;
        auto noTypePart = QSharedPointer<Arborel::MessagePart>::create(nullptr, QString());
        noTypePart->setContent(&noTypeNode);
        const QList<Vistrel::MessagePartRendererBase *> untyped { untypedHigh, untypedLow };
        QCOMPARE(registry.renderersFor(&Arborel::TextMessagePart::staticMetaObject, noTypePart),
            untyped);
    }

    // The answer for a class whose renderers are all for any type is kept between asks: a
    // renderer added later, for any type or for one, must still be offered in its place.
    void addedAfterAnAsk()
    {
        Vistrel::MessagePartRendererRegistry registry;
        auto *first = new NamedRenderer;
        registry.addRenderer("Arborel::TextMessagePart", first, QString(), 0);
        ZuvoMime::Content node;
        const auto part = partOfType(&node, "text/plain");
        const QMetaObject *textClass = &Arborel::TextMessagePart::staticMetaObject;
        QCOMPARE(registry.renderersFor(textClass, part),
            QList<Vistrel::MessagePartRendererBase *> { first });
        QCOMPARE(registry.renderersFor(textClass, part),
            QList<Vistrel::MessagePartRendererBase *> { first });

        auto *higher = new NamedRenderer;
        registry.addRenderer("Arborel::TextMessagePart", higher, QString(), 100);
        const QList<Vistrel::MessagePartRendererBase *> untyped { higher, first };
        QCOMPARE(registry.renderersFor(textClass, part), untyped);

        auto *plain = new NamedRenderer;
        registry.addRenderer("Arborel::TextMessagePart", plain, QStringLiteral("text/plain"), 0);
        const QList<Vistrel::MessagePartRendererBase *> typed { plain, higher, first };
        QCOMPARE(registry.renderersFor(textClass, part), typed);
    }
};

ZUVO_TEST_CORE_MAIN(RendererRegistryTest)

#include "tst_rendererregistry.moc"
