// Convert-text plug-ins: they transform the composed text, on request or before sending.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/pluginactiontype.h"
#include "scrivel/editor/plugineditorbase.h"
#include "scrivel/editor/plugineditorconverterinitialdata.h"

#include <QList>

#include <memory>

class ZuvoActionCollection;

namespace VexaTextEdit
{
class RichTextComposer;
}

namespace Scrivel
{
class PluginEditorConvertTextInterface;
class PluginEditorConvertTextInterfacePrivate;
class TextPart;

class SCRIVEL_EXPORT PluginEditorConvertText : public PluginEditorBase
{
    Q_OBJECT
public:
    explicit PluginEditorConvertText(QObject *parent = nullptr);
    ~PluginEditorConvertText() override;

    virtual PluginEditorConvertTextInterface *createInterface(QObject *parent) = 0;
    [[nodiscard]] virtual bool canWorkOnHtml() const;
    [[nodiscard]] virtual bool hasStatusBarSupport() const;
    [[nodiscard]] virtual bool hasPopupMenuSupport() const;
    [[nodiscard]] virtual bool hasToolBarSupport() const;
};

class SCRIVEL_EXPORT PluginEditorConvertTextInterface : public QObject
{
    Q_OBJECT
public:
    enum ConvertTextStatus
    {
        NotConverted = 0,
        Converted,
        // The user cancelled: the send stops.
        WasCanceled,
    };
    Q_ENUM(ConvertTextStatus)

    explicit PluginEditorConvertTextInterface(QObject *parent = nullptr);
    ~PluginEditorConvertTextInterface() override;

    // Rewrites the editor's text in place; false here.
    virtual bool reformatText();
    // Converts the text part about to be sent.
    virtual ConvertTextStatus convertTextToFormat(TextPart *textPart) = 0;
    virtual void createAction(ZuvoActionCollection *collection);
    virtual void setInitialData(const PluginEditorConverterInitialData &data);
    virtual void setBeforeConvertingData(const PluginEditorConverterBeforeConvertingData &data);
    virtual void enableDisablePluginActions(bool enable);

    void setActionType(const QList<PluginActionType> &type);
    void addActionType(const PluginActionType &type);
    [[nodiscard]] QList<PluginActionType> actionTypes() const;
    // None of these are owned.
    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;
    void setStatusBarWidget(QWidget *widget);
    [[nodiscard]] QWidget *statusBarWidget() const;
    void setPlugin(PluginEditorConvertText *plugin);
    [[nodiscard]] PluginEditorConvertText *plugin() const;
    void setRichTextEditor(VexaTextEdit::RichTextComposer *editor);
    [[nodiscard]] VexaTextEdit::RichTextComposer *richTextEditor() const;

    [[nodiscard]] PluginEditorConverterInitialData initialData() const;
    [[nodiscard]] PluginEditorConverterBeforeConvertingData beforeConvertingData() const;

public Q_SLOTS:
    virtual void reloadConfig();

Q_SIGNALS:
    void textReformated();

private:
    std::unique_ptr<PluginEditorConvertTextInterfacePrivate> const d;
};
}
