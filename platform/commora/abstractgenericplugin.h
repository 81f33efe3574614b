// The base of a plug-in that offers one tool per window: the plug-in object is made once per
// plug-in file, and it makes one interface object per window.
#pragma once

#include "commora/commora_export.h"

#include <QObject>

#include <memory>

class QWidget;

namespace Commora
{
class AbstractGenericPluginInterface;
class AbstractGenericPluginPrivate;

class COMMORA_EXPORT AbstractGenericPlugin : public QObject
{
    Q_OBJECT
public:
    explicit AbstractGenericPlugin(QObject *parent = nullptr);
    ~AbstractGenericPlugin() override;

    // The interface of one window, with the given parent.
    virtual AbstractGenericPluginInterface *createInterface(QObject *parent) = 0;
    [[nodiscard]] virtual bool hasPopupMenuSupport() const;
    [[nodiscard]] virtual bool hasToolBarSupport() const;
    [[nodiscard]] virtual bool hasConfigureDialog() const;
    [[nodiscard]] virtual bool hasStatusBarSupport() const;
    virtual void showConfigureDialog(QWidget *parent = nullptr);

    // Whether the user has the plug-in switched on; true until set.
    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

Q_SIGNALS:
    void configChanged();

private:
    std::unique_ptr<AbstractGenericPluginPrivate> const d;
};
}
