/*
 * Everything set here lands in the private object shared with CryptoJobBase, where the derived
 * job's process() finds it. Starting checks the keys first and only then hands over to the base
 * class, so the keys must be set before the job starts.
 */
#include "encryptingjobbase.h"

#include "cryptojobbase_p.h"
#include "scrivel_debug.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Scrivel;

EncryptingJobBase::EncryptingJobBase(CryptoJobBasePrivate &dd, QObject *parent)
    : CryptoJobBase(dd, parent)
{
    // Set at construction, so the shared private object is marked as encrypting before any start.
    dd.encrypts = true;
}

EncryptingJobBase::~EncryptingJobBase() = default;

void EncryptingJobBase::setProtectedHeadersObvoscate(bool obvoscate)
{
    Q_D(CryptoJobBase);
    d->obvoscate = obvoscate;
}

void EncryptingJobBase::setEncryptionKeys(const std::vector<GpgME::Key> &keys)
{
    Q_D(CryptoJobBase);
    d->keys = keys;
}

void EncryptingJobBase::setRecipients(const QStringList &recipients)
{
    Q_D(CryptoJobBase);
    d->recipients = recipients;
}

std::vector<GpgME::Key> EncryptingJobBase::encryptionKeys() const
{
    Q_D(const CryptoJobBase);
    return d->keys;
}

QStringList EncryptingJobBase::recipients() const
{
    Q_D(const CryptoJobBase);
    return d->recipients;
}

void EncryptingJobBase::doStart()
{
    Q_D(CryptoJobBase);
    // Before the content sub-job runs: nothing is built for a message nobody could read.
    if (d->keys.empty()) {
        qCDebug(SCRIVEL_LOG) << "Encrypt job but no keys to encrypt with.";
        d->fail(InputError, zuvoi18n("There are no keys to encrypt the message with."));
        // Without this return the base start would still run the job after its error was reported.
        return;
    }
    CryptoJobBase::doStart();
}
