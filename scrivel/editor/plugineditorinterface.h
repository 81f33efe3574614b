// The per-window side of an editor plug-in: its action, the composer's editor and what it
// reports back to the host.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/pluginactiontype.h"

#include "commora/abstractgenericplugininterface.h"

#include <memory>

class QKeyEvent;

namespace Plumeq
{
class RichTextEditor;
}

namespace Scrivel
{
class PluginComposerInterface;
class PluginEditorInterfacePrivate;

// A plug-in subclasses this and reports back through the signals, so it needs no pointer to the
// host's window.
class SCRIVEL_EXPORT PluginEditorInterface : public Commora::AbstractGenericPluginInterface
{
    Q_OBJECT
public:
    // Each field has a bit of its own, so fields can be combined: Composer | SubjectField is 1 + 4
    // = 5, and All is 7. A new field needs the next free bit, 8, and a place in All.
    enum ApplyOnFieldType
    {
        Composer = 1,
        EmailFields = 2,
        SubjectField = 4,
        All = Composer | EmailFields | SubjectField,
    };
    Q_FLAG(ApplyOnFieldType)
    Q_DECLARE_FLAGS(ApplyOnFieldTypes, ApplyOnFieldType)

    explicit PluginEditorInterface(QObject *parent = nullptr);
    ~PluginEditorInterface() override;

    // Whether the plug-in consumed the key; not here.
    virtual bool processProcessKeyEvent(QKeyEvent *event);

    void setActionType(const PluginActionType &type);
    // Returned by value: changing the copy has no effect until it is passed to setActionType().
    [[nodiscard]] PluginActionType actionType() const;
    // Not owned.
    void setRichTextEditor(Plumeq::RichTextEditor *richTextEditor);
    [[nodiscard]] Plumeq::RichTextEditor *richTextEditor() const;
    void setNeedSelectedText(bool needSelectedText);
    // False until set.
    [[nodiscard]] bool needSelectedText() const;
    // Not owned.
    void setStatusBarWidget(QWidget *widget);
    [[nodiscard]] QWidget *statusBarWidget() const;
    // Owned: deleted with the interface.
    void setComposerInterface(PluginComposerInterface *composerInterface);
    [[nodiscard]] PluginComposerInterface *composerInterface() const;
    void setApplyOnFieldTypes(ApplyOnFieldTypes types);
    [[nodiscard]] ApplyOnFieldTypes applyOnFieldTypes() const;

Q_SIGNALS:
    // The type is written with its namespace because moc records the signature as text, and
    // string-based connections and type lookups compare that text.
    void emitPluginActivated(Scrivel::PluginEditorInterface *interface);
    void insertText(const QString &str);
    void errorMessage(const QString &message);
    void successMessage(const QString &message);

private:
    std::unique_ptr<PluginEditorInterfacePrivate> const d;
};
}

// Gives the flags their | operator, so that joining two fields yields ApplyOnFieldTypes rather
// than a plain int. It has to stand outside the class, after the type is complete.
Q_DECLARE_OPERATORS_FOR_FLAGS(Scrivel::PluginEditorInterface::ApplyOnFieldTypes)
