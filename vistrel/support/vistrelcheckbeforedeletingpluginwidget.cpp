/*
 * Only passes the parent on; loading, saving and resetting come from Adlet::PluginConfigureWidget
 * and its subclasses.
 */
#include "vistrelcheckbeforedeletingpluginwidget.h"

using namespace Vistrel;

VistrelCheckBeforeDeletingPluginWidget::VistrelCheckBeforeDeletingPluginWidget(QWidget *parent)
    : Adlet::PluginConfigureWidget(parent)
{ }

VistrelCheckBeforeDeletingPluginWidget::~VistrelCheckBeforeDeletingPluginWidget() = default;
