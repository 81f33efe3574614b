// Plug-ins of every kind the viewer loads, for the registry tests. Each knows its identifier
// from the metadata file it was created with; a viewer tool reads the features it claims from
// the metadata key "X-Test-Features".
#pragma once

#include "vistrel/support/viewerplugin.h"
#include "vistrel/support/viewerplugininterface.h"
#include "vistrel/support/vistrelcheckbeforedeletinginterface.h"
#include "vistrel/support/vistrelcheckbeforedeletingplugin.h"
#include "vistrel/support/vistrelconfiguresettingsplugin.h"

#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QAction>
#include <QJsonObject>
#include <QVariantList>
#include <QWidget>

// The plug-in's first argument is the path of its metadata file. Without arguments the path is
// empty, and so is the metadata.
inline ZuvoPluginMetaData testMetaData(const QVariantList &args)
{
    return ZuvoPluginMetaData(args.isEmpty() ? QString() : args.constFirst().toString());
}

// Records the calls it gets as counters in dynamic properties, so a test can read them through
// QObject without knowing this class.
class TestViewerInterface : public Vistrel::ViewerPluginInterface
{
    Q_OBJECT
public:
    TestViewerInterface(
        const QString &id, int features, QWidget *parentWidget, ZuvoActionCollection *ac)
        : Vistrel::ViewerPluginInterface(parentWidget)
        , mFeatures(features)
        , mAction(new QAction(id, this))
    {
        setObjectName(id);
        // Without a collection the action still exists and is returned by actions().
        if (ac) {
            ac->addAction(id, mAction);
        }
        // Triggering goes to the base class's slot, not straight to showWidget().
        connect(mAction, &QAction::triggered, this, &ViewerPluginInterface::slotActivatePlugin);
    }
    QList<QAction *> actions() const override { return { mAction }; }
    SpecificFeatureTypes featureTypes() const override
    {
        // The number from the metadata is taken as the raw flag bits: 3 sets the two lowest ones.
        return SpecificFeatureTypes::fromInt(mFeatures);
    }
    // A property not yet set reads as 0, so the first call stores 1 and the second 2. The other
    // two counters work the same way.
    void showWidget() override { setProperty("shown", property("shown").toInt() + 1); }
    void closePlugin() override { setProperty("closed", property("closed").toInt() + 1); }
    void refreshActionList(ZuvoActionCollection *) override
    {
        setProperty("refreshed", property("refreshed").toInt() + 1);
    }

private:
    const int mFeatures;
    // Owned by this interface as its QObject parent.
    QAction *const mAction;
};

// Keeps its metadata for its whole life, because createView() and the getters read it long after
// construction.
class TestViewerPlugin : public Vistrel::ViewerPlugin
{
    Q_OBJECT
public:
    TestViewerPlugin(QObject *parent, const QVariantList &args)
        : Vistrel::ViewerPlugin(parent)
        , mData(testMetaData(args))
    { }
    Vistrel::ViewerPluginInterface *createView(QWidget *parent, ZuvoActionCollection *ac) override
    {
        // A missing feature key reads as 0, which claims no feature.
        return new TestViewerInterface(mData.pluginId(),
            mData.rawData().value(QLatin1String("X-Test-Features")).toInt(), parent, ac);
    }
    QString viewerPluginName() const override { return mData.pluginId(); }
    bool hasConfigureDialog() const override
    {
        // False when the key is missing.
        return mData.rawData().value(QLatin1String("X-Test-Configure")).toBool();
    }

private:
    const ZuvoPluginMetaData mData;
};

class TestConfigurePlugin : public Vistrel::VistrelConfigureSettingsPlugin
{
    Q_OBJECT
public:
    TestConfigurePlugin(QObject *parent, const QVariantList &args)
        : Vistrel::VistrelConfigureSettingsPlugin(parent)
    {
        // The object name is how a test tells which metadata file this instance came from.
        setObjectName(testMetaData(args).pluginId());
    }
};

class TestCheckInterface : public Vistrel::VistrelCheckBeforeDeletingInterface
{
    Q_OBJECT
public:
    using Vistrel::VistrelCheckBeforeDeletingInterface::VistrelCheckBeforeDeletingInterface;
    // Asks nothing: the answer is simply whether the parameters are valid, so a test steers it by
    // what it passes in.
    bool exec(const Vistrel::VistrelCheckBeforeDeletingParameters &params) override
    {
        return params.isValid();
    }
};

class TestCheckPlugin : public Vistrel::VistrelCheckBeforeDeletingPlugin
{
    Q_OBJECT
public:
    TestCheckPlugin(QObject *parent, const QVariantList &args)
        : Vistrel::VistrelCheckBeforeDeletingPlugin(parent)
    {
        setObjectName(testMetaData(args).pluginId());
    }
    Vistrel::VistrelCheckBeforeDeletingInterface *createInterface(QObject *parent) override
    {
        // The given parent owns the interface; with a null parent the caller does.
        return new TestCheckInterface(parent);
    }
};

// What a broken plug-in file offers: an object of no plug-in class at all.
class NotAPlugin : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
