/*
 * Holds the base behaviour of the editor-init plug-ins. The interface object keeps the parent
 * widget and the editor that exec() works on; both start out null, so they must be set before an
 * exec() that uses them.
 */
#include "plugineditorinit.h"

#include "vexatextedit/richtextcomposer.h"

#include <QPointer>

using namespace Scrivel;

PluginEditorInit::PluginEditorInit(QObject *parent)
    : PluginEditorBase(parent)
{ }

PluginEditorInit::~PluginEditorInit() = default;

class Scrivel::PluginEditorInitInterfacePrivate
{
public:
    // A QPointer turns null when its widget is deleted, so the getters then return null instead of
    // a dangling pointer.
    QPointer<QWidget> parentWidget;
    QPointer<VexaTextEdit::RichTextComposer> richTextEditor;
};

PluginEditorInitInterface::PluginEditorInitInterface(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorInitInterfacePrivate)
{ }

PluginEditorInitInterface::~PluginEditorInitInterface() = default;

void PluginEditorInitInterface::setParentWidget(QWidget *parent)
{
    d->parentWidget = parent;
}

QWidget *PluginEditorInitInterface::parentWidget() const
{
    return d->parentWidget;
}

void PluginEditorInitInterface::setRichTextEditor(VexaTextEdit::RichTextComposer *editor)
{
    d->richTextEditor = editor;
}

VexaTextEdit::RichTextComposer *PluginEditorInitInterface::richTextEditor() const
{
    return d->richTextEditor;
}

void PluginEditorInitInterface::reloadConfig() { }
