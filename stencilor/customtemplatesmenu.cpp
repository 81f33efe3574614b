/*
 * Fills a reply, a reply-to-all and a forward menu from the stored template names and turns a
 * click into a signal that carries the template's name. The constructor creates the three menus,
 * registers them with the action collection and calls update(), which empties everything through
 * clear() and builds it again from the settings. The names and the actions made for them belong
 * together: an action remembers an index into the name list, so both are dropped and rebuilt as
 * one. The menus themselves live on across updates and go in the destructor, unless their owner
 * window deleted them first.
 */
#include "customtemplatesmenu.h"

#include "stencilor/ctemplates.h"
#include "stencilor/stencilorsettings.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>

namespace Stencilor
{
class CustomTemplatesMenuPrivate
{
public:
    void clear();

    QPointer<ZuvoActionCollection> mOwnerActionCollection;
    // Holds every name of the stored list in its order, including those of unknown type, because
    // the actions look their name up here by index.
    QStringList mCustomTemplates;
    QList<QAction *> mCustomTemplateActions;
    // Held through guarded pointers: the owner window deletes them when it goes first.
    QPointer<ZuvoActionMenu> mCustomReplyActionMenu;
    QPointer<ZuvoActionMenu> mCustomReplyAllActionMenu;
    QPointer<ZuvoActionMenu> mCustomForwardActionMenu;
};
}

using namespace Stencilor;

// Brings the menus back to empty but keeps them. It runs at the start of each update() and first
// in the destructor.
void CustomTemplatesMenuPrivate::clear()
{
    // The collection keeps plain pointers: take the actions out of it before they go.
    for (QAction *action : std::as_const(mCustomTemplateActions)) {
        if (mOwnerActionCollection) {
            mOwnerActionCollection->takeAction(action);
        }
        delete action;
    }
    mCustomTemplateActions.clear();
    for (ZuvoActionMenu *menu : { mCustomReplyActionMenu.data(), mCustomReplyAllActionMenu.data(),
             mCustomForwardActionMenu.data() }) {
        if (menu) {
            // QMenu::clear() also deletes the "(no custom templates)" placeholder, which belongs
            // to the menu and is not in mCustomTemplateActions.
            menu->menu()->clear();
        }
    }
    mCustomTemplates.clear();
}

CustomTemplatesMenu::CustomTemplatesMenu(QWidget *owner, ZuvoActionCollection *ac)
    : d(std::make_unique<CustomTemplatesMenuPrivate>())
{
    d->mOwnerActionCollection = ac;
    d->mCustomForwardActionMenu
        = new ZuvoActionMenu(QIcon::fromTheme(QStringLiteral("mail-forward-custom")),
            zuvoi18n("With Custom Template"), owner);
    ac->addAction(QStringLiteral("custom_forward"), d->mCustomForwardActionMenu);
    d->mCustomReplyActionMenu
        = new ZuvoActionMenu(QIcon::fromTheme(QStringLiteral("mail-reply-custom")),
            zuvoi18n("Reply With Custom Template"), owner);
    ac->addAction(QStringLiteral("custom_reply"), d->mCustomReplyActionMenu);
    d->mCustomReplyAllActionMenu
        = new ZuvoActionMenu(QIcon::fromTheme(QStringLiteral("mail-reply-all-custom")),
            zuvoi18n("Reply to All With Custom Template"), owner);
    ac->addAction(QStringLiteral("custom_reply_all"), d->mCustomReplyAllActionMenu);
    // Comes last because update() uses the three menus without checking them for null.
    update();
}

CustomTemplatesMenu::~CustomTemplatesMenu()
{
    // The entries go before the menus that show them.
    d->clear();
    for (ZuvoActionMenu *menu : { d->mCustomForwardActionMenu.data(),
             d->mCustomReplyActionMenu.data(), d->mCustomReplyAllActionMenu.data() }) {
        // The guarded pointer is null when the owner window has already deleted the menu; then
        // there is nothing to take out, and deleting null does nothing.
        if (menu && d->mOwnerActionCollection) {
            d->mOwnerActionCollection->takeAction(menu);
        }
        delete menu;
    }
}

ZuvoActionMenu *CustomTemplatesMenu::replyActionMenu() const
{
    return d->mCustomReplyActionMenu;
}

ZuvoActionMenu *CustomTemplatesMenu::replyAllActionMenu() const
{
    return d->mCustomReplyAllActionMenu;
}

ZuvoActionMenu *CustomTemplatesMenu::forwardActionMenu() const
{
    return d->mCustomForwardActionMenu;
}

void CustomTemplatesMenu::update()
{
    d->clear();
    const QStringList list = StencilorSettings::self()->customTemplates();
    int idx = 0;
    int replyc = 0;
    int replyallc = 0;
    int forwardc = 0;
    for (const QString &name : list) {
        const CTemplates t(name);
        d->mCustomTemplates.append(name);
        QString nameAction = name;
        // A single & in an action's text marks a shortcut letter, so it is doubled to show as
        // itself. "Ask & tell" becomes the text "Ask && tell" and the action name "Ask_&&_tell".
        nameAction.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString actionName = nameAction;
        actionName.replace(QLatin1Char(' '), QLatin1Char('_'));
        // Makes one entry of a universal template. Such a template needs three actions because
        // each reports through a different signal, but they share one actionName, so just the
        // reply entry is registered under it.
        auto makeAction = [&](auto signal, ZuvoActionMenu *menu, bool registerIt) {
            auto *action = new QAction(nameAction, d->mOwnerActionCollection);
            if (registerIt) {
                d->mOwnerActionCollection->addAction(actionName, action);
            }
            // The index is copied and the name looked up at the click. That works because the
            // action and the list come from the same update().
            connect(action, &QAction::triggered, this, [this, idx, signal]() {
                Q_EMIT(this->*signal)(d->mCustomTemplates.at(idx));
            });
            menu->addAction(action);
            d->mCustomTemplateActions.append(action);
            return action;
        };
        // Portable text reads the same under every platform and interface language, unlike the
        // native form.
        const QKeySequence shortcut(t.shortcut(), QKeySequence::PortableText);
        switch (t.type()) {
        case 0: // Universal: in all three menus, without a shortcut
            makeAction(
                &CustomTemplatesMenu::replyTemplateSelected, d->mCustomReplyActionMenu, true);
            makeAction(&CustomTemplatesMenu::replyAllTemplateSelected, d->mCustomReplyAllActionMenu,
                false);
            makeAction(
                &CustomTemplatesMenu::forwardTemplateSelected, d->mCustomForwardActionMenu, false);
            ++replyc;
            ++replyallc;
            ++forwardc;
            break;
        // A template for one kind of message gets one action, and unlike a universal one it also
        // gets its stored shortcut as the default.
        case 1: {
            QAction *action = new QAction(nameAction, d->mOwnerActionCollection);
            ZuvoActionCollection::setDefaultShortcut(action, shortcut);
            d->mOwnerActionCollection->addAction(actionName, action);
            connect(action, &QAction::triggered, this,
                [this, idx]() { Q_EMIT replyTemplateSelected(d->mCustomTemplates.at(idx)); });
            d->mCustomReplyActionMenu->addAction(action);
            d->mCustomTemplateActions.append(action);
            ++replyc;
            break;
        }
        case 2: {
            QAction *action = new QAction(nameAction, d->mOwnerActionCollection);
            ZuvoActionCollection::setDefaultShortcut(action, shortcut);
            d->mOwnerActionCollection->addAction(actionName, action);
            connect(action, &QAction::triggered, this,
                [this, idx]() { Q_EMIT replyAllTemplateSelected(d->mCustomTemplates.at(idx)); });
            d->mCustomReplyAllActionMenu->addAction(action);
            d->mCustomTemplateActions.append(action);
            ++replyallc;
            break;
        }
        case 3: {
            QAction *action = new QAction(nameAction, d->mOwnerActionCollection);
            ZuvoActionCollection::setDefaultShortcut(action, shortcut);
            d->mOwnerActionCollection->addAction(actionName, action);
            connect(action, &QAction::triggered, this,
                [this, idx]() { Q_EMIT forwardTemplateSelected(d->mCustomTemplates.at(idx)); });
            d->mCustomForwardActionMenu->addAction(action);
            d->mCustomTemplateActions.append(action);
            ++forwardc;
            break;
        }
        default:
            break;
        }
        // Advances for an unknown type too, so that it keeps matching mCustomTemplates. With the
        // types 1, 7 and 3, the third template has index 2 although it is the second entry made.
        ++idx;
    }
    // Counted per menu: one universal and one reply template give 2, 1 and 1. A menu with a count
    // of 0 gets a disabled placeholder and is disabled itself, and a later update() enables it
    // again once it has an entry.
    const std::pair<ZuvoActionMenu *, int> menus[] = { { d->mCustomReplyActionMenu, replyc },
        { d->mCustomReplyAllActionMenu, replyallc }, { d->mCustomForwardActionMenu, forwardc } };
    for (const auto &[menu, count] : menus) {
        if (count == 0) {
            QAction *noAction = menu->menu()->addAction(zuvoi18n("(no custom templates)"));
            noAction->setEnabled(false);
            menu->setEnabled(false);
        } else {
            menu->setEnabled(true);
        }
    }
}
