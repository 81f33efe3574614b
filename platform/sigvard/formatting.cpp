/*
 * Turns GpgME verification results and errors into text for display. prettySignature() first
 * settles which key signed, then picks one verdict sentence from the summary bits and the status,
 * and finally appends notes on revocation, expiry and a sender that does not match. The helpers
 * above it return plain, unescaped text; escaping happens where prettySignature() puts a value
 * into the line, so a new use of a helper there must escape as well.
 */
#include "sigvard/formatting.h"

#include "sigvard/keycache.h"

#include "keytext_p.h"

#include "zuvoi18n/zuvoi18n.h"

#include <gpgme++/key.h>

#include <gpg-error.h>

namespace
{
using Sigvard::KeyText::bareAddress;
using Sigvard::KeyText::commonName;
using Sigvard::KeyText::withoutAngleBrackets;

// Takes the first user ID that has an address, not just the first user ID: an S/MIME certificate
// can carry its address in a later one.
QString keyEmail(const GpgME::Key &key)
{
    for (const GpgME::UserID &uid : key.userIDs()) {
        const QString email = QString::fromUtf8(uid.email());
        if (!email.isEmpty()) {
            return withoutAngleBrackets(email);
        }
    }
    return QString();
}

QString prettyName(const GpgME::Key &key)
{
    if (key.isNull() || key.numUserIDs() == 0) {
        return QString();
    }
    if (key.protocol() != GpgME::CMS) {
        // The whole user ID as gpg shows it: GpgME's split into name and address can be fooled
        // by a user ID that holds angle brackets of its own.
        return QString::fromUtf8(key.userID(0).id());
    }
    const QString name = commonName(QString::fromUtf8(key.userID(0).id()));
    const QString email = keyEmail(key);
    // Falls back in steps: name with address, name alone, address alone, and last the raw subject.
    if (name.isEmpty()) {
        return email.isEmpty() ? QString::fromUtf8(key.userID(0).id()) : email;
    }
    // Both values go in with one arg() call; chained calls would substitute again if the name
    // itself contained "%2".
    return email.isEmpty() ? name : QStringLiteral("%1 <%2>").arg(name, email);
}

QString validityText(GpgME::Signature::Validity validity)
{
    // There is no default label, so compilers can warn when an enum value is not handled. Unknown
    // and unlisted values end at the final return.
    switch (validity) {
    case GpgME::Signature::Never:
        return zuvoi18n("never trusted");
    case GpgME::Signature::Marginal:
        return zuvoi18n("marginal");
    case GpgME::Signature::Full:
        return zuvoi18n("full");
    case GpgME::Signature::Ultimate:
        return zuvoi18n("ultimate");
    case GpgME::Signature::Undefined:
        return zuvoi18n("undefined");
    case GpgME::Signature::Unknown:
        break;
    }
    return zuvoi18n("unknown");
}

// Expects an address already stripped to its bare form. User IDs without an address are skipped,
// so they can never match.
bool keyHasAddress(const GpgME::Key &key, const QString &address)
{
    for (const GpgME::UserID &uid : key.userIDs()) {
        const QString email = withoutAngleBrackets(QString::fromUtf8(uid.email()));
        if (!email.isEmpty() && email.compare(address, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}
}

QString Sigvard::Formatting::prettySignature(const GpgME::Signature &sig, const QString &sender)
{
    if (sig.isNull()) {
        return QString();
    }
    const QByteArray fpr = QByteArray(sig.fingerprint());
    // The last 16 hex digits serve as the key ID; a shorter fingerprint is used whole.
    const QString keyId = QString::fromLatin1(fpr.right(16)).toHtmlEscaped();
    const unsigned summary = sig.summary();

    GpgME::Key key = sig.key();
    // The cache is asked only when the result carries no key and does not report it missing, which
    // spares a lookup that may have to list keys.
    if (key.isNull() && !fpr.isEmpty() && !(summary & GpgME::Signature::KeyMissing)) {
        key = KeyCache::instance()->findByKeyIDOrFingerprint(fpr.constData());
    }

    if ((summary & GpgME::Signature::KeyMissing) || sig.status().code() == GPG_ERR_NO_PUBKEY) {
        if (keyId.isEmpty()) {
            return zuvoi18n("Signature by an unknown key.");
        }
        return zuvoi18n("Signature by unknown key 0x%1.", keyId);
    }

    // A key added after the cache was filled is still named by its ID.
    const QString name
        = key.isNull() ? QStringLiteral("0x") + keyId : prettyName(key).toHtmlEscaped();
    QString text;
    // The order decides the verdict: Red comes first so that a bad signature is never called good,
    // whatever other bits are set. A non-zero status comes before the last branch, which thus
    // holds only signatures that verified without error but lack the Valid bit, for example
    // summary 0 with status 0.
    if (summary & GpgME::Signature::Red) {
        text = zuvoi18n("Bad signature by %1.", name);
    } else if (summary & GpgME::Signature::Valid) {
        text = zuvoi18n("Good signature by %1 (validity: %2).", name, validityText(sig.validity()));
    } else if (sig.status().code()) {
        text = zuvoi18n("Signature by %1 could not be verified: %2", name,
            QString::fromLocal8Bit(sig.status().asString()).toHtmlEscaped());
    } else {
        text = zuvoi18n("Good signature by %1, but the key is not trusted (validity: %2).", name,
            validityText(sig.validity()));
    }
    // These bits are independent of each other and of the verdict, so several notes can follow one
    // sentence.
    if (summary & GpgME::Signature::KeyRevoked) {
        text += QLatin1Char(' ') + zuvoi18n("The key was revoked.");
    }
    if (summary & GpgME::Signature::KeyExpired) {
        text += QLatin1Char(' ') + zuvoi18n("The key has expired.");
    }
    if (summary & GpgME::Signature::SigExpired) {
        text += QLatin1Char(' ') + zuvoi18n("The signature has expired.");
    }
    const QString address = bareAddress(sender);
    // Without a sender or a key there is nothing to compare, so no mismatch is claimed.
    if (!address.isEmpty() && !key.isNull() && !keyHasAddress(key, address)) {
        text += QStringLiteral("<br />")
            + zuvoi18n("The sender address %1 is not among the addresses of the key.",
                address.toHtmlEscaped());
    }
    return text;
}

QString Sigvard::Formatting::errorAsString(const GpgME::Error &error)
{
    // Tests the code alone, as a GpgME error value also carries a source.
    if (!error.code()) {
        return QString();
    }
    return QString::fromLocal8Bit(error.asString());
}
