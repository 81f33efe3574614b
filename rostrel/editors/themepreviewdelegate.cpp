/*
 * Builds one sample group header with one sample message below it and answers the base delegate's
 * item lookups with these two. The constructor fills in every value once; the preview then asks
 * through itemFromIndex, where the depth of the index decides which sample is painted.
 */
#include "themepreviewdelegate.h"

#include "rostrel/model/messageitem.h"
#include "rostrel/model/modelinvariantrowmapper.h"

#include <olvenda/messagestatus.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>
#include <QIcon>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

ThemePreviewDelegate::ThemePreviewDelegate(QAbstractItemView *parent)
    : ThemeDelegate(parent)
    , mSampleMapper(std::make_unique<ModelInvariantRowMapper>())
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString subject = zuvoi18n(
        "Very long subject very long subject very long subject very long subject very long "
        "subject very long");

    mHeaderSample = std::make_unique<GroupHeaderItem>(zuvoi18n("Message Group"));
    mHeaderSample->setDate(now);
    // The maximum date lies 31337 seconds after the date, so the two items show different times.
    mHeaderSample->setMaxDate(now + 31337);
    mHeaderSample->setSubject(subject);

    auto message = new FakeItem();
    message->setDate(now);
    message->setSize(201527);
    message->setMaxDate(now + 31337);
    message->setSender(zuvoi18n("Sender"));
    message->setReceiver(zuvoi18n("Receiver"));
    message->setSubject(subject);
    message->setFolder(zuvoi18n("Folder"));
    message->setSignatureState(MessageItem::FullySigned);
    message->setEncryptionState(MessageItem::FullyEncrypted);

    const QPixmap tagPixmap = QIcon::fromTheme(QStringLiteral("feed-subscribe")).pixmap(16, 16);
    message->setFakeTags({
        new MessageItem::Tag(tagPixmap, zuvoi18n("Sample Tag 1"), QString()),
        new MessageItem::Tag(tagPixmap, zuvoi18n("Sample Tag 2"), QString()),
        new MessageItem::Tag(tagPixmap, zuvoi18n("Sample Tag 3"), QString()),
    });
    // A bound item counts as valid and is painted enabled, as in a real list.
    mSampleMapper->createModelInvariantIndex(0, message);
    mHeaderSample->appendChildItemWithoutModel(message);
    message->setParent(mHeaderSample.get());
    // Kept as a plain pointer for lookups; the header sample deletes the message.
    mMessageSample = message;

    // Every state on, except the ones that would hide the others in the status icons.
    Olvenda::MessageStatus status = Olvenda::MessageStatus::fromQInt32(0x7fffffff);
    status.setQueued(false);
    status.setSent(false);
    status.setSpam(true);
    status.setWatched(true);
    status.setHasInvitation(true);
    mMessageSample->setStatus(status);
}

// Members are destroyed in reverse order of declaration, which would take the mapper before the
// header. The explicit resets turn that order round.
ThemePreviewDelegate::~ThemePreviewDelegate()
{
    // The header takes the message with it, which releases its binding before the mapper goes.
    mHeaderSample.reset();
    mSampleMapper.reset();
}

Item *ThemePreviewDelegate::itemFromIndex(const QModelIndex &index) const
{
    // An invalid index has an invalid parent, so it gets the header sample as a top-level row
    // does.
    const QModelIndex parent = index.parent();
    if (index.model() && parent.isValid()) {
        return mMessageSample;
    }
    return mHeaderSample.get();
}
