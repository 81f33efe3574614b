/*
 * Makes checkable actions: both shorter constructors delegate to the icon-and-text one, the one
 * place that calls setCheckable.
 */
#include "zuvotoggleaction.h"

ZuvoToggleAction::ZuvoToggleAction(QObject *parent)
    : ZuvoToggleAction(QIcon(), QString(), parent)
{ }

ZuvoToggleAction::ZuvoToggleAction(const QString &text, QObject *parent)
    : ZuvoToggleAction(QIcon(), text, parent)
{ }

ZuvoToggleAction::ZuvoToggleAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
{
    setCheckable(true);
}
