// Paths of themed icons and of the library's own pictures, looked up once per name and size and
// kept for the life of the process.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

#include <memory>

namespace Vistrel
{
class IconNameCachePrivate;

class VISTREL_EXPORT IconNameCache
{
public:
    // Null once the cache has been destroyed at program exit.
    static IconNameCache *instance();

    IconNameCache();
    ~IconNameCache();

    // A compiled-in resource path comes back as "qrc:/…" so that the web engine can load it.
    [[nodiscard]] QString iconPath(const QString &name, int size) const;
    // From the data directory "libvistrel/pics/"; while that cannot be found, the library's own
    // copy as a "qrc:/libvistrel/pics/" URL, or the bare name of a picture it does not ship.
    [[nodiscard]] QString iconPathFromLocal(const QString &name) const;

    struct Entry
    {
        QString fileName;
        int size = 0;
        bool operator<(const Entry &other) const;
    };

private:
    Q_DISABLE_COPY(IconNameCache)
    std::unique_ptr<IconNameCachePrivate> const d;
};
}
