#include "localfileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace
{
// A registered folder is known by its path and by the file system's identity of the folder it
// named then: a folder made again under the same name later is another one, and not allowed
// without anyone asking for it.
struct Registered
{
    quint64 order = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

struct Registry
{
    QHash<QString, Registered> directories;
    QSet<QString> files;
    quint64 nextOrder = 0;
    // Folders go with their message's files, mostly without a word to us; the registry looks
    // for them once it has doubled since it last looked, so that it does not grow with every
    // message read and the cost stays a constant share of each registration.
    qsizetype sizeAfterSweep = 0;
};

Registry &registry()
{
    static Registry r;
    return r;
}

bool identify(const QString &dir, Registered &entry)
{
    struct stat st;
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return true;
}

// Still the folder that was registered under that name.
bool stillThere(const QString &dir, const Registered &entry)
{
    Registered now;
    return identify(dir, now) && now.device == entry.device && now.inode == entry.inode;
}

void forgetRemovedDirectories()
{
    Registry &r = registry();
    r.directories.removeIf([](const QHash<QString, Registered>::iterator it) {
        return !stillThere(it.key(), it.value());
    });
    r.sizeAfterSweep = r.directories.size();
}

QString normalized(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo info(clean);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            clean = canonical;
        }
    }
    return clean;
}
}

namespace Prismar::LocalFileAccess
{
void addAllowedDirectory(const QString &path)
{
    const QString dir = normalized(path);
    if (!QDir::isAbsolutePath(dir) || dir == QLatin1String("/")) {
        return;
    }
    Registry &r = registry();
    Registered entry;
    if (!identify(dir, entry)) {
        return;
    }
    const auto it = r.directories.find(dir);
    if (it != r.directories.end()) {
        // The same name may have been removed and made again since: the folder now there counts.
        it->device = entry.device;
        it->inode = entry.inode;
        return;
    }
    entry.order = r.nextOrder++;
    r.directories.insert(dir, entry);
    if (r.directories.size() > 2 * r.sizeAfterSweep + 64) {
        forgetRemovedDirectories();
    }
}

void addAllowedFile(const QString &path)
{
    const QString file = normalized(path);
    if (!QDir::isAbsolutePath(file) || !QFileInfo(file).isFile()) {
        return;
    }
    registry().files.insert(file);
}

void removeAllowedDirectory(const QString &path)
{
    Registry &r = registry();
    r.directories.remove(normalized(path));
    r.sizeAfterSweep = std::min(r.sizeAfterSweep, r.directories.size());
}

QStringList allowedDirectories()
{
    forgetRemovedDirectories();
    const Registry &r = registry();
    QList<std::pair<quint64, QString>> ordered;
    ordered.reserve(r.directories.size());
    for (auto it = r.directories.cbegin(); it != r.directories.cend(); ++it) {
        ordered.append({ it->order, it.key() });
    }
    std::sort(ordered.begin(), ordered.end());
    QStringList result;
    result.reserve(ordered.size());
    for (const auto &[order, dir] : std::as_const(ordered)) {
        result.append(dir);
    }
    return result;
}

bool isAllowed(const QUrl &url)
{
    if (!url.isLocalFile()) {
        return false;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    Registry &r = registry();
    // Every picture of a page comes this way, two or three times each: the file that lies right
    // in a registered folder, named as the viewer wrote it, is answered with a look at the file
    // and one at the folder instead of resolving every step of the path. Such a name resolves to
    // itself when the file is no link, so the answer is the one the full check below gives.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(url.toLocalFile()));
    if (const qsizetype slash = clean.lastIndexOf(QLatin1Char('/')); slash > 0) {
        const auto it = r.directories.constFind(clean.left(slash));
        struct stat st;
        if (it != r.directories.cend() && ::lstat(QFile::encodeName(clean).constData(), &st) == 0
            && S_ISREG(st.st_mode) && stillThere(it.key(), *it)) {
            return true;
        }
    }
    const QString file = normalized(clean);
    if (!QDir::isAbsolutePath(file)) {
        return false;
    }
    if (r.files.contains(file)) {
        return QFileInfo(file).isFile();
    }
    // Only the folders above the file can hold it: each is looked up, not every folder known.
    for (qsizetype slash = file.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = file.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        const QString dir = file.left(slash);
        const auto it = r.directories.find(dir);
        if (it == r.directories.end()) {
            continue;
        }
        if (stillThere(dir, *it)) {
            return true;
        }
        r.directories.erase(it);
    }
    return false;
}
}
