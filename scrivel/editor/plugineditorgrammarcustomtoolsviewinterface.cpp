#include "plugineditorgrammarcustomtoolsviewinterface.h"

#include "vexatextedit/richtextcomposer.h"

#include <QPointer>

using namespace Scrivel;

class Scrivel::PluginEditorGrammarCustomToolsViewInterfacePrivate
{
public:
    QPointer<QWidget> parentWidget;
    QPointer<VexaTextEdit::RichTextComposer> richTextEditor;
};

PluginEditorGrammarCustomToolsViewInterface::PluginEditorGrammarCustomToolsViewInterface(
    QWidget *parent)
    : Commora::CustomToolsViewInterface(parent)
    , d(new PluginEditorGrammarCustomToolsViewInterfacePrivate)
{ }

PluginEditorGrammarCustomToolsViewInterface::~PluginEditorGrammarCustomToolsViewInterface()
    = default;

void PluginEditorGrammarCustomToolsViewInterface::setParentWidget(QWidget *parent)
{
    d->parentWidget = parent;
}

QWidget *PluginEditorGrammarCustomToolsViewInterface::parentWidget() const
{
    return d->parentWidget;
}

void PluginEditorGrammarCustomToolsViewInterface::setRichTextEditor(
    VexaTextEdit::RichTextComposer *editor)
{
    d->richTextEditor = editor;
}

VexaTextEdit::RichTextComposer *PluginEditorGrammarCustomToolsViewInterface::richTextEditor() const
{
    return d->richTextEditor;
}
