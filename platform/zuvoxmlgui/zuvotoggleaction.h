// A checkable action.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QAction>

// Starts unchecked; triggering it flips the state, and toggled is emitted for setChecked changes
// as well.
class ZUVOXMLGUI_EXPORT ZuvoToggleAction : public QAction
{
    Q_OBJECT
public:
    explicit ZuvoToggleAction(QObject *parent = nullptr);
    ZuvoToggleAction(const QString &text, QObject *parent);
    ZuvoToggleAction(const QIcon &icon, const QString &text, QObject *parent);
};
