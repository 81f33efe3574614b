#include "taglibraryinterface.h"

#include "abstractnodefactory.h"
#include "filter.h"

namespace ZuvoTextTemplate
{
TagLibraryInterface::~TagLibraryInterface() = default;

QHash<QString, QSharedPointer<AbstractNodeFactory>> TagLibraryInterface::nodeFactories() const
{
    return {};
}

QHash<QString, QSharedPointer<Filter>> TagLibraryInterface::filters() const
{
    return {};
}
}
