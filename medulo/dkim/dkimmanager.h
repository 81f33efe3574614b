// The one place the rest of the system asks for DKIM checks: it answers from the result stored on
// an item when the policy allows, else runs a full check, and reports every outcome by result().
#pragma once

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include "olvenda/item.h"

#include <QObject>

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Medulo
{
class DKIMManagerPrivate;

class MEDULO_EXPORT DKIMManager : public QObject
{
    Q_OBJECT
public:
    // Makes sure the key store exists and registers the result attribute with the storage
    // service, so that items fetched afterwards carry it as a DKIMResultAttribute.
    explicit DKIMManager(QObject *parent = nullptr);
    ~DKIMManager() override;

    static DKIMManager *self();

    [[nodiscard]] DKIMCheckPolicy policy() const;
    // Checks started later use a copy of this policy, the key-change callable included.
    void setPolicy(const DKIMCheckPolicy &policy);

    // With saveDkimResult, a result stored on the item is reported at once, inside this call.
    void checkDKim(const Olvenda::Item &item);
    void checkDKim(const std::shared_ptr<ZuvoMime::Message> &message);
    // Always checks afresh (and stores the new result when the policy says so).
    void recheckDKim(const Olvenda::Item &item);

    void clearInfoWidget();

Q_SIGNALS:
    void result(const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &checkResult,
        Olvenda::Item::Id id);
    void clearInfo();

private:
    std::unique_ptr<DKIMManagerPrivate> const d;
};
}
