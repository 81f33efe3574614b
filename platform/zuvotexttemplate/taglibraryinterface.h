// A set of tags and filters that templates can use by name.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

namespace ZuvoTextTemplate
{
class AbstractNodeFactory;
class Filter;

// Registered with Engine::registerStaticLibrary and used by the engine's default libraries or by
// `{% load name %}`.
class ZUVOTEXTTEMPLATE_EXPORT TagLibraryInterface
{
public:
    virtual ~TagLibraryInterface();

    virtual QHash<QString, QSharedPointer<AbstractNodeFactory>> nodeFactories() const;
    virtual QHash<QString, QSharedPointer<Filter>> filters() const;
};
}
