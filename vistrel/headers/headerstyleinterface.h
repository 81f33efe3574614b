// One header-style plug-in's entry in one viewer's "Headers" menu, made by the plug-in's
// createView(): its actions, and the signals by which a choice reaches the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class ZuvoActionMenu;

namespace Vistrel
{
class HeaderStylePlugin;

class VISTREL_EXPORT HeaderStyleInterface : public QObject
{
    Q_OBJECT
public:
    explicit HeaderStyleInterface(HeaderStylePlugin *plugin, QObject *parent = nullptr);
    ~HeaderStyleInterface() override;

    [[nodiscard]] QList<QAction *> action() const;
    // Adds every action, in order, to the menu and the group.
    void addActionToMenu(ZuvoActionMenu *menu, QActionGroup *actionGroup);
    [[nodiscard]] HeaderStylePlugin *headerStylePlugin() const;
    void addHelpTextAction(QAction *action, const QString &text);

    // Checks the entry's action when its style is chosen by name.
    virtual void activateAction() = 0;

Q_SIGNALS:
    void styleChanged(Vistrel::HeaderStylePlugin *plugin);
    void styleUpdated();

public Q_SLOTS:
    void slotStyleChanged();

protected:
    // Plug-ins build their actions here; the system never calls it.
    virtual void createAction(ZuvoActionMenu *menu, QActionGroup *actionGroup) = 0;

    QList<QAction *> mAction;
    HeaderStylePlugin *const mHeaderStylePlugin;
};
}
