// The stored DKIM keys as a seven-column list for the key manager dialog. Holds its own copy of
// the keys; the dialog copies between it and the store.
#pragma once

#include "medulo/dkim/keyinfo.h"
#include "medulo/medulo_export.h"

#include <QAbstractListModel>

#include <memory>

namespace Medulo
{
class DKIMManagerKeyModelPrivate;

class MEDULO_EXPORT DKIMManagerKeyModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum KeyColumns
    {
        DomainRole = 0,
        SelectorRole = 1,
        KeyRole = 2,
        StoredAtDateTimeRole = 3,
        StoredAtRole = 4,
        LastUsedRole = 5,
        LastUsedDateTimeRole = 6,
    };
    Q_ENUM(KeyColumns)

    explicit DKIMManagerKeyModel(QObject *parent = nullptr);
    ~DKIMManagerKeyModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(
        const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setKeyInfos(const QList<KeyInfo> &keyInfos);
    [[nodiscard]] QList<KeyInfo> keyInfos() const;

    void clear();
    // Nothing when an equal record (key, selector, domain) is present.
    void insertKeyInfo(const KeyInfo &keyInfo);
    void removeKeyInfo(const QString &keyValue);
    void removeKeyInfos(const QStringList &keyValues);

private:
    std::unique_ptr<DKIMManagerKeyModelPrivate> const d;
};
}
