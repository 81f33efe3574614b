// The tool plug-ins of one viewer: the interfaces made for it, and their actions for its menus.
#pragma once

#include "vistrel/support/viewerplugininterface.h"
#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoActionCollection;

namespace Vistrel
{
class ViewerPluginToolManagerPrivate;

class VISTREL_EXPORT ViewerPluginToolManager : public QObject
{
    Q_OBJECT
public:
    // `parentWidget` is the parent of the tools' views.
    explicit ViewerPluginToolManager(QWidget *parentWidget, QObject *parent = nullptr);
    ~ViewerPluginToolManager() override;

    void setActionCollection(ZuvoActionCollection *ac);

    // Shared by all viewers: they forward to ViewerPluginManager::self().
    void setPluginDirectory(const QString &directory);
    [[nodiscard]] QString pluginDirectory() const;
    void setPluginName(const QString &pluginName);
    [[nodiscard]] QString pluginName() const;
    bool initializePluginList();

    // One interface for every enabled plug-in.
    void createView();
    void refreshActionList();
    void closeAllTools();
    void updateActions(const Olvenda::Item &messageItem);
    // The actions of the interfaces that need one of `features`, or of all with All.
    [[nodiscard]] QList<QAction *> viewerPluginActionList(
        ViewerPluginInterface::SpecificFeatureTypes features) const;

Q_SIGNALS:
    void activatePlugin(Vistrel::ViewerPluginInterface *);

private:
    std::unique_ptr<ViewerPluginToolManagerPrivate> const d;
};
}
