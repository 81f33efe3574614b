// Verdicts of the online check per URL, with their expiry times; malware verdicts are kept in
// "phishingurlrc" until they expire, safe ones for the life of the process.
#pragma once

#include "prismar/prismar_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace Prismar
{
class CheckPhishingUrlCachePrivate;

class PRISMAR_EXPORT CheckPhishingUrlCache : public QObject
{
    Q_OBJECT
public:
    enum UrlStatus : quint8
    {
        UrlOk = 0,
        MalWare = 1,
        Unknown = 2,
    };

    explicit CheckPhishingUrlCache(QObject *parent = nullptr);
    ~CheckPhishingUrlCache() override;
    static CheckPhishingUrlCache *self();

    void addCheckingUrlResult(const QUrl &url, bool correctUrl, uint verifyCacheAfterThisTime);
    [[nodiscard]] CheckPhishingUrlCache::UrlStatus urlStatus(const QUrl &url);
    void clearCache();

private:
    std::unique_ptr<CheckPhishingUrlCachePrivate> const d;
};
}
