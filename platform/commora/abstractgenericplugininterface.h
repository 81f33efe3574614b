// The per-window side of a generic plug-in: it makes its actions and runs its tool.
#pragma once

#include "commora/commora_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoActionCollection;

namespace Commora
{
class AbstractGenericPluginInterfacePrivate;

class COMMORA_EXPORT AbstractGenericPluginInterface : public QObject
{
    Q_OBJECT
public:
    explicit AbstractGenericPluginInterface(QObject *parent = nullptr);
    ~AbstractGenericPluginInterface() override;

    virtual void createAction(ZuvoActionCollection *collection) = 0;
    virtual void exec() = 0;
    virtual void showConfigureDialog(QWidget *parentWidget = nullptr);

    // The parent of the plug-in's own windows; not owned.
    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;

private:
    std::unique_ptr<AbstractGenericPluginInterfacePrivate> const d;
};
}
