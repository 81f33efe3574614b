/*
 * A handle to one group of a configuration: it holds a config and the group's full name, and
 * passes each request with that name to the ZuvoConfigPrivate of that config. The values live
 * there, so handles to the same group of one config work on the same entries. Reads fetch text and
 * convert it by the type of the default; the typed write overloads convert to bytes and meet in
 * the QByteArray one. Without a config, reads give the default or nothing and changes are ignored.
 */
#include "zuvoconfiggroup.h"

#include "zuvoconfig_p.h"
#include "zuvoconfigconversion_p.h"
#include "zuvosharedconfig.h"

// The data behind a handle. config is what the calls use; owner is set only for shared configs and
// does nothing but keep that object alive.
class ZuvoConfigGroupPrivate : public QSharedData
{
public:
    QSharedPointer<ZuvoSharedConfig> owner;
    ZuvoConfig *config = nullptr;
    QString fullName;

    // Null for an invalid group, so callers check isValid() first.
    ZuvoConfigPrivate *cd() const { return config ? config->d.get() : nullptr; }
};

namespace
{
QString defaultGroupIfEmpty(const QString &name)
{
    return name.isEmpty() ? ZuvoConfigFile::defaultGroup : name;
}
}

ZuvoConfigGroup::ZuvoConfigGroup()
    : d(new ZuvoConfigGroupPrivate)
{ }

// A plain ZuvoConfig is not owned and must outlive the group and its copies. A null master gives
// an invalid group.
ZuvoConfigGroup::ZuvoConfigGroup(ZuvoConfig *master, const QString &group)
    : d(new ZuvoConfigGroupPrivate)
{
    d->config = master;
    d->fullName = defaultGroupIfEmpty(group);
    // A group taken from a shared object keeps that object alive, as if taken from its Ptr.
    if (auto *shared = dynamic_cast<ZuvoSharedConfig *>(master)) {
        d->owner = shared->sharedFromThis();
    }
}

ZuvoConfigGroup::ZuvoConfigGroup(
    const QSharedPointer<ZuvoSharedConfig> &master, const QString &group)
    : d(new ZuvoConfigGroupPrivate)
{
    d->owner = master;
    d->config = master.data();
    d->fullName = defaultGroupIfEmpty(group);
}

ZuvoConfigGroup::ZuvoConfigGroup(const ZuvoConfigGroup &other) = default;
ZuvoConfigGroup &ZuvoConfigGroup::operator=(const ZuvoConfigGroup &other) = default;
ZuvoConfigGroup::~ZuvoConfigGroup() = default;

bool ZuvoConfigGroup::isValid() const
{
    return d->config != nullptr;
}

QString ZuvoConfigGroup::name() const
{
    if (!isValid()) {
        return QString();
    }
    // Gives the last level only: for Tool nested in Main it returns "Tool".
    return d->fullName.section(ZuvoConfigFile::groupSeparator, -1);
}

bool ZuvoConfigGroup::exists() const
{
    return isValid() && d->cd()->groupHasEntries(d->fullName);
}

ZuvoConfig *ZuvoConfigGroup::config() const
{
    return d->config;
}

ZuvoConfigGroup ZuvoConfigGroup::group(const QString &name) const
{
    ZuvoConfigGroup child(*this);
    // The copy shares its data with this group, so it needs its own before the name changes. It
    // keeps the same config and owner.
    child.d.detach();
    child.d->fullName = d->fullName + ZuvoConfigFile::groupSeparator + name;
    return child;
}

ZuvoConfigGroup ZuvoConfigGroup::parent() const
{
    ZuvoConfigGroup result(*this);
    result.d.detach();
    const qsizetype pos = d->fullName.lastIndexOf(ZuvoConfigFile::groupSeparator);
    // A top-level group has no separator in its name, so its parent is the default group, which is
    // also its own parent.
    result.d->fullName = pos < 0 ? ZuvoConfigFile::defaultGroup : d->fullName.left(pos);
    return result;
}

QStringList ZuvoConfigGroup::groupList() const
{
    return isValid() ? d->cd()->groupList(d->fullName) : QStringList();
}

bool ZuvoConfigGroup::hasGroup(const QString &name) const
{
    return isValid()
        && d->cd()->groupHasEntries(d->fullName + ZuvoConfigFile::groupSeparator + name);
}

void ZuvoConfigGroup::deleteGroup(WriteConfigFlags flags)
{
    Q_UNUSED(flags)
    if (isValid()) {
        d->cd()->deleteGroup(d->fullName);
    }
}

// Prefers the entry for the current language. The default has two roles: it is returned when no
// entry is found, and its type decides how the text is read.
QVariant ZuvoConfigGroup::readEntry(const QString &key, const QVariant &aDefault) const
{
    if (!isValid()) {
        return aDefault;
    }
    const auto text = d->cd()->localizedValue(d->fullName, key);
    if (!text) {
        return aDefault;
    }
    return ZuvoConfigConversion::fromText(*text, aDefault);
}

QString ZuvoConfigGroup::readEntry(const QString &key, const QString &aDefault) const
{
    if (!isValid()) {
        return aDefault;
    }
    const auto text = d->cd()->localizedValue(d->fullName, key);
    // An entry that exists with empty text gives an empty string, not the default.
    return text ? QString::fromUtf8(*text) : aDefault;
}

QString ZuvoConfigGroup::readEntry(const QString &key, const char *aDefault) const
{
    return readEntry(key, QString::fromUtf8(aDefault));
}

QStringList ZuvoConfigGroup::readEntry(const QString &key, const QStringList &aDefault) const
{
    // Goes through the QVariant overload, where the list type of the default makes fromText split
    // the text.
    return readEntry(key, QVariant(aDefault)).toStringList();
}

QString ZuvoConfigGroup::readEntryUntranslated(const QString &key, const QString &aDefault) const
{
    if (!isValid()) {
        return aDefault;
    }
    // Asks for exactly this key, without looking for a language variant first.
    const auto text = d->cd()->value(d->fullName, key);
    return text ? QString::fromUtf8(*text) : aDefault;
}

void ZuvoConfigGroup::writeEntry(const QString &key, const QVariant &value, WriteConfigFlags flags)
{
    writeEntry(key, ZuvoConfigConversion::toText(value), flags);
}

void ZuvoConfigGroup::writeEntry(const QString &key, const QString &value, WriteConfigFlags flags)
{
    writeEntry(key, value.toUtf8(), flags);
}

void ZuvoConfigGroup::writeEntry(const QString &key, const char *value, WriteConfigFlags flags)
{
    writeEntry(key, QByteArray(value), flags);
}

// The other writeEntry overloads end here, so the checks and the handling of Localized apply to
// them all.
void ZuvoConfigGroup::writeEntry(
    const QString &key, const QByteArray &value, WriteConfigFlags flags)
{
    if (!isValid() || key.isEmpty()) {
        return;
    }
    QString fileKey = key;
    if (flags & ZuvoConfig::Localized) {
        const QStringList suffixes = ZuvoConfigPrivate::languageSuffixes();
        // With "de" as the first suffix, "Name" is stored as "Name[de]" and the plain entry is
        // left alone. Without suffixes the plain key is written.
        if (!suffixes.isEmpty()) {
            fileKey += QLatin1Char('[') + suffixes.constFirst() + QLatin1Char(']');
        }
    }
    d->cd()->writeEntry(d->fullName, fileKey, value);
}

void ZuvoConfigGroup::writeEntry(
    const QString &key, const QStringList &value, WriteConfigFlags flags)
{
    writeEntry(key, QVariant(value), flags);
}

void ZuvoConfigGroup::deleteEntry(const QString &key, WriteConfigFlags flags)
{
    Q_UNUSED(flags)
    if (isValid()) {
        d->cd()->deleteEntry(d->fullName, key);
    }
}

void ZuvoConfigGroup::revertToDefault(const QString &key, WriteConfigFlags flags)
{
    deleteEntry(key, flags);
}

bool ZuvoConfigGroup::hasKey(const QString &key) const
{
    return isValid() && d->cd()->localizedValue(d->fullName, key).has_value();
}

bool ZuvoConfigGroup::hasDefault(const QString &key) const
{
    // Looks only at the layers below the user's file, so a value set by the user alone does not
    // count.
    return isValid() && d->cd()->hasLowerValue(d->fullName, key);
}

QStringList ZuvoConfigGroup::keyList() const
{
    return isValid() ? d->cd()->keyList(d->fullName) : QStringList();
}

QMap<QString, QString> ZuvoConfigGroup::entryMap() const
{
    return isValid() ? d->config->entryMap(d->fullName) : QMap<QString, QString>();
}

bool ZuvoConfigGroup::isImmutable() const
{
    return isValid() && d->cd()->isGroupImmutable(d->fullName);
}

bool ZuvoConfigGroup::isEntryImmutable(const QString &key) const
{
    return isValid() && d->cd()->isEntryImmutable(d->fullName, key);
}

bool ZuvoConfigGroup::sync()
{
    // Syncs the whole config, including changes made through other groups.
    return isValid() && d->config->sync();
}
