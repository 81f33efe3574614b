// Renderer plug-ins the registry has to skip or cut short, one per definition the build passes:
// BROKEN_NO_METADATA (no "renderer" array), BROKEN_NOT_RENDERER (a plug-in of another interface)
// and BROKEN_EMPTY_TYPE (an entry without "type" after one good entry).
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrenderplugin.h"

#include <QObject>

namespace
{
class NullRenderer : public Vistrel::MessagePartRendererBase
{
public:
    bool render(const QSharedPointer<Arborel::MessagePart> &, Vistrel::HtmlWriter *,
        Vistrel::RenderContext *) const override
    {
        return false;
    }
};
}

#if defined(BROKEN_NOT_RENDERER)
class OtherInterface
{
public:
    virtual ~OtherInterface() = default;
};
Q_DECLARE_INTERFACE(OtherInterface, "org.zuvo.vistrel.test.other/1.0")

class NotARendererPlugin : public QObject, public OtherInterface
{
    Q_OBJECT
    Q_INTERFACES(OtherInterface)
    Q_PLUGIN_METADATA(IID "org.zuvo.vistrel.test.other/1.0" FILE "testbrokenrendererplugin.json")
};
#elif defined(BROKEN_NO_METADATA)
class NoMetaDataRendererPlugin : public QObject, public Vistrel::MessagePartRenderPlugin
{
    Q_OBJECT
    Q_INTERFACES(Vistrel::MessagePartRenderPlugin)
    Q_PLUGIN_METADATA(
        IID "org.zuvo.vistrel.messagepartrenderer/1.1" FILE "testnometadataplugin.json")
public:
    Vistrel::MessagePartRendererBase *renderer(int index) override
    {
        return index < 1 ? new NullRenderer : nullptr;
    }
};
#else
class EmptyTypeRendererPlugin : public QObject, public Vistrel::MessagePartRenderPlugin
{
    Q_OBJECT
    Q_INTERFACES(Vistrel::MessagePartRenderPlugin)
    Q_PLUGIN_METADATA(
        IID "org.zuvo.vistrel.messagepartrenderer/1.1" FILE "testbrokenrendererplugin.json")
public:
    Vistrel::MessagePartRendererBase *renderer(int index) override
    {
        return index < 2 ? new NullRenderer : nullptr;
    }
};
#endif

#include "testbrokenrendererplugins.moc"
