// The plug-in object of an outside request interceptor: it makes one interceptor per view.
#pragma once

#include "prismar/prismar_export.h"

#include <QObject>

#include <memory>

class QWebEngineView;
class QWidget;

namespace Prismar
{
class NetworkPluginUrlInterceptorInterface;
class NetworkPluginUrlInterceptorPrivate;

class PRISMAR_EXPORT NetworkPluginUrlInterceptor : public QObject
{
    Q_OBJECT
public:
    explicit NetworkPluginUrlInterceptor(QObject *parent = nullptr);
    ~NetworkPluginUrlInterceptor() override;

    // A new interceptor for the view, owned by `parent`.
    virtual Prismar::NetworkPluginUrlInterceptorInterface *createInterceptorInterface(
        QWebEngineView *webEngine, QObject *parent)
        = 0;
    [[nodiscard]] virtual bool hasConfigureDialog() const;
    virtual void showConfigureDialog(QWidget *parent);

    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

private:
    std::unique_ptr<NetworkPluginUrlInterceptorPrivate> const d;
};
}
