// The row painter of the theme preview: the list's own theme delegate, fed with one sample group
// header and one sample message instead of the items of a storage model.
#pragma once

#include "rostrel/editors/themedelegate.h"
#include "rostrel/rostrel_export.h"

#include <memory>

namespace Rostrel
{
namespace Core
{
class FakeItem;
class GroupHeaderItem;
class ModelInvariantRowMapper;
}
namespace Utils
{
class ROSTREL_EXPORT ThemePreviewDelegate : public Core::ThemeDelegate
{
    Q_OBJECT
public:
    explicit ThemePreviewDelegate(QAbstractItemView *parent);
    ~ThemePreviewDelegate() override;

protected:
    // Child rows show the sample message, every other index the sample group header.
    [[nodiscard]] Core::Item *itemFromIndex(const QModelIndex &index) const override;

private:
    std::unique_ptr<Core::GroupHeaderItem> mHeaderSample;
    Core::FakeItem *mMessageSample = nullptr; // a child of mHeaderSample
    std::unique_ptr<Core::ModelInvariantRowMapper> mSampleMapper;
};
}
}
