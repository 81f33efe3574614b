// The settings page of a check-before-deleting plug-in.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

namespace Vistrel
{
class VISTREL_EXPORT VistrelCheckBeforeDeletingPluginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VistrelCheckBeforeDeletingPluginWidget(QWidget *parent = nullptr);
    ~VistrelCheckBeforeDeletingPluginWidget() override;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void resetSettings() = 0;
    [[nodiscard]] virtual QString helpAnchor() const;

Q_SIGNALS:
    void configureChanged();
};
}
