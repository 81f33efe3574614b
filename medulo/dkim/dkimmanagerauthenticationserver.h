// The authentication servers the user trusts: the authserv-ids of the Authentication-Results
// fields the DKIM check reads. Kept in "dkimsettingsrc".
#pragma once

#include "medulo/medulo_export.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Medulo
{
class DKIMManagerAuthenticationServerPrivate;

class MEDULO_EXPORT DKIMManagerAuthenticationServer : public QObject
{
    Q_OBJECT
public:
    explicit DKIMManagerAuthenticationServer(QObject *parent = nullptr);
    ~DKIMManagerAuthenticationServer() override;

    // Loads the list when first created.
    static DKIMManagerAuthenticationServer *self();

    [[nodiscard]] QList<QString> serverList() const;
    // Replaces the list and writes it at once.
    void setServerList(const QList<QString> &lst);

private:
    void load();
    std::unique_ptr<DKIMManagerAuthenticationServerPrivate> const d;
};
}
