// The base of generated-style settings classes: a list of typed items over one configuration
// file, with load/read/save, a defaults mode and immutability. A settings class sets the
// current group, creates its items over its own value members and adds them under their names.
#pragma once

#include "zuvoconfig/zuvoconfig_export.h"
#include "zuvoconfig/zuvoconfigskeletonitem.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class ZuvoCoreConfigSkeletonPrivate;

class ZUVOCONFIG_EXPORT ZuvoCoreConfigSkeleton : public QObject
{
    Q_OBJECT
public:
    class ZUVOCONFIG_EXPORT ItemString : public ZuvoConfigSkeletonGenericItem<QString>
    {
    public:
        ItemString(const QString &group, const QString &key, QString &reference,
            const QString &defaultValue = QString());
    };

    class ZUVOCONFIG_EXPORT ItemBool : public ZuvoConfigSkeletonGenericItem<bool>
    {
    public:
        ItemBool(
            const QString &group, const QString &key, bool &reference, bool defaultValue = true);
    };

    class ZUVOCONFIG_EXPORT ItemInt : public ZuvoConfigSkeletonNumericItem<qint32>
    {
    public:
        ItemInt(
            const QString &group, const QString &key, qint32 &reference, qint32 defaultValue = 0);
    };

    class ZUVOCONFIG_EXPORT ItemUInt : public ZuvoConfigSkeletonNumericItem<quint32>
    {
    public:
        ItemUInt(
            const QString &group, const QString &key, quint32 &reference, quint32 defaultValue = 0);
    };

    class ZUVOCONFIG_EXPORT ItemLongLong : public ZuvoConfigSkeletonNumericItem<qint64>
    {
    public:
        ItemLongLong(
            const QString &group, const QString &key, qint64 &reference, qint64 defaultValue = 0);
    };

    class ZUVOCONFIG_EXPORT ItemDouble : public ZuvoConfigSkeletonNumericItem<double>
    {
    public:
        ItemDouble(
            const QString &group, const QString &key, double &reference, double defaultValue = 0);
    };

    class ZUVOCONFIG_EXPORT ItemStringList : public ZuvoConfigSkeletonGenericItem<QStringList>
    {
    public:
        ItemStringList(const QString &group, const QString &key, QStringList &reference,
            const QStringList &defaultValue = QStringList());
    };

    class ZUVOCONFIG_EXPORT ItemIntList : public ZuvoConfigSkeletonGenericItem<QList<int>>
    {
    public:
        ItemIntList(const QString &group, const QString &key, QList<int> &reference,
            const QList<int> &defaultValue = QList<int>());
    };

    class ZUVOCONFIG_EXPORT ItemUrlList : public ZuvoConfigSkeletonGenericItem<QList<QUrl>>
    {
    public:
        ItemUrlList(const QString &group, const QString &key, QList<QUrl> &reference,
            const QList<QUrl> &defaultValue = QList<QUrl>());
    };

    // An int whose values 0, 1, 2… have named choices. The file holds the choice's name (or the
    // number when the value has no named choice, or when the item is set to store numbers);
    // reading takes a name (in any letter case) or a number.
    class ZUVOCONFIG_EXPORT ItemEnum : public ItemInt
    {
    public:
        struct Choice
        {
            QString name;
            QString label;
            QString toolTip;
            QString whatsThis;
        };

        ItemEnum(const QString &group, const QString &key, qint32 &reference,
            const QList<Choice> &choices, qint32 defaultValue = 0);

        QList<Choice> choices() const;
        void setChoices(const QList<Choice> &choices);
        void setStoredByName(bool byName);
        bool isStoredByName() const;

        void readConfig(ZuvoConfig *config) override;
        void writeConfig(ZuvoConfig *config) override;
        void readDefault(ZuvoConfig *config) override;

    private:
        qint32 valueOf(const QString &text, qint32 fallback) const;
        QString textOf(qint32 value) const;

        QList<Choice> mChoices;
        bool mStoredByName = true;
    };

    // An empty name is the application's main configuration file.
    explicit ZuvoCoreConfigSkeleton(
        const QString &configname = QString(), QObject *parent = nullptr);
    explicit ZuvoCoreConfigSkeleton(ZuvoSharedConfig::Ptr config, QObject *parent = nullptr);
    ~ZuvoCoreConfigSkeleton() override;

    // Sets every item to its default (without saving).
    virtual void setDefaults();
    // Re-reads the file (after syncing pending changes) and then the items.
    void load();
    // Reads the items from the configuration as it is in memory.
    void read();
    // Writes every item, syncs the file at once and emits configChanged(). False when the file
    // could not be written.
    bool save();

    bool isDefaults() const;
    bool isSaveNeeded() const;

    // Items created afterwards belong to this group.
    void setCurrentGroup(const QString &group);
    QString currentGroup() const;

    // Takes ownership; reads the item's default and value at once. An empty name is the key.
    void addItem(ZuvoConfigSkeletonItem *item, const QString &name = QString());
    ItemString *addItemString(const QString &name, QString &reference,
        const QString &defaultValue = QString(), const QString &key = QString());
    ItemBool *addItemBool(const QString &name, bool &reference, bool defaultValue = false,
        const QString &key = QString());
    ItemInt *addItemInt(const QString &name, qint32 &reference, qint32 defaultValue = 0,
        const QString &key = QString());
    ItemUInt *addItemUInt(const QString &name, quint32 &reference, quint32 defaultValue = 0,
        const QString &key = QString());
    ItemLongLong *addItemLongLong(const QString &name, qint64 &reference, qint64 defaultValue = 0,
        const QString &key = QString());
    ItemDouble *addItemDouble(const QString &name, double &reference, double defaultValue = 0.0,
        const QString &key = QString());
    ItemStringList *addItemStringList(const QString &name, QStringList &reference,
        const QStringList &defaultValue = QStringList(), const QString &key = QString());
    ItemIntList *addItemIntList(const QString &name, QList<int> &reference,
        const QList<int> &defaultValue = QList<int>(), const QString &key = QString());

    ZuvoConfig *config();
    const ZuvoConfig *config() const;
    ZuvoSharedConfig::Ptr sharedConfig() const;
    void setSharedConfig(ZuvoSharedConfig::Ptr config);

    // In the order they were added.
    ZuvoConfigSkeletonItem::List items() const;
    ZuvoConfigSkeletonItem *findItem(const QString &name) const;
    void removeItem(const QString &name);
    void clearItems();
    bool isImmutable(const QString &name) const;

    // True: the value members show the defaults; false: back to the values shown before.
    // Returns the previous state.
    virtual bool useDefaults(bool b);

Q_SIGNALS:
    void configChanged();

protected:
    // Hooks for settings classes with values of their own beside the items.
    virtual bool usrUseDefaults(bool b);
    virtual void usrSetDefaults();
    virtual void usrRead();
    virtual bool usrSave();

private:
    std::unique_ptr<ZuvoCoreConfigSkeletonPrivate> const d;
};
