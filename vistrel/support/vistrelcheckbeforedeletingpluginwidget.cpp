#include "vistrelcheckbeforedeletingpluginwidget.h"

namespace Vistrel
{
VistrelCheckBeforeDeletingPluginWidget::VistrelCheckBeforeDeletingPluginWidget(QWidget *parent)
    : QWidget(parent)
{ }

VistrelCheckBeforeDeletingPluginWidget::~VistrelCheckBeforeDeletingPluginWidget() = default;

QString VistrelCheckBeforeDeletingPluginWidget::helpAnchor() const
{
    return QString();
}
}
