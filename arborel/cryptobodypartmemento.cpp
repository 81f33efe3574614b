/*
 * Keeps the running flag and the audit log for derived mementos, which set both through the
 * protected setters; nothing here changes them by itself. notify() emits a forced update whatever
 * the running flag says, while detach() silences update() alone, so connections to other signals
 * such as destroyed() survive it.
 */
#include "cryptobodypartmemento.h"

using namespace Arborel;

namespace Arborel
{
class CryptoBodyPartMementoPrivate
{
public:
    bool mRunning = false;
    QString mAuditLog;
    GpgME::Error mAuditLogError;
};
}

CryptoBodyPartMemento::CryptoBodyPartMemento()
    : d(std::make_unique<CryptoBodyPartMementoPrivate>())
{ }

CryptoBodyPartMemento::~CryptoBodyPartMemento() = default;

void CryptoBodyPartMemento::detach()
{
    disconnect(this, &CryptoBodyPartMemento::update, nullptr, nullptr);
}

bool CryptoBodyPartMemento::isRunning() const
{
    return d->mRunning;
}

void CryptoBodyPartMemento::setRunning(bool running)
{
    d->mRunning = running;
}

GpgME::Error CryptoBodyPartMemento::auditLogError() const
{
    return d->mAuditLogError;
}

QString CryptoBodyPartMemento::auditLogHtml() const
{
    return d->mAuditLog;
}

void CryptoBodyPartMemento::setAuditLog(const GpgME::Error &error, const QString &log)
{
    d->mAuditLogError = error;
    d->mAuditLog = log;
}

void CryptoBodyPartMemento::notify()
{
    Q_EMIT update(UpdateMode::Force);
}
