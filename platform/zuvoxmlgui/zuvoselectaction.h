// An action that offers one choice out of a list of items, as a sub-menu of checkable entries.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QAction>
#include <QStringList>

#include <memory>

class QActionGroup;
class QMenu;
class ZuvoSelectActionPrivate;

// Positions in items(), actions(), currentItem(), setCurrentItem() and indexTriggered() all refer
// to the same order of selectable entries.
class ZUVOXMLGUI_EXPORT ZuvoSelectAction : public QAction
{
    Q_OBJECT
public:
    enum ToolBarMode
    {
        // The value a new action starts with.
        MenuMode = 0,
        ComboBoxMode = 1
    };
    Q_ENUM(ToolBarMode)

    explicit ZuvoSelectAction(QObject *parent = nullptr);
    ZuvoSelectAction(const QString &text, QObject *parent);
    ZuvoSelectAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuvoSelectAction() override;

    void setItems(const QStringList &items);
    [[nodiscard]] QStringList items() const;
    // Appends one entry, unchecked and owned by this action; the enabled state is not changed.
    QAction *addAction(const QString &text);
    [[nodiscard]] QList<QAction *> actions() const;
    [[nodiscard]] QAction *currentAction() const;
    [[nodiscard]] int currentItem() const;
    [[nodiscard]] QString currentText() const;
    // True when index named an entry; otherwise the choice is cleared.
    bool setCurrentItem(int index);
    bool setCurrentAction(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    [[nodiscard]] ToolBarMode toolBarMode() const;
    void setToolBarMode(ToolBarMode mode);
    // Still owned by the action; do not delete it.
    [[nodiscard]] QMenu *menu() const;
    [[nodiscard]] QActionGroup *selectableActionGroup() const;

Q_SIGNALS:
    // The three signals are sent in the order declared here for one activation of an entry.
    void actionTriggered(QAction *action);
    void indexTriggered(int index);
    void textTriggered(const QString &text);

private:
    std::unique_ptr<ZuvoSelectActionPrivate> const d;
};
