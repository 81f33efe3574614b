// The base of an editor plug-in: a tool that acts on the text being written. One object per
// plug-in file, made by the editor plug-in manager; it makes one interface per composer window.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/plugineditorinterface.h"

#include "commora/abstractgenericplugin.h"

#include <memory>

namespace Scrivel
{
class PluginEditorPrivate;

class SCRIVEL_EXPORT PluginEditor : public Commora::AbstractGenericPlugin
{
    Q_OBJECT
public:
    explicit PluginEditor(QObject *parent = nullptr);
    ~PluginEditor() override;

    PluginEditorInterface *createInterface(QObject *parent) override = 0;

    // Whether the plug-in wants the composer's key presses.
    [[nodiscard]] virtual bool canProcessKeyEvent() const;

    // Set by the manager from the plug-in's metadata; -1 when it gives none.
    void setOrder(int order);
    [[nodiscard]] int order() const;

private:
    std::unique_ptr<PluginEditorPrivate> const d;
};
}
