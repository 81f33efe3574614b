// A GpgME data provider over a QByteArray: read it, or let GpgME write into it.
#pragma once

#include "qgpgme/qgpgme_export.h"

#include <QByteArray>

#include <gpgme++/interfaces/dataprovider.h>

#include <memory>

namespace QGpgME
{
// Wrap it as GpgME::Data(&provider); the provider must outlive that Data.
class QGPGME_EXPORT QByteArrayDataProvider : public GpgME::DataProvider
{
public:
    QByteArrayDataProvider();
    explicit QByteArrayDataProvider(const QByteArray &initialData);
    ~QByteArrayDataProvider() override;

    const QByteArray &data() const;

    bool isSupported(Operation op) const override;
    ssize_t read(void *buffer, size_t bufSize) override;
    ssize_t write(const void *buffer, size_t bufSize) override;
    off_t seek(off_t offset, int whence) override;
    void release() override;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
