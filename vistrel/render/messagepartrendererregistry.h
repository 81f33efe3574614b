// Which renderers write which part classes: the built-in ones and those of renderer plug-ins in
// "vexa6/vistrel/bodypartformatter", each optionally bound to a MIME type, with a priority.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>

struct QMetaObject;

namespace Arborel
{
class MessagePart;
}

namespace Vistrel
{
class MessagePartRendererBase;
class MessagePartRendererRegistryPrivate;

class VISTREL_EXPORT MessagePartRendererRegistry
{
public:
    // Lives until the process exits.
    static MessagePartRendererRegistry *instance();

    MessagePartRendererRegistry();
    ~MessagePartRendererRegistry();

    // Renderers for exactly that class whose MIME type fits the part, most specific first. The
    // pointers stay valid while the registry lives.
    [[nodiscard]] QList<MessagePartRendererBase *> renderersFor(
        const QMetaObject *partClass, const QSharedPointer<Arborel::MessagePart> &part);

    // Takes ownership; a renderer for an empty class name is deleted.
    void addRenderer(const QByteArray &className, MessagePartRendererBase *renderer,
        const QString &mimeType, int priority);

private:
    void ensureLoaded();
    void registerBuiltInRenderers();
    void loadRendererPlugins();

    Q_DISABLE_COPY(MessagePartRendererRegistry)
    std::unique_ptr<MessagePartRendererRegistryPrivate> const d;
};
}
