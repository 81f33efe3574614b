#include "plugineditor.h"

using namespace Scrivel;

class Scrivel::PluginEditorPrivate
{
public:
    int order = 0;
};

PluginEditor::PluginEditor(QObject *parent)
    : Commora::AbstractGenericPlugin(parent)
    , d(new PluginEditorPrivate)
{ }

PluginEditor::~PluginEditor() = default;

bool PluginEditor::canProcessKeyEvent() const
{
    return false;
}

void PluginEditor::setOrder(int order)
{
    d->order = order;
}

int PluginEditor::order() const
{
    return d->order;
}
