/*
 * Keeps one template engine, a cache of loaded templates and the object that templates see as
 * "global". The first self() call builds the manager, whose constructor registers property
 * look-ups for crypto types and sets up the engine with its plug-in paths, tag library and
 * template loader. After that, renderers fetch a template by name and fill a context from
 * createContext(), which shares the engine's localizer.
 */
#include "messagepartrenderermanager.h"
#include "vistrel/render/viewercommandlink.h"

#include "vistrel/render/globalcontext_p.h"
#include "vistrel/render/zuvotexttemplatecallback.h"
#include "vistrel/render/zuvotexttemplateextension_p.h"
#include "vistrel/support/vistrel_debug.h"

#include "tessaly/engine.h"
#include "zuvotexttemplate/filesystemtemplateloader.h"
#include "zuvotexttemplate/metatype.h"

#include "qgpgme/protocol.h"
#include "zuvocolorscheme/zuvoiconloader.h"

#include <gpgme++/decryptionresult.h>
#include <gpgme++/key.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QStandardPaths>

#include <utility>

using namespace Vistrel;

using GpgRecipient = GpgME::DecryptionResult::Recipient;
using GpgRecipientKey = std::pair<GpgME::DecryptionResult::Recipient, GpgME::Key>;

Q_DECLARE_METATYPE(GpgME::DecryptionResult::Recipient)
Q_DECLARE_METATYPE(QGpgME::Protocol *)

namespace
{
const QLatin1String kExtensionLibrary("vistrel_zuvotexttemplate_extension");

// Serves both the const and the non-const pointer registration. A null protocol or an unknown
// property gives an invalid QVariant instead of an error.
QVariant protocolLookup(const QGpgME::Protocol *protocol, const QString &property)
{
    if (!protocol) {
        return QVariant();
    }
    if (property == QLatin1String("name")) {
        return protocol->name();
    }
    if (property == QLatin1String("displayName")) {
        return protocol->displayName();
    }
    return QVariant();
}

template <typename T>
void registerOnce(const std::function<QVariant(const T &, const QString &)> &function)
{
    // The registry is shared by the whole process. Holding its lock over both the check and the
    // registration keeps another thread from registering the same type in between.
    QMutexLocker locker(&ZuvoTextTemplate::MetaType::internalLock());
    if (!ZuvoTextTemplate::MetaType::lookUpRegistered(qMetaTypeId<T>())) {
        ZuvoTextTemplate::MetaType::registerLookUp<T>(function);
    }
}

void registerGpgLookups()
{
    registerOnce<GpgRecipient>(
        [](const GpgRecipient &recipient, const QString &property) -> QVariant {
            if (property == QLatin1String("keyID")) {
                return QString::fromLatin1(recipient.keyID());
            }
            return QVariant();
        });
    // The const and non-const pointers have different meta type ids, so each needs its own
    // registration.
    registerOnce<const QGpgME::Protocol *>(
        [](const QGpgME::Protocol *const &protocol, const QString &property) {
            return protocolLookup(protocol, property);
        });
    registerOnce<QGpgME::Protocol *>(
        [](QGpgME::Protocol *const &protocol, const QString &property) {
            return protocolLookup(protocol, property);
        });
    // Pairs a recipient of the encrypted data with the key found for it. "mainID" is the id of the
    // key itself, while "keyID" is the one named by the recipient; they differ when the data was
    // encrypted to a subkey.
    registerOnce<GpgRecipientKey>(
        [](const GpgRecipientKey &pair, const QString &property) -> QVariant {
            if (property == QLatin1String("id")) {
                return QString::fromUtf8(pair.second.userID(0).id());
            }
            if (property == QLatin1String("mainID")) {
                return QString::fromLatin1(pair.second.keyID());
            }
            if (property == QLatin1String("keyID")) {
                return QString::fromLatin1(pair.first.keyID());
            }
            return QVariant();
        });
}
}

namespace Vistrel
{
class MessagePartRendererManagerPrivate
{
public:
    TessalyTheme::Engine *mEngine = nullptr;
    QHash<QString, ZuvoTextTemplate::Template> mTemplates;
    GlobalContext *mGlobalContext = nullptr;
};
}

GlobalContext::GlobalContext(QObject *parent)
    : QObject(parent)
{ }

QString GlobalContext::layoutDirection() const
{
    return QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

int GlobalContext::iconSize() const
{
    return ZuvoIconLoader::global()->currentSize(ZuvoIconLoader::Desktop);
}

QString GlobalContext::commandLinkSuffix() const
{
    return ViewerCommandLink::suffix();
}

MessagePartRendererManager *MessagePartRendererManager::self()
{
    // The QPointer turns null when the manager is deleted, so a later call builds a new one rather
    // than returning a dangling pointer.
    static QPointer<MessagePartRendererManager> instance;
    if (!instance) {
        auto *manager = new MessagePartRendererManager;
        instance = manager;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // Deletes the manager while the application object still exists. Passing the manager
            // as context drops the connection if it is destroyed earlier.
            QObject::connect(
                app, &QCoreApplication::aboutToQuit, manager, [manager]() { delete manager; });
        }
    }
    return instance;
}

MessagePartRendererManager::MessagePartRendererManager(QObject *parent)
    : QObject(parent)
    , d(new MessagePartRendererManagerPrivate)
{
    d->mGlobalContext = new GlobalContext(this);
    initializeRenderer();
}

MessagePartRendererManager::~MessagePartRendererManager()
{
    // The engine was created without a parent and must be deleted by hand; the global context is a
    // child of the manager and goes with it.
    delete d->mEngine;
}

void MessagePartRendererManager::initializeRenderer()
{
    qRegisterMetaType<ZuvoTextTemplateCallback>("Vistrel::ZuvoTextTemplateCallback");
    registerGpgLookups();

    // Static libraries are registered for the process, not for one engine, so a manager created
    // later finds the entry already there.
    if (!ZuvoTextTemplate::Engine::staticLibrary(kExtensionLibrary)) {
        ZuvoTextTemplate::Engine::registerStaticLibrary(
            kExtensionLibrary, QSharedPointer<ZuvoTextTemplateExtension>::create());
    }

    d->mEngine = new TessalyTheme::Engine;
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &path : libraryPaths) {
        // A library path of /usr/lib/plugins, for example, adds /usr/lib/plugins/vexa6/vistrel.
        d->mEngine->addPluginPath(path + QLatin1String("/vexa6/vistrel"));
    }
    // As a default library its tags and filters are available in every template without a load
    // tag. The name must match the one registered above.
    d->mEngine->addDefaultLibrary(kExtensionLibrary);
    d->mEngine->localizer()->setApplicationDomain(QByteArrayLiteral("libvistrel6"));

    auto loader = QSharedPointer<ZuvoTextTemplate::FileSystemTemplateLoader>::create();
    // The root of the Qt resource system, so template names resolve to resources built into the
    // binaries rather than to files on disk.
    loader->setTemplateDirs({ QStringLiteral(":/") });
    d->mEngine->addTemplateLoader(loader);
}

ZuvoTextTemplate::Template MessagePartRendererManager::loadByName(const QString &name)
{
    const auto it = d->mTemplates.constFind(name);
    if (it != d->mTemplates.cend()) {
        return it.value();
    }
    ZuvoTextTemplate::Template tpl = d->mEngine->loadByName(name);
    if (tpl->error()) {
        qCWarning(VISTREL_LOG) << tpl->errorString()
                               << ". Searched in subdir arborel/themes/default in these locations"
                               << QStandardPaths::standardLocations(
                                      QStandardPaths::GenericDataLocation);
    }
    // Templates that failed to load are cached too, so the warning appears once per name and the
    // load is not tried again during this manager's lifetime.
    d->mTemplates.insert(name, tpl);
    return tpl;
}

// Each call returns a new context, so values one renderer inserts do not show up in another's, but
// all of them point to the same "global" object, which the manager owns.
ZuvoTextTemplate::Context MessagePartRendererManager::createContext()
{
    ZuvoTextTemplate::Context context;
    context.setLocalizer(d->mEngine->localizer());
    context.insert(QStringLiteral("global"), d->mGlobalContext);
    return context;
}
