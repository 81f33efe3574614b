// The resolver's policy: which keys are usable and trusted, and what the recipients' and the
// user's preferences decide for signing and encryption.

#include "scrivel/keys/keyresolver_p.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <algorithm>

using namespace Sigvard;
using namespace Scrivel::KeyResolverUtil;

namespace Scrivel
{
namespace KeyResolverUtil
{
// A bit test, so one OpenPGP bit in the value is enough for OpenPGP; everything else, zero
// included, falls through to CMS.
GpgME::Protocol protocolOf(CryptoMessageFormat f)
{
    return (f & OpenPgpFormatsMask) ? GpgME::OpenPGP : GpgME::CMS;
}

// Picks the test by protocol. A key that is neither OpenPGP nor CMS is rejected, so callers can
// pass mixed lists.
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

// Only OpenPGP keys get a check of user ID validity here. For CMS, trusted means the same as
// usable, and marginal or unknown certificates are left to confirmKeyTrust.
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

QString userIdEmail(const GpgME::UserID &uid)
{
    QString email = QString::fromUtf8(uid.email()).simplified().toLower();
    if (email.startsWith(QLatin1Char('<')) && email.endsWith(QLatin1Char('>'))) {
        email = email.mid(1, email.size() - 2);
    }
    return email;
}

// The comparison is exact, so the address has to be normalized already; an upper-case letter in it
// would match nothing.
bool hasUserIdFor(const GpgME::Key &key, const QString &address)
{
    for (const GpgME::UserID &uid : key.userIDs()) {
        if (userIdEmail(uid) == address) {
            return true;
        }
    }
    return false;
}

// Finds the user ID that speaks for the key towards this address. The result is null only for a
// key without user IDs.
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
    // With no user ID for the address, all of them compete, so a key chosen for a foreign address
    // can still be judged.
    if (candidates.empty()) {
        candidates = key.userIDs();
    }
    // Revoked and invalid IDs rank below Unknown, whatever validity they carry. A revoked ID with
    // Full validity ranks -1 and loses to a Marginal one. A revoked ID is therefore returned only
    // when every candidate ranks -1.
    auto rank = [](const GpgME::UserID &uid) {
        return (uid.isRevoked() || uid.isInvalid()) ? -1 : int(uid.validity());
    };
    GpgME::UserID best = candidates.front();
    for (const GpgME::UserID &uid : candidates) {
        // The strict comparison keeps the earlier user ID on a tie.
        if (rank(uid) > rank(best)) {
            best = uid;
        }
    }
    return best;
}

// Returns the validity of the user ID itself, not the rank of -1 used to select it. A caller that
// cares about revocation has to look at the user ID, as confirmKeyTrust does.
int representativeValidity(const GpgME::Key &key, const QString &address)
{
    const GpgME::UserID uid = representativeUserId(key, address);
    return uid.isNull() ? int(GpgME::UserID::Unknown) : int(uid.validity());
}

// The address match comes first because representativeUserId would otherwise fall back to
// unrelated user IDs. After it, an OpenPGP key fails only if its best matching ID has validity
// Never; other protocols need just the match.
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

// Turns the votes into one action. The order matters: once the first test has failed, either
// nothing was requested or somebody objects, and the later tests build on that.
Action actionRule(unsigned doCount, unsigned ask, unsigned dont, bool requested)
{
    // A request needs no supporting votes, only the absence of objections.
    if (requested && dont == 0) {
        return Perform;
    }
    if (doCount > 0 && ask == 0 && dont == 0) {
        return Perform;
    }
    if (doCount == 0 && ask > 0 && dont == 0) {
        return AskUser;
    }
    // Only objections: they agree with an unrequested action, which is omitted, but contradict a
    // requested one.
    if (doCount == 0 && ask == 0 && dont > 0) {
        return requested ? Conflict : Omit;
    }
    if (doCount == 0 && ask == 0 && dont == 0) {
        return Omit;
    }
    // What remains are mixed votes. Two for and one against end here, and so do one for and one
    // ask without a request.
    return Conflict;
}

int warningBox(
    const QString &text, const QString &title, const ZuvoGuiItem &cont, const QString &dontAskName)
{
    return ZuvoMessageBox::warningContinueCancel(nullptr, text, title, cont,
        ZuvoStandardGuiItem::cancel(), dontAskName, ZuvoMessageBox::Notify);
}
}

// ---- key tests ----------------------------------------------------------------------------

bool KeyResolver::isUsableOpenPgpEncryptionKey(const GpgME::Key &key)
{
    if (key.protocol() != GpgME::OpenPGP) {
        return false;
    }
    // The result is collected in a flag instead of returned at once, so that the log names every
    // reason a key is refused.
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
    // One unrevoked user ID of at least Marginal validity is enough, and it need not belong to the
    // recipient. Callers that need the address to match must check it with hasUserIdFor.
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
    return key.protocol() == GpgME::CMS && !key.isRevoked() && !key.isExpired() && !key.isDisabled()
        && key.canEncrypt();
}

// The secret key is asked for separately, because a public key alone can also be marked as able to
// sign.
bool KeyResolver::isUsableSigningKey(const GpgME::Key &key, GpgME::Protocol protocol)
{
    return key.protocol() == protocol && !key.isRevoked() && !key.isExpired() && !key.isDisabled()
        && key.canSign() && key.hasSecret();
}

// Gives the form in which addresses are compared and stored. The result is never empty and always
// contains an "@": a bare "Root" ends as "root@localdomain", and empty input as "@localdomain".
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
    // The "if possible" values have counters of their own because checkSigningPreferences adds
    // them to the votes only when a signing key exists.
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

// Counts, but also changes the item: keys found here stay in it, and checkEncryptionPreferences
// reads them after the pass. Without a resolver it counts preferences and looks up nothing.
void KeyResolver::EncryptionPreferenceCounter::operator()(Item &item)
{
    if (resolver) {
        if (item.needKeys) {
            item.keys = resolver->d->encryptionKeysForRecipient(item.address, true);
        }
        if (item.keys.empty()) {
            // A recipient without keys is counted here alone, neither under a preference nor in
            // numTotal.
            ++numNoKey;
            return;
        }
    }
    // A zero preference takes the default, so the same recipients can be counted differently by
    // passing another default.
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

// ---- decisions ----------------------------------------------------------------------------

Action KeyResolver::checkSigningPreferences(bool signingRequested) const
{
    const bool haveKeys = !d->openPgpSigningKeys.empty() || !d->smimeSigningKeys.empty();
    if (signingRequested && !haveKeys) {
        return Impossible;
    }
    SigningPreferenceCounter count;
    // std::for_each takes its functor by value; without std::ref the counts would end up in a copy
    // and be lost.
    std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(count));
    std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(count));
    unsigned doCount = count.numAlways;
    unsigned ask = count.numAsk;
    const unsigned dont = count.numNever;
    // Two recipients with "if possible" give doCount 2 and Perform when a key exists, but no votes
    // without one, hence Omit if signing was not requested.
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
    // A first pass without a resolver avoids key lookups when no preference speaks for encryption,
    // for example when all are Unset or Never.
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
    // A missing key weighs as much as an explicit refusal.
    const unsigned dont = count.numNever + count.numNoKey;
    auto hasKeys = [](const Item &item) { return !item.keys.empty(); };
    // "If possible" means possible for everybody. With three such recipients and one lacking a
    // key, doCount stays 0 and dont is 1: Conflict if encryption was requested, Omit otherwise.
    // With all three keys, doCount is 3 and the action is Perform.
    if (std::all_of(d->primaryItems.begin(), d->primaryItems.end(), hasKeys)
        && std::all_of(d->secondaryItems.begin(), d->secondaryItems.end(), hasKeys)) {
        doCount += count.numIfPossible;
        ask += count.numAskIfPossible;
    }
    const Action action = actionRule(doCount, ask, dont, encryptionRequested);
    if (action != AskUser) {
        return action;
    }
    // Counts again without the opportunistic default to learn where the question came from. If
    // nobody has an explicit Ask, the votes came from "ask if possible", which count only when
    // everyone has keys. Two Unset recipients with keys under opportunistic encryption therefore
    // give AskAllKeysFound.
    EncryptionPreferenceCounter recount(this, EncryptionPrefUnset);
    std::for_each(d->secondaryItems.begin(), d->secondaryItems.end(), std::ref(recount));
    std::for_each(d->primaryItems.begin(), d->primaryItems.end(), std::ref(recount));
    return recount.numAsk > 0 ? AskUser : AskAllKeysFound;
}
}
