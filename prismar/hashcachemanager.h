// Verdicts per hash, safe or malware, each with its expiry time, kept in "phishingurlrc".
#pragma once

#include "prismar/prismar_export.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace Prismar
{
class HashCacheManagerPrivate;

class PRISMAR_EXPORT HashCacheManager : public QObject
{
    Q_OBJECT
public:
    enum UrlStatus : quint8
    {
        UrlOk = 0,
        MalWare = 1,
        // The answer for a hash that is absent or expired; it is never stored.
        Unknown = 2,
    };

    explicit HashCacheManager(QObject *parent = nullptr);
    ~HashCacheManager() override;
    // One instance for shared use; a manager constructed directly loads its own map and does not
    // see later changes made through another.
    static HashCacheManager *self();

    void clearCache();
    // Replaces the entry of a known hash; Unknown is refused with a warning.
    void addHashStatus(
        const QByteArray &hash, HashCacheManager::UrlStatus status, uint verifyCacheAfterThisTime);
    [[nodiscard]] HashCacheManager::UrlStatus hashStatus(const QByteArray &hash);

private:
    std::unique_ptr<HashCacheManagerPrivate> const d;
};
}
