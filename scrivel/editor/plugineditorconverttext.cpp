#include "plugineditorconverttext.h"

#include "vexatextedit/richtextcomposer.h"

#include <QPointer>

using namespace Scrivel;

PluginEditorConvertText::PluginEditorConvertText(QObject *parent)
    : PluginEditorBase(parent)
{ }

PluginEditorConvertText::~PluginEditorConvertText() = default;

bool PluginEditorConvertText::canWorkOnHtml() const
{
    return true;
}

bool PluginEditorConvertText::hasStatusBarSupport() const
{
    return false;
}

bool PluginEditorConvertText::hasPopupMenuSupport() const
{
    return false;
}

bool PluginEditorConvertText::hasToolBarSupport() const
{
    return false;
}

class Scrivel::PluginEditorConvertTextInterfacePrivate
{
public:
    QList<PluginActionType> actionTypes;
    QPointer<QWidget> parentWidget;
    QPointer<QWidget> statusBarWidget;
    QPointer<PluginEditorConvertText> plugin;
    QPointer<VexaTextEdit::RichTextComposer> richTextEditor;
    PluginEditorConverterInitialData initialData;
    PluginEditorConverterBeforeConvertingData beforeConvertingData;
};

PluginEditorConvertTextInterface::PluginEditorConvertTextInterface(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorConvertTextInterfacePrivate)
{ }

PluginEditorConvertTextInterface::~PluginEditorConvertTextInterface() = default;

bool PluginEditorConvertTextInterface::reformatText()
{
    return false;
}

void PluginEditorConvertTextInterface::createAction(ZuvoActionCollection *collection)
{
    Q_UNUSED(collection)
}

void PluginEditorConvertTextInterface::setInitialData(const PluginEditorConverterInitialData &data)
{
    d->initialData = data;
}

void PluginEditorConvertTextInterface::setBeforeConvertingData(
    const PluginEditorConverterBeforeConvertingData &data)
{
    d->beforeConvertingData = data;
}

void PluginEditorConvertTextInterface::enableDisablePluginActions(bool enable)
{
    Q_UNUSED(enable)
}

void PluginEditorConvertTextInterface::setActionType(const QList<PluginActionType> &type)
{
    d->actionTypes = type;
}

void PluginEditorConvertTextInterface::addActionType(const PluginActionType &type)
{
    d->actionTypes.append(type);
}

QList<PluginActionType> PluginEditorConvertTextInterface::actionTypes() const
{
    return d->actionTypes;
}

void PluginEditorConvertTextInterface::setParentWidget(QWidget *parent)
{
    d->parentWidget = parent;
}

QWidget *PluginEditorConvertTextInterface::parentWidget() const
{
    return d->parentWidget;
}

void PluginEditorConvertTextInterface::setStatusBarWidget(QWidget *widget)
{
    d->statusBarWidget = widget;
}

QWidget *PluginEditorConvertTextInterface::statusBarWidget() const
{
    return d->statusBarWidget;
}

void PluginEditorConvertTextInterface::setPlugin(PluginEditorConvertText *plugin)
{
    d->plugin = plugin;
}

PluginEditorConvertText *PluginEditorConvertTextInterface::plugin() const
{
    return d->plugin;
}

void PluginEditorConvertTextInterface::setRichTextEditor(VexaTextEdit::RichTextComposer *editor)
{
    d->richTextEditor = editor;
}

VexaTextEdit::RichTextComposer *PluginEditorConvertTextInterface::richTextEditor() const
{
    return d->richTextEditor;
}

PluginEditorConverterInitialData PluginEditorConvertTextInterface::initialData() const
{
    return d->initialData;
}

PluginEditorConverterBeforeConvertingData
PluginEditorConvertTextInterface::beforeConvertingData() const
{
    return d->beforeConvertingData;
}

void PluginEditorConvertTextInterface::reloadConfig() { }
