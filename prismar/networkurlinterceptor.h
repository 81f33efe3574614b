// The request interceptor of one view's profile: asks its interceptors in order and blocks a
// request at the first that wants it blocked.
#pragma once

#include "prismar/prismar_export.h"

#include <QWebEngineUrlRequestInterceptor>

#include <memory>

namespace Prismar
{
class NetworkPluginUrlInterceptorInterface;
class NetworkUrlInterceptorPrivate;

class PRISMAR_EXPORT NetworkUrlInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit NetworkUrlInterceptor(QObject *parent = nullptr);
    ~NetworkUrlInterceptor() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // Appended unless already there; not owned.
    void addInterceptor(Prismar::NetworkPluginUrlInterceptorInterface *interceptor);
    void removeInterceptor(Prismar::NetworkPluginUrlInterceptorInterface *interceptor);
    [[nodiscard]] QList<Prismar::NetworkPluginUrlInterceptorInterface *> interceptors() const;

private:
    std::unique_ptr<NetworkUrlInterceptorPrivate> const d;
};
}
