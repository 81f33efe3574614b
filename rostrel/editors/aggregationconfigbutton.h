// Opens the aggregations dialog on the current choice of a bound combo box, and refills that
// combo box after OK.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QPushButton>

#include <memory>

namespace Rostrel
{
namespace Utils
{
class AggregationComboBox;
class AggregationConfigButtonPrivate;

class ROSTREL_EXPORT AggregationConfigButton : public QPushButton
{
    Q_OBJECT
public:
    AggregationConfigButton(
        QWidget *parent, const AggregationComboBox *aggregationComboBox = nullptr);
    ~AggregationConfigButton() override;

Q_SIGNALS:
    void configureDialogCompleted();

private:
    friend class AggregationConfigButtonPrivate;
    std::unique_ptr<AggregationConfigButtonPrivate> const d;
};
}
}
