// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
// The tags and filters every template has: Django's core tags, the i18n tags and the filters.
#pragma once

#include "zuvotexttemplate/abstractnodefactory.h"
#include "zuvotexttemplate/filter.h"
#include "zuvotexttemplate/taglibraryinterface.h"

#include <QHash>
#include <QSharedPointer>

namespace ZuvoTextTemplate::Builtins
{
const TagLibraryInterface &library();

// The name of a block tag: its content up to the first white space.
inline QString tagName(const QString &content)
{
    qsizetype end = 0;
    while (end < content.size() && !content.at(end).isSpace()) {
        ++end;
    }
    return content.left(end);
}

void addDefaultTags(QHash<QString, QSharedPointer<AbstractNodeFactory>> *factories);
void addI18nTags(QHash<QString, QSharedPointer<AbstractNodeFactory>> *factories);
void addDefaultFilters(QHash<QString, QSharedPointer<Filter>> *filters);
}
