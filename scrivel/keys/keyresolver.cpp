/*
 * Turns recipients, their preferences and the sender's own keys into formatInfos: per message
 * format, the recipient groups with their encryption keys, and the signing keys. Own keys and
 * contact preferences go in first, then the recipients, whose items copy the preferences known at
 * that moment; resolveAllKeys follows, and encryptionItems and signingKeys read the outcome. For
 * encryption, keys are found and approved, a format is chosen, groups are built and own keys
 * added, and signing is settled last. Groups are appended and not cleared between runs, so one
 * object serves one resolution.
 */
#include "scrivel/keys/keyresolver.h"
#include "scrivel/keys/keyresolver_p.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "sigvard/expirychecker.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <algorithm>

using namespace Sigvard;
using namespace Scrivel::KeyResolverUtil;

namespace Scrivel
{
// ---- construction and inputs --------------------------------------------------------------

KeyResolver::KeyResolver(bool encryptToSelf, bool showApprovalDialog, bool opportunisticEncryption,
    CryptoMessageFormats allowedFormats, const std::shared_ptr<ExpiryChecker> &expiryChecker)
    : d(std::make_unique<KeyResolverPrivate>(this))
{
    d->encryptToSelf = encryptToSelf;
    d->showApprovalDialog = showApprovalDialog;
    d->opportunisticEncryption = opportunisticEncryption;
    // The allowed formats steer the key look-up too: listKeys asks a backend only when one of its
    // formats is in this set.
    d->allowedFormats = allowedFormats;
    d->expiryChecker = expiryChecker;
}

// Defined here because unique_ptr needs the complete KeyResolverPrivate to delete it, and the
// header only declares that class.
KeyResolver::~KeyResolver() = default;

// Looks preferences up under the normalized address but keeps the address as given, which is the
// form that ends up in the recipient groups. The constructor without keys sets needKeys, so
// resolveRecipientKeys fetches the keys later.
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

// The address must be in the form normalizedAddress gives, since look-ups use that form. The call
// belongs before the recipient setters, which copy the preference into their items.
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

// ---- resolution ---------------------------------------------------------------------------

namespace
{
// Counts, per format, the recipients who both accept it and hold a fitting key, so a format serves
// everybody when numOf(f) equals numTotal. One item can raise several counters. With A accepting
// OpenPGP/MIME and S/MIME with keys for both, and B only S/MIME, numOpenPgpMime is 1, numSmime 2
// and numTotal 2: S/MIME is common.
struct EncryptionFormatPreferenceCounter
{
    void operator()(const KeyResolver::Item &item)
    {
        if ((item.format & OpenPgpFormatsMask)
            && std::any_of(
                item.keys.begin(), item.keys.end(), KeyResolver::isTrustedOpenPgpEncryptionKey)) {
            if (item.format & FormatOpenPgpMime) {
                ++numOpenPgpMime;
            }
            if (item.format & FormatInlineOpenPgp) {
                ++numInlineOpenPgp;
            }
        }
        if ((item.format & SmimeFormatsMask)
            && std::any_of(
                item.keys.begin(), item.keys.end(), KeyResolver::isUsableSmimeEncryptionKey)) {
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

// Both formats of a protocol share one key list. A value that is not a single concrete format
// gives no keys.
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
    for (const auto *items : { &primaryItems, &secondaryItems }) {
        for (const KeyResolver::Item &item : *items) {
            out << item.address;
        }
    }
    return out;
}

ResolveResult KeyResolver::resolveAllKeys(bool &signingRequested, bool &encryptionRequested)
{
    // Without crypto, all recipients form one group with no keys. It is filed under
    // FormatOpenPgpMime, so that is the format under which callers find a plain message.
    if (!signingRequested && !encryptionRequested) {
        d->formatInfos[FormatOpenPgpMime].recipientGroups.push_back(
            { d->allRecipientAddresses(), {} });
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
        // The user may have dropped encryption during approval. Clearing the flag tells the caller
        // and sends the rest down the same path as a message that was only to be signed.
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
        d->formatInfos[FormatOpenPgpMime].recipientGroups.push_back(
            { d->allRecipientAddresses(), {} });
        return ResolveOk;
    }
    const ResolveResult result = d->resolveSigningKeysOnly();
    // ResolveFailed from this step means that the user agreed to send unsigned. The plain group is
    // already in place, so signing is switched off and the caller gets ResolveOk.
    if (result == ResolveFailed) {
        signingRequested = false;
        return ResolveOk;
    }
    return result;
}

// Finds and approves the keys, picks formats and fills the groups, in that order: the format
// choice depends on the keys each item ends up with. formatInfos may be partly filled when this
// returns anything but ResolveOk, so the groups count only after success.
ResolveResult KeyResolverPrivate::resolveRecipientKeys(bool signingRequested, bool &sendUnencrypted)
{
    qCDebug(SCRIVEL_LOG) << "resolving enc keys" << primaryItems.size();
    for (auto *items : { &primaryItems, &secondaryItems }) {
        for (KeyResolver::Item &item : *items) {
            // Items built with keys keep them, along with the preferences they were given.
            if (!item.needKeys) {
                continue;
            }
            item.keys = encryptionKeysForRecipient(item.address, false);
            qCDebug(SCRIVEL_LOG) << "got # keys:" << item.keys.size() << "for" << item.address;
            // One recipient without keys stops the whole send. It is reported as a cancel because
            // encryptionKeysForRecipient also returns an empty list when the user cancels.
            if (item.keys.empty()) {
                return ResolveCanceled;
            }
            // Read again after the key look-up, which can change the cached entry: autocryptKey
            // sets the encryption preference when the peer prefers encryption. The values copied
            // by makeItems may be stale by now.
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
    // Leaves before addKeys runs, so resolveAllKeys can still build a signed-only or plain message
    // for all recipients.
    if (sendUnencrypted) {
        return ResolveOk;
    }

    EncryptionFormatPreferenceCounter primaryCount;
    // for_each takes its function object by value; without std::ref the counts would be made in a
    // copy and primaryCount would stay at zero.
    std::for_each(primaryItems.begin(), primaryItems.end(), std::ref(primaryCount));
    CryptoMessageFormat commonFormat = FormatAny;
    // The first format that passes every test wins, so the order of concreteFormats is the order
    // of preference. If both primary recipients can take OpenPGP/MIME and S/MIME but the sender,
    // who signs, has only an S/MIME signing key, OpenPGP/MIME is skipped and S/MIME is chosen.
    // FormatAny left in commonFormat means that none fitted.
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
    // Must run before the secondary recipients are added: merging later would fold them into the
    // primary group. As it stands, each secondary recipient keeps a group of their own.
    mergeRecipientGroups();

    EncryptionFormatPreferenceCounter secondaryCount;
    std::for_each(secondaryItems.begin(), secondaryItems.end(), std::ref(secondaryCount));
    // Secondary recipients follow the primary format only if every one of them can use it. If one
    // of three cannot, all three are placed one by one, each by their own preference.
    result = (commonFormat != FormatAny
                 && secondaryCount.numOf(commonFormat) == secondaryCount.numTotal)
        ? addKeys(secondaryItems, commonFormat)
        : addKeysPerRecipient(secondaryItems);
    if (result != ResolveOk) {
        return result;
    }

    // Runs while the groups hold only recipients' keys. Own keys are appended further down and
    // were checked as own keys in setEncryptToSelfKeys.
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
    // The two protocols are handled separately, since recipients may be split between them. Each
    // one in use needs an own key of its kind, or the user's consent to go on without.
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
        // Reaches every group of the protocol, those of secondary recipients included. If the user
        // went on without own keys the list is empty and nothing changes.
        appendKeysToGroups(
            openPgpEncryptToSelfKeys, CryptoMessageFormats::fromInt(OpenPgpFormatsMask));
    }
    if (hasGroups(FormatSmime) || hasGroups(FormatSmimeOpaque)) {
        if (smimeEncryptToSelfKeys.empty()
            && warningBox(
                   zuvoi18n("Examination of recipient's encryption preferences yielded that "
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
        appendKeysToGroups(smimeEncryptToSelfKeys, CryptoMessageFormats::fromInt(SmimeFormatsMask));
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

// Gives each recipient a group of their own in the one format; joining the groups is left to
// mergeRecipientGroups.
ResolveResult KeyResolverPrivate::addKeys(
    const std::vector<KeyResolver::Item> &items, CryptoMessageFormat f)
{
    for (const KeyResolver::Item &item : items) {
        KeyResolver::RecipientGroup group { { item.address },
            keysOfProtocol(item.keys, protocolOf(f)) };
        // The counter has already found a fitting key for every item here, so an empty list means
        // that its test and keysOfProtocol disagree. The send stops rather than leaving a
        // recipient with a group that has no key.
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

// Puts each recipient in the first format, in the order of concreteFormats, that they accept and
// have a key for. One who accepts OpenPGP/MIME and S/MIME but has only an S/MIME key fails the key
// test for the first and lands in FormatSmime.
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
            formatInfos[f].recipientGroups.push_back({ { item.address }, keys });
            placed = true;
            // Stopping at the first fit keeps a recipient in exactly one group; going on would
            // list them once per usable format.
            break;
        }
        if (!placed) {
            qCWarning(SCRIVEL_LOG)
                << "Something went wrong. Didn't find a format for" << item.address;
            return refuseRecipient(item.address);
        }
    }
    return ResolveOk;
}

// Folds the groups of each format into its first one. Three groups for A, B and C become one with
// the recipients A, B, C and all their keys in that order. Keys are not compared, so one shared by
// two recipients appears twice.
void KeyResolverPrivate::mergeRecipientGroups()
{
    for (CryptoMessageFormat f : concreteFormats) {
        // Tested before the subscript below, because operator[] on a QMap inserts an empty entry
        // for a missing key.
        if (!formatInfos.contains(f)) {
            continue;
        }
        auto &groups = formatInfos[f].recipientGroups;
        if (groups.size() < 2) {
            continue;
        }
        for (size_t i = 1; i < groups.size(); ++i) {
            groups[0].keys.insert(
                groups[0].keys.end(), groups[i].keys.begin(), groups[i].keys.end());
            groups[0].recipients += groups[i].recipients;
        }
        groups.resize(1);
    }
}

void KeyResolverPrivate::appendKeysToGroups(
    const std::vector<GpgME::Key> &keys, CryptoMessageFormats formats)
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

// Gives every format in use the sender's signing keys of its protocol. A common format was chosen
// only if it had such keys, so the warnings concern groups that were placed recipient by
// recipient. If the user goes on, signingKeys stays empty for those formats while the others are
// still signed.
ResolveResult KeyResolverPrivate::resolveSigningKeysWithEncryption()
{
    if ((hasGroups(FormatInlineOpenPgp) || hasGroups(FormatOpenPgpMime))
        && openPgpSigningKeys.empty()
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
    // Entries without groups are left alone, so signing keys are set only for formats that have
    // recipients.
    for (auto it = formatInfos.begin(); it != formatInfos.end(); ++it) {
        if (!it->recipientGroups.empty()) {
            it->signingKeys = ownSigningKeysFor(CryptoMessageFormat(it.key()));
        }
    }
    return ResolveOk;
}

// Looks for one signature format that all recipients accept, that is allowed and that the sender
// has a key for. Recipients' keys play no part, as nothing is encrypted. ResolveOk means signed,
// ResolveFailed that the user agreed to send unsigned, and ResolveCanceled that the send stops.
ResolveResult KeyResolverPrivate::resolveSigningKeysOnly()
{
    unsigned numTotal = 0;
    QMap<int, unsigned> perFormat;
    for (const auto *list : { &primaryItems, &secondaryItems }) {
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
        // With three recipients of whom all accept S/MIME and two accept OpenPGP/MIME, the counts
        // are 3 and 2 against a total of 3, so S/MIME is taken. A format that nobody accepts has
        // no entry and value() gives 0.
        if (perFormat.value(f) == numTotal) {
            formatInfos[f].signingKeys = ownSigningKeysFor(f);
            // One group with no keys covers everybody, since a message that is only signed is the
            // same for all.
            formatInfos[f].recipientGroups = { { allRecipientAddresses(), {} } };
            return ResolveOk;
        }
    }
    if (warningBox(zuvoi18n("Examination of recipient's signing preferences showed no common type "
                            "of signature matching your available signing keys.\nSend message "
                            "without signing?"),
            zuvoi18nc("@title:window", "No signing possible"), ZuvoStandardGuiItem::cont(),
            QString())
        == ZuvoMessageBox::Continue) {
        formatInfos[FormatOpenPgpMime].recipientGroups.push_back({ allRecipientAddresses(), {} });
        return ResolveFailed;
    }
    return ResolveCanceled;
}

// ---- results ------------------------------------------------------------------------------

std::vector<KeyResolver::RecipientGroup> KeyResolver::encryptionItems(CryptoMessageFormat f) const
{
    // value() gives an empty FormatInfo for a format that was not used, so callers can ask for
    // each format in turn without adding entries.
    return d->formatInfos.value(f).recipientGroups;
}

std::vector<GpgME::Key> KeyResolver::signingKeys(CryptoMessageFormat f) const
{
    return d->formatInfos.value(f).signingKeys;
}

// Besides serving callers, this tells resolveRecipientKeys whether a format can be common when the
// sender wants to read their own copy.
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
