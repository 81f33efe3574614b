// The whole DKIM check of one stored message item or one bare message: Authentication-Results,
// signature, key storage, the should-be-signed judgement of unsigned mail, the result stored on
// the item and a rule for a verified sender, ending in one result.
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
class DKIMCheckFullJobPrivate;

class MEDULO_EXPORT DKIMCheckFullJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMCheckFullJob(QObject *parent = nullptr);
    ~DKIMCheckFullJob() override;

    [[nodiscard]] DKIMCheckPolicy policy() const;
    void setPolicy(const DKIMCheckPolicy &policy);

    // Each check ends in exactly one result from the event loop, after which the job deletes
    // itself. An item or message that cannot be checked is reported as Invalid.
    void checkItem(const Olvenda::Item &item);
    void checkMessage(const std::shared_ptr<ZuvoMime::Message> &message);

Q_SIGNALS:
    void result(const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &checkResult,
        Olvenda::Item::Id id);

private:
    friend class DKIMCheckFullJobPrivate;
    std::unique_ptr<DKIMCheckFullJobPrivate> const d;
};
}
