// The base of the views of grammar plug-ins: knows the composer's editor and hands a chosen
// correction to the host.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/plugingrammaraction.h"

#include "commora/customtoolsviewinterface.h"

#include <memory>

namespace VexaTextEdit
{
class RichTextComposer;
}

namespace Scrivel
{
class PluginEditorGrammarCustomToolsViewInterfacePrivate;

class SCRIVEL_EXPORT PluginEditorGrammarCustomToolsViewInterface
    : public Commora::CustomToolsViewInterface
{
    Q_OBJECT
public:
    explicit PluginEditorGrammarCustomToolsViewInterface(QWidget *parent = nullptr);
    ~PluginEditorGrammarCustomToolsViewInterface() override;

    // Neither is owned; both are null until set, whatever the view's own parent.
    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;
    void setRichTextEditor(VexaTextEdit::RichTextComposer *editor);
    [[nodiscard]] VexaTextEdit::RichTextComposer *richTextEditor() const;

Q_SIGNALS:
    void replaceText(const Scrivel::PluginGrammarAction &act);

private:
    std::unique_ptr<PluginEditorGrammarCustomToolsViewInterfacePrivate> const d;
};
}
