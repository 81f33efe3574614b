#include "networkpluginurlinterceptorconfigurewidget.h"

namespace Prismar
{
NetworkPluginUrlInterceptorConfigureWidget::NetworkPluginUrlInterceptorConfigureWidget(
    QWidget *parent)
    : QWidget(parent)
{ }

NetworkPluginUrlInterceptorConfigureWidget::~NetworkPluginUrlInterceptorConfigureWidget() = default;

QString NetworkPluginUrlInterceptorConfigureWidget::helpAnchor() const
{
    return {};
}
}
