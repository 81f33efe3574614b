// Writes the outcome of a DKIM check onto the stored item as its result attribute. Internal to
// the DKIM check.
#pragma once

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include "olvenda/item.h"

#include <QObject>

#include <memory>

namespace Medulo
{
class DKIMStoreResultJobPrivate;

class MEDULO_EXPORT DKIMStoreResultJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMStoreResultJob(QObject *parent = nullptr);
    ~DKIMStoreResultJob() override;

    // Hands the item to the storage service, or logs and deletes itself when it cannot start.
    void start();
    // The item is stored (it has an identity) and the result is valid.
    [[nodiscard]] bool canStart() const;

    void setResult(const DKIMCheckSignatureJob::CheckSignatureResult &checkResult);
    void setItem(const Olvenda::Item &item);

private:
    std::unique_ptr<DKIMStoreResultJobPrivate> const d;
};
}
