#include "plugineditorbase.h"

using namespace Scrivel;

class Scrivel::PluginEditorBasePrivate
{
public:
    bool enabled = false;
};

PluginEditorBase::PluginEditorBase(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorBasePrivate)
{ }

PluginEditorBase::~PluginEditorBase() = default;

bool PluginEditorBase::hasConfigureDialog() const
{
    return false;
}

void PluginEditorBase::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

QString PluginEditorBase::description() const
{
    return {};
}

void PluginEditorBase::setIsEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool PluginEditorBase::isEnabled() const
{
    return d->enabled;
}

void PluginEditorBase::emitConfigChanged()
{
    Q_EMIT configChanged();
}
