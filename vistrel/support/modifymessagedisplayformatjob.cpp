/*
 * Writes or removes the display override of one message item in a single asynchronous run. The
 * caller fills in the setters and calls start(), which changes the attribute on the job's own item
 * and hands that to an ItemModifyJob; its result leads to slotModifyItemDone(), where the object
 * deletes itself.
 */
#include "modifymessagedisplayformatjob.h"

#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/vistrel_debug.h"

#include "olvenda/item.h"
#include "olvenda/itemmodifyjob.h"

#include <QPointer>

namespace Vistrel
{
class ModifyMessageDisplayFormatJobPrivate
{
public:
    // Becomes null if the session is destroyed before start(), instead of dangling.
    QPointer<QObject> mSession;
    Olvenda::Item mMessageItem;
    int mMessageFormat = 0;
    bool mRemoteContent = false;
    bool mResetFormat = false;
};

ModifyMessageDisplayFormatJob::ModifyMessageDisplayFormatJob(QObject *session, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ModifyMessageDisplayFormatJobPrivate>())
{
    d->mSession = session;
}

ModifyMessageDisplayFormatJob::~ModifyMessageDisplayFormatJob() = default;

void ModifyMessageDisplayFormatJob::setMessageItem(const Olvenda::Item &messageItem)
{
    d->mMessageItem = messageItem;
}

void ModifyMessageDisplayFormatJob::setMessageFormat(int format)
{
    d->mMessageFormat = format;
}

void ModifyMessageDisplayFormatJob::setRemoteContent(bool remote)
{
    d->mRemoteContent = remote;
}

void ModifyMessageDisplayFormatJob::setResetFormat(bool resetFormat)
{
    d->mResetFormat = resetFormat;
}

void ModifyMessageDisplayFormatJob::start()
{
    if (!d->mMessageItem.isValid()) {
        qCDebug(VISTREL_LOG) << " messageItem doesn't exist";
        // No storage job exists on this path, so no result would come to trigger the deletion.
        deleteLater();
        return;
    }
    if (d->mResetFormat) {
        // The temporary attribute serves only to supply the type name.
        d->mMessageItem.removeAttribute(MessageDisplayFormatAttribute().type());
    } else {
        // An existing attribute is reused, otherwise one is added. Both values are then written,
        // so a setter that was not called stores its default, 0 or false.
        auto attr
            = d->mMessageItem.attribute<MessageDisplayFormatAttribute>(Olvenda::Item::AddIfMissing);
        attr->setRemoteContent(d->mRemoteContent);
        attr->setMessageFormat(d->mMessageFormat);
    }
    // Only the attribute changes: neither the payload nor the flags of this copy are written.
    auto modify = new Olvenda::ItemModifyJob(d->mMessageItem, d->mSession.data());
    modify->setIgnorePayload(true);
    // Lets the change through even if the item was modified in the store since this copy was read.
    modify->disableRevisionCheck();
    connect(modify, &ZuvoJob::result, this, &ModifyMessageDisplayFormatJob::slotModifyItemDone);
}

void ModifyMessageDisplayFormatJob::slotModifyItemDone(ZuvoJob *job)
{
    if (job && job->error()) {
        qCWarning(VISTREL_LOG) << " Error trying to change attribute:" << job->errorText();
    }
    deleteLater();
}
}
