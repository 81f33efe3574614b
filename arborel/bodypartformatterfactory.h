// The process-wide registry of body-part formatters, by MIME type.
#pragma once

#include "arborel/arborel_export.h"

#include <QList>
#include <QString>

#include <memory>

namespace Arborel
{
namespace Interface
{
class BodyPartFormatter;
}

class BodyPartFormatterFactoryPrivate;

// Filled on its first look-up, and only while it is still empty: the built-in formatters first,
// then those of the plug-ins. A formatter inserted before that look-up keeps both from loading.
class ARBOREL_EXPORT BodyPartFormatterFactory
{
public:
    BodyPartFormatterFactory();
    virtual ~BodyPartFormatterFactory();

    static BodyPartFormatterFactory *instance();

    // Takes ownership unless the type is empty or the formatter null; then the caller keeps it.
    void insert(const QString &mimeType,
        std::unique_ptr<const Interface::BodyPartFormatter> &&formatter, int priority);

    // The formatters to try for a node of this type, in order: those of the type and of its parent
    // types, then a fallback. The registry keeps ownership.
    QList<const Interface::BodyPartFormatter *> formattersForType(const QString &mimeType) const;

    // Registers the formatters of every suitable plug-in; called once by the first look-up.
    virtual void loadPlugins();

private:
    friend class BodyPartFormatterFactoryPrivate;
    std::unique_ptr<BodyPartFormatterFactoryPrivate> const d;
    Q_DISABLE_COPY(BodyPartFormatterFactory)
};
}
