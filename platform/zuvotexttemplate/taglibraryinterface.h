// A set of tags and filters that templates can use by name.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace ZuvoTextTemplate
{
class AbstractNodeFactory;
class Filter;

// Registered with Engine::registerStaticLibrary, or shipped as a Qt plug-in named after the
// library in one of the engine's plug-in paths; used by the engine's default libraries or by
// `{% load name %}`.
class ZUVOTEXTTEMPLATE_EXPORT TagLibraryInterface
{
public:
    virtual ~TagLibraryInterface();

    virtual QHash<QString, QSharedPointer<AbstractNodeFactory>> nodeFactories() const;
    virtual QHash<QString, QSharedPointer<Filter>> filters() const;
};
}

#define ZuvoTextTemplateTagLibraryInterface_iid "org.zuvo.ZuvoTextTemplate.TagLibraryInterface/1.0"
Q_DECLARE_INTERFACE(ZuvoTextTemplate::TagLibraryInterface, ZuvoTextTemplateTagLibraryInterface_iid)
