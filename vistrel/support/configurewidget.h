// The reading page of the host's viewer settings: access keys, quote display, the character
// encoding override and the minimum font size.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

#include <memory>

namespace Vistrel
{
class ConfigureWidgetPrivate;

class VISTREL_EXPORT ConfigureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigureWidget(QWidget *parent = nullptr);
    ~ConfigureWidget() override;

    // The check and spin boxes named "zuvocfg_<item>" are loaded and saved by the hosting
    // dialog; these two handle the encoding and the collapse level's enabled state.
    void readConfig();
    void writeConfig();

Q_SIGNALS:
    void settingsChanged();

private:
    std::unique_ptr<ConfigureWidgetPrivate> const d;
};
}
