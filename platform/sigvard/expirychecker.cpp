/*
 * Works out when a key stops being usable for a given purpose, compares the days left with a
 * threshold and emits a translated warning when they fall below it. checkKey() runs the check on
 * the key itself and, for an S/MIME certificate, once more on each issuer it finds through
 * KeyCache. The caller gets the result for its own key; what is found about the issuers goes out
 * through the signal alone. The checker remembers what it has reported for as long as it lives, so
 * a shared instance is needed for isNewMessage to mean anything across calls.
 */
#include "sigvard/expirychecker.h"

#include "sigvard/keycache.h"

#include "keytext_p.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QSet>

#include <limits>

using namespace Sigvard;

namespace
{
// Selects the threshold and the wording. Only a Leaf is judged by the use flags; issuers are
// judged by their primary key.
enum class Role
{
    Leaf,
    Chain,
    Root
};

// Expiry of the part of the key that the use relies on: 0 when it never expires.
time_t relevantExpiry(const GpgME::Key &key, ExpiryChecker::CheckFlags flags)
{
    // Subkey 0 is the primary key. Its expiry caps the result, since no subkey outlives the
    // primary key that binds it.
    const GpgME::Subkey primary = key.subkey(0);
    const time_t primaryExpiry = primary.neverExpires() ? 0 : primary.expirationTime();
    const bool wantEncrypt = flags & ExpiryChecker::EncryptionKey;
    const bool wantSign = flags & ExpiryChecker::SigningKey;
    if (key.protocol() != GpgME::OpenPGP || (!wantEncrypt && !wantSign)) {
        return primaryExpiry;
    }
    // The subkey that lasts longest serves the use; expired ones count only when none is left.
    bool found = false;
    time_t best = 0;
    bool bestNever = false;
    for (const GpgME::Subkey &sub : key.subkeys()) {
        // With both use flags set, a subkey counts only if it can encrypt and sign. Expired
        // subkeys are deliberately let through here, so that a key whose subkeys have all expired
        // yields their latest date.
        if ((wantEncrypt && !sub.canEncrypt()) || (wantSign && !sub.canSign()) || sub.isRevoked()
            || sub.isInvalid() || sub.isDisabled()) {
            continue;
        }
        found = true;
        if (sub.neverExpires()) {
            bestNever = true;
        } else if (!bestNever && sub.expirationTime() > best) {
            best = sub.expirationTime();
        }
    }
    if (!found) {
        return primaryExpiry;
    }
    // A subkey without expiry leaves the primary key as the only limit, and that limit may itself
    // be 0.
    if (bestNever) {
        return primaryExpiry;
    }
    // 0 means "never" and must not enter the minimum: primary 0 with best 1000 gives 1000, primary
    // 500 with best 1000 gives 500.
    return primaryExpiry == 0 ? best : std::min(primaryExpiry, best);
}

QString displayName(const GpgME::Key &key)
{
    if (key.numUserIDs() == 0) {
        return QString::fromLatin1(key.primaryFingerprint());
    }
    if (key.protocol() == GpgME::CMS) {
        const QString dn = QString::fromUtf8(key.userID(0).id());
        return KeyText::commonName(dn, dn);
    }
    return QString::fromUtf8(key.userID(0).id());
}
}

class ExpiryChecker::Private
{
public:
    explicit Private(const ExpiryCheckerSettings &s)
        : settings(s)
    { }

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

    Result check(ExpiryChecker *q, const GpgME::Key &key, CheckFlags flags, Role role,
        const GpgME::Key &leaf);

    ExpiryCheckerSettings settings;
    std::function<QDateTime()> clock;
    // Tags of the form fingerprint:kind. Nothing here removes them, so a key counts as new once
    // per kind and checker.
    QSet<QString> reported;
};

// `leaf` is used only to name the certificate whose chain is being walked; for Role::Leaf it is
// the key itself.
ExpiryChecker::Result ExpiryChecker::Private::check(
    ExpiryChecker *q, const GpgME::Key &key, CheckFlags flags, Role role, const GpgME::Key &leaf)
{
    Result result;
    // Issuers get no use flags, because a CA certificate need not be able to encrypt or sign
    // messages.
    const time_t expiry = relevantExpiry(key, role == Role::Leaf ? flags : 0);
    if (expiry == 0) {
        result.status = Result::NeverExpires;
        return result;
    }
    const qint64 secondsLeft = qint64(expiry) - now().toSecsSinceEpoch();
    // Rounds down on both sides of zero, where plain division would round towards it: 90000
    // seconds left give 1, one second past gives -(86400 / 86400) = -1, and 86401 seconds past
    // give -2. At exactly 0 seconds the value is 0 although the key already counts as expired.
    result.daysLeft = secondsLeft >= 0 ? secondsLeft / 86400 : -((-secondsLeft + 86399) / 86400);
    const bool own = flags & OwnKey;
    int threshold = own ? settings.ownKeyThresholdInDays() : settings.otherKeyThresholdInDays();
    // The place in the chain overrides ownership, so issuers of an own certificate still use the
    // chain or root threshold.
    if (role == Role::Chain) {
        threshold = settings.chainCertThresholdInDays();
    } else if (role == Role::Root) {
        threshold = settings.rootCertThresholdInDays();
    }
    // The flag from GpgME counts as well as the clock, so a key it marks as expired stays expired
    // whatever time a test provides.
    const bool expired = secondsLeft <= 0 || key.isExpired();
    if (expired) {
        result.status = Result::Expired;
    } else if (threshold >= 0 && result.daysLeft < threshold) {
        result.status = Result::NearExpiry;
    }
    // A negative threshold silences the message but not the result: the caller still sees Expired.
    if (threshold < 0 || result.status == Result::Valid) {
        return result;
    }

    const QString name = displayName(key);
    const QString id = QString::fromLatin1(key.keyID());
    const qint64 days = result.daysLeft;
    QString message;
    if (role == Role::Leaf) {
        if (own) {
            // Expiry is tested before the day count, as an expired key can also have 0 days. The
            // plural call takes the count as %1, which moves name and ID to %2 and %3.
            message = expired ? zuvoi18n("Your key %1 (key ID 0x%2) has expired.", name, id)
                : days == 0 ? zuvoi18n("Your key %1 (key ID 0x%2) expires within a day.", name, id)
                            : zuvoi18np("Your key %2 (key ID 0x%3) expires in %1 day.",
                                "Your key %2 (key ID 0x%3) expires in %1 days.", days, name, id);
        } else {
            message = expired ? zuvoi18n("The key %1 (key ID 0x%2) has expired.", name, id)
                : days == 0   ? zuvoi18n("The key %1 (key ID 0x%2) expires within a day.", name, id)
                              : zuvoi18np("The key %2 (key ID 0x%3) expires in %1 day.",
                                  "The key %2 (key ID 0x%3) expires in %1 days.", days, name, id);
        }
    } else {
        const QString leafName = displayName(leaf);
        if (role == Role::Root) {
            message = expired
                ? zuvoi18n(
                    "The root certificate %1 of the certificate %2 has expired.", name, leafName)
                : zuvoi18np("The root certificate %2 of the certificate %3 expires in %1 day.",
                    "The root certificate %2 of the certificate %3 expires in %1 days.", days, name,
                    leafName);
        } else {
            message = expired
                ? zuvoi18n("The intermediate CA certificate %1 of the certificate %2 has expired.",
                    name, leafName)
                : zuvoi18np(
                    "The intermediate CA certificate %2 of the certificate %3 expires in %1 day.",
                    "The intermediate CA certificate %2 of the certificate %3 expires in %1 days.",
                    days, name, leafName);
        }
    }
    // Issuers are reported under the ownership of the checked certificate, as there is no kind of
    // their own.
    const ExpiryInformation info = own ? (expired ? OwnKeyExpired : OwnKeyNearExpiry)
                                       : (expired ? OtherKeyExpired : OtherKeyNearExpiry);
    // With the kind in the tag, a key already reported as near expiry is new again once it has
    // expired.
    const QString tag
        = QString::fromLatin1(key.primaryFingerprint()) + QLatin1Char(':') + QString::number(info);
    const bool isNew = !reported.contains(tag);
    // Stored before the signal goes out, so a slot that calls checkKey() again finds the key
    // already reported. The signal is emitted on repeats too; receivers filter by isNew.
    reported.insert(tag);
    Q_EMIT q->expiryMessage(key, message, info, isNew);
    return result;
}

ExpiryChecker::ExpiryChecker(const ExpiryCheckerSettings &settings, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(settings))
{ }

// Defined here because unique_ptr needs the complete Private to delete it.
ExpiryChecker::~ExpiryChecker() = default;

ExpiryCheckerSettings ExpiryChecker::settings() const
{
    return d->settings;
}

void ExpiryChecker::setTimeProviderForTesting(std::function<QDateTime()> now)
{
    d->clock = std::move(now);
}

ExpiryChecker::Result ExpiryChecker::checkKey(const GpgME::Key &key, CheckFlags flags)
{
    // A null key yields Valid with 0 days and no message, so callers must test for null themselves
    // if it matters.
    if (key.isNull()) {
        return Result();
    }
    const Result result = d->check(this, key, flags, Role::Leaf, key);
    if (key.protocol() != GpgME::CMS || key.isRoot()) {
        return result;
    }
    // Walk up the issuers the key ring knows; a loop or a missing issuer ends the walk.
    QSet<QByteArray> seen { QByteArray(key.primaryFingerprint()) };
    // The first lookup below may list the key rings synchronously, which blocks until that is
    // done.
    GpgME::Key current = key;
    while (current.chainID() && !current.isRoot()) {
        const GpgME::Key issuer = KeyCache::instance()->findByFingerprint(current.chainID());
        if (issuer.isNull() || seen.contains(QByteArray(issuer.primaryFingerprint()))) {
            break;
        }
        seen.insert(QByteArray(issuer.primaryFingerprint()));
        // The original key is passed as leaf at every step, so messages name the certificate the
        // user chose and not the link below.
        d->check(this, issuer, flags, issuer.isRoot() ? Role::Root : Role::Chain, key);
        current = issuer;
    }
    // An expired issuer does not change this value.
    return result;
}
