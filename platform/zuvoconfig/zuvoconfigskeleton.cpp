/*
 * Adds colour and font items to the core skeleton. The add methods hand a new item to addItem(),
 * which takes ownership and reads the default and the stored value at once, so the caller's
 * variable is already filled when the pointer comes back.
 */
#include "zuvoconfigskeleton.h"

ZuvoConfigSkeleton::ItemColor::ItemColor(
    const QString &group, const QString &key, QColor &reference, const QColor &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QColor>(group, key, reference, defaultValue)
{ }

ZuvoConfigSkeleton::ItemFont::ItemFont(
    const QString &group, const QString &key, QFont &reference, const QFont &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QFont>(group, key, reference, defaultValue)
{ }

ZuvoConfigSkeleton::ZuvoConfigSkeleton(const QString &configname, QObject *parent)
    : ZuvoCoreConfigSkeleton(configname, parent)
{ }

ZuvoConfigSkeleton::ZuvoConfigSkeleton(ZuvoSharedConfig::Ptr config, QObject *parent)
    : ZuvoCoreConfigSkeleton(std::move(config), parent)
{ }

ZuvoConfigSkeleton::~ZuvoConfigSkeleton() = default;

ZuvoConfigSkeleton::ItemColor *ZuvoConfigSkeleton::addItemColor(
    const QString &name, QColor &reference, const QColor &defaultValue, const QString &key)
{
    // With an empty key the name serves for both: addItemColor("Border", c) is stored under
    // "Border" in the current group.
    auto *item = new ItemColor(currentGroup(), key.isEmpty() ? name : key, reference, defaultValue);
    addItem(item, name);
    return item;
}

ZuvoConfigSkeleton::ItemFont *ZuvoConfigSkeleton::addItemFont(
    const QString &name, QFont &reference, const QFont &defaultValue, const QString &key)
{
    // The group is fixed here; a later setCurrentGroup() does not move the item.
    auto *item = new ItemFont(currentGroup(), key.isEmpty() ? name : key, reference, defaultValue);
    addItem(item, name);
    return item;
}
