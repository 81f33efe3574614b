// A renderer plug-in for the registry tests: two renderers described by its metadata, a third one
// that the metadata does not cover, and three URL handlers.
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrenderplugin.h"
#include "vistrel/viewer/bodyparturlhandler.h"

#include <QObject>

namespace
{
// Declines every part, so the tests can look up and compare renderers without any of them
// producing output.
class TestRenderer : public Vistrel::MessagePartRendererBase
{
public:
    explicit TestRenderer(int index)
        : mIndex(index)
    { }
    bool render(const QSharedPointer<Arborel::MessagePart> &, Vistrel::HtmlWriter *,
        Vistrel::RenderContext *) const override
    {
        return false;
    }
    // The index the plug-in was asked for, which tells one otherwise identical renderer from
    // another.
    int mIndex;
};

class TestUrlHandler : public Vistrel::BodyPartURLHandler
{
public:
    explicit TestUrlHandler(int index)
        : mIndex(index)
    { }
    bool handleClick(
        Vistrel::Viewer *, Arborel::Interface::BodyPart *, const QString &) const override
    {
        return false;
    }
    bool handleContextMenuRequest(
        Arborel::Interface::BodyPart *, const QString &, const QPoint &) const override
    {
        return false;
    }
    QString statusBarMessage(Arborel::Interface::BodyPart *, const QString &) const override
    {
        return QString();
    }
    // The index makes the names distinct: the handler at index 2 answers "testhandler2".
    QString name() const override { return QStringLiteral("testhandler%1").arg(mIndex); }
    int mIndex;
};
}

class TestRendererPlugin : public QObject, public Vistrel::MessagePartRenderPlugin
{
    Q_OBJECT
    Q_INTERFACES(Vistrel::MessagePartRenderPlugin)
    Q_PLUGIN_METADATA(IID "org.zuvo.vistrel.messagepartrenderer/1.1" FILE "testrendererplugin.json")
public:
    Vistrel::MessagePartRendererBase *renderer(int index) override
    {
        // Indexes 0, 1 and 2 each give a renderer, newly allocated on every call; index 3 gives
        // null, which marks the end.
        return index < 3 ? new TestRenderer(index) : nullptr;
    }
    const Vistrel::BodyPartURLHandler *urlHandler(int index) const override
    {
        // Built on the first call and shared by all later ones. The same index gives the same
        // pointer each time, and the caller must not delete it, unlike what renderer() returns.
        static const TestUrlHandler handlers[]
            = { TestUrlHandler(0), TestUrlHandler(1), TestUrlHandler(2) };
        return index < 3 ? &handlers[index] : nullptr;
    }
};

#include "testrendererplugin.moc"
