// The dialog around the saved-filter list; it only closes, since its changes are made at once.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QDialog>

namespace Rostrel::Core
{
class ConfigureFiltersWidget;

class ROSTREL_EXPORT ConfigureFiltersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigureFiltersDialog(QWidget *parent = nullptr);
    ~ConfigureFiltersDialog() override;

private:
    ConfigureFiltersWidget *const mConfigureFiltersWidget;
};
}
