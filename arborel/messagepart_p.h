// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "messagepart.h"
#include "partmetadata.h"

#include <QList>
#include <QString>

#include <optional>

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
    // The attachment node's index as the parser's walk found it; unset for parts built elsewhere.
    std::optional<QString> mAttachmentIndex;
    QString mText;
    mutable PartMetaData mMetaData;
    bool mRoot = false;
    bool mIsImage = false;
    bool mNeverDisplayInline = false;
};
}
