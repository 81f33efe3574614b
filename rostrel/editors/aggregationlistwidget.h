// The list of the aggregations dialog and its entries, each owning a copy of one set.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QListWidget>
#include <QListWidgetItem>

#include <memory>

namespace Rostrel
{
namespace Core
{
class Aggregation;
}
namespace Utils
{
class ROSTREL_EXPORT AggregationListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit AggregationListWidget(QWidget *parent);
    [[nodiscard]] QSize sizeHint() const override;
};

class ROSTREL_EXPORT AggregationListWidgetItem : public QListWidgetItem
{
public:
    // Takes ownership of the set.
    AggregationListWidgetItem(QListWidget *parent, Core::Aggregation *set);
    ~AggregationListWidgetItem() override;

    [[nodiscard]] Core::Aggregation *aggregation() const;
    // Hands the set to whoever takes it; the entry no longer deletes it.
    [[nodiscard]] Core::Aggregation *takeAggregation();

private:
    std::unique_ptr<Core::Aggregation> mAggregation;
};
}
}
