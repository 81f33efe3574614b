/*
 * Loads plug-in libraries and creates objects of the classes their factories have registered.
 * loadFactory() gets the library's root object and attaches the metadata to it; create() then
 * looks through the registrations by class name. Failures come back as a translated text in the
 * result, and the templates in the header build on both steps.
 */
#include "zuvopluginfactory.h"

#include "zuvocoreaddons_debug.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QPluginLoader>

#include <vector>

class ZuvoPluginFactoryPrivate
{
public:
    struct Registration
    {
        const QMetaObject *metaObject;
        ZuvoPluginFactory::CreateInstance create;
    };
    // Kept in order of registration, which decides between several matches in create().
    std::vector<Registration> registrations;
    ZuvoPluginMetaData metaData;
};

namespace
{
bool metaObjectInherits(const QMetaObject *metaObject, const char *iface)
{
    // Compares names from the class itself up to QObject, because the caller asks by string; the
    // name of any base class therefore matches too.
    for (const QMetaObject *mo = metaObject; mo; mo = mo->superClass()) {
        if (qstrcmp(mo->className(), iface) == 0) {
            return true;
        }
    }
    return false;
}
}

ZuvoPluginFactory::ZuvoPluginFactory()
    : d(std::make_unique<ZuvoPluginFactoryPrivate>())
{ }

ZuvoPluginFactory::~ZuvoPluginFactory() = default;

ZuvoPluginFactory::Result<ZuvoPluginFactory> ZuvoPluginFactory::loadFactory(
    const ZuvoPluginMetaData &data)
{
    Result<ZuvoPluginFactory> result;
    if (!data.isValid() || data.fileName().isEmpty()) {
        result.errorString
            = zuvoi18nd(TRANSLATION_DOMAIN, "Could not find plugin %1", data.pluginId());
        return result;
    }
    // The local loader may go out of scope: destroying a QPluginLoader does not unload the
    // library, so the instance stays valid.
    QPluginLoader loader(data.fileName());
    QObject *instance = loader.instance();
    if (!instance) {
        result.errorString = zuvoi18nd(TRANSLATION_DOMAIN, "Could not load plugin from %1: %2",
            data.fileName(), loader.errorString());
        qCWarning(ZUVOCOREADDONS_LOG).noquote() << result.errorString;
        return result;
    }
    auto *factory = qobject_cast<ZuvoPluginFactory *>(instance);
    if (!factory) {
        result.errorString = zuvoi18nd(
            TRANSLATION_DOMAIN, "The library %1 does not offer a plugin factory.", data.fileName());
        qCWarning(ZUVOCOREADDONS_LOG).noquote() << result.errorString;
        return result;
    }
    // Loaders of the same library share one root object, so loading it again gives the same
    // factory and replaces its metadata. The caller does not own it.
    factory->setMetaData(data);
    result.plugin = factory;
    return result;
}

void ZuvoPluginFactory::logFailedInstantiationMessage(const ZuvoPluginMetaData &data)
{
    qCWarning(ZUVOCOREADDONS_LOG) << "Could not create plugin" << data.name() << data.fileName();
}

void ZuvoPluginFactory::logFailedInstantiationMessage(
    const char *className, const ZuvoPluginMetaData &data)
{
    qCWarning(ZUVOCOREADDONS_LOG) << "Could not create plugin of type" << className << "from"
                                  << data.name() << data.fileName();
}

QObject *ZuvoPluginFactory::create(
    const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args)
{
    for (const auto &registration : d->registrations) {
        // The first match is final, even if it creates nothing. With X and then Y registered,
        // asking for "QObject" creates an X.
        if (metaObjectInherits(registration.metaObject, iface)) {
            return registration.create(parentWidget, parent, args);
        }
    }
    return nullptr;
}

ZuvoPluginMetaData ZuvoPluginFactory::metaData() const
{
    return d->metaData;
}

void ZuvoPluginFactory::setMetaData(const ZuvoPluginMetaData &metaData)
{
    d->metaData = metaData;
}

void ZuvoPluginFactory::registerPlugin(const QMetaObject *metaObject, CreateInstance createInstance)
{
    d->registrations.push_back({ metaObject, std::move(createInstance) });
}

QString ZuvoPluginFactory::noInstanceError(const char *className, const ZuvoPluginMetaData &data)
{
    return zuvoi18nd(TRANSLATION_DOMAIN, "The plugin %1 does not provide an object of type %2.",
        data.fileName(), QString::fromLatin1(className));
}
