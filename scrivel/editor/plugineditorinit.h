// Editor-init plug-ins: they prepare the composer's editor of a new window.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/plugineditorbase.h"

#include <memory>

namespace VexaTextEdit
{
class RichTextComposer;
}

namespace Scrivel
{
class PluginEditorInitInterface;
class PluginEditorInitInterfacePrivate;

class SCRIVEL_EXPORT PluginEditorInit : public PluginEditorBase
{
    Q_OBJECT
public:
    explicit PluginEditorInit(QObject *parent = nullptr);
    ~PluginEditorInit() override;

    // Each plug-in supplies its own interface class here. The new object starts with no parent
    // widget and no editor, so both must be set before exec() can use them.
    virtual PluginEditorInitInterface *createInterface(QObject *parent) = 0;
};

class SCRIVEL_EXPORT PluginEditorInitInterface : public QObject
{
    Q_OBJECT
public:
    explicit PluginEditorInitInterface(QObject *parent = nullptr);
    ~PluginEditorInitInterface() override;

    // Prepares richTextEditor(); true when it did anything.
    virtual bool exec() = 0;

    // Not owned.
    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;
    // Not owned.
    void setRichTextEditor(VexaTextEdit::RichTextComposer *editor);
    [[nodiscard]] VexaTextEdit::RichTextComposer *richTextEditor() const;

public Q_SLOTS:
    // Does nothing in the base, so a plug-in without settings need not override it.
    virtual void reloadConfig();

private:
    // The private class is complete in the .cpp file alone, so the destructor has to be defined
    // there too.
    std::unique_ptr<PluginEditorInitInterfacePrivate> const d;
};
}
