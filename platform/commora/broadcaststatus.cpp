/*
 * Keeps the latest status text in one shared, lazily made object and announces every post, repeats
 * included; storing comes first, so slots calling statusMsg() read the new text.
 */
#include "broadcaststatus.h"

#include <memory>

using namespace Commora;

BroadcastStatus::BroadcastStatus() = default;

BroadcastStatus::~BroadcastStatus() = default;

BroadcastStatus *BroadcastStatus::instance()
{
    static std::unique_ptr<BroadcastStatus> sInstance(new BroadcastStatus);
    return sInstance.get();
}

void BroadcastStatus::setStatusMsg(const QString &message)
{
    mStatusMsg = message;
    Q_EMIT statusMsgChanged(message);
}

QString BroadcastStatus::statusMsg() const
{
    return mStatusMsg;
}
