// The base of the configuration pages that composer plug-ins show.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QWidget>

namespace Scrivel
{
class SCRIVEL_EXPORT PluginEditorConfigureBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PluginEditorConfigureBaseWidget(QWidget *parent = nullptr);
    ~PluginEditorConfigureBaseWidget() override;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void resetSettings() = 0;
    // The help page section of the page; none here.
    [[nodiscard]] virtual QString helpAnchor() const;

Q_SIGNALS:
    void configureChanged();
};
}
