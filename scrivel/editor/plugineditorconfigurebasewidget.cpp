#include "plugineditorconfigurebasewidget.h"

using namespace Scrivel;

PluginEditorConfigureBaseWidget::PluginEditorConfigureBaseWidget(QWidget *parent)
    : Adlet::PluginConfigureWidget(parent)
{ }

PluginEditorConfigureBaseWidget::~PluginEditorConfigureBaseWidget() = default;
