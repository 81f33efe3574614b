// A plug-in that lets the host ask something before it deletes messages.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class QWidget;

namespace Vistrel
{
class VistrelCheckBeforeDeletingInterface;
class VistrelCheckBeforeDeletingPluginPrivate;

class VISTREL_EXPORT VistrelCheckBeforeDeletingPlugin : public QObject
{
    Q_OBJECT
public:
    explicit VistrelCheckBeforeDeletingPlugin(QObject *parent = nullptr);
    ~VistrelCheckBeforeDeletingPlugin() override;

    [[nodiscard]] virtual VistrelCheckBeforeDeletingInterface *createInterface(QObject *parent) = 0;
    virtual void showConfigureDialog(QWidget *parent);

    // On until the registry applies the user's settings.
    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

Q_SIGNALS:
    void configChanged();

private:
    std::unique_ptr<VistrelCheckBeforeDeletingPluginPrivate> const d;
};
}
