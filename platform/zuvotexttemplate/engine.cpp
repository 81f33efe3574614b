/*
 * Turns template names and source text into parsed templates, and library names into tag
 * libraries. loadByName() asks the loaders in order, and a loader can call back into
 * newTemplate(), which runs the lexer and the parser. Failures travel inside the returned template
 * as an error code and text. library() tries a process-wide registry guarded by a mutex first,
 * then a per-engine cache of plug-in results. That cache, the list of names being loaded and the
 * other per-engine data have no lock, and const methods change some of them.
 */
#include "engine.h"

#include "engine_p.h"
#include "lexer_p.h"
#include "logging_p.h"
#include "parser.h"
#include "taglibraryinterface.h"
#include "templateimpl_p.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>

namespace ZuvoTextTemplate
{
namespace
{
struct LibraryRegistry
{
    QMutex mutex;
    QHash<QString, QSharedPointer<TagLibraryInterface>> libraries;
};

LibraryRegistry &libraryRegistry()
{
    // Built on the first call, so a library can be registered from another file's static
    // initialiser, whatever the initialisation order.
    static LibraryRegistry registry;
    return registry;
}
}

void EnginePrivate::warnMissingLibrary(const QString &name) const
{
    // Each name is warned about once per engine, even if the plug-in paths change afterwards.
    if (!warnedLibraries.contains(name)) {
        warnedLibraries.insert(name);
        qCWarning(ZUVOTEXTTEMPLATE_LOG)
            << "Tag library" << name << "is neither registered nor found in the plug-in paths"
            << pluginPaths;
    }
}

Engine::Engine(QObject *parent)
    : QObject(parent)
    , d(new EnginePrivate)
{ }

Engine::~Engine() = default;

void Engine::addTemplateLoader(const QSharedPointer<AbstractTemplateLoader> &loader)
{
    if (loader) {
        d->loaders.append(loader);
    }
}

QList<QSharedPointer<AbstractTemplateLoader>> Engine::templateLoaders() const
{
    return d->loaders;
}

void Engine::addPluginPath(const QString &path)
{
    if (!d->pluginPaths.contains(path)) {
        d->pluginPaths.append(path);
        // Cached results also include misses; without clearing them, a library that exists only
        // under the new path would stay unfound.
        d->pluginLibraries.clear();
    }
}

void Engine::setPluginPaths(const QStringList &paths)
{
    d->pluginPaths = paths;
    d->pluginLibraries.clear();
}

QStringList Engine::pluginPaths() const
{
    return d->pluginPaths;
}

void Engine::addDefaultLibrary(const QString &name)
{
    if (!d->defaultLibraries.contains(name)) {
        d->defaultLibraries.append(name);
    }
}

void Engine::removeDefaultLibrary(const QString &name)
{
    d->defaultLibraries.removeAll(name);
}

QStringList Engine::defaultLibraries() const
{
    return d->defaultLibraries;
}

Template Engine::loadByName(const QString &name) const
{
    // If a leads to b and b asks for a before a is finished, the list holds a and b, and the error
    // reads "through a -> b".
    if (d->loading.contains(name)) {
        Template t(new TemplateImpl(name));
        t->d->error = RecursiveIncludeError;
        t->d->errorString = QStringLiteral("Template \"%1\" includes itself (through %2)")
                                .arg(name, d->loading.join(QLatin1String(" -> ")));
        return t;
    }
    // Pushed before the loaders run, because they may re-enter this method through the engine
    // pointer. Nested calls remove their own entry first, so removeLast() below takes off this
    // name.
    d->loading.append(name);
    Template found;
    for (const QSharedPointer<AbstractTemplateLoader> &loader : std::as_const(d->loaders)) {
        if (loader->canLoadTemplate(name)) {
            found = loader->loadByName(name, this);
            // A null result, for instance from a file that cannot be opened, lets the next loader
            // try. A template that was found but failed to parse ends the search and carries its
            // error.
            if (found) {
                break;
            }
        }
    }
    d->loading.removeLast();
    if (found) {
        return found;
    }
    Template t(new TemplateImpl(name));
    t->d->error = TemplateNotFoundError;
    t->d->errorString = QStringLiteral("Template \"%1\" not found").arg(name);
    return t;
}

Template Engine::newTemplate(const QString &content, const QString &name) const
{
    Template t(new TemplateImpl(name));
    Parser parser(Lexer::tokenize(content), this, name);
    const NodeList nodes = parser.parse();
    // Nodes are stored only after a parse without errors, so a failed template keeps no partial
    // content.
    if (parser.hasError()) {
        t->d->error = parser.errorCode();
        t->d->errorString = parser.errorString();
        qCDebug(ZUVOTEXTTEMPLATE_LOG) << "Template parse error:" << t->d->errorString;
    } else {
        t->d->nodes = nodes;
    }
    return t;
}

void Engine::registerStaticLibrary(
    const QString &name, const QSharedPointer<TagLibraryInterface> &library)
{
    LibraryRegistry &registry = libraryRegistry();
    QMutexLocker locker(&registry.mutex);
    // Registering a name again replaces the earlier library; callers that already hold the old one
    // keep it alive through their shared pointer.
    registry.libraries.insert(name, library);
}

QSharedPointer<TagLibraryInterface> Engine::staticLibrary(const QString &name)
{
    LibraryRegistry &registry = libraryRegistry();
    QMutexLocker locker(&registry.mutex);
    return registry.libraries.value(name);
}

QSharedPointer<TagLibraryInterface> Engine::library(const QString &name) const
{
    // Asked before the cache, so a library registered later wins over a cached plug-in or a cached
    // miss.
    if (QSharedPointer<TagLibraryInterface> library = staticLibrary(name)) {
        return library;
    }
    const auto cached = d->pluginLibraries.constFind(name);
    // The iterator tells a cached null, meaning already searched without success, from a name not
    // yet looked up.
    if (cached != d->pluginLibraries.constEnd()) {
        return *cached;
    }
    QSharedPointer<TagLibraryInterface> found;
    // A name is a file name, never a path.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))) {
        for (const QString &path : std::as_const(d->pluginPaths)) {
            QPluginLoader loader(path + QLatin1Char('/') + name);
            QObject *root = loader.instance();
            if (!root) {
                qCDebug(ZUVOTEXTTEMPLATE_LOG)
                    << "No tag library" << name << "in" << path << loader.errorString();
                continue;
            }
            if (auto *library = qobject_cast<TagLibraryInterface *>(root)) {
                // The plug-in's root object belongs to Qt's plug-in loader and stays loaded.
                found = QSharedPointer<TagLibraryInterface>(library, [](TagLibraryInterface *) {});
                break;
            }
            qCWarning(ZUVOTEXTTEMPLATE_LOG)
                << "Plug-in" << loader.fileName() << "is not a tag library";
        }
    }
    // Misses and refused names are stored too, so the paths are not searched again for them until
    // the paths change.
    d->pluginLibraries.insert(name, found);
    return found;
}
}
