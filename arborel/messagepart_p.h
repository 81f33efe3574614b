#pragma once

#include "messagepart.h"
#include "partmetadata.h"

#include <QList>
#include <QString>

namespace Arborel
{
class MessagePartPrivate
{
public:
    ObjectTreeParser *mOtp = nullptr;
    MessagePart *mParentPart = nullptr;
    QList<MessagePart::Ptr> mSubParts;
    ZuvoMime::Content *mNode = nullptr;
    ZuvoMime::Content *mAttachmentNode = nullptr;
    QString mText;
    mutable PartMetaData mMetaData;
    bool mRoot = false;
    bool mIsImage = false;
    bool mNeverDisplayInline = false;
};
}
