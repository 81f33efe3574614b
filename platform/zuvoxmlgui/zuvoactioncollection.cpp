/*
 * Keeps a list of actions that can be found by object name or by position, and tells listeners
 * when its methods add or remove one. Entries are guarded pointers, so an action deleted elsewhere
 * turns null; the readers skip such entries and adding purges them. Parenthood decides ownership:
 * replacing and clearing delete just those actions whose parent is the collection. Shortcut
 * defaults are kept on the action itself, so the static methods also work for actions in no
 * collection.
 */
#include "zuvoactioncollection.h"

#include <QPointer>

namespace
{
const char defaultShortcutsProperty[] = "defaultShortcuts";
const char configurableProperty[] = "isShortcutConfigurable";
}

class ZuvoActionCollectionPrivate
{
public:
    QString mComponentName;
    QList<QPointer<QAction>> mActions;

    void prune() { mActions.removeAll(QPointer<QAction>()); }
};

ZuvoActionCollection::ZuvoActionCollection(QObject *parent, const QString &componentName)
    : QObject(parent)
    , d(std::make_unique<ZuvoActionCollectionPrivate>())
{
    d->mComponentName = componentName;
}

ZuvoActionCollection::~ZuvoActionCollection() = default;

QString ZuvoActionCollection::componentName() const
{
    return d->mComponentName;
}

void ZuvoActionCollection::setComponentName(const QString &name)
{
    d->mComponentName = name;
}

QAction *ZuvoActionCollection::addAction(const QString &name, QAction *action)
{
    if (!action) {
        return nullptr;
    }
    d->prune();
    if (!name.isEmpty()) {
        QAction *old = this->action(name);
        // Adding an action again under its own name must not take it out and delete it.
        if (old && old != action) {
            takeAction(old);
            if (old->parent() == this) {
                delete old;
            }
        }
        // The name is set once the old holder is out of the list, so a lookup finds one match. An
        // empty name leaves the action's object name alone.
        action->setObjectName(name);
    }
    if (!d->mActions.contains(action)) {
        d->mActions.append(action);
        // An action that already has another parent keeps it, and clear() then unlists it without
        // deleting it.
        if (!action->parent()) {
            action->setParent(this);
        }
        Q_EMIT inserted(action);
        Q_EMIT changed();
    }
    return action;
}

QAction *ZuvoActionCollection::addAction(const QString &name)
{
    return addAction(name, new QAction(this));
}

QAction *ZuvoActionCollection::action(const QString &name) const
{
    for (const QPointer<QAction> &a : std::as_const(d->mActions)) {
        if (a && a->objectName() == name) {
            return a;
        }
    }
    return nullptr;
}

QAction *ZuvoActionCollection::action(int index) const
{
    // Positions count live actions only: with A, a deleted B and C, index 1 gives C.
    const QList<QAction *> all = actions();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

int ZuvoActionCollection::count() const
{
    return actions().size();
}

bool ZuvoActionCollection::isEmpty() const
{
    return count() == 0;
}

QList<QAction *> ZuvoActionCollection::actions() const
{
    QList<QAction *> result;
    for (const QPointer<QAction> &a : std::as_const(d->mActions)) {
        if (a) {
            result.append(a);
        }
    }
    return result;
}

void ZuvoActionCollection::removeAction(QAction *action)
{
    // Deletes whatever the parent is; an action not in the list yields null here and is left
    // alone.
    delete takeAction(action);
}

QAction *ZuvoActionCollection::takeAction(QAction *action)
{
    const int index = d->mActions.indexOf(action);
    if (index < 0) {
        return nullptr;
    }
    // The parent is unchanged, so an action owned by the collection still dies with it unless the
    // caller reparents it.
    d->mActions.removeAt(index);
    Q_EMIT changed();
    return action;
}

void ZuvoActionCollection::clear()
{
    const QList<QAction *> all = actions();
    // Emptied before the deletes, so code that runs while an action dies sees an empty collection.
    d->mActions.clear();
    for (QAction *a : all) {
        if (a->parent() == this) {
            delete a;
        }
    }
    Q_EMIT changed();
}

void ZuvoActionCollection::setDefaultShortcut(QAction *action, const QKeySequence &shortcut)
{
    setDefaultShortcuts(action, { shortcut });
}

void ZuvoActionCollection::setDefaultShortcuts(
    QAction *action, const QList<QKeySequence> &shortcuts)
{
    if (!action) {
        return;
    }
    action->setShortcuts(shortcuts);
    action->setProperty(defaultShortcutsProperty, QVariant::fromValue(shortcuts));
}

QList<QKeySequence> ZuvoActionCollection::defaultShortcuts(QAction *action)
{
    return action ? action->property(defaultShortcutsProperty).value<QList<QKeySequence>>()
                  : QList<QKeySequence>();
}

QKeySequence ZuvoActionCollection::defaultShortcut(QAction *action)
{
    const QList<QKeySequence> all = defaultShortcuts(action);
    return all.isEmpty() ? QKeySequence() : all.constFirst();
}

void ZuvoActionCollection::setShortcutsConfigurable(QAction *action, bool configurable)
{
    if (action) {
        action->setProperty(configurableProperty, configurable);
    }
}

bool ZuvoActionCollection::isShortcutsConfigurable(QAction *action)
{
    if (!action) {
        return false;
    }
    const QVariant v = action->property(configurableProperty);
    // An action on which this was never set counts as configurable.
    return v.isValid() ? v.toBool() : true;
}
