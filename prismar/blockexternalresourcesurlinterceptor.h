// The gate for what a mail never needs: scripts, workers, plug-ins, XMLHttpRequests and every
// navigation but a plain link. A refused form submission is reported.
#pragma once

#include "prismar/networkpluginurlinterceptorinterface.h"
#include "prismar/prismar_export.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

#include <memory>

namespace Prismar
{
class BlockExternalResourcesUrlInterceptorPrivate;

class PRISMAR_EXPORT BlockExternalResourcesUrlInterceptor
    : public NetworkPluginUrlInterceptorInterface
{
    Q_OBJECT
public:
    explicit BlockExternalResourcesUrlInterceptor(QObject *parent = nullptr);
    ~BlockExternalResourcesUrlInterceptor() override;

    bool interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // True blocks.
    bool interceptRequest(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType resourceType,
        QWebEngineUrlRequestInfo::NavigationType navigationType);

    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

Q_SIGNALS:
    void formSubmittedForbidden();

private:
    std::unique_ptr<BlockExternalResourcesUrlInterceptorPrivate> const d;
};
}
