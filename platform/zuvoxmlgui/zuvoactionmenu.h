// An action that carries a menu: in a menu it opens a sub-menu, on a tool bar a drop-down.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QAction>
#include <QToolButton>

#include <memory>

class QMenu;
class ZuvoActionMenuPrivate;

class ZUVOXMLGUI_EXPORT ZuvoActionMenu : public QAction
{
    Q_OBJECT
public:
    explicit ZuvoActionMenu(QObject *parent = nullptr);
    ZuvoActionMenu(const QString &text, QObject *parent);
    ZuvoActionMenu(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuvoActionMenu() override;

    void addAction(QAction *action);
    QAction *addSeparator();
    void insertAction(QAction *before, QAction *action);
    void removeAction(QAction *action);
    [[nodiscard]] QMenu *menu() const;

    [[nodiscard]] QToolButton::ToolButtonPopupMode popupMode() const;
    void setPopupMode(QToolButton::ToolButtonPopupMode mode);

private:
    std::unique_ptr<ZuvoActionMenuPrivate> const d;
};
