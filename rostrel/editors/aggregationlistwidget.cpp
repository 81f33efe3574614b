/*
 * Ties each list entry to the set it owns until the set is taken or the entry deleted.
 */
#include "aggregationlistwidget.h"

#include "rostrel/model/aggregation.h"

using namespace Rostrel::Utils;

AggregationListWidget::AggregationListWidget(QWidget *parent)
    : QListWidget(parent)
{ }

QSize AggregationListWidget::sizeHint() const
{
    return { 450, 128 };
}

// `set` must not be null: its name is read for the label.
AggregationListWidgetItem::AggregationListWidgetItem(QListWidget *parent, Core::Aggregation *set)
    : QListWidgetItem(set->name(), parent)
    , mAggregation(set)
{ }

// Defined here because deleting the set needs the full Aggregation type.
AggregationListWidgetItem::~AggregationListWidgetItem() = default;

Rostrel::Core::Aggregation *AggregationListWidgetItem::aggregation() const
{
    return mAggregation.get();
}

Rostrel::Core::Aggregation *AggregationListWidgetItem::takeAggregation()
{
    // Afterwards aggregation() returns null.
    return mAggregation.release();
}
