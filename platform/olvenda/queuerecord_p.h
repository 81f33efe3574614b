// Private to Olvenda: not installed, not part of its API (tests may include it).
// What a MessageQueueJob put into the outbox, as the queue job saw it: the testing store hands
// these out to tests that check what was queued.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace Olvenda
{
struct OLVENDA_EXPORT QueueRecord
{
    qint64 itemId = -1;
    QByteArray message;
    int transportId = -1;
    int dispatchMode = 0;
    int sentBehaviour = 0;
    qint64 moveToCollection = -1;
    QString from;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    bool deliveryStatusNotification = false;
    QList<QPair<int, QVariant>> sentActions;

    // Every message queued in this process since the last reset.
    static QList<QueueRecord> &all();
};
}
