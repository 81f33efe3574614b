/*
 * Gives storage models default answers for optional queries and remembers the selected message of
 * each storage in the config. Saving writes two entries keyed by id(), the message id and the
 * identity of its store; loading checks the second before it trusts the first.
 */
#include "storagemodelbase.h"

#include "rostrel/model/rostrelsettings.h"
#include "util.h"

#include <zuvoconfig/zuvoconfiggroup.h>

using namespace Rostrel::Core;

StorageModel::StorageModel(QObject *parent)
    : QAbstractItemModel(parent)
{ }

int StorageModel::initialUnreadRowCountGuess() const
{
    // Counts each row as unread, so the guess may be too high.
    return rowCount(QModelIndex());
}

QByteArray StorageModel::storeIdentity() const
{
    return {};
}

bool StorageModel::isPopulating() const
{
    return false;
}

void StorageModel::fillFinished() const { }

void StorageModel::savePreSelectedMessage(quint64 uniqueId)
{
    const QString storageId = id();
    // Without an id there is no key of its own to write, so existing entries stay untouched.
    if (storageId.isEmpty()) {
        return;
    }
    ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        Rostrel::Util::storageModelSelectedMessageGroup());
    const QString key = Rostrel::Util::messageUniqueIdConfigName().arg(storageId);
    const QString storeKey = Rostrel::Util::messageStoreConfigName().arg(storageId);
    // Id 0 means no selection: the store stays empty too, so both entries are deleted below.
    const QByteArray store = uniqueId ? storeIdentity() : QByteArray();
    if (uniqueId) {
        group.writeEntry(key, QVariant::fromValue<quint64>(uniqueId));
    } else {
        group.deleteEntry(key);
    }
    if (store.isEmpty()) {
        // A leftover store entry could make preSelectedMessage() reject the id just written.
        group.deleteEntry(storeKey);
    } else {
        group.writeEntry(storeKey, QString::fromLatin1(store));
    }
}

quint64 StorageModel::preSelectedMessage() const
{
    const ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        Rostrel::Util::storageModelSelectedMessageGroup());
    const QString storageId = id();
    // An entry written without a store (by an older version, or for rows of no store) is taken
    // as it is; one written in another store names a message that is not this one.
    const QString savedStore
        = group.readEntry(Rostrel::Util::messageStoreConfigName().arg(storageId), QString());
    if (!savedStore.isEmpty()) {
        const QByteArray store = storeIdentity();
        // Saved "a" against current "b" gives 0; a model without an identity accepts the saved id.
        if (!store.isEmpty() && savedStore != QLatin1String(store)) {
            return 0;
        }
    }
    const QString key = Rostrel::Util::messageUniqueIdConfigName().arg(storageId);
    return group.readEntry(key, QVariant::fromValue<quint64>(0)).toULongLong();
}
