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
    return rowCount(QModelIndex());
}

bool StorageModel::isPopulating() const
{
    return false;
}

void StorageModel::savePreSelectedMessage(quint64 uniqueId)
{
    const QString storageId = id();
    if (storageId.isEmpty()) {
        return;
    }
    ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        Rostrel::Util::storageModelSelectedMessageGroup());
    const QString key = Rostrel::Util::messageUniqueIdConfigName().arg(storageId);
    if (uniqueId) {
        group.writeEntry(key, QVariant::fromValue<quint64>(uniqueId));
    } else {
        group.deleteEntry(key);
    }
}

quint64 StorageModel::preSelectedMessage() const
{
    const ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        Rostrel::Util::storageModelSelectedMessageGroup());
    const QString key = Rostrel::Util::messageUniqueIdConfigName().arg(id());
    return group.readEntry(key, QVariant::fromValue<quint64>(0)).toULongLong();
}
