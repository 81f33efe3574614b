// Decides, for one outgoing message, whether it is signed and encrypted, and which keys and which
// crypto message format serve each recipient.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/keys/contactpreference.h"

#include "sigvard/enum.h"
#include "sigvard/keyapprovaldialog.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace Sigvard
{
class ExpiryChecker;
}

namespace Scrivel
{
enum ResolveResult
{
    ResolveFailed = 0,
    ResolveOk = 1,
    ResolveCanceled = 2,
};

class KeyResolverPrivate;

// A plain class for one send or save: every operation is synchronous, runs on the GUI thread and
// may show modal dialogs.
class SCRIVEL_EXPORT KeyResolver
{
public:
    // One recipient. The approval dialog's `pref` is the recipient's encryption preference.
    struct SCRIVEL_EXPORT Item : public Sigvard::KeyApprovalDialog::Item
    {
        Item()
            : needKeys(true)
        { }
        Item(const QString &address, Sigvard::EncryptionPreference encrPref,
            Sigvard::SigningPreference signPref, Sigvard::CryptoMessageFormat format)
            : Sigvard::KeyApprovalDialog::Item(address, {}, encrPref)
            , signingPreference(signPref)
            , format(format)
            , needKeys(true)
        { }
        Item(const QString &address, const std::vector<GpgME::Key> &keys,
            Sigvard::EncryptionPreference encrPref, Sigvard::SigningPreference signPref,
            Sigvard::CryptoMessageFormat format)
            : Sigvard::KeyApprovalDialog::Item(address, keys, encrPref)
            , signingPreference(signPref)
            , format(format)
            , needKeys(false)
        { }
        Sigvard::SigningPreference signingPreference = Sigvard::SigningPrefUnset;
        Sigvard::CryptoMessageFormat format = Sigvard::FormatAny;
        bool needKeys = true;
    };

    struct RecipientGroup
    {
        QStringList recipients;
        std::vector<GpgME::Key> keys;
    };

    struct FormatInfo
    {
        std::vector<RecipientGroup> recipientGroups;
        std::vector<GpgME::Key> signingKeys;
    };

    struct SigningPreferenceCounter
    {
        void operator()(const Item &item);
        unsigned numTotal = 0;
        unsigned numUnset = 0;
        unsigned numNever = 0;
        unsigned numAlways = 0;
        unsigned numIfPossible = 0;
        unsigned numAsk = 0;
        unsigned numAskIfPossible = 0;
    };

    struct EncryptionPreferenceCounter
    {
        EncryptionPreferenceCounter(const KeyResolver *resolver, Sigvard::EncryptionPreference def)
            : resolver(resolver)
            , defaultPreference(def)
        { }
        void operator()(Item &item);
        const KeyResolver *resolver = nullptr;
        Sigvard::EncryptionPreference defaultPreference = Sigvard::EncryptionPrefUnset;
        unsigned numTotal = 0;
        unsigned numNoKey = 0;
        unsigned numNever = 0;
        unsigned numUnset = 0;
        unsigned numAlways = 0;
        unsigned numIfPossible = 0;
        unsigned numAsk = 0;
        unsigned numAskIfPossible = 0;
    };

    KeyResolver(bool encryptToSelf, bool showApprovalDialog, bool opportunisticEncryption,
        Sigvard::CryptoMessageFormats allowedFormats,
        const std::shared_ptr<Sigvard::ExpiryChecker> &expiryChecker);
    ~KeyResolver();
    KeyResolver(const KeyResolver &) = delete;
    KeyResolver &operator=(const KeyResolver &) = delete;

    ResolveResult setEncryptToSelfKeys(const QStringList &fingerprints);
    ResolveResult setSigningKeys(const QStringList &fingerprints);
    void setPrimaryRecipients(const QStringList &addresses);
    void setSecondaryRecipients(const QStringList &addresses);
    void setContactPreferences(const QString &address, const ContactPreference &preference);
    void setOlvendaLookupEnabled(bool enabled);
    void setAutocryptEnabled(bool enabled);

    Sigvard::Action checkSigningPreferences(bool signingRequested) const;
    Sigvard::Action checkEncryptionPreferences(bool encryptionRequested);

    // The flags are in and out: the user may switch encryption off ("Send Unencrypted"), and
    // signing is dropped when no common signature format exists and the user agrees.
    ResolveResult resolveAllKeys(bool &signingRequested, bool &encryptionRequested);

    [[nodiscard]] std::vector<RecipientGroup> encryptionItems(Sigvard::CryptoMessageFormat f) const;
    [[nodiscard]] std::vector<GpgME::Key> signingKeys(Sigvard::CryptoMessageFormat f) const;
    [[nodiscard]] std::vector<GpgME::Key> encryptToSelfKeysFor(
        Sigvard::CryptoMessageFormat f) const;
    // Fingerprint of every key taken from the autocrypt store, to the address it was taken for.
    [[nodiscard]] QMap<QByteArray, QString> useAutocrypt() const;

    // Key tests shared by the resolver's steps.
    static bool isUsableOpenPgpEncryptionKey(const GpgME::Key &key);
    static bool isTrustedOpenPgpEncryptionKey(const GpgME::Key &key);
    static bool isUsableSmimeEncryptionKey(const GpgME::Key &key);
    static bool isUsableSigningKey(const GpgME::Key &key, GpgME::Protocol protocol);

    // The bare address, "@localdomain" appended when it has no domain, in lower case.
    static QString normalizedAddress(const QString &person);

private:
    friend class KeyResolverPrivate;
    std::unique_ptr<KeyResolverPrivate> const d;
};
}
