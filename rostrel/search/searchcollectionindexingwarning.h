// Warns that a saved search folder may show incomplete results because some of the folders it
// searches are not fully in the search index yet.
#pragma once

#include "rostrel/rostrel_export.h"

#include "olvenda/collection.h"
#include "zuvowidgetsaddons/zuvomessagewidget.h"

#include <memory>

namespace Rostrel::Core
{
class SearchCollectionIndexingWarningPrivate;

class ROSTREL_EXPORT SearchCollectionIndexingWarning : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit SearchCollectionIndexingWarning(QWidget *parent = nullptr);
    ~SearchCollectionIndexingWarning() override;

    // Hides the bar and, for a saved search folder, checks its folders in the background. Only
    // the check of the folder set last can show the bar.
    void setCollection(const Olvenda::Collection &collection);

private:
    std::unique_ptr<SearchCollectionIndexingWarningPrivate> const d;
};
}
