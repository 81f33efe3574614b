/*
 * Formats sizes for display and finds the parent folder of a URL by working on its path alone,
 * without looking at any file.
 */
#include "global.h"

#include "zuvocoreaddons/zuvoformat.h"

QString ZuvoIO::convertSize(qint64 size)
{
    return ZuvoFormat().formatByteSize(double(size), 1, ZuvoFormat::IECBinaryDialect);
}

#include <QUrl>

QUrl ZuvoIO::upUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative()) {
        return QUrl();
    }
    if (url.hasQuery()) {
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    QUrl u = url.adjusted(QUrl::RemoveFragment);
    QString path = u.path();
    if (path.isEmpty() || path == QLatin1String("/")) {
        u.setPath(QStringLiteral("/"));
        return u;
    }
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // Trailing slashes are gone by now: "/a/b/" became "/a/b" and gives "/a/", while "/a" has its
    // slash at 0 and gives "/".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    u.setPath(slash <= 0 ? QStringLiteral("/") : path.left(slash + 1));
    return u;
}
