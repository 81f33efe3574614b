// Check-before-send plug-ins: they look at a message about to be sent and may stop the send.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/plugineditorbase.h"
#include "scrivel/editor/plugineditorcheckbeforesendparams.h"

#include <memory>

namespace Scrivel
{
class PluginEditorCheckBeforeSendInterface;
class PluginEditorCheckBeforeSendInterfacePrivate;

class SCRIVEL_EXPORT PluginEditorCheckBeforeSend : public PluginEditorBase
{
    Q_OBJECT
public:
    explicit PluginEditorCheckBeforeSend(QObject *parent = nullptr);
    ~PluginEditorCheckBeforeSend() override;

    virtual PluginEditorCheckBeforeSendInterface *createInterface(QObject *parent) = 0;
};

class SCRIVEL_EXPORT PluginEditorCheckBeforeSendInterface : public QObject
{
    Q_OBJECT
public:
    explicit PluginEditorCheckBeforeSendInterface(QObject *parent = nullptr);
    ~PluginEditorCheckBeforeSendInterface() override;

    // The check: false stops the send. It may ask the user under parentWidget().
    virtual bool exec(const PluginEditorCheckBeforeSendParams &params) = 0;

    // Not owned.
    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;
    void setParameters(const PluginEditorCheckBeforeSendParams &params);
    [[nodiscard]] PluginEditorCheckBeforeSendParams parameters() const;

public Q_SLOTS:
    virtual void reloadConfig();

private:
    std::unique_ptr<PluginEditorCheckBeforeSendInterfacePrivate> const d;
};
}
