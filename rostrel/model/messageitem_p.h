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
    explicit MessageItemPrivate(MessageItem *owner);
    ~MessageItemPrivate() override;

    QList<MessageItem::Tag *> getTagList() const;
    // Called by the tag cache, only while no list is built.
    void fillTagList(const Olvenda::Tag::List &tags);
    const MessageItem::Tag *bestTag() const;

    ThreadingKey mMessageIdKey {};
    ThreadingKey mInReplyToKey {};
    ThreadingKey mReferencesKey {};
    ThreadingKey mSubjectKey {};
    QList<ThreadingKey> mReferenceChain;
    Olvenda::Item mStorageItem;
    quint16 mThreadingStatus : 4;
    quint16 mEncryptionState : 4;
    quint16 mSignatureState : 4;
    quint16 mAboutToBeRemoved : 1;
    quint16 mSubjectHadPrefix : 1;
    QList<MessageItem::Tag *> *mTagList = nullptr;
};

class FakeItemPrivate : public MessageItemPrivate
{
public:
    explicit FakeItemPrivate(FakeItem *owner);

    QList<MessageItem::Tag *> mFakeTags;
};
}
}
