/*
 * Supplies what settings pages share: plain construction and an empty help anchor to override.
 */
#include "pluginconfigurewidget.h"

using namespace Adlet;

PluginConfigureWidget::PluginConfigureWidget(QWidget *parent)
    : QWidget(parent)
{ }

PluginConfigureWidget::~PluginConfigureWidget() = default;

QString PluginConfigureWidget::helpAnchor() const
{
    return {};
}
