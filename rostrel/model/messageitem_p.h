// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include "item_p.h"
#include "messageitem.h"

#include <olvenda/tag.h>

namespace Rostrel
{
namespace Core
{
class MessageItemPrivate : public ItemPrivate
{
public:
    MessageItemPrivate();
    ~MessageItemPrivate() override;

    QList<MessageItem::Tag *> getTagList() const;
    // Called by the tag cache, only while no list is built.
    void fillTagList(const Olvenda::Tag::List &tags);
    const MessageItem::Tag *bestTag() const;

    ThreadingKey mMessageIdKey {};
    ThreadingKey mInReplyToKey {};
    ThreadingKey mReferencesKey {};
    ThreadingKey mSubjectKey {};
    // Here, in the bytes the keys leave before the next pointer: after the pointers they made the
    // block 16 bytes larger.
    quint16 mThreadingStatus : 4;
    quint16 mEncryptionState : 4;
    quint16 mSignatureState : 4;
    quint16 mAboutToBeRemoved : 1;
    quint16 mSubjectHadPrefix : 1;
    QList<ThreadingKey> mReferenceChain;
    Olvenda::Item mStorageItem;
    QList<MessageItem::Tag *> *mTagList = nullptr;
};

class FakeItemPrivate : public MessageItemPrivate
{
public:
    FakeItemPrivate();

    QList<MessageItem::Tag *> mFakeTags;
};
}
}
