// A group of entries in a configuration file, with typed reads and writes.
//
// Value texts in the file: numbers in C locale; bools "true"/"false" (reads also take
// "on"/"off", "yes"/"no", "1"/"0"); lists comma-separated with "\," for a comma and "\\" for a
// backslash inside an item ("\0" is the list of one empty item); colours "r,g,b" or "r,g,b,a"
// ("invalid" for an invalid one; reads also take "#rrggbb" and colour names); fonts as
// QFont::toString(); sizes and points "w,h", rectangles "x,y,w,h"; date-times ISO 8601 with
// milliseconds; byte arrays as they are. A text that does not convert reads as the default.
#pragma once

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfig_export.h"

#include <QExplicitlySharedDataPointer>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <type_traits>

class ZuvoSharedConfig;
class ZuvoConfigGroupPrivate;

class ZUVOCONFIG_EXPORT ZuvoConfigGroup
{
public:
    using WriteConfigFlags = ZuvoConfig::WriteConfigFlags;

    ZuvoConfigGroup();
    // Group names may hold any character, "::" and ":" included.
    ZuvoConfigGroup(ZuvoConfig *master, const QString &group);
    // Keeps the shared configuration alive as long as the group exists.
    ZuvoConfigGroup(const QSharedPointer<ZuvoSharedConfig> &master, const QString &group);
    ZuvoConfigGroup(const ZuvoConfigGroup &other);
    ZuvoConfigGroup &operator=(const ZuvoConfigGroup &other);
    ~ZuvoConfigGroup();

    bool isValid() const;
    // The group's own name (for a nested group, without its parents).
    QString name() const;
    bool exists() const;
    ZuvoConfig *config() const;

    // Nested groups, written "[Parent][Child]" in the file.
    ZuvoConfigGroup group(const QString &name) const;
    QStringList groupList() const;
    bool hasGroup(const QString &name) const;
    void deleteGroup(WriteConfigFlags flags = ZuvoConfig::Normal);
    ZuvoConfigGroup parent() const;

    QVariant readEntry(const QString &key, const QVariant &aDefault) const;
    QString readEntry(const QString &key, const QString &aDefault) const;
    QString readEntry(const QString &key, const char *aDefault = nullptr) const;
    QStringList readEntry(const QString &key, const QStringList &aDefault) const;
    template <typename T> T readEntry(const QString &key, const T &aDefault) const
    {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(readEntry(key, static_cast<int>(aDefault)));
        } else {
            return qvariant_cast<T>(readEntry(key, QVariant::fromValue(aDefault)));
        }
    }
    // Ignores the language variants ("key[de]") that readEntry() prefers.
    QString readEntryUntranslated(const QString &key, const QString &aDefault = QString()) const;

    // Localized writes the variant for the current language. Writes to an immutable entry are
    // ignored.
    void writeEntry(
        const QString &key, const QVariant &value, WriteConfigFlags flags = ZuvoConfig::Normal);
    void writeEntry(
        const QString &key, const QString &value, WriteConfigFlags flags = ZuvoConfig::Normal);
    void writeEntry(
        const QString &key, const char *value, WriteConfigFlags flags = ZuvoConfig::Normal);
    void writeEntry(
        const QString &key, const QByteArray &value, WriteConfigFlags flags = ZuvoConfig::Normal);
    void writeEntry(
        const QString &key, const QStringList &value, WriteConfigFlags flags = ZuvoConfig::Normal);
    template <typename T>
    void writeEntry(const QString &key, const T &value, WriteConfigFlags flags = ZuvoConfig::Normal)
    {
        if constexpr (std::is_enum_v<T>) {
            writeEntry(key, QVariant(static_cast<int>(value)), flags);
        } else {
            writeEntry(key, QVariant::fromValue(value), flags);
        }
    }

    void deleteEntry(const QString &key, WriteConfigFlags flags = ZuvoConfig::Normal);
    // Removes the user's value, so the system-wide default (if any) shows again.
    void revertToDefault(const QString &key, WriteConfigFlags flags = ZuvoConfig::Normal);
    bool hasKey(const QString &key) const;
    // True when a system-wide copy of the file gives the key a value.
    bool hasDefault(const QString &key) const;
    QStringList keyList() const;
    QMap<QString, QString> entryMap() const;

    bool isImmutable() const;
    bool isEntryImmutable(const QString &key) const;

    // Syncs the configuration the group belongs to.
    bool sync();

private:
    QExplicitlySharedDataPointer<ZuvoConfigGroupPrivate> d;
};
