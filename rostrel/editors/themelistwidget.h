// The list of the themes dialog and its entries, each owning a copy of one set.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QListWidget>
#include <QListWidgetItem>

#include <memory>

namespace Rostrel
{
namespace Core
{
class Theme;
}
namespace Utils
{
class ROSTREL_EXPORT ThemeListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ThemeListWidget(QWidget *parent);
    [[nodiscard]] QSize sizeHint() const override;
};

class ROSTREL_EXPORT ThemeListWidgetItem : public QListWidgetItem
{
public:
    // Takes ownership of the set.
    ThemeListWidgetItem(QListWidget *parent, Core::Theme *set);
    ~ThemeListWidgetItem() override;

    [[nodiscard]] Core::Theme *theme() const;
    // Hands the set to whoever takes it; the entry no longer deletes it.
    [[nodiscard]] Core::Theme *takeTheme();

private:
    std::unique_ptr<Core::Theme> mTheme;
};
}
}
