/*
 * Keeps the state that an editor plug-in shares with its host for one window: the action, the
 * widgets it works with and the fields it applies to. The setters store and the getters return,
 * with no signal sent on a change. The widgets are watched without being owned, while the composer
 * interface belongs to this object.
 */
#include "plugineditorinterface.h"

#include "plugincomposerinterface.h"

#include <QPointer>
#include <QWidget>

#include "plumeq/richtexteditor.h"

using namespace Scrivel;

class Scrivel::PluginEditorInterfacePrivate
{
public:
    // Until a plug-in narrows it, the action applies to all three kinds of field.
    PluginEditorInterface::ApplyOnFieldTypes applyOnFieldTypes = PluginEditorInterface::All;
    PluginActionType actionType;
    // Turns null when the editor is deleted elsewhere, so richTextEditor() can return null even
    // after a valid one was set.
    QPointer<Plumeq::RichTextEditor> richTextEditor;
    std::unique_ptr<PluginComposerInterface> composerInterface;
    QPointer<QWidget> statusBarWidget;
    bool needSelectedText = false;
};

PluginEditorInterface::PluginEditorInterface(QObject *parent)
    : Commora::AbstractGenericPluginInterface(parent)
    , d(new PluginEditorInterfacePrivate)
{ }

PluginEditorInterface::~PluginEditorInterface() = default;

bool PluginEditorInterface::processProcessKeyEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return false;
}

void PluginEditorInterface::setActionType(const PluginActionType &type)
{
    d->actionType = type;
}

PluginActionType PluginEditorInterface::actionType() const
{
    return d->actionType;
}

void PluginEditorInterface::setRichTextEditor(Plumeq::RichTextEditor *richTextEditor)
{
    d->richTextEditor = richTextEditor;
}

Plumeq::RichTextEditor *PluginEditorInterface::richTextEditor() const
{
    return d->richTextEditor;
}

void PluginEditorInterface::setNeedSelectedText(bool needSelectedText)
{
    d->needSelectedText = needSelectedText;
}

bool PluginEditorInterface::needSelectedText() const
{
    return d->needSelectedText;
}

void PluginEditorInterface::setStatusBarWidget(QWidget *widget)
{
    d->statusBarWidget = widget;
}

QWidget *PluginEditorInterface::statusBarWidget() const
{
    return d->statusBarWidget;
}

void PluginEditorInterface::setComposerInterface(PluginComposerInterface *composerInterface)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep its
    // dangling address, so the same pointer is ignored. A different pointer deletes the old
    // interface, and null just drops it.
    if (composerInterface != d->composerInterface.get()) {
        d->composerInterface.reset(composerInterface);
    }
}

PluginComposerInterface *PluginEditorInterface::composerInterface() const
{
    // Ownership stays here: the pointer is valid until another interface is set or this object is
    // destroyed.
    return d->composerInterface.get();
}

void PluginEditorInterface::setApplyOnFieldTypes(ApplyOnFieldTypes types)
{
    d->applyOnFieldTypes = types;
}

PluginEditorInterface::ApplyOnFieldTypes PluginEditorInterface::applyOnFieldTypes() const
{
    return d->applyOnFieldTypes;
}
