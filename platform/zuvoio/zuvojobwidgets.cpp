/*
 * Maps jobs to their windows without keeping either alive: an entry goes with its job, and a
 * destroyed window reads as null.
 */
#include "zuvojobwidgets.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace
{
QHash<const ZuvoJob *, QPointer<QWidget>> &windows()
{
    static QHash<const ZuvoJob *, QPointer<QWidget>> map;
    return map;
}
}

void ZuvoJobWidgets::setWindow(ZuvoJob *job, QWidget *widget)
{
    if (!job) {
        return;
    }
    // Connects once per job; setting another window only replaces the entry.
    if (!windows().contains(job)) {
        QObject::connect(job, &QObject::destroyed, [job]() { windows().remove(job); });
    }
    windows().insert(job, widget);
}

QWidget *ZuvoJobWidgets::window(ZuvoJob *job)
{
    return windows().value(job).data();
}
