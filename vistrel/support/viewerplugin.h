// A viewer tool from a plug-in file: it makes one ViewerPluginInterface per viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoActionCollection;

namespace Vistrel
{
class ViewerPluginInterface;
class ViewerPluginPrivate;

class VISTREL_EXPORT ViewerPlugin : public QObject
{
    Q_OBJECT
public:
    explicit ViewerPlugin(QObject *parent = nullptr);
    ~ViewerPlugin() override;

    // A new interface for one viewer, its actions registered in that collection.
    [[nodiscard]] virtual ViewerPluginInterface *createView(
        QWidget *parent, ZuvoActionCollection *actionCollection)
        = 0;
    [[nodiscard]] virtual QString viewerPluginName() const = 0;
    virtual void showConfigureDialog(QWidget *parent = nullptr);
    [[nodiscard]] virtual bool hasConfigureDialog() const;

    // Off until the registry applies the user's settings.
    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

Q_SIGNALS:
    void configChanged();

private:
    std::unique_ptr<ViewerPluginPrivate> const d;
};
}
