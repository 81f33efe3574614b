#include "scrivel/keys/keyresolver.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/keys/savecontactpreferencejob.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "olvenda/contactsearchjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "sigvard/devscompliance.h"
#include "sigvard/expirychecker.h"
#include "sigvard/keyselectiondialog.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvocursorsaver.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QPointer>

#include <algorithm>

using namespace Sigvard;

namespace Scrivel
{
namespace
{
constexpr CryptoMessageFormat concreteFormats[]
    = {FormatOpenPgpMime, FormatSmime, FormatSmimeOpaque, FormatInlineOpenPgp};

GpgME::Protocol protocolOf(CryptoMessageFormat f)
{
    return (f & OpenPgpFormatsMask) ? GpgME::OpenPGP : GpgME::CMS;
}

bool isUsableEncryptionKey(const GpgME::Key &key)
{
    if (key.protocol() == GpgME::OpenPGP) {
        return KeyResolver::isUsableOpenPgpEncryptionKey(key);
    }
    if (key.protocol() == GpgME::CMS) {
        return KeyResolver::isUsableSmimeEncryptionKey(key);
    }
    return false;
}

bool isTrustedEncryptionKey(const GpgME::Key &key)
{
    if (key.protocol() == GpgME::OpenPGP) {
        return KeyResolver::isTrustedOpenPgpEncryptionKey(key);
    }
    if (key.protocol() == GpgME::CMS) {
        return KeyResolver::isUsableSmimeEncryptionKey(key);
    }
    return false;
}

// The e-mail of a user ID as GnuPG reports it; S/MIME certificates give it in angle brackets.
QString userIdEmail(const GpgME::UserID &uid)
{
    QString email = QString::fromUtf8(uid.email()).simplified().toLower();
    if (email.startsWith(QLatin1Char('<')) && email.endsWith(QLatin1Char('>'))) {
        email = email.mid(1, email.size() - 2);
    }
    return email;
}

bool hasUserIdFor(const GpgME::Key &key, const QString &address)
{
    for (const GpgME::UserID &uid : key.userIDs()) {
        if (userIdEmail(uid) == address) {
            return true;
        }
    }
    return false;
}

// The user ID that stands for the key when judging its trust for an address.
GpgME::UserID representativeUserId(const GpgME::Key &key, const QString &address)
{
    if (key.numUserIDs() == 0) {
        return {};
    }
    std::vector<GpgME::UserID> candidates;
    for (const GpgME::UserID &uid : key.userIDs()) {
        if (userIdEmail(uid) == address) {
            candidates.push_back(uid);
        }
    }
    if (candidates.empty()) {
        candidates = key.userIDs();
    }
    auto rank = [](const GpgME::UserID &uid) {
        return (uid.isRevoked() || uid.isInvalid()) ? -1 : int(uid.validity());
    };
    GpgME::UserID best = candidates.front();
    for (const GpgME::UserID &uid : candidates) {
        if (rank(uid) > rank(best)) {
            best = uid;
        }
    }
    return best;
}

int representativeValidity(const GpgME::Key &key, const QString &address)
{
    const GpgME::UserID uid = representativeUserId(key, address);
    return uid.isNull() ? int(GpgME::UserID::Unknown) : int(uid.validity());
}

// A key found by address may stand for the recipient without the user choosing it only when one
// of its user IDs carries exactly that address and the user has not declared it never trusted.
bool acceptableWithoutChoice(const GpgME::Key &key, const QString &address)
{
    if (!hasUserIdFor(key, address)) {
        return false;
    }
    return key.protocol() != GpgME::OpenPGP
        || representativeValidity(key, address) != GpgME::UserID::Never;
}

std::vector<GpgME::Key> keysOfProtocol(const std::vector<GpgME::Key> &keys, GpgME::Protocol p)
{
    std::vector<GpgME::Key> out;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(out),
        [p](const GpgME::Key &k) { return k.protocol() == p; });
    return out;
}

Action actionRule(unsigned doCount, unsigned ask, unsigned dont, bool requested)
{
    if (requested && dont == 0) {
        return Perform;
    }
    if (doCount > 0 && ask == 0 && dont == 0) {
        return Perform;
    }
    if (doCount == 0 && ask > 0 && dont == 0) {
        return AskUser;
    }
    if (doCount == 0 && ask == 0 && dont > 0) {
        return requested ? Conflict : Omit;
    }
    if (doCount == 0 && ask == 0 && dont == 0) {
        return Omit;
    }
    return Conflict;
}

int warningBox(const QString &text, const QString &title, const ZuvoGuiItem &cont,
    const QString &dontAskName)
{
    return ZuvoMessageBox::warningContinueCancel(nullptr, text, title, cont,
        ZuvoStandardGuiItem::cancel(), dontAskName, ZuvoMessageBox::Notify);
}
}

class KeyResolverPrivate
{
public:
    explicit KeyResolverPrivate(KeyResolver *q)
        : q(q)
    {
    }

    std::vector<GpgME::Key> listKeys(const QStringList &patterns, bool secretOnly) const;
    ContactPreference contactPreferencesFor(const QString &address) const;
    void storeContactPreference(const QString &address, const ContactPreference &pref) const;
    std::vector<GpgME::Key> encryptionKeysForRecipient(const QString &person, bool quiet) const;
    QStringList fingerprintsForAddress(const QString &address) const;
    std::vector<GpgME::Key> askForKeys(const QString &person, const QString &explanation,
        const std::vector<GpgME::Key> &preselected) const;
    void rememberKeysForAddress(
        const QString &person, const QStringList &pgp, const QStringList &smime) const;
    std::vector<GpgME::Key> confirmKeyTrust(const std::vector<GpgME::Key> &keys,
        const QString &address, bool &canceled, bool chosenByUser) const;
    QStringList describeKeys(const std::vector<GpgME::Key> &keys) const;
    std::vector<GpgME::Key> autocryptKey(const QString &address) const;

    ResolveResult resolveRecipientKeys(bool signingRequested, bool &sendUnencrypted);
    ResolveResult approveKeys(bool &sendUnencrypted);
    ResolveResult addKeys(const std::vector<KeyResolver::Item> &items, CryptoMessageFormat f);
    ResolveResult addKeysPerRecipient(const std::vector<KeyResolver::Item> &items);
    void mergeRecipientGroups();
    void appendKeysToGroups(const std::vector<GpgME::Key> &keys, unsigned formats);
    ResolveResult resolveSigningKeysWithEncryption();
    ResolveResult resolveSigningKeysOnly();
    std::vector<GpgME::Key> ownSigningKeysFor(CryptoMessageFormat f) const;
    QStringList allRecipientAddresses() const;
    bool hasGroups(CryptoMessageFormat f) const
    {
        return formatInfos.contains(int(f)) && !formatInfos[int(f)].recipientGroups.empty();
    }

    KeyResolver *const q;
    bool encryptToSelf = true;
    bool showApprovalDialog = false;
    bool opportunisticEncryption = false;
    unsigned allowedFormats = FormatAny;

    bool contactStoreLookupEnabled = true;
    bool autocryptEnabled = false;
    std::vector<GpgME::Key> openPgpSigningKeys;
    std::vector<GpgME::Key> smimeSigningKeys;
    std::vector<GpgME::Key> openPgpEncryptToSelfKeys;
    std::vector<GpgME::Key> smimeEncryptToSelfKeys;
    std::vector<KeyResolver::Item> primaryItems;
    std::vector<KeyResolver::Item> secondaryItems;
    QMap<int, KeyResolver::FormatInfo> formatInfos;
    mutable QMap<QString, ContactPreference> contactPreferenceCache;
    mutable QMap<QByteArray, QString> autocryptKeyAddresses;
    std::shared_ptr<ExpiryChecker> expiryChecker;
};

// ---- key tests ----------------------------------------------------------------------------

bool KeyResolver::isUsableOpenPgpEncryptionKey(const GpgME::Key &key)
{
    if (key.protocol() != GpgME::OpenPGP) {
        return false;
    }
    bool ok = true;
    if (key.isRevoked()) {
        qCWarning(SCRIVEL_LOG) << "is revoked";
        ok = false;
    }
    if (key.isExpired()) {
        qCWarning(SCRIVEL_LOG) << "is expired";
        ok = false;
    }
    if (key.isDisabled()) {
        qCWarning(SCRIVEL_LOG) << "is disabled";
        ok = false;
    }
    if (!key.canEncrypt()) {
        qCWarning(SCRIVEL_LOG) << "can't encrypt";
        ok = false;
    }
    return ok;
}

bool KeyResolver::isTrustedOpenPgpEncryptionKey(const GpgME::Key &key)
{
    if (!isUsableOpenPgpEncryptionKey(key)) {
        return false;
    }
    for (const GpgME::UserID &uid : key.userIDs()) {
        if (uid.isRevoked()) {
            qCWarning(SCRIVEL_LOG) << "a userid is revoked";
        } else if (uid.validity() < GpgME::UserID::Marginal) {
            qCWarning(SCRIVEL_LOG) << "bad validity" << int(uid.validity());
        } else {
            return true;
        }
    }
    return false;
}

bool KeyResolver::isUsableSmimeEncryptionKey(const GpgME::Key &key)
{
    return key.protocol() == GpgME::CMS && !key.isRevoked() && !key.isExpired()
        && !key.isDisabled() && key.canEncrypt();
}

bool KeyResolver::isUsableSigningKey(const GpgME::Key &key, GpgME::Protocol protocol)
{
    return key.protocol() == protocol && !key.isRevoked() && !key.isExpired() && !key.isDisabled()
        && key.canSign() && key.hasSecret();
}

QString KeyResolver::normalizedAddress(const QString &person)
{
    QString bare = ZuvoEmailAddress::extractEmailAddress(person);
    if (bare.isEmpty()) {
        // A bare login name is no address to the parser, but it is still the recipient's name.
        const QString trimmed = person.trimmed();
        if (!trimmed.contains(QLatin1Char(' ')) && !trimmed.contains(QLatin1Char('<'))) {
            bare = trimmed;
        }
    }
    if (bare.isEmpty() || !bare.contains(QLatin1Char('@'))) {
        bare += QStringLiteral("@localdomain");
    }
    return bare.toLower();
}

// ---- counters -----------------------------------------------------------------------------

void KeyResolver::SigningPreferenceCounter::operator()(const Item &item)
{
    switch (item.signingPreference) {
    case SigningPrefUnset:
        ++numUnset;
        break;
    case SigningPrefNever:
        ++numNever;
        break;
    case SigningPrefAlways:
        ++numAlways;
        break;
    case SigningPrefIfPossible:
        ++numIfPossible;
        break;
    case SigningPrefAsk:
        ++numAsk;
        break;
    case SigningPrefAskIfPossible:
        ++numAskIfPossible;
        break;
    }
    ++numTotal;
}

void KeyResolver::EncryptionPreferenceCounter::operator()(Item &item)
{
    if (resolver) {
        if (item.needKeys) {
            item.keys = resolver->d->encryptionKeysForRecipient(item.address, true);
        }
        if (item.keys.empty()) {
            ++numNoKey;
            return;
        }
    }
    const EncryptionPreference pref = item.pref ? item.pref : defaultPreference;
    switch (pref) {
    case EncryptionPrefUnset:
        ++numUnset;
        break;
    case EncryptionPrefNever:
        ++numNever;
        break;
    case EncryptionPrefAlways:
        ++numAlways;
        break;
    case EncryptionPrefIfPossible:
        ++numIfPossible;
        break;
    case EncryptionPrefAsk:
        ++numAsk;
        break;
    case EncryptionPrefAskIfPossible:
        ++numAskIfPossible;
        break;
    }
    ++numTotal;
}

// ---- construction and inputs --------------------------------------------------------------

KeyResolver::KeyResolver(bool encryptToSelf, bool showApprovalDialog, bool opportunisticEncryption,
    unsigned allowedFormats, const std::shared_ptr<ExpiryChecker> &expiryChecker)
    : d(std::make_unique<KeyResolverPrivate>(this))
{
    d->encryptToSelf = encryptToSelf;
    d->showApprovalDialog = showApprovalDialog;
    d->opportunisticEncryption = opportunisticEncryption;
    d->allowedFormats = allowedFormats;
    d->expiryChecker = expiryChecker;
}

KeyResolver::~KeyResolver() = default;

std::vector<GpgME::Key> KeyResolverPrivate::listKeys(const QStringList &patterns, bool secretOnly) const
{
    std::vector<GpgME::Key> result;
    if (patterns.isEmpty()) {
        return result;
    }
    qCDebug(SCRIVEL_LOG) << "listing keys for" << patterns << (secretOnly ? "secret" : "public");
    const std::pair<unsigned, const QGpgME::Protocol *> backends[]
        = {{OpenPgpFormatsMask, QGpgME::openpgp()}, {SmimeFormatsMask, QGpgME::smime()}};
    for (const auto &[mask, backend] : backends) {
        if (!(allowedFormats & mask) || !backend) {
            continue;
        }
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
    if (!d->encryptToSelf) {
        return ResolveOk;
    }
    const std::vector<GpgME::Key> keys = d->listKeys(fingerprints, false);
    for (const GpgME::Key &key : keys) {
        if (isTrustedOpenPgpEncryptionKey(key)) {
            d->openPgpEncryptToSelfKeys.push_back(key);
        }
    }
    for (const GpgME::Key &key : keys) {
        if (isUsableSmimeEncryptionKey(key)) {
            d->smimeEncryptToSelfKeys.push_back(key);
        }
    }
    if (d->openPgpEncryptToSelfKeys.size() + d->smimeEncryptToSelfKeys.size() < keys.size()) {
        const int answer = warningBox(
            zuvoi18n("One or more of your configured OpenPGP encryption keys or S/MIME certificates "
                     "is not usable for encryption. Please reconfigure your encryption keys and "
                     "certificates for this identity in the identity configuration dialog.\nIf you "
                     "choose to continue, and the keys are needed later on, you will be prompted to "
                     "specify the keys to use."),
            zuvoi18nc("@title:window", "Unusable Encryption Keys"), ZuvoStandardGuiItem::cont(),
            QStringLiteral("unusable own encryption key warning"));
        return answer == ZuvoMessageBox::Continue ? ResolveOk : ResolveCanceled;
    }
    if (d->expiryChecker) {
        for (const auto *list : {&d->openPgpEncryptToSelfKeys, &d->smimeEncryptToSelfKeys}) {
            for (const GpgME::Key &key : *list) {
                d->expiryChecker->checkKey(key, ExpiryChecker::OwnEncryptionKey);
            }
        }
    }
    return ResolveOk;
}

ResolveResult KeyResolver::setSigningKeys(const QStringList &fingerprints)
{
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
        for (const auto *list : {&d->openPgpSigningKeys, &d->smimeSigningKeys}) {
            for (const GpgME::Key &key : *list) {
                d->expiryChecker->checkKey(key, ExpiryChecker::OwnSigningKey);
            }
        }
    }
    return ResolveOk;
}

static std::vector<KeyResolver::Item> makeItems(
    const KeyResolverPrivate *d, const QStringList &addresses)
{
    std::vector<KeyResolver::Item> items;
    for (const QString &address : addresses) {
        const ContactPreference pref
            = d->contactPreferencesFor(KeyResolver::normalizedAddress(address));
        items.emplace_back(
            address, pref.encryptionPreference, pref.signingPreference, pref.cryptoMessageFormat);
    }
    return items;
}

void KeyResolver::setPrimaryRecipients(const QStringList &addresses)
{
    d->primaryItems = makeItems(d.get(), addresses);
}

void KeyResolver::setSecondaryRecipients(const QStringList &addresses)
{
    d->secondaryItems = makeItems(d.get(), addresses);
}

void KeyResolver::setContactPreferences(const QString &address, const ContactPreference &preference)
{
    if (!d->contactPreferenceCache.contains(address)) {
        d->contactPreferenceCache.insert(address, preference);
    }
}

void KeyResolver::setOlvendaLookupEnabled(bool enabled)
{
    d->contactStoreLookupEnabled = enabled;
}

void KeyResolver::setAutocryptEnabled(bool enabled)
{
    d->autocryptEnabled = enabled;
}

ContactPreference KeyResolverPrivate::contactPreferencesFor(const QString &address) const
{
    const auto it = contactPreferenceCache.constFind(address);
    if (it != contactPreferenceCache.constEnd()) {
        return *it;
    }
    ContactPreference pref;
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
    contactPreferenceCache.insert(address, pref);
    return pref;
}

// ---- decisions ----------------------------------------------------------------------------

Action KeyResolver::checkSigningPreferences(bool signingRequested) const
{
    const bool haveKeys = !d->openPgpSigningKeys.empty() || !d->smimeSigningKeys.empty();
    if (signingRequested && !haveKeys) {
        return Impossible;
    }
    SigningPreferenceCounter count;
    std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(count));
    std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(count));
    unsigned doCount = count.numAlways;
    unsigned ask = count.numAsk;
    const unsigned dont = count.numNever;
    if (haveKeys) {
        doCount += count.numIfPossible;
        ask += count.numAskIfPossible;
    }
    return actionRule(doCount, ask, dont, signingRequested);
}

Action KeyResolver::checkEncryptionPreferences(bool encryptionRequested)
{
    if (d->primaryItems.empty() && d->secondaryItems.empty()) {
        return Omit;
    }
    if (encryptionRequested && d->encryptToSelf && d->openPgpEncryptToSelfKeys.empty()
        && d->smimeEncryptToSelfKeys.empty()) {
        return Impossible;
    }
    if (!encryptionRequested && !d->opportunisticEncryption) {
        EncryptionPreferenceCounter count(nullptr, EncryptionPrefUnset);
        std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(count));
        std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(count));
        if (count.numAlways + count.numIfPossible + count.numAsk + count.numAskIfPossible == 0) {
            return Omit;
        }
    }
    EncryptionPreferenceCounter count(
        this, d->opportunisticEncryption ? EncryptionPrefAskIfPossible : EncryptionPrefUnset);
    std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(count));
    std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(count));
    unsigned doCount = count.numAlways;
    unsigned ask = count.numAsk;
    const unsigned dont = count.numNever + count.numNoKey;
    auto hasKeys = [](const Item &item) { return !item.keys.empty(); };
    if (std::all_of(d->primaryItems.begin(), d->primaryItems.end(), hasKeys)
        && std::all_of(d->secondaryItems.begin(), d->secondaryItems.end(), hasKeys)) {
        doCount += count.numIfPossible;
        ask += count.numAskIfPossible;
    }
    const Action action = actionRule(doCount, ask, dont, encryptionRequested);
    if (action != AskUser) {
        return action;
    }
    EncryptionPreferenceCounter recount(this, EncryptionPrefUnset);
    std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(recount));
    std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(recount));
    return recount.numAsk > 0 ? AskUser : AskAllKeysFound;
}

// ---- recipient key look-up ----------------------------------------------------------------

QStringList KeyResolverPrivate::fingerprintsForAddress(const QString &address) const
{
    if (address.isEmpty()) {
        return {};
    }
    const ContactPreference pref = contactPreferencesFor(KeyResolver::normalizedAddress(address));
    return pref.pgpKeyFingerprints + pref.smimeCertFingerprints;
}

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
        if (!contactPreferenceCache.contains(address)) {
            contactPreferenceCache.insert(address, ContactPreference());
        }
        contactPreferenceCache[address].encryptionPreference = EncryptionPrefIfPossible;
    }
    autocryptKeyAddresses.insert(QByteArray(key.primaryFingerprint()), address);
    return {key};
}

std::vector<GpgME::Key> KeyResolverPrivate::encryptionKeysForRecipient(
    const QString &person, bool quiet) const
{
    const QString address = KeyResolver::normalizedAddress(person);
    const QStringList fingerprints = fingerprintsForAddress(address);
    if (!fingerprints.isEmpty()) {
        qCDebug(SCRIVEL_LOG) << "Using encryption keys 0x" << fingerprints.join(QStringLiteral(", 0x"))
                             << "for" << person;
        std::vector<GpgME::Key> keys = listKeys(fingerprints, false);
        if (!keys.empty()) {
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

    std::vector<GpgME::Key> found = listKeys({address}, false);
    found.erase(std::remove_if(found.begin(), found.end(),
                    [](const GpgME::Key &k) { return !isUsableEncryptionKey(k); }),
        found.end());

    // The key ring matches the pattern anywhere in a user ID, so a stranger's key can turn up
    // here; such keys, and keys the user declared never trusted, need the user's choice.
    std::vector<GpgME::Key> keys;
    std::copy_if(found.begin(), found.end(), std::back_inserter(keys),
        [&address](const GpgME::Key &k) { return acceptableWithoutChoice(k, address); });

    if (keys.empty() && autocryptEnabled) {
        const std::vector<GpgME::Key> ac = autocryptKey(address);
        if (!ac.empty()) {
            return ac;
        }
    }
    if (quiet) {
        return keys;
    }
    bool canceled = false;
    keys = confirmKeyTrust(keys, address, canceled, false);
    if (canceled) {
        return {};
    }
    if (keys.size() == 1) {
        return keys;
    }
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
    keys = confirmKeyTrust(keys, address, canceled, true);
    if (canceled) {
        return {};
    }
    return keys;
}

std::vector<GpgME::Key> KeyResolverPrivate::askForKeys(const QString &person,
    const QString &explanation, const std::vector<GpgME::Key> &preselected) const
{
    unsigned usage = 0x17;
    if (allowedFormats & OpenPgpFormatsMask) {
        usage |= 0x100;
    }
    if (allowedFormats & SmimeFormatsMask) {
        usage |= 0x200;
    }
    QPointer<KeySelectionDialog> dialog = new KeySelectionDialog(
        zuvoi18n("Encryption Key Selection"), explanation,
        ZuvoEmailAddress::extractEmailAddress(person), preselected, usage, true, true, nullptr, true);
    const int code = dialog->exec();
    std::vector<GpgME::Key> keys;
    if (!dialog) {
        return keys;
    }
    if (code == 1) {
        keys = dialog->selectedKeys();
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                       [](const GpgME::Key &k) { return !isUsableEncryptionKey(k); }),
            keys.end());
        if (!keys.empty() && dialog->rememberSelection()) {
            rememberKeysForAddress(person, dialog->pgpKeyFingerprints(), dialog->smimeFingerprints());
        }
    }
    delete dialog.data();
    return keys;
}

void KeyResolverPrivate::rememberKeysForAddress(
    const QString &person, const QStringList &pgp, const QStringList &smime) const
{
    if (person.isEmpty()) {
        return;
    }
    const QString address = KeyResolver::normalizedAddress(person);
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

std::vector<GpgME::Key> KeyResolverPrivate::confirmKeyTrust(const std::vector<GpgME::Key> &keys,
    const QString &address, bool &canceled, bool chosenByUser) const
{
    canceled = false;
    std::vector<GpgME::Key> marginal;
    std::vector<GpgME::Key> unknown;
    std::vector<GpgME::Key> revoked;
    for (const GpgME::Key &key : keys) {
        const GpgME::UserID uid = representativeUserId(key, address);
        if (!uid.isNull() && uid.isRevoked()) {
            revoked.push_back(key);
            continue;
        }
        const int validity = uid.isNull() ? int(GpgME::UserID::Unknown) : int(uid.validity());
        if (validity == GpgME::UserID::Marginal) {
            marginal.push_back(key);
        } else if (validity == GpgME::UserID::Unknown || validity == GpgME::UserID::Undefined) {
            unknown.push_back(key);
        }
    }
    if (marginal.empty() && unknown.empty() && revoked.empty()) {
        return keys;
    }
    QString msg = zuvoi18n("One or more of the OpenPGP encryption keys or S/MIME certificates for "
                           "recipient \"%1\" is not fully trusted for encryption.",
        address);
    if (!marginal.empty()) {
        msg += zuvoi18n("\nThe following keys are only marginally trusted: \n")
            + describeKeys(marginal).join(QLatin1Char(','));
    }
    if (!unknown.empty()) {
        msg += zuvoi18n("\nThe following keys or certificates have unknown trust level: \n")
            + describeKeys(unknown).join(QLatin1Char(','));
    }
    if (!revoked.empty()) {
        msg += zuvoi18n("\nThe following keys or certificates are <b>revoked</b>: \n")
            + describeKeys(revoked).join(QLatin1Char(','));
    }
    const int answer = warningBox(msg, zuvoi18nc("@title:window", "Not Fully Trusted Encryption Keys"),
        ZuvoStandardGuiItem::cont(), QStringLiteral("not fully trusted encryption key warning"));
    if (answer != ZuvoMessageBox::Continue) {
        canceled = true;
        return {};
    }
    if (chosenByUser) {
        return keys;
    }
    // Continuing past the warning is no choice of a revoked identity: such a key is used only
    // when the user picks it.
    std::vector<GpgME::Key> out;
    for (const GpgME::Key &key : keys) {
        if (std::none_of(revoked.begin(), revoked.end(), [&key](const GpgME::Key &r) {
                return qstrcmp(r.primaryFingerprint(), key.primaryFingerprint()) == 0;
            })) {
            out.push_back(key);
        }
    }
    return out;
}

QStringList KeyResolverPrivate::describeKeys(const std::vector<GpgME::Key> &keys) const
{
    QStringList out;
    for (const GpgME::Key &key : keys) {
        const GpgME::UserID uid = key.numUserIDs() ? key.userID(0) : GpgME::UserID();
        QString text = uid.isNull() ? QString() : QString::fromUtf8(uid.email());
        if (text.isEmpty() && !uid.isNull()) {
            text = QString::fromUtf8(uid.name());
        }
        if (text.isEmpty()) {
            text = QString::fromUtf8(key.keyID());
        }
        out << text;
    }
    return out;
}

// ---- resolution ---------------------------------------------------------------------------

namespace
{
struct EncryptionFormatPreferenceCounter
{
    void operator()(const KeyResolver::Item &item)
    {
        if ((item.format & OpenPgpFormatsMask)
            && std::any_of(item.keys.begin(), item.keys.end(),
                KeyResolver::isTrustedOpenPgpEncryptionKey)) {
            if (item.format & FormatOpenPgpMime) {
                ++numOpenPgpMime;
            }
            if (item.format & FormatInlineOpenPgp) {
                ++numInlineOpenPgp;
            }
        }
        if ((item.format & SmimeFormatsMask)
            && std::any_of(item.keys.begin(), item.keys.end(), KeyResolver::isUsableSmimeEncryptionKey)) {
            if (item.format & FormatSmime) {
                ++numSmime;
            }
            if (item.format & FormatSmimeOpaque) {
                ++numSmimeOpaque;
            }
        }
        ++numTotal;
    }
    unsigned numOf(CryptoMessageFormat f) const
    {
        switch (f) {
        case FormatInlineOpenPgp:
            return numInlineOpenPgp;
        case FormatOpenPgpMime:
            return numOpenPgpMime;
        case FormatSmime:
            return numSmime;
        case FormatSmimeOpaque:
            return numSmimeOpaque;
        default:
            return 0;
        }
    }
    unsigned numTotal = 0;
    unsigned numInlineOpenPgp = 0;
    unsigned numOpenPgpMime = 0;
    unsigned numSmime = 0;
    unsigned numSmimeOpaque = 0;
};
}

std::vector<GpgME::Key> KeyResolverPrivate::ownSigningKeysFor(CryptoMessageFormat f) const
{
    if (f == FormatInlineOpenPgp || f == FormatOpenPgpMime) {
        return openPgpSigningKeys;
    }
    if (f == FormatSmime || f == FormatSmimeOpaque) {
        return smimeSigningKeys;
    }
    return {};
}

QStringList KeyResolverPrivate::allRecipientAddresses() const
{
    QStringList out;
    for (const auto *items : {&primaryItems, &secondaryItems}) {
        for (const KeyResolver::Item &item : *items) {
            out << item.address;
        }
    }
    return out;
}

ResolveResult KeyResolver::resolveAllKeys(bool &signingRequested, bool &encryptionRequested)
{
    if (!signingRequested && !encryptionRequested) {
        d->formatInfos[FormatOpenPgpMime].recipientGroups.push_back({d->allRecipientAddresses(), {}});
        return ResolveOk;
    }
    if (encryptionRequested) {
        bool sendUnencrypted = false;
        const ResolveResult result = d->resolveRecipientKeys(signingRequested, sendUnencrypted);
        if (result == ResolveFailed) {
            return ResolveFailed;
        }
        if (result != ResolveOk) {
            return ResolveCanceled;
        }
        if (sendUnencrypted) {
            encryptionRequested = false;
        }
    }
    if (encryptionRequested) {
        // Signing keys are only looked for when the message is signed.
        return signingRequested ? d->resolveSigningKeysWithEncryption() : ResolveOk;
    }
    if (!signingRequested) {
        // The user chose to send unencrypted and nothing is signed: one plain message.
        d->formatInfos[FormatOpenPgpMime].recipientGroups.push_back({d->allRecipientAddresses(), {}});
        return ResolveOk;
    }
    const ResolveResult result = d->resolveSigningKeysOnly();
    if (result == ResolveFailed) {
        signingRequested = false;
        return ResolveOk;
    }
    return result;
}

ResolveResult KeyResolverPrivate::resolveRecipientKeys(bool signingRequested, bool &sendUnencrypted)
{
    qCDebug(SCRIVEL_LOG) << "resolving enc keys" << primaryItems.size();
    for (auto *items : {&primaryItems, &secondaryItems}) {
        for (KeyResolver::Item &item : *items) {
            if (!item.needKeys) {
                continue;
            }
            item.keys = encryptionKeysForRecipient(item.address, false);
            qCDebug(SCRIVEL_LOG) << "got # keys:" << item.keys.size() << "for" << item.address;
            if (item.keys.empty()) {
                return ResolveCanceled;
            }
            const ContactPreference pref
                = contactPreferencesFor(KeyResolver::normalizedAddress(item.address));
            item.pref = pref.encryptionPreference;
            item.signingPreference = pref.signingPreference;
            item.format = pref.cryptoMessageFormat;
        }
    }
    if (approveKeys(sendUnencrypted) != ResolveOk) {
        return ResolveCanceled;
    }
    if (sendUnencrypted) {
        return ResolveOk;
    }

    EncryptionFormatPreferenceCounter primaryCount;
    std::for_each(primaryItems.begin(), primaryItems.end(), std::ref(primaryCount));
    CryptoMessageFormat commonFormat = FormatAny;
    for (CryptoMessageFormat f : concreteFormats) {
        if (!(allowedFormats & f)) {
            continue;
        }
        if (signingRequested && ownSigningKeysFor(f).empty()) {
            continue;
        }
        if (encryptToSelf && q->encryptToSelfKeysFor(f).empty()) {
            continue;
        }
        if (primaryCount.numOf(f) == primaryCount.numTotal) {
            commonFormat = f;
            break;
        }
    }
    qCDebug(SCRIVEL_LOG) << "got commonFormat for primary recipients:" << int(commonFormat);
    ResolveResult result = commonFormat != FormatAny ? addKeys(primaryItems, commonFormat)
                                                     : addKeysPerRecipient(primaryItems);
    if (result != ResolveOk) {
        return result;
    }
    mergeRecipientGroups();

    EncryptionFormatPreferenceCounter secondaryCount;
    std::for_each(secondaryItems.begin(), secondaryItems.end(), std::ref(secondaryCount));
    result = (commonFormat != FormatAny && secondaryCount.numOf(commonFormat) == secondaryCount.numTotal)
        ? addKeys(secondaryItems, commonFormat)
        : addKeysPerRecipient(secondaryItems);
    if (result != ResolveOk) {
        return result;
    }

    if (expiryChecker) {
        for (CryptoMessageFormat f : concreteFormats) {
            for (const KeyResolver::RecipientGroup &group : formatInfos.value(f).recipientGroups) {
                for (const GpgME::Key &key : group.keys) {
                    expiryChecker->checkKey(key, ExpiryChecker::EncryptionKey);
                }
            }
        }
    }
    if (!encryptToSelf) {
        return ResolveOk;
    }
    if (hasGroups(FormatInlineOpenPgp) || hasGroups(FormatOpenPgpMime)) {
        if (openPgpEncryptToSelfKeys.empty()
            && warningBox(zuvoi18n("Examination of recipient's encryption preferences yielded that "
                                   "the message should be encrypted using OpenPGP, at least for "
                                   "some recipients;\nhowever, you have not configured valid "
                                   "trusted OpenPGP encryption keys for this identity.\nYou may "
                                   "continue without encrypting to yourself, but be aware that you "
                                   "will not be able to read your own messages if you do so."),
                   zuvoi18nc("@title:window", "Unusable Encryption Keys"),
                   ZuvoStandardGuiItem::cont(), QStringLiteral("encrypt-to-self will fail warning"))
                == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
        appendKeysToGroups(openPgpEncryptToSelfKeys, OpenPgpFormatsMask);
    }
    if (hasGroups(FormatSmime) || hasGroups(FormatSmimeOpaque)) {
        if (smimeEncryptToSelfKeys.empty()
            && warningBox(zuvoi18n("Examination of recipient's encryption preferences yielded that "
                                   "the message should be encrypted using S/MIME, at least for "
                                   "some recipients;\nhowever, you have not configured valid S/MIME "
                                   "encryption certificates for this identity.\nYou may continue "
                                   "without encrypting to yourself, but be aware that you will not "
                                   "be able to read your own messages if you do so."),
                   zuvoi18nc("@title:window", "Unusable Encryption Keys"),
                   ZuvoStandardGuiItem::cont(), QStringLiteral("encrypt-to-self will fail warning"))
                == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
        appendKeysToGroups(smimeEncryptToSelfKeys, SmimeFormatsMask);
    }
    return ResolveOk;
}

// A recipient without a key of the message's format would get a message it cannot read, and one
// without any fitting format no message at all; both stop the send, naming the recipient.
static ResolveResult refuseRecipient(const QString &address)
{
    ZuvoMessageBox::error(nullptr,
        zuvoi18n("No usable encryption key in a format allowed for \"%1\" was found; the message "
                 "cannot be encrypted for this recipient.",
            address),
        zuvoi18nc("@title:window", "Missing Key Warning"));
    return ResolveFailed;
}

ResolveResult KeyResolverPrivate::addKeys(
    const std::vector<KeyResolver::Item> &items, CryptoMessageFormat f)
{
    for (const KeyResolver::Item &item : items) {
        KeyResolver::RecipientGroup group{{item.address}, keysOfProtocol(item.keys, protocolOf(f))};
        if (group.keys.empty()) {
            qCWarning(SCRIVEL_LOG) << "Sigvard::KeyResolver::addKeys(): Fix "
                                      "EncryptionFormatPreferenceCounter."
                                   << "It detected a common format, but the list of such keys for "
                                      "recipient"
                                   << item.address << "is empty!";
            return refuseRecipient(item.address);
        }
        formatInfos[f].recipientGroups.push_back(group);
    }
    return ResolveOk;
}

ResolveResult KeyResolverPrivate::addKeysPerRecipient(const std::vector<KeyResolver::Item> &items)
{
    for (const KeyResolver::Item &item : items) {
        bool placed = false;
        for (CryptoMessageFormat f : concreteFormats) {
            if (!(item.format & f)) {
                continue;
            }
            const auto keys = keysOfProtocol(item.keys, protocolOf(f));
            if (keys.empty()) {
                continue;
            }
            formatInfos[f].recipientGroups.push_back({{item.address}, keys});
            placed = true;
            break;
        }
        if (!placed) {
            qCWarning(SCRIVEL_LOG) << "Something went wrong. Didn't find a format for" << item.address;
            return refuseRecipient(item.address);
        }
    }
    return ResolveOk;
}

void KeyResolverPrivate::mergeRecipientGroups()
{
    for (CryptoMessageFormat f : concreteFormats) {
        if (!formatInfos.contains(f)) {
            continue;
        }
        auto &groups = formatInfos[f].recipientGroups;
        if (groups.size() < 2) {
            continue;
        }
        for (size_t i = 1; i < groups.size(); ++i) {
            groups[0].keys.insert(groups[0].keys.end(), groups[i].keys.begin(), groups[i].keys.end());
            groups[0].recipients += groups[i].recipients;
        }
        groups.resize(1);
    }
}

void KeyResolverPrivate::appendKeysToGroups(const std::vector<GpgME::Key> &keys, unsigned formats)
{
    if (!formats || keys.empty()) {
        return;
    }
    for (CryptoMessageFormat f : concreteFormats) {
        if (!(formats & f) || !formatInfos.contains(f)) {
            continue;
        }
        for (auto &group : formatInfos[f].recipientGroups) {
            group.keys.insert(group.keys.end(), keys.begin(), keys.end());
        }
    }
}

ResolveResult KeyResolverPrivate::approveKeys(bool &sendUnencrypted)
{
    auto needsApproval = [](const KeyResolver::Item &item) {
        if (item.pref == EncryptionPrefNever || item.keys.empty()) {
            return true;
        }
        return DeVSCompliance::isCompliant()
            && std::any_of(item.keys.begin(), item.keys.end(),
                [](const GpgME::Key &k) { return !DeVSCompliance::keyIsCompliant(k); });
    };
    if (!showApprovalDialog && std::none_of(primaryItems.begin(), primaryItems.end(), needsApproval)
        && std::none_of(secondaryItems.begin(), secondaryItems.end(), needsApproval)) {
        return ResolveOk;
    }
    std::vector<KeyApprovalDialog::Item> items;
    for (const auto *list : {&primaryItems, &secondaryItems}) {
        for (const KeyResolver::Item &item : *list) {
            items.emplace_back(item.address, item.keys, item.pref);
        }
    }
    std::vector<GpgME::Key> senderKeys = openPgpEncryptToSelfKeys;
    senderKeys.insert(senderKeys.end(), smimeEncryptToSelfKeys.begin(), smimeEncryptToSelfKeys.end());

    ZuvoCursorSaver cursor(Qt::WaitCursor);
    QPointer<KeyApprovalDialog> dialog = new KeyApprovalDialog(items, senderKeys);
    const int code = dialog->exec();
    if (!dialog) {
        return ResolveCanceled;
    }
    if (code == 0) {
        delete dialog.data();
        return ResolveCanceled;
    }
    items = dialog->items();
    senderKeys = dialog->senderKeys();
    const bool prefsChanged = dialog->preferencesChanged();
    delete dialog.data();

    if (prefsChanged) {
        for (const KeyApprovalDialog::Item &item : items) {
            const QString address = KeyResolver::normalizedAddress(item.address);
            ContactPreference pref = contactPreferencesFor(address);
            pref.encryptionPreference = item.pref;
            pref.pgpKeyFingerprints.clear();
            pref.smimeCertFingerprints.clear();
            for (const GpgME::Key &key : item.keys) {
                if (!key.primaryFingerprint()) {
                    continue;
                }
                if (key.protocol() == GpgME::OpenPGP) {
                    pref.pgpKeyFingerprints << QString::fromLatin1(key.primaryFingerprint());
                } else if (key.protocol() == GpgME::CMS) {
                    pref.smimeCertFingerprints << QString::fromLatin1(key.primaryFingerprint());
                }
            }
            storeContactPreference(address, pref);
        }
    }

    if (encryptToSelf && senderKeys.empty()) {
        if (warningBox(zuvoi18n("You did not select an encryption key for yourself (encrypt to "
                                "self). You will not be able to decrypt your own message if you "
                                "encrypt it."),
                zuvoi18nc("@title:window", "Missing Key Warning"),
                ZuvoGuiItem(zuvoi18nc("@action:button", "&Encrypt")), QString())
            == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
        encryptToSelf = false;
    }

    const size_t emptyCount = std::count_if(items.begin(), items.end(),
        [](const KeyApprovalDialog::Item &item) { return item.keys.empty(); });
    if (emptyCount == items.size()) {
        const bool one = primaryItems.size() + secondaryItems.size() == 1;
        const QString text = one
            ? zuvoi18n("You did not select an encryption key for the recipient of this message; "
                       "therefore, the message will not be encrypted.")
            : zuvoi18n("You did not select an encryption key for any of the recipients of this "
                       "message; therefore, the message will not be encrypted.");
        if (warningBox(text, zuvoi18nc("@title:window", "Missing Key Warning"),
                ZuvoGuiItem(zuvoi18nc("@action:button", "Send &Unencrypted")), QString())
            == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
        sendUnencrypted = true;
    } else if (emptyCount > 0) {
        ZuvoCursorSaver second(Qt::WaitCursor);
        const QString text = emptyCount == 1
            ? zuvoi18n("You did not select an encryption key for one of the recipients: this person "
                       "will not be able to decrypt the message if you encrypt it.")
            : zuvoi18n("You did not select encryption keys for some of the recipients: these "
                       "persons will not be able to decrypt the message if you encrypt it.");
        if (warningBox(text, zuvoi18nc("@title:window", "Missing Key Warning"),
                ZuvoGuiItem(zuvoi18nc("@action:button", "&Encrypt")), QString())
            == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
    }

    size_t i = 0;
    for (auto *list : {&primaryItems, &secondaryItems}) {
        for (KeyResolver::Item &item : *list) {
            const KeyApprovalDialog::Item &approved = items.at(i++);
            item = KeyResolver::Item(
                item.address, approved.keys, approved.pref, item.signingPreference, item.format);
        }
    }
    openPgpEncryptToSelfKeys.clear();
    smimeEncryptToSelfKeys.clear();
    for (const GpgME::Key &key : senderKeys) {
        if (KeyResolver::isTrustedOpenPgpEncryptionKey(key)) {
            openPgpEncryptToSelfKeys.push_back(key);
        }
    }
    for (const GpgME::Key &key : senderKeys) {
        if (KeyResolver::isUsableSmimeEncryptionKey(key)) {
            smimeEncryptToSelfKeys.push_back(key);
        }
    }
    return ResolveOk;
}

ResolveResult KeyResolverPrivate::resolveSigningKeysWithEncryption()
{
    if ((hasGroups(FormatInlineOpenPgp) || hasGroups(FormatOpenPgpMime)) && openPgpSigningKeys.empty()
        && warningBox(zuvoi18n("Examination of recipient's signing preferences yielded that the "
                               "message should be signed using OpenPGP, at least for some "
                               "recipients;\nhowever, you have not configured valid OpenPGP "
                               "signing certificates for this identity."),
               zuvoi18nc("@title:window", "Unusable Signing Keys"),
               ZuvoGuiItem(zuvoi18nc("@action:button", "Do Not OpenPGP-Sign")),
               QStringLiteral("signing will fail warning"))
            == ZuvoMessageBox::Cancel) {
        return ResolveCanceled;
    }
    if ((hasGroups(FormatSmime) || hasGroups(FormatSmimeOpaque)) && smimeSigningKeys.empty()
        && warningBox(zuvoi18n("Examination of recipient's signing preferences yielded that the "
                               "message should be signed using S/MIME, at least for some "
                               "recipients;\nhowever, you have not configured valid S/MIME "
                               "signing certificates for this identity."),
               zuvoi18nc("@title:window", "Unusable Signing Keys"),
               ZuvoGuiItem(zuvoi18nc("@action:button", "Do Not S/MIME-Sign")),
               QStringLiteral("signing will fail warning"))
            == ZuvoMessageBox::Cancel) {
        return ResolveCanceled;
    }
    for (auto it = formatInfos.begin(); it != formatInfos.end(); ++it) {
        if (!it->recipientGroups.empty()) {
            it->signingKeys = ownSigningKeysFor(CryptoMessageFormat(it.key()));
        }
    }
    return ResolveOk;
}

ResolveResult KeyResolverPrivate::resolveSigningKeysOnly()
{
    unsigned numTotal = 0;
    QMap<int, unsigned> perFormat;
    for (const auto *list : {&primaryItems, &secondaryItems}) {
        for (const KeyResolver::Item &item : *list) {
            for (CryptoMessageFormat f : concreteFormats) {
                if (item.format & f) {
                    ++perFormat[f];
                }
            }
            ++numTotal;
        }
    }
    for (CryptoMessageFormat f : concreteFormats) {
        if (!(allowedFormats & f) || ownSigningKeysFor(f).empty()) {
            continue;
        }
        if (perFormat.value(f) == numTotal) {
            formatInfos[f].signingKeys = ownSigningKeysFor(f);
            formatInfos[f].recipientGroups = {{allRecipientAddresses(), {}}};
            return ResolveOk;
        }
    }
    if (warningBox(zuvoi18n("Examination of recipient's signing preferences showed no common type "
                            "of signature matching your available signing keys.\nSend message "
                            "without signing?"),
            zuvoi18nc("@title:window", "No signing possible"), ZuvoStandardGuiItem::cont(), QString())
        == ZuvoMessageBox::Continue) {
        formatInfos[FormatOpenPgpMime].recipientGroups.push_back({allRecipientAddresses(), {}});
        return ResolveFailed;
    }
    return ResolveCanceled;
}

// ---- results ------------------------------------------------------------------------------

std::vector<KeyResolver::RecipientGroup> KeyResolver::encryptionItems(CryptoMessageFormat f) const
{
    return d->formatInfos.value(f).recipientGroups;
}

std::vector<GpgME::Key> KeyResolver::signingKeys(CryptoMessageFormat f) const
{
    return d->formatInfos.value(f).signingKeys;
}

std::vector<GpgME::Key> KeyResolver::encryptToSelfKeysFor(CryptoMessageFormat f) const
{
    if (f == FormatInlineOpenPgp || f == FormatOpenPgpMime) {
        return d->openPgpEncryptToSelfKeys;
    }
    if (f == FormatSmime || f == FormatSmimeOpaque) {
        return d->smimeEncryptToSelfKeys;
    }
    return {};
}

QMap<QByteArray, QString> KeyResolver::useAutocrypt() const
{
    return d->autocryptKeyAddresses;
}
}
