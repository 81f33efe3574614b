/*
 * Hands the theme painter the Item kept in an index's internal pointer, null when invalid.
 */
#include "delegate.h"

using namespace Rostrel::Core;

Delegate::Delegate(QAbstractItemView *parent)
    : ThemeDelegate(parent)
{ }

Delegate::~Delegate() = default;

Item *Delegate::itemFromIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}
