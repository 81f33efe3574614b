/*
 * Serves URLs of chosen schemes from local folders. setRemoteRoot fills a process-wide table,
 * backingFile reads it to turn a URL into a path, and reset clears it together with the launch
 * state, so one test does not leak into the next.
 */
#include "zuvoiotesting.h"

#include "launcher_p.h"

#include <QDir>
#include <QHash>

namespace
{
QHash<QString, QString> &remoteRoots()
{
    static QHash<QString, QString> roots;
    return roots;
}
}

namespace ZuvoIO::Testing
{
// Schemes are lowercased here and on lookup, so their case never matters.
void setRemoteRoot(const QString &scheme, const QString &rootDir)
{
    if (rootDir.isEmpty()) {
        remoteRoots().remove(scheme.toLower());
    } else {
        remoteRoots().insert(scheme.toLower(), rootDir);
    }
}

void reset()
{
    remoteRoots().clear();
    Internal::resetLaunching();
}
}

namespace ZuvoIO::Internal
{
QString backingFile(const QUrl &url)
{
    if (url.isLocalFile()) {
        return url.toLocalFile();
    }
    const auto it = remoteRoots().constFind(url.scheme().toLower());
    if (it == remoteRoots().constEnd()) {
        return QString();
    }
    // The path is cleaned first, so a ".." in a URL never reaches outside the mapped folder.
    QStringList kept;
    // A ".." at the top has nothing to remove and is dropped: "/../a/./b/../c" keeps "a" and "c".
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (segment == QLatin1String("..")) {
            if (!kept.isEmpty()) {
                kept.removeLast();
            }
        } else if (segment != QLatin1String(".")) {
            kept.append(segment);
        }
    }
    return QDir::cleanPath(*it + QLatin1Char('/') + kept.join(QLatin1Char('/')));
}
}
