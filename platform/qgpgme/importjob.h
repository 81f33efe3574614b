// Imports keys (OpenPGP) or certificates (S/MIME) given as bytes into the job's key ring.
#pragma once

#include "qgpgme/abstractimportjob.h"

#include <QByteArray>

namespace QGpgME
{
class QGPGME_EXPORT ImportJob : public AbstractImportJob
{
    Q_OBJECT
public:
    explicit ImportJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~ImportJob() override;

    virtual GpgME::Error start(const QByteArray &keyData);
    virtual GpgME::ImportResult exec(const QByteArray &keyData);
};
}
