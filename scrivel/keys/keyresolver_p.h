// Private to Scrivel: not installed, not part of its API (tests may include it).
// Private, not API: what the parts of the key resolution share. The resolver's policy (key
// tests, preference counts and decisions) is in keyresolverpolicy.cpp, where keys come from (the
// key ring, the contact preferences, the autocrypt store) in keyresolverkeys.cpp, what asks the
// user in keyresolverprompts.cpp, and the resolution that ties them together in keyresolver.cpp.
#pragma once

#include "scrivel/keys/keyresolver.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gpgme++/key.h>

#include <memory>
#include <vector>

class ZuvoGuiItem;

namespace Scrivel
{
namespace KeyResolverUtil
{
inline constexpr Sigvard::CryptoMessageFormat concreteFormats[] = { Sigvard::FormatOpenPgpMime,
    Sigvard::FormatSmime, Sigvard::FormatSmimeOpaque, Sigvard::FormatInlineOpenPgp };

GpgME::Protocol protocolOf(Sigvard::CryptoMessageFormat f);
bool isUsableEncryptionKey(const GpgME::Key &key);
bool isTrustedEncryptionKey(const GpgME::Key &key);
// The e-mail of a user ID as GnuPG reports it; S/MIME certificates give it in angle brackets.
QString userIdEmail(const GpgME::UserID &uid);
bool hasUserIdFor(const GpgME::Key &key, const QString &address);
// The user ID that stands for the key when judging its trust for an address.
GpgME::UserID representativeUserId(const GpgME::Key &key, const QString &address);
int representativeValidity(const GpgME::Key &key, const QString &address);
// A key found by address may stand for the recipient without the user choosing it only when one
// of its user IDs carries exactly that address and the user has not declared it never trusted.
bool acceptableWithoutChoice(const GpgME::Key &key, const QString &address);
std::vector<GpgME::Key> keysOfProtocol(const std::vector<GpgME::Key> &keys, GpgME::Protocol p);
Sigvard::Action actionRule(unsigned doCount, unsigned ask, unsigned dont, bool requested);
int warningBox(
    const QString &text, const QString &title, const ZuvoGuiItem &cont, const QString &dontAskName);
}

class KeyResolverPrivate
{
public:
    explicit KeyResolverPrivate(KeyResolver *q)
        : q(q)
    { }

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
    ResolveResult addKeys(
        const std::vector<KeyResolver::Item> &items, Sigvard::CryptoMessageFormat f);
    ResolveResult addKeysPerRecipient(const std::vector<KeyResolver::Item> &items);
    void mergeRecipientGroups();
    void appendKeysToGroups(
        const std::vector<GpgME::Key> &keys, Sigvard::CryptoMessageFormats formats);
    ResolveResult resolveSigningKeysWithEncryption();
    ResolveResult resolveSigningKeysOnly();
    std::vector<GpgME::Key> ownSigningKeysFor(Sigvard::CryptoMessageFormat f) const;
    QStringList allRecipientAddresses() const;
    bool hasGroups(Sigvard::CryptoMessageFormat f) const
    {
        return formatInfos.contains(int(f)) && !formatInfos[int(f)].recipientGroups.empty();
    }

    KeyResolver *const q;
    bool encryptToSelf = true;
    bool showApprovalDialog = false;
    bool opportunisticEncryption = false;
    Sigvard::CryptoMessageFormats allowedFormats = Sigvard::FormatAny;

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
    std::shared_ptr<Sigvard::ExpiryChecker> expiryChecker;
};
}
