// Turns a URL into the SHA-256 hashes of its host-suffix/path-prefix expressions, so that the
// local check can look the URL up without sending it anywhere.
#pragma once

#include "prismar/prismar_private_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QUrl>

namespace Prismar
{
class PRISMAR_TESTS_EXPORT UrlHashing
{
public:
    explicit UrlHashing(const QUrl &url);
    // The URL as written, byte for byte: also what QUrl refuses is canonicalised.
    explicit UrlHashing(const QByteArray &url);
    ~UrlHashing();

    // Full hash (32 raw bytes) → its first 4 bytes.
    [[nodiscard]] QHash<QByteArray, QByteArray> fullHashes() const;

    // The expressions whose hashes fullHashes() gives, host followed by path.
    [[nodiscard]] QStringList expressions() const;

    // The canonical form of the Safe Browsing v4 documentation; empty when the text has no host
    // (or a scheme without "//", as mailto:).
    [[nodiscard]] static QString canonicalUrl(QByteArrayView url);
    [[nodiscard]] static QString canonicalUrl(const QUrl &url);
    [[nodiscard]] static QStringList hostSuffixes(const QString &host);
    [[nodiscard]] static QStringList pathPrefixes(const QString &path, const QString &query);

private:
    const QByteArray mUrl;
};
}
