#include "urlhashing.h"

#include <QCryptographicHash>

#include <algorithm>

using namespace Prismar;

namespace
{
// The dot-segment removal of RFC 3986, section 5.2.4. QUrl's own normalisation leaves an empty
// segment behind for "/a/./b/../c" and drops the slash of "/a/b/..".
QString removeDotSegments(const QString &path)
{
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype last = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(std::max<qsizetype>(last, 0));
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            const qsizetype next
                = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype length = next < 0 ? input.size() : next;
            output += input.left(length);
            input.remove(0, length);
        }
    }
    return output;
}
}

UrlHashing::UrlHashing(const QUrl &url)
    : mUrl(url)
{ }

UrlHashing::~UrlHashing() = default;

QString UrlHashing::canonicalUrl(QUrl url)
{
    if (url.isEmpty()) {
        return {};
    }
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.isEmpty()) {
        path.remove(QLatin1Char('\t'));
        path.remove(QLatin1Char('\r'));
        path.remove(QLatin1Char('\n'));
        while (path.startsWith(QLatin1String("//"))) {
            path.remove(0, 1);
        }
        url.setPath(removeDotSegments(path), QUrl::DecodedMode);
    } else {
        url.setPath(QStringLiteral("/"), QUrl::DecodedMode);
    }
    QByteArray encoded = url.toEncoded(QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemovePort
        | QUrl::RemoveFragment | QUrl::NormalizePathSegments | QUrl::EncodeUnicode);
    encoded.replace("%25", "%");
    return QString::fromLatin1(encoded);
}

QStringList UrlHashing::hostSuffixes(const QString &host)
{
    if (host.isEmpty()) {
        return {};
    }
    const qsizetype n = host.size();
    if (n < 2) {
        return { host };
    }
    QStringList result;
    bool armed = false;
    for (qsizetype p = n - 1; p >= 1 && result.size() < 4; --p) {
        if (host.at(p) != QLatin1Char('.')) {
            continue;
        }
        if (!armed) {
            armed = true;
            continue;
        }
        result.append(host.mid(p + 1));
    }
    result.append(host);
    return result;
}

QStringList UrlHashing::pathPrefixes(const QString &path, const QString &query)
{
    if (path.isEmpty()) {
        return {};
    }
    QStringList result;
    const qsizetype n = path.size();
    for (qsizetype i = 1; i <= n; ++i) {
        if (result.size() >= 4) {
            break;
        }
        if (path.at(i - 1) == QLatin1Char('/')) {
            result.append(path.left(i));
        }
    }
    if (!result.isEmpty() && result.constLast() != path) {
        result.append(path);
    }
    if (!query.isEmpty()) {
        result.append(path + QLatin1Char('?') + query);
    }
    return result;
}

namespace
{
struct Parts
{
    QStringList hosts;
    QStringList paths;
};

Parts partsOf(const QUrl &url)
{
    if (!url.isValid()) {
        return {};
    }
    const QUrl canonical(UrlHashing::canonicalUrl(url), QUrl::TolerantMode);
    return { UrlHashing::hostSuffixes(canonical.host(QUrl::FullyDecoded)),
        UrlHashing::pathPrefixes(canonical.path(QUrl::FullyDecoded), canonical.query()) };
}
}

QStringList UrlHashing::expressions() const
{
    const Parts parts = partsOf(mUrl);
    QStringList result;
    result.reserve(parts.hosts.size() * parts.paths.size());
    for (const QString &host : parts.hosts) {
        for (const QString &path : parts.paths) {
            result.append(host + path);
        }
    }
    return result;
}

QHash<QByteArray, QByteArray> UrlHashing::fullHashes() const
{
    const Parts parts = partsOf(mUrl);
    QHash<QByteArray, QByteArray> result;
    if (parts.hosts.isEmpty() || parts.paths.isEmpty()) {
        return result;
    }
    // Every link the user opens is hashed up to 30 times: convert each part once and hash the
    // concatenations from one buffer.
    QList<QByteArray> paths;
    paths.reserve(parts.paths.size());
    for (const QString &path : parts.paths) {
        paths.append(path.toLatin1());
    }
    result.reserve(parts.hosts.size() * paths.size());
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    QByteArray expression;
    for (const QString &host : parts.hosts) {
        const QByteArray hostBytes = host.toLatin1();
        for (const QByteArray &path : std::as_const(paths)) {
            expression.clear();
            expression += hostBytes;
            expression += path;
            sha256.reset();
            sha256.addData(expression);
            const QByteArrayView hash = sha256.resultView();
            result.insert(hash.toByteArray(), hash.first(4).toByteArray());
        }
    }
    return result;
}
