#include "attachmentfrompublickeyjob.h"

#include "qgpgme/exportjob.h"
#include "qgpgme/protocol.h"
#include "sigvard/formatting.h"
#include "zuvoi18n/zuvoi18n.h"

#include <gpgme++/error.h>

using namespace Scrivel;

class AttachmentFromPublicKeyJob::AttachmentFromPublicKeyJobPrivate
{
public:
    AttachmentFromPublicKeyJobPrivate(AttachmentFromPublicKeyJob *qq, const QString &fingerprint)
        : q(qq)
        , fingerprint(fingerprint)
    { }

    void exportResult(const GpgME::Error &error, const QByteArray &keyData)
    {
        if (error) {
            emitGpgError(error);
            return;
        }
        auto part = Medulo::AttachmentPart::Ptr::create();
        part->setName(zuvoi18n("OpenPGP key 0x%1", fingerprint.right(8)));
        part->setFileName(QLatin1String("0x") + fingerprint + QLatin1String(".asc"));
        part->setMimeType("application/pgp-keys");
        part->setData(keyData);
        q->setAttachmentPart(part);
        q->emitResult();
    }

    void emitGpgError(const GpgME::Error &error)
    {
        q->setError(ZuvoJob::UserDefinedError);
        q->setErrorText(
            zuvoi18n("<p>An error occurred while trying to export the key from the backend:</p>"
                     "<p><b>%1</b></p>",
                Sigvard::Formatting::errorAsString(error)));
        q->emitResult();
    }

    AttachmentFromPublicKeyJob *const q;
    QString fingerprint;
};

AttachmentFromPublicKeyJob::AttachmentFromPublicKeyJob(const QString &fingerprint, QObject *parent)
    : Medulo::AttachmentLoadJob(parent)
    , d(std::make_unique<AttachmentFromPublicKeyJobPrivate>(this, fingerprint))
{ }

AttachmentFromPublicKeyJob::~AttachmentFromPublicKeyJob() = default;

QString AttachmentFromPublicKeyJob::fingerprint() const
{
    return d->fingerprint;
}

void AttachmentFromPublicKeyJob::setFingerprint(const QString &fingerprint)
{
    d->fingerprint = fingerprint;
}

void AttachmentFromPublicKeyJob::doStart()
{
    QGpgME::ExportJob *job = QGpgME::openpgp()->publicKeyExportJob(true);
    connect(job, &QGpgME::ExportJob::result, this,
        [this](const GpgME::Error &error, const QByteArray &keyData) {
            d->exportResult(error, keyData);
        });
    const GpgME::Error error = job->start(QStringList { d->fingerprint });
    if (error) {
        d->emitGpgError(error);
        job->deleteLater();
    }
}
