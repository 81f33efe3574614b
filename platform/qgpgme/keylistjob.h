// Lists the keys of the local key ring that match patterns (fingerprints, key IDs, addresses).
#pragma once

#include "qgpgme/job.h"

#include <QStringList>

#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <vector>

namespace QGpgME
{
class QGPGME_EXPORT KeyListJob : public Job
{
    Q_OBJECT
public:
    // remote lists through the key servers the engine is set up with; includeSigs adds key
    // signatures; validate computes the validity of every user ID.
    KeyListJob(GpgME::Protocol protocol, bool remote, bool includeSigs, bool validate,
        QObject *parent = nullptr);
    ~KeyListJob() override;

    // An empty pattern list lists every key.
    virtual GpgME::Error start(const QStringList &patterns, bool secretOnly = false);
    virtual GpgME::KeyListResult exec(
        const QStringList &patterns, bool secretOnly, std::vector<GpgME::Key> &keys);

Q_SIGNALS:
    // One per key found, in listing order, all before result().
    void nextKey(const GpgME::Key &key);
    void result(const GpgME::KeyListResult &result);

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
