// Where the resolver's keys come from: the key ring, the stored contact preferences and the
// autocrypt store.

#include "scrivel/keys/keyresolver_p.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/keys/savecontactpreferencejob.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "olvenda/contactsearchjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "sigvard/expirychecker.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <algorithm>

using namespace Sigvard;
using namespace Scrivel::KeyResolverUtil;

namespace Scrivel
{
// Collects the keys that match the patterns from the OpenPGP and S/MIME backends into one list,
// OpenPGP first. Callers that need one protocol have to sort the result themselves. Fingerprints
// of both kinds may be passed together, as each backend is asked for all patterns.
std::vector<GpgME::Key> KeyResolverPrivate::listKeys(
    const QStringList &patterns, bool secretOnly) const
{
    std::vector<GpgME::Key> result;
    // GnuPG takes an empty pattern list as a request for the whole key ring, so an identity
    // without configured keys must stop here.
    if (patterns.isEmpty()) {
        return result;
    }
    qCDebug(SCRIVEL_LOG) << "listing keys for" << patterns << (secretOnly ? "secret" : "public");
    const std::pair<unsigned, const QGpgME::Protocol *> backends[]
        = { { OpenPgpFormatsMask, QGpgME::openpgp() }, { SmimeFormatsMask, QGpgME::smime() } };
    for (const auto &[mask, backend] : backends) {
        if (!(allowedFormats & mask) || !backend) {
            continue;
        }
        // The arguments ask for a local listing without signatures but with validation, so that
        // the validity the trust tests depend on is filled in. exec blocks until the listing is
        // done, which lets unique_ptr free the job at the end of each round.
        std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
        if (!job) {
            continue;
        }
        std::vector<GpgME::Key> keys;
        job->exec(patterns, secretOnly, keys);
        result.insert(result.end(), keys.begin(), keys.end());
    }
    qCDebug(SCRIVEL_LOG) << "got" << result.size() << "keys";
    return result;
}

ResolveResult KeyResolver::setEncryptToSelfKeys(const QStringList &fingerprints)
{
    // The lists stay empty in this case; resolveRecipientKeys tests encryptToSelf before it looks
    // at them.
    if (!d->encryptToSelf) {
        return ResolveOk;
    }
    const std::vector<GpgME::Key> keys = d->listKeys(fingerprints, false);
    for (const GpgME::Key &key : keys) {
        // OpenPGP keys must pass the trust test, while the S/MIME certificates below need only be
        // usable. Both lists are appended to, so a second call would add the same keys again.
        if (isTrustedOpenPgpEncryptionKey(key)) {
            d->openPgpEncryptToSelfKeys.push_back(key);
        }
    }
    for (const GpgME::Key &key : keys) {
        if (isUsableSmimeEncryptionKey(key)) {
            d->smimeEncryptToSelfKeys.push_back(key);
        }
    }
    // Compares the sorted keys with those listed. With three keys listed, one accepted for OpenPGP
    // and one for S/MIME, 2 is less than 3 and the user is warned about the one left out.
    if (d->openPgpEncryptToSelfKeys.size() + d->smimeEncryptToSelfKeys.size() < keys.size()) {
        const int answer = warningBox(
            zuvoi18n(
                "One or more of your configured OpenPGP encryption keys or S/MIME certificates "
                "is not usable for encryption. Please reconfigure your encryption keys and "
                "certificates for this identity in the identity configuration dialog.\nIf you "
                "choose to continue, and the keys are needed later on, you will be prompted to "
                "specify the keys to use."),
            zuvoi18nc("@title:window", "Unusable Encryption Keys"), ZuvoStandardGuiItem::cont(),
            QStringLiteral("unusable own encryption key warning"));
        return answer == ZuvoMessageBox::Continue ? ResolveOk : ResolveCanceled;
    }
    if (d->expiryChecker) {
        for (const auto *list : { &d->openPgpEncryptToSelfKeys, &d->smimeEncryptToSelfKeys }) {
            for (const GpgME::Key &key : *list) {
                d->expiryChecker->checkKey(key, ExpiryChecker::OwnEncryptionKey);
            }
        }
    }
    return ResolveOk;
}

ResolveResult KeyResolver::setSigningKeys(const QStringList &fingerprints)
{
    // Asks for secret keys, since signing needs the private part; the encrypt-to-self keys above
    // are listed as public ones.
    const std::vector<GpgME::Key> keys = d->listKeys(fingerprints, true);
    for (const GpgME::Key &key : keys) {
        if (isUsableSigningKey(key, GpgME::OpenPGP)) {
            d->openPgpSigningKeys.push_back(key);
        } else if (isUsableSigningKey(key, GpgME::CMS)) {
            d->smimeSigningKeys.push_back(key);
        }
    }
    if (d->openPgpSigningKeys.size() + d->smimeSigningKeys.size() < keys.size()) {
        const int answer = warningBox(
            zuvoi18n("One or more of your configured OpenPGP signing keys or S/MIME signing "
                     "certificates is not usable for signing. Please reconfigure your signing keys "
                     "and certificates for this identity in the identity configuration dialog.\nIf "
                     "you choose to continue, and the keys are needed later on, you will be "
                     "prompted to specify the keys to use."),
            zuvoi18nc("@title:window", "Unusable Signing Keys"), ZuvoStandardGuiItem::cont(),
            QStringLiteral("unusable signing key warning"));
        return answer == ZuvoMessageBox::Continue ? ResolveOk : ResolveCanceled;
    }
    if (d->expiryChecker) {
        for (const auto *list : { &d->openPgpSigningKeys, &d->smimeSigningKeys }) {
            for (const GpgME::Key &key : *list) {
                d->expiryChecker->checkKey(key, ExpiryChecker::OwnSigningKey);
            }
        }
    }
    return ResolveOk;
}

// Answers from the cache and otherwise searches the contact store. The cache is looked up by the
// exact string, so callers pass the normalized address; another spelling would search again and
// miss changes made to the cached entry.
ContactPreference KeyResolverPrivate::contactPreferencesFor(const QString &address) const
{
    const auto it = contactPreferenceCache.constFind(address);
    if (it != contactPreferenceCache.constEnd()) {
        return *it;
    }
    ContactPreference pref;
    // The default returned here is not cached, so an entry set later, or a look-up enabled later,
    // still takes effect.
    if (!contactStoreLookupEnabled) {
        return pref;
    }
    auto *job = new Olvenda::ContactSearchJob();
    job->setLimit(1);
    job->setQuery(Olvenda::ContactSearchJob::Email, address, Olvenda::ContactSearchJob::ExactMatch);
    job->exec();
    const ZuvoContacts::Addressee::List contacts = job->contacts();
    if (!contacts.isEmpty()) {
        pref.fillFromAddressee(contacts.first());
    }
    // A search without a match is cached as well, as a default preference. Repeated questions
    // about an unknown address then cost one search.
    contactPreferenceCache.insert(address, pref);
    return pref;
}

// ---- recipient key look-up ----------------------------------------------------------------

QStringList KeyResolverPrivate::fingerprintsForAddress(const QString &address) const
{
    if (address.isEmpty()) {
        return {};
    }
    const ContactPreference pref = contactPreferencesFor(KeyResolver::normalizedAddress(address));
    // Mixes OpenPGP and S/MIME fingerprints, which suits listKeys since it passes all patterns to
    // each backend it asks.
    return pref.pgpKeyFingerprints + pref.smimeCertFingerprints;
}

// Returns one key or none. It also records its choice in two mutable members: the preference
// cache, which resolveRecipientKeys reads again afterwards, and autocryptKeyAddresses, which
// useAutocrypt hands out.
std::vector<GpgME::Key> KeyResolverPrivate::autocryptKey(const QString &address) const
{
    qCDebug(SCRIVEL_LOG) << "Search in Autocrypt storage a key for " << address;
    const auto storage = Medulo::AutocryptStorage::self();
    const auto recipient = storage ? storage->getRecipient(address.toUtf8()) : nullptr;
    if (!recipient) {
        return {};
    }
    GpgME::Key key;
    const GpgME::Key own = recipient->gpgKey();
    // A key from the peer's own header that is present but not usable also rules out the gossip
    // key, because the other branch requires that there be none.
    if (!own.isNull() && isUsableEncryptionKey(own)) {
        qCDebug(SCRIVEL_LOG) << "Found an valid autocrypt key.";
        key = own;
    } else if (own.isNull() && fingerprintsForAddress(address).isEmpty()) {
        // Anyone may gossip a key for anyone: it stands in only where the peer's own header gave
        // no key and the user chose none.
        const GpgME::Key gossip = recipient->gossipKey();
        if (!gossip.isNull() && isUsableEncryptionKey(gossip)) {
            qCDebug(SCRIVEL_LOG) << "Found an valid autocrypt gossip key.";
            key = gossip;
        }
    }
    if (key.isNull()) {
        return {};
    }
    if (recipient->prefer_encrypt()) {
        // With contact look-ups disabled the address may have no entry yet, so a default one is
        // added to carry the encryption preference.
        if (!contactPreferenceCache.contains(address)) {
            contactPreferenceCache.insert(address, ContactPreference());
        }
        contactPreferenceCache[address].encryptionPreference = EncryptionPrefIfPossible;
    }
    // The map is keyed by fingerprint: if one key serves two addresses, the address resolved last
    // is the one kept.
    autocryptKeyAddresses.insert(QByteArray(key.primaryFingerprint()), address);
    return { key };
}

// Tries the sources in order: fingerprints stored for the contact, the key ring searched by
// address, the autocrypt store, and finally the user. An empty result means that the user canceled
// or that no key was settled on, and resolveRecipientKeys stops the send for either.
std::vector<GpgME::Key> KeyResolverPrivate::encryptionKeysForRecipient(
    const QString &person, bool quiet) const
{
    const QString address = KeyResolver::normalizedAddress(person);
    const QStringList fingerprints = fingerprintsForAddress(address);
    if (!fingerprints.isEmpty()) {
        qCDebug(SCRIVEL_LOG) << "Using encryption keys 0x"
                             << fingerprints.join(QStringLiteral(", 0x")) << "for" << person;
        std::vector<GpgME::Key> keys = listKeys(fingerprints, false);
        // Stored fingerprints may name keys that are no longer in the ring. Then nothing is listed
        // and the search by address below takes over, as it does when the confirmation leaves no
        // key without a cancel.
        if (!keys.empty()) {
            // One key that fails the trust test puts the whole set up for selection again, with
            // the current keys preselected.
            if (!std::all_of(keys.begin(), keys.end(), isTrustedEncryptionKey)) {
                keys = askForKeys(person,
                    zuvoi18nc("if in your language something like 'certificate(s)' is not possible "
                              "please use the plural in the translation",
                        "There is a problem with the encryption certificate(s) for \"%1\".\n\n"
                        "Please re-select the certificate(s) which should be used for this "
                        "recipient.",
                        person),
                    keys);
            }
            bool canceled = false;
            // Keys the user remembered for the contact count as chosen by the user.
            keys = confirmKeyTrust(keys, address, canceled, true);
            if (canceled) {
                return {};
            }
            if (!keys.empty()) {
                return keys;
            }
        }
    }

    std::vector<GpgME::Key> found = listKeys({ address }, false);
    // remove_if only moves the kept keys to the front; erase then cuts off the rest.
    found.erase(std::remove_if(found.begin(), found.end(),
                    [](const GpgME::Key &k) { return !isUsableEncryptionKey(k); }),
        found.end());

    // The key ring matches the pattern anywhere in a user ID, so a stranger's key can turn up
    // here; such keys, and keys the user declared never trusted, need the user's choice.
    std::vector<GpgME::Key> keys;
    // Suppose the ring returns three keys: one unusable, one whose user IDs carry a different
    // address, and one that fits. The first was erased above and the second is held back here, so
    // a single key remains and no selection dialog is needed.
    std::copy_if(found.begin(), found.end(), std::back_inserter(keys),
        [&address](const GpgME::Key &k) { return acceptableWithoutChoice(k, address); });

    // The autocrypt store is asked only if the ring gave no acceptable key, so a key from the ring
    // takes precedence.
    if (keys.empty() && autocryptEnabled) {
        const std::vector<GpgME::Key> ac = autocryptKey(address);
        if (!ac.empty()) {
            return ac;
        }
    }
    // Returns before the trust confirmation and the selection below, so a quiet caller may get no
    // key or several and has to cope with both.
    if (quiet) {
        return keys;
    }
    bool canceled = false;
    keys = confirmKeyTrust(keys, address, canceled, false);
    if (canceled) {
        return {};
    }
    // Exactly one confirmed key needs no selection. None or several go on to the dialog, each case
    // with its own explanation.
    if (keys.size() == 1) {
        return keys;
    }
    // The address is escaped because the dialog text can be read as rich text, where an address in
    // angle brackets would be taken for a tag and vanish.
    const QString explanation = keys.empty()
        ? zuvoi18nc("if in your language something like 'certificate(s)' is not possible please "
                    "use the plural in the translation",
            "<qt>No valid and trusted encryption certificate was found for \"%1\".<br/><br/>"
            "Select the certificate(s) which should be used for this recipient. If there is no "
            "suitable certificate in the list you can also search for external certificates by "
            "clicking the button: search for external certificates.</qt>",
            person.toHtmlEscaped())
        : zuvoi18nc("if in your language something like 'certificate(s)' is not possible please "
                    "use the plural in the translation",
            "More than one certificate matches \"%1\".\n\nSelect the certificate(s) which "
            "should be used for this recipient.",
            person.toHtmlEscaped());
    keys = askForKeys(person, explanation, keys);
    // The selection can bring in keys that were not confirmed above, so trust is checked again,
    // this time with the keys marked as chosen by the user.
    keys = confirmKeyTrust(keys, address, canceled, true);
    if (canceled) {
        return {};
    }
    return keys;
}

void KeyResolverPrivate::rememberKeysForAddress(
    const QString &person, const QStringList &pgp, const QStringList &smime) const
{
    if (person.isEmpty()) {
        return;
    }
    const QString address = KeyResolver::normalizedAddress(person);
    // Starts from the known preference and replaces only the fingerprints, so the encryption,
    // signing and format choices are passed on unchanged to the save.
    ContactPreference pref = contactPreferencesFor(address);
    pref.pgpKeyFingerprints = pgp;
    pref.smimeCertFingerprints = smime;
    storeContactPreference(address, pref);
}

void KeyResolverPrivate::storeContactPreference(
    const QString &address, const ContactPreference &pref) const
{
    if (!contactPreferenceCache.contains(address)) {
        contactPreferenceCache.insert(address, pref);
    }
    auto *job = new SaveContactPreferenceJob(address, pref);
    job->start();
}
}
