// The common base of the check-before-send, editor-init and convert-text plug-ins.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>

#include <memory>

class QWidget;

namespace Scrivel
{
class PluginEditorBasePrivate;

class SCRIVEL_EXPORT PluginEditorBase : public QObject
{
    Q_OBJECT
public:
    explicit PluginEditorBase(QObject *parent = nullptr);
    ~PluginEditorBase() override;

    [[nodiscard]] virtual bool hasConfigureDialog() const;
    virtual void showConfigureDialog(QWidget *parent = nullptr);
    [[nodiscard]] virtual QString description() const;

    // False until the plug-in manager sets it from the user's choice.
    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

    void emitConfigChanged();

Q_SIGNALS:
    void configChanged();

private:
    std::unique_ptr<PluginEditorBasePrivate> const d;
};
}
