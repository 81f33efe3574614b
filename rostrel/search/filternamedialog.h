// Asks for a saved filter's name and icon; OK only for a name that is not blank and not taken.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QDialog>

namespace Rostrel::Core
{
class FilterNameWidget;

class ROSTREL_EXPORT FilterNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FilterNameDialog(QWidget *parent = nullptr);
    ~FilterNameDialog() override;

    void setFilterName(const QString &str);
    [[nodiscard]] QString filterName() const;
    void setIconName(const QString &icon);
    [[nodiscard]] QString iconName() const;
    void setExistingFilterNames(const QStringList &lst);

private:
    FilterNameWidget *const mFilterNameWidget;
};
}
