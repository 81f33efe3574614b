#include "plugineditorcheckbeforesend.h"

#include <QPointer>
#include <QWidget>

using namespace Scrivel;

PluginEditorCheckBeforeSend::PluginEditorCheckBeforeSend(QObject *parent)
    : PluginEditorBase(parent)
{ }

PluginEditorCheckBeforeSend::~PluginEditorCheckBeforeSend() = default;

class Scrivel::PluginEditorCheckBeforeSendInterfacePrivate
{
public:
    PluginEditorCheckBeforeSendParams parameters;
    QPointer<QWidget> parentWidget;
};

PluginEditorCheckBeforeSendInterface::PluginEditorCheckBeforeSendInterface(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorCheckBeforeSendInterfacePrivate)
{ }

PluginEditorCheckBeforeSendInterface::~PluginEditorCheckBeforeSendInterface() = default;

void PluginEditorCheckBeforeSendInterface::setParentWidget(QWidget *parent)
{
    d->parentWidget = parent;
}

QWidget *PluginEditorCheckBeforeSendInterface::parentWidget() const
{
    return d->parentWidget;
}

void PluginEditorCheckBeforeSendInterface::setParameters(
    const PluginEditorCheckBeforeSendParams &params)
{
    d->parameters = params;
}

PluginEditorCheckBeforeSendParams PluginEditorCheckBeforeSendInterface::parameters() const
{
    return d->parameters;
}

void PluginEditorCheckBeforeSendInterface::reloadConfig() { }
