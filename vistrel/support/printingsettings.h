// The printing page of the host's viewer settings.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

#include <memory>

namespace Vistrel
{
class PrintingSettingsPrivate;

class VISTREL_EXPORT PrintingSettings : public QWidget
{
    Q_OBJECT
public:
    explicit PrintingSettings(QWidget *parent = nullptr);
    ~PrintingSettings() override;

    void save();
    void doLoadFromGlobalSettings();
    // Shows the defaults; nothing is stored before save().
    void doResetToDefaultsOther();

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<PrintingSettingsPrivate> const d;
};
}
