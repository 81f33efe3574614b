// A named set of actions: a window's or a component's actions under fixed object names, with the
// default shortcuts they came with.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <memory>

class ZuvoActionCollectionPrivate;

class ZUVOXMLGUI_EXPORT ZuvoActionCollection : public QObject
{
    Q_OBJECT
public:
    explicit ZuvoActionCollection(QObject *parent = nullptr, const QString &componentName = {});
    ~ZuvoActionCollection() override;

    [[nodiscard]] QString componentName() const;
    void setComponentName(const QString &name);

    // Names the action, makes the collection its parent and replaces an action of the same
    // name (which is deleted when the collection owned it).
    QAction *addAction(const QString &name, QAction *action);
    // A new plain action under that name.
    QAction *addAction(const QString &name);
    template <typename Receiver, typename Slot>
    QAction *addAction(const QString &name, const Receiver *receiver, Slot slot)
    {
        QAction *a = addAction(name);
        connect(a, &QAction::triggered, receiver, slot);
        return a;
    }
    template <typename ActionType> ActionType *add(const QString &name)
    {
        auto a = new ActionType(this);
        addAction(name, a);
        return a;
    }

    [[nodiscard]] QAction *action(const QString &name) const;
    [[nodiscard]] QAction *action(int index) const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool isEmpty() const;
    // In insertion order.
    [[nodiscard]] QList<QAction *> actions() const;

    // Removes and deletes the action.
    void removeAction(QAction *action);
    // Removes the action and hands it to the caller.
    QAction *takeAction(QAction *action);
    void clear();

    static void setDefaultShortcut(QAction *action, const QKeySequence &shortcut);
    static void setDefaultShortcuts(QAction *action, const QList<QKeySequence> &shortcuts);
    static QList<QKeySequence> defaultShortcuts(QAction *action);
    static QKeySequence defaultShortcut(QAction *action);
    static void setShortcutsConfigurable(QAction *action, bool configurable);
    static bool isShortcutsConfigurable(QAction *action);

Q_SIGNALS:
    void inserted(QAction *action);
    void changed();

private:
    std::unique_ptr<ZuvoActionCollectionPrivate> const d;
};
