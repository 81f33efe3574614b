// The gate for content a message references: remote images only as the remote-content rules
// allow, style sheets and fonts only when external content is allowed, local files only from the
// viewer's own directories.
#pragma once

#include "prismar/networkpluginurlinterceptorinterface.h"
#include "prismar/prismar_export.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

#include <memory>

namespace Prismar
{
class LoadExternalReferencesUrlInterceptorPrivate;

class PRISMAR_EXPORT LoadExternalReferencesUrlInterceptor
    : public NetworkPluginUrlInterceptorInterface
{
    Q_OBJECT
public:
    explicit LoadExternalReferencesUrlInterceptor(QObject *parent = nullptr);
    ~LoadExternalReferencesUrlInterceptor() override;

    bool interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // The same decision for a URL and resource type; true blocks.
    bool interceptRequest(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType resourceType);

    void setAllowExternalContent(bool b);
    [[nodiscard]] bool allowExternalContent() const;

    // With external content not allowed: true blocks the remote image (it is not authorised).
    virtual bool urlIsAuthorized(const QUrl &requestedUrl);
    // With external content allowed: true blocks the remote image.
    virtual bool urlIsBlocked(const QUrl &requestedUrl);

Q_SIGNALS:
    void urlBlocked(const QUrl &url);

private:
    std::unique_ptr<LoadExternalReferencesUrlInterceptorPrivate> const d;
};
}
