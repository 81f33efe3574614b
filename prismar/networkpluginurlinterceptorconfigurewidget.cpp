/*
 * Passes the parent widget on to Adlet::PluginConfigureWidget and adds no state or behaviour of
 * its own.
 */
#include "networkpluginurlinterceptorconfigurewidget.h"

using namespace Prismar;

NetworkPluginUrlInterceptorConfigureWidget::NetworkPluginUrlInterceptorConfigureWidget(
    QWidget *parent)
    : Adlet::PluginConfigureWidget(parent)
{ }

NetworkPluginUrlInterceptorConfigureWidget::~NetworkPluginUrlInterceptorConfigureWidget() = default;
