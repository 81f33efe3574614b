/*
 * Serves a list of KeyInfo records to views as a flat table, one row per record and one column per
 * KeyColumns value. Each date is offered twice, as localized text and as a raw date-time; data()
 * chooses by column, not by role, so that a proxy can show the text and sort on the raw value.
 * Changes to the list happen between the begin and end notifications of QAbstractItemModel, which
 * keeps attached views in step.
 */
#include "dkimmanagerkeymodel.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QLocale>

using namespace Medulo;

class Medulo::DKIMManagerKeyModelPrivate
{
public:
    QList<KeyInfo> keyInfos;
};

DKIMManagerKeyModel::DKIMManagerKeyModel(QObject *parent)
    : QAbstractListModel(parent)
    , d(new DKIMManagerKeyModelPrivate)
{ }

DKIMManagerKeyModel::~DKIMManagerKeyModel() = default;

int DKIMManagerKeyModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    if (parent.isValid()) {
        return 0;
    }
    return int(d->keyInfos.count());
}

int DKIMManagerKeyModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 7;
}

QVariant DKIMManagerKeyModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and is refused here too; with 3 records, rows 0 to 2 pass and
    // row 3 does not.
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= d->keyInfos.count()) {
        return {};
    }
    const KeyInfo &info = d->keyInfos.at(index.row());
    switch (static_cast<KeyColumns>(index.column())) {
    case DomainRole:
        return info.domain;
    case SelectorRole:
        return info.selector;
    case KeyRole:
        return info.keyValue;
    case StoredAtDateTimeRole:
        return info.storedAtDateTime;
    case StoredAtRole:
        return QLocale().toString(info.storedAtDateTime, QLocale::LongFormat);
    case LastUsedRole:
        return QLocale().toString(info.lastUsedDateTime, QLocale::LongFormat);
    case LastUsedDateTimeRole:
        return info.lastUsedDateTime;
    }
    return {};
}

QVariant DKIMManagerKeyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case DomainRole:
        return zuvoi18n("SDID");
    case SelectorRole:
        return zuvoi18n("Selector");
    case KeyRole:
        return zuvoi18n("DKIM Key");
    case StoredAtRole:
        return zuvoi18n("Inserted");
    case LastUsedRole:
        return zuvoi18n("Last Used");
    // The raw date-time columns 3 and 6 end up here and get no title.
    default:
        return {};
    }
}

void DKIMManagerKeyModel::setKeyInfos(const QList<KeyInfo> &keyInfos)
{
    beginResetModel();
    d->keyInfos = keyInfos;
    endResetModel();
}

QList<KeyInfo> DKIMManagerKeyModel::keyInfos() const
{
    return d->keyInfos;
}

void DKIMManagerKeyModel::clear()
{
    if (d->keyInfos.isEmpty()) {
        return;
    }
    beginResetModel();
    d->keyInfos.clear();
    endResetModel();
}

void DKIMManagerKeyModel::insertKeyInfo(const KeyInfo &keyInfo)
{
    // Dates play no part in this equality, so a record that differs only in them is dropped and
    // the present dates stay.
    if (d->keyInfos.contains(keyInfo)) {
        return;
    }
    const int row = int(d->keyInfos.count());
    beginInsertRows({}, row, row);
    d->keyInfos.append(keyInfo);
    endInsertRows();
}

void DKIMManagerKeyModel::removeKeyInfo(const QString &keyValue)
{
    for (int i = 0, total = int(d->keyInfos.count()); i < total; ++i) {
        if (d->keyInfos.at(i).keyValue == keyValue) {
            beginRemoveRows({}, i, i);
            d->keyInfos.removeAt(i);
            endRemoveRows();
            // Only the first match goes; total and the later positions no longer fit the list
            // after the removal.
            return;
        }
    }
}

void DKIMManagerKeyModel::removeKeyInfos(const QStringList &keyValues)
{
    if (keyValues.isEmpty()) {
        return;
    }
    // One reset covers the whole batch, as the removed rows need not be adjacent.
    beginResetModel();
    for (const QString &keyValue : keyValues) {
        const auto it = std::find_if(d->keyInfos.cbegin(), d->keyInfos.cend(),
            [&keyValue](const KeyInfo &info) { return info.keyValue == keyValue; });
        if (it != d->keyInfos.cend()) {
            // A copy, because a reference would point into the list that removeAll() is changing.
            const KeyInfo found = *it;
            d->keyInfos.removeAll(found);
        }
    }
    endResetModel();
}
