// One configuration file: groups of key/value entries, cascaded over system-wide copies of the
// same file and written back, atomically, by sync(). ZuvoSharedConfig is the shared form most
// code uses; a plain ZuvoConfig serves one-off files such as imports and exports.
#pragma once

#include "zuvoconfig/zuvoconfig_export.h"

#include <QMap>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

class ZuvoConfigGroup;
class ZuvoConfigPrivate;

class ZUVOCONFIG_EXPORT ZuvoConfig
{
public:
    enum OpenFlag
    {
        // Only the named file.
        SimpleConfig = 0x00,
        // The "zuvoglobals" files lie under the file, lowest priority.
        IncludeGlobals = 0x01,
        // Copies of the file in the system locations ($XDG_CONFIG_DIRS) lie under the user's.
        CascadeConfig = 0x02,
        FullConfig = IncludeGlobals | CascadeConfig,
        NoCascade = IncludeGlobals,
        NoGlobals = CascadeConfig,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    enum WriteConfigFlag
    {
        Persistent = 0x01,
        // Accepted for compatibility; entries always go to the file itself.
        Global = 0x02,
        // Writes the variant of the key for the current language ("key[de]").
        Localized = 0x04,
        Notify = 0x08,
        Normal = Persistent,
    };
    Q_DECLARE_FLAGS(WriteConfigFlags, WriteConfigFlag)

    // An empty name opens the application's main file ("<application name>rc"). A bare name lives
    // in the user's writable folder of the location, an absolute path is used as it is (without
    // cascade).
    explicit ZuvoConfig(const QString &file = QString(), OpenFlags mode = FullConfig,
        QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    ZuvoConfig(const ZuvoConfig &) = delete;
    ZuvoConfig &operator=(const ZuvoConfig &) = delete;
    // Writes unsynced changes first.
    virtual ~ZuvoConfig();

    // The application's main file name, "<application name>rc".
    static QString mainConfigName();

    QString name() const;
    OpenFlags openFlags() const;
    QStandardPaths::StandardLocation locationType() const;
    // The user's file: read last, the only one ever written.
    QString filePath() const;

    // Writes the changes made since the last sync into the user's file. Changes other processes
    // made to the file meanwhile are kept, unless the same entry changed here. Returns false when
    // the file could not be written; the changes then stay pending.
    bool sync();
    bool isDirty() const;
    // Forgets the changes made since the last sync.
    void markAsClean();
    // Re-reads every file of the cascade. Pending changes are synced first, so none is lost.
    void reparseConfiguration();

    ZuvoConfigGroup group(const QString &name);
    const ZuvoConfigGroup group(const QString &name) const;
    // Top-level groups that hold entries, in the order of the files (system copies first), new
    // groups last.
    QStringList groupList() const;
    bool hasGroup(const QString &name) const;
    // Deletes the group and the groups nested in it from the user's file. Entries that system
    // copies of the file give the group stay visible: they are the defaults.
    void deleteGroup(const QString &name, WriteConfigFlags flags = Normal);

    // True when a "[$i]" marker locks the whole file.
    bool isImmutable() const;
    bool isGroupImmutable(const QString &name) const;

    // While on, reads ignore the user's file and see the system-wide defaults only.
    void setReadDefaults(bool readDefaults);
    bool readDefaults() const;

    // The keys and values (current language) of one group.
    QMap<QString, QString> entryMap(const QString &group = QString()) const;

private:
    friend class ZuvoConfigGroup;
    friend class ZuvoConfigGroupPrivate;
    friend class ZuvoConfigPrivate;
    std::unique_ptr<ZuvoConfigPrivate> const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoConfig::OpenFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoConfig::WriteConfigFlags)
