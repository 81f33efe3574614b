// The process-wide store of DKIM public keys the user chose to keep, in "dkimsettingsrc".
#pragma once

#include "medulo/dkim/keyinfo.h"
#include "medulo/medulo_export.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Medulo
{
class DKIMManagerKeyPrivate;

class MEDULO_EXPORT DKIMManagerKey : public QObject
{
    Q_OBJECT
public:
    explicit DKIMManagerKey(QObject *parent = nullptr);
    ~DKIMManagerKey() override;

    static DKIMManagerKey *self();

    void loadKeys();
    // Writes the list when it differs from the stored one (dates not compared).
    void saveKeys(const QList<KeyInfo> &lst);
    void saveKeys();

    // Replaces any key of the same selector and domain and puts the new one last.
    void addKey(const KeyInfo &key);
    // Notes that the key of selector and domain was used now; nothing when there is none. The file
    // follows from the event loop, so that a burst of checks writes it once.
    void updateLastUsed(const QString &selector, const QString &domain);

    [[nodiscard]] QList<KeyInfo> keys() const;

    // Exact, case-sensitive; empty when none is stored.
    [[nodiscard]] QString keyValue(const QString &selector, const QString &domain);

private:
    std::unique_ptr<DKIMManagerKeyPrivate> const d;
};
}
