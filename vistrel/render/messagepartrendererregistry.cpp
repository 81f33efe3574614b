/*
 * Maps a part's class name to the renderers that can write it. The table fills on the first
 * lookup, with the built-in renderers first and those found in plug-ins after them, and all of
 * them go in through addRenderer. A lookup narrows the entries of the class by the part's MIME
 * type, sorts them and returns raw pointers, while the table keeps the objects alive. Answers that
 * do not depend on the part are kept, and adding a renderer drops the kept answer for its class.
 */
#include "messagepartrendererregistry.h"

#include "vistrel/render/attachmentmessagepartrenderer.h"
#include "vistrel/render/messagepartrenderer.h"
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrenderplugin.h"
#include "vistrel/render/textmessagepartrenderer.h"
#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/support/vistrel_debug.h"

#include "arborel/messagepart.h"

#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPluginLoader>

#include <algorithm>

using namespace Vistrel;

namespace
{
// A renderer with what it is bound to. Lookups copy entries to filter and sort them, so the
// renderer is shared between copies rather than owned by one.
struct RendererEntry
{
    QSharedPointer<MessagePartRendererBase> renderer;
    // Empty means any type. Otherwise it is the database's own name for the type, or the given
    // text when the database does not know it.
    QString mimeType;
    // Higher goes first, but only among entries with the same MIME type.
    int priority = 0;
};
}

namespace Vistrel
{
class MessagePartRendererRegistryPrivate
{
public:
    QString mPluginSubdir = QStringLiteral("vexa6/vistrel/bodypartformatter");
    // Keyed by class name. Entries stay in the order they were added, which decides between equal
    // priorities.
    QHash<QByteArray, QList<RendererEntry>> mRenderers;
    // The answer for a class whose renderers are all for any type, kept from its first ask until
    // a renderer is added: it does not depend on the part, and handing out a shared list spares
    // building one for every part.
    QHash<QByteArray, QList<MessagePartRendererBase *>> mAnyTypeRenderers;
};
}

Q_GLOBAL_STATIC(MessagePartRendererRegistry, s_registry)

MessagePartRendererRegistry *MessagePartRendererRegistry::instance()
{
    return s_registry();
}

MessagePartRendererRegistry::MessagePartRendererRegistry()
    : d(new MessagePartRendererRegistryPrivate)
{ }

MessagePartRendererRegistry::~MessagePartRendererRegistry() = default;

void MessagePartRendererRegistry::ensureLoaded()
{
    // The built-in renderers leave the table filled, so later lookups return here and do not
    // search for plug-ins again.
    if (!d->mRenderers.isEmpty()) {
        return;
    }
    registerBuiltInRenderers();
    loadRendererPlugins();
}

void MessagePartRendererRegistry::registerBuiltInRenderers()
{
    // Priority 0 and no MIME type make these the fallback: a plug-in renderer for the same class
    // without a stated priority gets 100 and is offered first.
    addRenderer(QByteArrayLiteral("Arborel::MessagePart"), new MessagePartRenderer, QString(), 0);
    addRenderer(
        QByteArrayLiteral("Arborel::TextMessagePart"), new TextMessagePartRenderer, QString(), 0);
    addRenderer(QByteArrayLiteral("Arborel::AttachmentMessagePart"),
        new AttachmentMessagePartRenderer, QString(), 0);
}

void MessagePartRendererRegistry::addRenderer(const QByteArray &className,
    MessagePartRendererBase *renderer, const QString &mimeType, int priority)
{
    if (className.isEmpty() || !renderer) {
        // Ownership has passed to this method even when it refuses the renderer. Deleting null
        // does nothing.
        delete renderer;
        return;
    }
    RendererEntry entry;
    entry.renderer.reset(renderer);
    // Resolves aliases, because lookups compare plain strings against names from the same
    // database. An empty or unknown name gives an invalid type and is stored as passed.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    entry.mimeType = type.isValid() ? type.name() : mimeType;
    entry.priority = priority;
    d->mRenderers[className].append(entry);
    d->mAnyTypeRenderers.remove(className);
}

void MessagePartRendererRegistry::loadRendererPlugins()
{
    if (d->mPluginSubdir.isEmpty()) {
        return;
    }
    const QList<ZuvoPluginMetaData> plugins = ZuvoPluginMetaData::findPlugins(d->mPluginSubdir);
    for (const ZuvoPluginMetaData &md : plugins) {
        // Position i in this array describes both renderer(i) and urlHandler(i) of the plug-in.
        const QJsonArray rendererData = md.rawData().value(QLatin1String("renderer")).toArray();
        if (rendererData.isEmpty()) {
            qCWarning(VISTREL_LOG).noquote() << "Plugin" << md.fileName() << "has no meta data.";
            continue;
        }
        // The loader's destructor does not unload the library, so the renderers' code stays
        // available after this iteration.
        QPluginLoader loader(md.fileName());
        // A library that fails to load gives a null instance, which the cast passes on, so it ends
        // in the same warning as a wrong type.
        auto *plugin = qobject_cast<MessagePartRenderPlugin *>(loader.instance());
        if (!plugin) {
            qCWarning(VISTREL_LOG).noquote()
                << md.fileName() << "is not a MessagePartRendererPlugin";
            continue;
        }
        for (int i = 0;; ++i) {
            MessagePartRendererBase *renderer = plugin->renderer(i);
            if (!renderer) {
                break;
            }
            // Without an entry in the meta data there is no class to register for, and later
            // indexes would have none either.
            if (i >= rendererData.size()) {
                delete renderer;
                break;
            }
            const QJsonObject metaData = rendererData.at(i).toObject();
            const QByteArray type = metaData.value(QLatin1String("type")).toString().toUtf8();
            if (type.isEmpty()) {
                qCWarning(VISTREL_LOG).noquote()
                    << md.fileName() << "returned empty type specification for index" << i;
                delete renderer;
                break;
            }
            const QString mimeType = metaData.value(QLatin1String("mimetype")).toString().toLower();
            // A stated priority of 5 becomes 105 and a missing one 100. Only values below -100
            // sink under the built-in renderers.
            const int priority = metaData.value(QLatin1String("priority")).toInt(0) + 100;
            qCDebug(VISTREL_LOG) << "renderer plugin for " << type << mimeType << priority;
            addRenderer(type, renderer, mimeType, priority);
        }
        for (int i = 0;; ++i) {
            const BodyPartURLHandler *handler = plugin->urlHandler(i);
            if (!handler) {
                break;
            }
            // Reading past the end of the array gives an undefined value, so a handler without an
            // entry is registered with an empty MIME type.
            const QString mimeType = rendererData.at(i)
                                         .toObject()
                                         .value(QLatin1String("mimetype"))
                                         .toString()
                                         .toLower();
            URLHandlerDispatcher::instance()->registerHandler(handler, mimeType);
        }
    }
}

QList<MessagePartRendererBase *> MessagePartRendererRegistry::renderersFor(
    const QMetaObject *partClass, const QSharedPointer<Arborel::MessagePart> &part)
{
    ensureLoaded();

    // Wraps the class name without copying it, which is enough for the two searches below.
    const QByteArray className = QByteArray::fromRawData(
        partClass->className(), qsizetype(qstrlen(partClass->className())));
    const auto anyType = d->mAnyTypeRenderers.constFind(className);
    if (anyType != d->mAnyTypeRenderers.cend()) {
        return anyType.value();
    }
    QList<RendererEntry> entries = d->mRenderers.value(className);
    // Only renderers for a media type need the part's type and its ancestors. The built-in ones
    // are for any type, and looking the type up in the database for every part was a good share
    // of a message's render.
    const bool anyForMediaType = std::any_of(entries.cbegin(), entries.cend(),
        [](const RendererEntry &entry) { return !entry.mimeType.isEmpty(); });
    // If this stays empty, so does typeList, and the filter drops each renderer bound to a MIME
    // type.
    QString mimeType;
    if (anyForMediaType && part && part->content()) {
        if (const auto *ct = part->content()->contentType(false)) {
            mimeType = QString::fromLatin1(ct->mimeType()).toLower();
        }
    }
    QStringList typeList;
    if (!mimeType.isEmpty()) {
        const QMimeDatabase db;
        const QMimeType type = db.mimeTypeForName(mimeType);
        if (type.isValid()) {
            // The part's own type comes before its ancestors, since the sort reads the position in
            // this list as the distance from the part.
            typeList.append(type.name());
            typeList += type.allAncestors();
        } else {
            typeList.append(mimeType);
        }
    }

    entries.removeIf([&typeList](const RendererEntry &entry) {
        return !entry.mimeType.isEmpty() && !typeList.contains(entry.mimeType);
    });
    // A single renderer, the usual case, is in order already, and the list is not copied.
    if (entries.size() > 1) {
        // The nearest type wins, then priority, and renderers for any type come last. For a
        // text/x-patch part, entries (any, 0), (text/plain, 150) and (text/x-patch, 100) become
        // text/x-patch, text/plain, any: 150 does not beat 100 across types. After the filter each
        // bound type is in typeList, so indexOf finds it.
        std::stable_sort(entries.begin(), entries.end(),
            [&typeList](const RendererEntry &lhs, const RendererEntry &rhs) {
                if (lhs.mimeType == rhs.mimeType) {
                    return lhs.priority > rhs.priority;
                }
                if (lhs.mimeType.isEmpty()) {
                    return false;
                }
                if (rhs.mimeType.isEmpty()) {
                    return true;
                }
                return typeList.indexOf(lhs.mimeType) < typeList.indexOf(rhs.mimeType);
            });
    }

    QList<MessagePartRendererBase *> result;
    result.reserve(entries.size());
    for (const RendererEntry &entry : std::as_const(entries)) {
        result.append(entry.renderer.data());
    }
    // A class without renderers also gets here, as any_of is false for an empty list, so its empty
    // answer is kept too.
    if (!anyForMediaType) {
        // The key is copied: the name's own bytes belong to the class's meta-object.
        d->mAnyTypeRenderers.insert(QByteArray(className.constData(), className.size()), result);
    }
    return result;
}
