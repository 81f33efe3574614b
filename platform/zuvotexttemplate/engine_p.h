// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvotexttemplate/abstracttemplateloader.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/taglibraryinterface.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

namespace ZuvoTextTemplate
{
class EnginePrivate
{
public:
    static EnginePrivate *get(const Engine *engine) { return engine->d.get(); }

    void warnMissingLibrary(const QString &name) const;

    QList<QSharedPointer<AbstractTemplateLoader>> loaders;
    QStringList pluginPaths;
    QStringList defaultLibraries;
    // Names being loaded right now, outermost first: an include of one of them would never end.
    mutable QStringList loading;
    mutable QSet<QString> warnedLibraries;
    // Plug-ins already looked for, null where none was found.
    mutable QHash<QString, QSharedPointer<TagLibraryInterface>> pluginLibraries;
};
}
