// The base of the settings page a plug-in may offer: the host loads, saves and resets the page
// through it and learns from configureChanged that the user changed something.
#pragma once

#include "adlet/adlet_export.h"

#include <QWidget>

namespace Adlet
{
class ADLET_EXPORT PluginConfigureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PluginConfigureWidget(QWidget *parent = nullptr);
    ~PluginConfigureWidget() override;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void resetSettings() = 0;
    // The section of the help that explains the page; none here.
    [[nodiscard]] virtual QString helpAnchor() const;

Q_SIGNALS:
    void configureChanged();
};
}
