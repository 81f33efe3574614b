// Loads and parses templates: loaders, tag libraries and the names of the default libraries.
#pragma once

#include "zuvotexttemplate/templateimpl.h"
#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace ZuvoTextTemplate
{
class AbstractTemplateLoader;
class TagLibraryInterface;
class EnginePrivate;

// The engine does not cache by name: callers that reset a loader's directories between loads,
// or that want an edited file picked up, get a fresh parse on every loadByName().
class ZUVOTEXTTEMPLATE_EXPORT Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    // Loaders are tried in the order they were added.
    void addTemplateLoader(const QSharedPointer<AbstractTemplateLoader> &loader);
    QList<QSharedPointer<AbstractTemplateLoader>> templateLoaders() const;

    // Where tag libraries that are not registered statically are looked for: a Qt plug-in file
    // named after the library (platform prefix and suffix optional) whose root object implements
    // TagLibraryInterface.
    void addPluginPath(const QString &path);
    void setPluginPaths(const QStringList &paths);
    QStringList pluginPaths() const;

    // Libraries whose tags and filters every template gets without `{% load %}`.
    void addDefaultLibrary(const QString &name);
    void removeDefaultLibrary(const QString &name);
    QStringList defaultLibraries() const;

    // Never null: a template that is missing or does not parse reports it through error() and
    // errorString(), naming the template.
    Template loadByName(const QString &name) const;
    Template newTemplate(const QString &content, const QString &name) const;

    // Makes a tag library available to every engine under `name`.
    static void registerStaticLibrary(
        const QString &name, const QSharedPointer<TagLibraryInterface> &library);
    static QSharedPointer<TagLibraryInterface> staticLibrary(const QString &name);

    // The statically registered library of that name, else the plug-in found in the plug-in
    // paths; null when there is neither.
    QSharedPointer<TagLibraryInterface> library(const QString &name) const;

private:
    friend class EnginePrivate;
    std::unique_ptr<EnginePrivate> const d;
};
}
