// Exports public keys (or certificates) that match patterns.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>
#include <QStringList>

namespace QGpgME
{
class QGPGME_EXPORT ExportJob : public Job
{
    Q_OBJECT
public:
    ExportJob(GpgME::Protocol protocol, bool armor, QObject *parent = nullptr);
    ~ExportJob() override;

    // GpgME's export mode bits (GpgME::Context::ExportMinimal = 4 strips all but the newest
    // self-signatures). Secret-key modes are refused: this job exports public keys only.
    void setExportFlags(unsigned flags);
    unsigned exportFlags() const;

    virtual GpgME::Error start(const QStringList &patterns);
    virtual GpgME::Error exec(const QStringList &patterns, QByteArray &keyData);

Q_SIGNALS:
    void result(const GpgME::Error &error, const QByteArray &keyData);

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
