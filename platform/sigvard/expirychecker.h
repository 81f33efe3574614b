// Warns about keys and certificates that have expired or expire soon, as they are about to be used.
#pragma once

#include "sigvard/sigvard_export.h"

#include "sigvard/expirycheckersettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <gpgme++/key.h>

#include <functional>
#include <memory>

namespace Sigvard
{
class SIGVARD_EXPORT ExpiryChecker : public QObject
{
    Q_OBJECT
public:
    // Bits of the check flags: what the key is used for and whose it is.
    enum CheckFlag : unsigned
    {
        EncryptionKey = 0x01,
        SigningKey = 0x02,
        OwnKey = 0x08,
        OwnEncryptionKey = OwnKey | EncryptionKey,
        OwnSigningKey = OwnKey | SigningKey,
    };
    using CheckFlags = unsigned;

    enum ExpiryInformation
    {
        OwnKeyExpired = 0,
        OwnKeyNearExpiry = 1,
        OtherKeyExpired = 2,
        OtherKeyNearExpiry = 3,
    };
    Q_ENUM(ExpiryInformation)

    // What checkKey() found for the key itself (not its issuers).
    struct Result
    {
        enum Status
        {
            Valid,
            NeverExpires,
            NearExpiry,
            Expired
        };
        Status status = Valid;
        // Whole days until expiry (negative once expired); 0 for keys that never expire.
        qint64 daysLeft = 0;
    };

    explicit ExpiryChecker(const ExpiryCheckerSettings &settings, QObject *parent = nullptr);
    ~ExpiryChecker() override;

    ExpiryCheckerSettings settings() const;

    // Checks the key for the given use: for an encryption (signing) key the best such subkey
    // counts, limited by the primary key; for S/MIME certificates the issuer chain too (root and
    // intermediate thresholds). Warnings are emitted from inside this call.
    Result checkKey(const GpgME::Key &key, CheckFlags flags);

    // Test seam: the clock the checks compare with (an empty function restores the real one).
    void setTimeProviderForTesting(std::function<QDateTime()> now);

Q_SIGNALS:
    // isNewMessage is true the first time this checker reports this key with this kind.
    void expiryMessage(const GpgME::Key &key, QString message,
        Sigvard::ExpiryChecker::ExpiryInformation info, bool isNewMessage);

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
