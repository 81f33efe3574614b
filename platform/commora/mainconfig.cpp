/*
 * Reads and writes string lists in the shared configuration; a missing key reads as an empty list,
 * and each write is synced to storage before returning.
 */
#include "mainconfig_p.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

namespace Commora::MainConfig
{
QStringList stringList(const QString &group, const QString &key)
{
    const ZuvoConfigGroup g(ZuvoSharedConfig::openConfig(), group);
    return g.readEntry(key, QStringList());
}

void setStringList(const QString &group, const QString &key, const QStringList &value)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup g(config, group);
    g.writeEntry(key, value);
    config->sync();
}
}
