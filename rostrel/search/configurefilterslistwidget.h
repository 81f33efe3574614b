// The list of saved filters in the configure dialog; says so when there is none.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QListWidget>

namespace Rostrel::Core
{
class ROSTREL_EXPORT ConfigureFiltersListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ConfigureFiltersListWidget(QWidget *parent = nullptr);
    ~ConfigureFiltersListWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
}
