// The base of a tool plug-in: made once per plug-in file, it makes one view per window.
#pragma once

#include "commora/commora_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoActionCollection;

namespace Commora
{
class CustomToolsViewInterface;
class CustomToolsPluginPrivate;

class COMMORA_EXPORT CustomToolsPlugin : public QObject
{
    Q_OBJECT
public:
    explicit CustomToolsPlugin(QObject *parent = nullptr);
    ~CustomToolsPlugin() override;

    // The view of one window, a child of parent.
    virtual CustomToolsViewInterface *createView(ZuvoActionCollection *collection, QWidget *parent)
        = 0;
    [[nodiscard]] virtual QString customToolName() const = 0;
    [[nodiscard]] virtual bool hasConfigureDialog() const;
    virtual void showConfigureDialog(QWidget *parent = nullptr);

    // Whether the user has the plug-in switched on; true until set.
    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

private:
    std::unique_ptr<CustomToolsPluginPrivate> const d;
};
}
