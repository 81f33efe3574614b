// The description of one plug-in file: its JSON metadata (read without loading the library) and
// where it lies; findPlugins() lists the plug-ins of a plug-in folder.
//
// Metadata layout: { "ZuvoPlugin": { "Id", "Name", "Description", "Version",
// "EnabledByDefault" }, …other keys of the plug-in kind… }.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QJsonObject>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

#include <functional>

class QPluginLoader;
class ZuvoPluginMetaDataPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoPluginMetaData
{
public:
    enum KnownOption
    {
        // Also list plug-in files whose metadata is empty.
        AllowEmptyMetaData = 0x1,
    };
    Q_DECLARE_FLAGS(Options, KnownOption)

    ZuvoPluginMetaData();
    // An absolute file, or a path relative to the plug-in folders ("vexa6/stencilor/name"),
    // with or without the library suffix.
    explicit ZuvoPluginMetaData(const QString &pluginFile);
    explicit ZuvoPluginMetaData(const QPluginLoader &loader);
    // Metadata that does not come from a file (tests, built-in plug-ins).
    ZuvoPluginMetaData(const QJsonObject &rawData, const QString &fileName);
    ZuvoPluginMetaData(const ZuvoPluginMetaData &other);
    ZuvoPluginMetaData &operator=(const ZuvoPluginMetaData &other);
    ~ZuvoPluginMetaData();

    // Lists the plug-ins in "<path>/<directory>" for every path of the extra test path (when
    // set) and QCoreApplication::libraryPaths(), in that order; within one folder by file name.
    // A plug-in id found twice is listed once, from the first folder. The filter, when given,
    // decides which plug-ins are listed.
    static QList<ZuvoPluginMetaData> findPlugins(const QString &directory,
        std::function<bool(const ZuvoPluginMetaData &)> filter = {}, Options options = {});

    // Test hooks: a folder searched before the library paths, and a fixed list that
    // findPlugins() returns for one directory instead of searching. Both are cleared by
    // ZuvoTestHooks::resetAll().
    static void setExtraPluginPath(const QString &path);
    static QString extraPluginPath();
    static void setTestPlugins(const QString &directory, const QList<ZuvoPluginMetaData> &plugins);

    bool isValid() const;
    // The absolute file of the plug-in.
    QString fileName() const;
    // "Id", or the file's base name when the metadata has none.
    QString pluginId() const;
    QString name() const;
    QString description() const;
    // Compared as text: "1.0" and "1.00" differ.
    QString version() const;
    bool isEnabledByDefault() const;
    // The plug-in's whole JSON metadata.
    QJsonObject rawData() const;
    // The interface id the plug-in's class declares.
    QString interfaceId() const;

    bool operator==(const ZuvoPluginMetaData &other) const;

private:
    QSharedDataPointer<ZuvoPluginMetaDataPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoPluginMetaData::Options)
