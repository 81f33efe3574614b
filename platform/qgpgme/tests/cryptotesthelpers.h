// Small helpers shared by the crypto job tests.
#pragma once

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"

#include <QSignalSpy>
#include <QTest>

#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace CryptoTest
{
// The key with this fingerprint, listed with validity; null when absent.
inline GpgME::Key key(GpgME::Protocol protocol, const QByteArray &fingerprint, bool secret = false)
{
    const QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    if (!backend) {
        return GpgME::Key();
    }
    std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
    std::vector<GpgME::Key> keys;
    job->exec({ QString::fromLatin1(fingerprint) }, secret, keys);
    return keys.size() == 1 ? keys.front() : GpgME::Key();
}

inline const QGpgME::Protocol *backend(GpgME::Protocol protocol)
{
    return protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
}

// Waits for the job's done() without a time limit of our own: ctest's timeout catches a hang.
inline bool waitForDone(QSignalSpy &doneSpy)
{
    while (doneSpy.isEmpty()) {
        if (!doneSpy.wait(60000)) {
            return false;
        }
    }
    return true;
}
}
