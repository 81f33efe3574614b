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

    // Every message queued in this process since the last reset, in a test process only (see
    // isRecording()).
    static QList<QueueRecord> &all();
    // Records are kept for the testing store, in processes that run in Qt's test mode (as every
    // test of the suite does): a client that sends for hours would hold every message it sent.
    static bool isRecording();
};
}
