// One link of a view's request-interceptor chain: answers whether a request is to be blocked,
// and may offer actions for the context menu of a hit.
#pragma once

#include "prismar/prismar_export.h"

#include <QList>
#include <QObject>

class QAction;
class QWebEngineUrlRequestInfo;
class ZuvoActionCollection;

namespace Prismar
{
class WebHitTestResult;

class PRISMAR_EXPORT NetworkPluginUrlInterceptorInterface : public QObject
{
    Q_OBJECT
public:
    explicit NetworkPluginUrlInterceptorInterface(QObject *parent = nullptr);
    ~NetworkPluginUrlInterceptorInterface() override;

    virtual void createActions(ZuvoActionCollection *ac);
    [[nodiscard]] virtual QList<QAction *> interceptorUrlActions(
        const Prismar::WebHitTestResult &result) const;
    // True blocks the request.
    virtual bool interceptRequest(QWebEngineUrlRequestInfo &info) = 0;
};
}
