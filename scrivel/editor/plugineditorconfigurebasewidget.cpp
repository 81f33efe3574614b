#include "plugineditorconfigurebasewidget.h"

using namespace Scrivel;

PluginEditorConfigureBaseWidget::PluginEditorConfigureBaseWidget(QWidget *parent)
    : QWidget(parent)
{ }

PluginEditorConfigureBaseWidget::~PluginEditorConfigureBaseWidget() = default;

QString PluginEditorConfigureBaseWidget::helpAnchor() const
{
    return {};
}
