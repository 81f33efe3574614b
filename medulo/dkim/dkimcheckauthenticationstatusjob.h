// Reads the Authentication-Results header fields of a message, internal to the DKIM check. Only
// fields added by a server the user trusts count: anyone can write such a field into a message
// before sending it.
#pragma once

#include "medulo/dkim/dkimauthenticationstatusinfo.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace Medulo
{
class DKIMHeaderParser;
class DKIMCheckAuthenticationStatusJobPrivate;

class MEDULO_EXPORT DKIMCheckAuthenticationStatusJob : public QObject
{
    Q_OBJECT
public:
    explicit DKIMCheckAuthenticationStatusJob(QObject *parent = nullptr);
    ~DKIMCheckAuthenticationStatusJob() override;

    // Emits result exactly once, also when it cannot work, and then deletes itself.
    void start();

    // A copy; the job consumes the fields of its copy.
    void setHeaderParser(const DKIMHeaderParser &headerParser);

    [[nodiscard]] bool useRelaxedParsing() const;
    void setUseRelaxedParsing(bool relaxed);

    // The authserv-ids whose fields are read (compared without case); at first those of
    // DKIMManagerAuthenticationServer. While the list is empty no field counts.
    [[nodiscard]] QStringList authenticationServers() const;
    void setAuthenticationServers(const QStringList &servers);

Q_SIGNALS:
    void result(const Medulo::DKIMAuthenticationStatusInfo &info);

private:
    std::unique_ptr<DKIMCheckAuthenticationStatusJobPrivate> const d;
};

// One record per entry of the info that has a known result keyword, in list order.
[[nodiscard]] MEDULO_EXPORT QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult>
convertAuthenticationStatusInfo(const DKIMAuthenticationStatusInfo &info);
}
