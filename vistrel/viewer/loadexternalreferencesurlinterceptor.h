// The viewer's gate for remote images: the remote-content rules decide, and an image that no rule
// covers is blocked and reported while external content is off.
#pragma once

#include "vistrel/vistrel_export.h"

#include "prismar/loadexternalreferencesurlinterceptor.h"

namespace Vistrel
{
class VISTREL_EXPORT LoadExternalReferencesUrlInterceptor
    : public Prismar::LoadExternalReferencesUrlInterceptor
{
    Q_OBJECT
public:
    explicit LoadExternalReferencesUrlInterceptor(QObject *parent = nullptr);
    ~LoadExternalReferencesUrlInterceptor() override;

    bool urlIsAuthorized(const QUrl &requestedUrl) override;
    bool urlIsBlocked(const QUrl &requestedUrl) override;

    // What a rule is looked up by: the URL without port, path and query.
    [[nodiscard]] static QUrl ruleUrl(const QUrl &url);
};

// Redirects "cid:" images to the embedded parts the page writer registered; never blocks.
class VISTREL_EXPORT CidReferencesUrlInterceptor
    : public Prismar::NetworkPluginUrlInterceptorInterface
{
    Q_OBJECT
public:
    explicit CidReferencesUrlInterceptor(QObject *parent = nullptr);
    ~CidReferencesUrlInterceptor() override;

    bool interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
}
