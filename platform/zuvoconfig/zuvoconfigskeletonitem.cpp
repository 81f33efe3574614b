/*
 * Keeps what a setting has apart from its value: its place in the file, its display texts and its
 * immutable flag. The typed items hold the value and ask configGroup() for the group at each
 * access, so a changed group or key counts from the next read or write.
 */
#include "zuvoconfigskeletonitem.h"

#include "zuvoconfig.h"

class ZuvoConfigSkeletonItemPrivate
{
public:
    QString group;
    QString key;
    QString name;
    QString label;
    QString toolTip;
    QString whatsThis;
    bool immutable = false;
};

ZuvoConfigSkeletonItem::ZuvoConfigSkeletonItem(const QString &group, const QString &key)
    : d(std::make_unique<ZuvoConfigSkeletonItemPrivate>())
{
    d->group = group;
    d->key = key;
    // The name starts as the key but does not follow a later setKey().
    d->name = key;
}

ZuvoConfigSkeletonItem::~ZuvoConfigSkeletonItem() = default;

void ZuvoConfigSkeletonItem::setGroup(const QString &group)
{
    d->group = group;
}

QString ZuvoConfigSkeletonItem::group() const
{
    return d->group;
}

void ZuvoConfigSkeletonItem::setKey(const QString &key)
{
    d->key = key;
}

QString ZuvoConfigSkeletonItem::key() const
{
    return d->key;
}

void ZuvoConfigSkeletonItem::setName(const QString &name)
{
    d->name = name;
}

QString ZuvoConfigSkeletonItem::name() const
{
    return d->name;
}

void ZuvoConfigSkeletonItem::setLabel(const QString &label)
{
    d->label = label;
}

QString ZuvoConfigSkeletonItem::label() const
{
    return d->label;
}

void ZuvoConfigSkeletonItem::setToolTip(const QString &toolTip)
{
    d->toolTip = toolTip;
}

QString ZuvoConfigSkeletonItem::toolTip() const
{
    return d->toolTip;
}

void ZuvoConfigSkeletonItem::setWhatsThis(const QString &whatsThis)
{
    d->whatsThis = whatsThis;
}

QString ZuvoConfigSkeletonItem::whatsThis() const
{
    return d->whatsThis;
}

QVariant ZuvoConfigSkeletonItem::minValue() const
{
    // An invalid variant means that there is no bound; numeric items override this.
    return QVariant();
}

QVariant ZuvoConfigSkeletonItem::maxValue() const
{
    return QVariant();
}

bool ZuvoConfigSkeletonItem::isImmutable() const
{
    return d->immutable;
}

bool ZuvoConfigSkeletonItem::isDefault() const
{
    // Compares through the typed isEqual(), so the item's own default decides.
    return isEqual(getDefault());
}

void ZuvoConfigSkeletonItem::readImmutability(const ZuvoConfigGroup &group)
{
    // A snapshot taken when the item is read. It is false until then, and writeConfig() relies on
    // it to leave locked entries alone.
    d->immutable = group.isEntryImmutable(d->key);
}

ZuvoConfigGroup ZuvoConfigSkeletonItem::configGroup(ZuvoConfig *config) const
{
    return ZuvoConfigGroup(config, d->group);
}
