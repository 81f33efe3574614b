// The menu under the search line's saved-filter action: the saved filters, "Save Filter..." and
// "Configure...". It is rebuilt from the store each time it is about to show.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QMenu>

#include <memory>

namespace Rostrel::Core
{
class FilterSavedMenuPrivate;

class ROSTREL_EXPORT FilterSavedMenu : public QMenu
{
    Q_OBJECT
public:
    explicit FilterSavedMenu(QWidget *parent = nullptr);
    ~FilterSavedMenu() override;

Q_SIGNALS:
    void saveFilter();
    void configureFilters();

private:
    void rebuild();
    std::unique_ptr<FilterSavedMenuPrivate> const d;
};
}
