// Common base of the jobs that import keys or certificates into the key ring.
#pragma once

#include "qgpgme/job.h"

#include <gpgme++/importresult.h>

namespace QGpgME
{
class QGPGME_EXPORT AbstractImportJob : public Job
{
    Q_OBJECT
public:
    ~AbstractImportJob() override;

Q_SIGNALS:
    void result(const GpgME::ImportResult &result);

protected:
    explicit AbstractImportJob(GpgME::Protocol protocol, QObject *parent = nullptr);
};
}
