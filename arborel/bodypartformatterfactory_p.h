// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "bodypartformatter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace Arborel
{
class BodyPartFormatterFactory;

class BodyPartFormatterFactoryPrivate
{
public:
    struct FormatterEntry
    {
        std::unique_ptr<const Interface::BodyPartFormatter> formatter;
        int priority = 0;
    };

    explicit BodyPartFormatterFactoryPrivate(BodyPartFormatterFactory *qq);

    void addFormatter(const QString &type,
        std::unique_ptr<const Interface::BodyPartFormatter> &&formatter, int priority);
    void ensureLoaded();
    void registerBuiltinFormatters();
    void appendFormattersOfKey(
        const QString &key, QList<const Interface::BodyPartFormatter *> &result) const;

    BodyPartFormatterFactory *const q;
    // Within one key the list stays sorted by priority, higher first, equal ones in insertion
    // order.
    std::map<QString, std::vector<FormatterEntry>> mTypeMap;
    // The walk over the MIME database is the same for every node of a type; it is done once per
    // type until something new is registered. Only types the database knows, spelled in lower
    // case, are kept: the type comes from the mail, and keeping every spelling a message makes up
    // would let the table grow with each one.
    QHash<QString, QList<const Interface::BodyPartFormatter *>> mLookupCache;
};
}
