/*
 * Wraps a menu that belongs to the action and forwards the entry methods to it. The constructors
 * all end in the icon-and-text one, which builds the menu, attaches it and starts copying later
 * text changes to its title; the destructor detaches it before the menu is destroyed.
 */
#include "zuvoactionmenu.h"

#include <QMenu>

class ZuvoActionMenuPrivate
{
public:
    std::unique_ptr<QMenu> mMenu;
    QToolButton::ToolButtonPopupMode mPopupMode = QToolButton::InstantPopup;
};

ZuvoActionMenu::ZuvoActionMenu(QObject *parent)
    : ZuvoActionMenu(QIcon(), QString(), parent)
{ }

ZuvoActionMenu::ZuvoActionMenu(const QString &text, QObject *parent)
    : ZuvoActionMenu(QIcon(), text, parent)
{ }

ZuvoActionMenu::ZuvoActionMenu(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
    , d(std::make_unique<ZuvoActionMenuPrivate>())
{
    // QMenu wants a widget parent; the action owns it instead, so it dies with the action.
    d->mMenu = std::make_unique<QMenu>();
    d->mMenu->setTitle(text);
    d->mMenu->setIcon(icon);
    setMenu(d->mMenu.get());
    connect(this, &QAction::changed, this, [this]() {
        // The menu reports its own changes back through this action: set only what differs.
        if (d->mMenu->title() != QAction::text()) {
            d->mMenu->setTitle(QAction::text());
        }
    });
}

ZuvoActionMenu::~ZuvoActionMenu()
{
    // Detach while mMenu still exists: it is destroyed before the QAction base, and this call can
    // emit changed, whose handler reads it. The cast gives the null a menu type.
    setMenu(static_cast<QMenu *>(nullptr));
}

void ZuvoActionMenu::addAction(QAction *action)
{
    d->mMenu->addAction(action);
}

QAction *ZuvoActionMenu::addSeparator()
{
    return d->mMenu->addSeparator();
}

void ZuvoActionMenu::insertAction(QAction *before, QAction *action)
{
    // A null before appends the action.
    d->mMenu->insertAction(before, action);
}

void ZuvoActionMenu::removeAction(QAction *action)
{
    // Only unlists the action; it is not deleted.
    d->mMenu->removeAction(action);
}

QMenu *ZuvoActionMenu::menu() const
{
    return d->mMenu.get();
}

QToolButton::ToolButtonPopupMode ZuvoActionMenu::popupMode() const
{
    return d->mPopupMode;
}

void ZuvoActionMenu::setPopupMode(QToolButton::ToolButtonPopupMode mode)
{
    d->mPopupMode = mode;
}
