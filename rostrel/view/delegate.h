// The list view's row painter: every index of the threaded model carries its item.
#pragma once

#include "rostrel/editors/themedelegate.h"

namespace Rostrel
{
namespace Core
{
class ROSTREL_EXPORT Delegate : public ThemeDelegate
{
    Q_OBJECT
public:
    explicit Delegate(QAbstractItemView *parent);
    ~Delegate() override;

protected:
    [[nodiscard]] Item *itemFromIndex(const QModelIndex &index) const override;
};
}
}
