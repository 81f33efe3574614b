// Makes an attachment of an OpenPGP public key, exported ASCII-armoured from the key store.
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentloadjob.h"

#include <memory>

namespace GpgME
{
class Error;
}

namespace Scrivel
{
class SCRIVEL_EXPORT AttachmentFromPublicKeyJob : public Medulo::AttachmentLoadJob
{
    Q_OBJECT
public:
    explicit AttachmentFromPublicKeyJob(const QString &fingerprint, QObject *parent = nullptr);
    ~AttachmentFromPublicKeyJob() override;

    QString fingerprint() const;
    void setFingerprint(const QString &fingerprint);

protected Q_SLOTS:
    void doStart() override;

private:
    class AttachmentFromPublicKeyJobPrivate;
    std::unique_ptr<AttachmentFromPublicKeyJobPrivate> const d;
};
}
