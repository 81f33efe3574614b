/*
 * Builds a menu of checkable entries of which at most one is checked, and reports the entry the
 * user picks. The same entries sit in an exclusive group, which holds the choice, and in the menu,
 * which shows them; they are children of this action. Lookups and indices go through the group, so
 * separators, which exist only in the menu, do not count.
 */
#include "zuvoselectaction.h"

#include <QActionGroup>
#include <QMenu>

class ZuvoSelectActionPrivate
{
public:
    std::unique_ptr<QMenu> mMenu;
    QActionGroup *mGroup = nullptr;
    ZuvoSelectAction::ToolBarMode mMode = ZuvoSelectAction::MenuMode;
};

ZuvoSelectAction::ZuvoSelectAction(QObject *parent)
    : ZuvoSelectAction(QIcon(), QString(), parent)
{ }

ZuvoSelectAction::ZuvoSelectAction(const QString &text, QObject *parent)
    : ZuvoSelectAction(QIcon(), text, parent)
{ }

ZuvoSelectAction::ZuvoSelectAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
    , d(std::make_unique<ZuvoSelectActionPrivate>())
{
    d->mMenu = std::make_unique<QMenu>();
    d->mMenu->setTitle(text);
    setMenu(d->mMenu.get());
    d->mGroup = new QActionGroup(this);
    d->mGroup->setExclusive(true);
    // The group reports activation, not setChecked, so setCurrentItem and setCurrentAction change
    // the choice without these three signals.
    connect(d->mGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        const int index = d->mGroup->actions().indexOf(action);
        Q_EMIT actionTriggered(action);
        Q_EMIT indexTriggered(index);
        // Listeners get the text without the mnemonic mark: "&Fit" arrives as "Fit".
        Q_EMIT textTriggered(action->text().remove(QLatin1Char('&')));
    });
}

ZuvoSelectAction::~ZuvoSelectAction()
{
    // The menu is destroyed before the QAction base, so it is detached first.
    setMenu(static_cast<QMenu *>(nullptr));
}

void ZuvoSelectAction::setItems(const QStringList &items)
{
    const QList<QAction *> old = d->mGroup->actions();
    for (QAction *a : old) {
        d->mGroup->removeAction(a);
        d->mMenu->removeAction(a);
        delete a;
    }
    for (const QString &item : items) {
        // An empty string is a separator: "A", "", "B" gives B index 1, not 2.
        if (item.isEmpty()) {
            d->mMenu->addSeparator();
        } else {
            addAction(item);
        }
    }
    setEnabled(!items.isEmpty());
}

QStringList ZuvoSelectAction::items() const
{
    QStringList result;
    const QList<QAction *> all = d->mGroup->actions();
    for (QAction *a : all) {
        result << a->text().remove(QLatin1Char('&'));
    }
    return result;
}

QAction *ZuvoSelectAction::addAction(const QString &text)
{
    auto action = new QAction(text, this);
    action->setCheckable(true);
    d->mGroup->addAction(action);
    d->mMenu->addAction(action);
    return action;
}

QList<QAction *> ZuvoSelectAction::actions() const
{
    return d->mGroup->actions();
}

QAction *ZuvoSelectAction::currentAction() const
{
    return d->mGroup->checkedAction();
}

int ZuvoSelectAction::currentItem() const
{
    // With nothing checked this searches for null and gives -1.
    return d->mGroup->actions().indexOf(d->mGroup->checkedAction());
}

QString ZuvoSelectAction::currentText() const
{
    QAction *a = currentAction();
    return a ? a->text().remove(QLatin1Char('&')) : QString();
}

bool ZuvoSelectAction::setCurrentItem(int index)
{
    const QList<QAction *> all = d->mGroup->actions();
    if (index < 0 || index >= all.size()) {
        // An index out of range, such as -1, clears the choice.
        if (QAction *checked = d->mGroup->checkedAction()) {
            checked->setChecked(false);
        }
        return false;
    }
    all.at(index)->setChecked(true);
    return true;
}

bool ZuvoSelectAction::setCurrentAction(const QString &text, Qt::CaseSensitivity cs)
{
    const QStringList all = items();
    for (int i = 0; i < all.size(); ++i) {
        // Items have lost their '&', so text must be given without it. The first of equal texts
        // wins, and no match leaves the choice as it was.
        if (all.at(i).compare(text, cs) == 0) {
            return setCurrentItem(i);
        }
    }
    return false;
}

ZuvoSelectAction::ToolBarMode ZuvoSelectAction::toolBarMode() const
{
    return d->mMode;
}

void ZuvoSelectAction::setToolBarMode(ToolBarMode mode)
{
    d->mMode = mode;
}

QMenu *ZuvoSelectAction::menu() const
{
    return d->mMenu.get();
}

QActionGroup *ZuvoSelectAction::selectableActionGroup() const
{
    return d->mGroup;
}
