// Lists the saved filters for renaming, choosing another icon and removing; every change reaches
// the store at once.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QWidget>

#include <memory>

class QListWidgetItem;

namespace Rostrel::Core
{
class ConfigureFiltersWidgetPrivate;

class ROSTREL_EXPORT ConfigureFiltersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigureFiltersWidget(QWidget *parent = nullptr);
    ~ConfigureFiltersWidget() override;

private:
    void fillList();
    void showContextMenu(const QPoint &pos);
    void editItem(QListWidgetItem *item);
    void removeItem(QListWidgetItem *item);
    std::unique_ptr<ConfigureFiltersWidgetPrivate> const d;
};
}
