// Base of the settings widgets that URL-interceptor plug-ins may offer.
#pragma once

#include "prismar/prismar_export.h"

#include <QWidget>

namespace Prismar
{
class PRISMAR_EXPORT NetworkPluginUrlInterceptorConfigureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkPluginUrlInterceptorConfigureWidget(QWidget *parent = nullptr);
    ~NetworkPluginUrlInterceptorConfigureWidget() override;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void resetSettings() = 0;
    [[nodiscard]] virtual QString helpAnchor() const;

Q_SIGNALS:
    void configureChanged();
};
}
