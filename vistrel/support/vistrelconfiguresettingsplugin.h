// A plug-in that adds a page or dialog to the host's viewer settings.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

class QWidget;

namespace Vistrel
{
class VISTREL_EXPORT VistrelConfigureSettingsPlugin : public QObject
{
    Q_OBJECT
public:
    explicit VistrelConfigureSettingsPlugin(QObject *parent = nullptr);
    ~VistrelConfigureSettingsPlugin() override;

    virtual void showConfigureDialog(QWidget *parent = nullptr);

Q_SIGNALS:
    void configChanged();
};
}
