// The object a plug-in library exports: it creates the plug-in's classes on request.
//
// A plug-in library declares its factory like this (and includes its .moc file):
//
//   class MyPluginFactory : public ZuvoPluginFactory
//   {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE "myplugin.json")
//       Q_INTERFACES(ZuvoPluginFactory)
//   public:
//       MyPluginFactory() { registerPlugin<MyPlugin>(); }
//   };
//
// or with ZUVO_PLUGIN_FACTORY_WITH_JSON(MyPluginFactory, "myplugin.json",
// registerPlugin<MyPlugin>();) when the target's AUTOMOC_MACRO_NAMES lists
// ZUVO_PLUGIN_FACTORY_WITH_JSON. A registered class is created through a constructor taking
// (QWidget *parentWidget, QObject *parent, const QVariantList &args), (QObject *parent, const
// QVariantList &args), (QWidget *parent, const QVariantList &args) or (QObject *parent), the first
// that exists.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <type_traits>

class QWidget;
class ZuvoPluginFactoryPrivate;

#define ZuvoPluginFactory_iid "org.zuvo.ZuvoPluginFactory"

class ZUVOCOREADDONS_EXPORT ZuvoPluginFactory : public QObject
{
    Q_OBJECT
public:
    template <typename T> struct Result
    {
        T *plugin = nullptr;
        QString errorString;
        explicit operator bool() const { return plugin != nullptr; }
    };

    explicit ZuvoPluginFactory();
    ~ZuvoPluginFactory() override;

    // Loads the plug-in library and returns its factory, which carries the metadata. The
    // library stays loaded for the rest of the process.
    static Result<ZuvoPluginFactory> loadFactory(const ZuvoPluginMetaData &data);

    // Loads the factory and creates a T; failures are logged and returned as text.
    template <typename T>
    static Result<T> instantiatePlugin(
        const ZuvoPluginMetaData &data, QObject *parent = nullptr, const QVariantList &args = {})
    {
        Result<T> result;
        const Result<ZuvoPluginFactory> factory = loadFactory(data);
        if (!factory.plugin) {
            result.errorString = factory.errorString;
            logFailedInstantiationMessage(T::staticMetaObject.className(), data);
            return result;
        }
        result.plugin = factory.plugin->template create<T>(parent, args);
        if (!result.plugin) {
            result.errorString = noInstanceError(T::staticMetaObject.className(), data);
            logFailedInstantiationMessage(T::staticMetaObject.className(), data);
        }
        return result;
    }

    static void logFailedInstantiationMessage(const ZuvoPluginMetaData &data);
    static void logFailedInstantiationMessage(
        const char *className, const ZuvoPluginMetaData &data);

    // Creates an object of a registered class that is or derives from T; null when none is, or
    // when the created object turns out not to be a T (it is deleted then).
    template <typename T> T *create(QObject *parent = nullptr, const QVariantList &args = {})
    {
        return create<T>(nullptr, parent, args);
    }
    template <typename T>
    T *create(QWidget *parentWidget, QObject *parent, const QVariantList &args = {})
    {
        QObject *object = create(T::staticMetaObject.className(), parentWidget, parent, args);
        T *typed = qobject_cast<T *>(object);
        if (object && !typed) {
            delete object;
        }
        return typed;
    }
    // By class or interface name. A widget parent, when given, is the parent of a widget
    // created here; parent is that of other objects.
    QObject *create(const char *iface, QWidget *parentWidget = nullptr, QObject *parent = nullptr,
        const QVariantList &args = {});

    ZuvoPluginMetaData metaData() const;
    void setMetaData(const ZuvoPluginMetaData &metaData);

    using CreateInstance = std::function<QObject *(
        QWidget *parentWidget, QObject *parent, const QVariantList &args)>;

protected:
    template <typename Impl> void registerPlugin()
    {
        registerPlugin(&Impl::staticMetaObject,
            [](QWidget *parentWidget, QObject *parent, const QVariantList &args) -> QObject * {
                if constexpr (std::is_constructible_v<Impl, QWidget *, QObject *,
                                  const QVariantList &>) {
                    return new Impl(parentWidget, parent, args);
                } else if constexpr (
                    std::is_base_of_v<QWidget,
                        Impl> && std::is_constructible_v<Impl, QWidget *, const QVariantList &>) {
                    Q_UNUSED(parent)
                    return new Impl(parentWidget, args);
                } else if constexpr (std::is_constructible_v<Impl, QObject *,
                                         const QVariantList &>) {
                    Q_UNUSED(parentWidget)
                    return new Impl(parent, args);
                } else {
                    Q_UNUSED(parentWidget)
                    Q_UNUSED(args)
                    return new Impl(parent);
                }
            });
    }
    void registerPlugin(const QMetaObject *metaObject, CreateInstance createInstance);

private:
    static QString noInstanceError(const char *className, const ZuvoPluginMetaData &data);

    std::unique_ptr<ZuvoPluginFactoryPrivate> const d;
};

Q_DECLARE_INTERFACE(ZuvoPluginFactory, ZuvoPluginFactory_iid)

#define ZUVO_PLUGIN_FACTORY_WITH_JSON(name, jsonFile, pluginRegistrations)                         \
    class name : public ZuvoPluginFactory                                                          \
    {                                                                                              \
        Q_OBJECT                                                                                   \
        Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE jsonFile)                                 \
        Q_INTERFACES(ZuvoPluginFactory)                                                            \
    public:                                                                                        \
        explicit name() { pluginRegistrations }                                                    \
        ~name() override = default;                                                                \
    };
