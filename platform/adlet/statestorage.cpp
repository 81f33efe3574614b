/*
 * Keeps sizes in the state configuration, opened anew through openStateConfig() on each call. A
 * missing entry reads as an invalid QSize, which callers can test for.
 */
#include "statestorage_p.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

namespace Adlet::StateStorage
{
QSize size(const QString &group, const QString &key)
{
    const ZuvoConfigGroup g(ZuvoSharedConfig::openStateConfig(), group);
    return g.readEntry(key, QSize());
}

void setSize(const QString &group, const QString &key, const QSize &value)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
    ZuvoConfigGroup g(config, group);
    g.writeEntry(key, value);
    config->sync();
}
}
