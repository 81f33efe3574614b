// Private to ZuvoConfig: not installed, not part of its API (tests may include it).
// State of a ZuvoConfig: the parsed layers of the cascade and the changes not yet synced.
#pragma once

#include "zuvoconfig.h"
#include "zuvoconfigfile_p.h"

#include <QList>

#include <optional>

class ZuvoConfigPrivate
{
public:
    struct Change
    {
        enum Kind
        {
            Write,
            Delete,
            DeleteGroup
        } kind;
        QString group;
        QString key;
        QByteArray value;
    };

    QString name;
    QString userPath;
    QStringList lowerPaths; // lowest priority first
    ZuvoConfig::OpenFlags flags;
    QStandardPaths::StandardLocation location;

    QList<ZuvoConfigFile::File> lower;
    ZuvoConfigFile::File user; // the user's file with the pending changes applied
    QList<Change> changes;
    bool readDefaults = false;

    // The layers of the cascade, lowest first; the user's file is the last one.
    qsizetype layerCount(bool withUser) const { return lower.size() + (withUser ? 1 : 0); }
    const ZuvoConfigFile::File &layerAt(qsizetype i) const
    {
        return i < lower.size() ? lower.at(i) : user;
    }

    void resolvePaths();
    void parseAll();

    // The value of the entry as readers see it, or nothing when no layer has it.
    std::optional<QByteArray> value(
        const QString &group, const QString &key, bool ignoreUser) const;
    std::optional<QByteArray> value(const QString &group, const QString &key) const
    {
        return value(group, key, readDefaults);
    }
    // The value for the current language when the files hold one, else the plain value.
    std::optional<QByteArray> localizedValue(const QString &group, const QString &key) const;
    bool isEntryImmutable(const QString &group, const QString &key) const;
    bool isGroupImmutable(const QString &group) const;
    bool isFileImmutable() const;
    bool hasLowerValue(const QString &group, const QString &key) const
    {
        return value(group, key, true).has_value();
    }

    // Keys of the group over all layers (without language variants), in file order.
    QStringList keyList(const QString &group) const;
    // Names of the groups nested directly in parent (top level for an empty parent) with entries.
    QStringList groupList(const QString &parent) const;
    bool groupHasEntries(const QString &group) const;

    bool writeEntry(const QString &group, const QString &key, const QByteArray &value);
    bool deleteEntry(const QString &group, const QString &key);
    void deleteGroup(const QString &group);

    static QStringList languageSuffixes();

private:
    // Calls visit(layer) from the lowest layer up to the last one readers may see for the entry;
    // true when a locked file, group or entry ended the walk there.
    template <typename Visit>
    bool forVisibleLayers(
        const QString &group, const QString &key, bool ignoreUser, Visit visit) const;
};
