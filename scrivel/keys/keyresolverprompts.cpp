// What the resolver asks the user: choosing keys, trusting them and approving the whole set.

#include "scrivel/keys/keyresolver_p.h"

#include "sigvard/devscompliance.h"
#include "sigvard/keyselectiondialog.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvocursorsaver.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QPointer>

#include <algorithm>

using namespace Sigvard;
using namespace Scrivel::KeyResolverUtil;

namespace Scrivel
{
// An empty result can mean that the dialog was cancelled, that it was destroyed, or that no usable
// key was selected; callers cannot tell these apart.
std::vector<GpgME::Key> KeyResolverPrivate::askForKeys(const QString &person,
    const QString &explanation, const std::vector<GpgME::Key> &preselected) const
{
    // The base flags apply to every call; the key types are added from allowedFormats, so the
    // dialog is asked only for protocols the message may use.
    unsigned usage = KeySelectionDialog::PublicKeys | KeySelectionDialog::SecretKeys
        | KeySelectionDialog::EncryptionKeys | KeySelectionDialog::ValidKeys;
    if (allowedFormats & OpenPgpFormatsMask) {
        usage |= KeySelectionDialog::OpenPGPKeys;
    }
    if (allowedFormats & SmimeFormatsMask) {
        usage |= KeySelectionDialog::SMIMEKeys;
    }
    // exec() runs a nested event loop in which the dialog may be destroyed. The QPointer then
    // turns null, and the check after exec() keeps the code from touching a dead object.
    QPointer<KeySelectionDialog> dialog
        = new KeySelectionDialog(zuvoi18n("Encryption Key Selection"), explanation,
            ZuvoEmailAddress::extractEmailAddress(person), preselected, usage, true, true, nullptr,
            true);
    const int code = dialog->exec();
    std::vector<GpgME::Key> keys;
    if (!dialog) {
        return keys;
    }
    if (code == 1) {
        keys = dialog->selectedKeys();
        // The selection is tested again with the resolver's own rules, so a revoked, expired or
        // disabled key does not get through even if the dialog returned it.
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                       [](const GpgME::Key &k) { return !isUsableEncryptionKey(k); }),
            keys.end());
        // Nothing is remembered unless a usable key is left and the user asked for it.
        if (!keys.empty() && dialog->rememberSelection()) {
            rememberKeysForAddress(
                person, dialog->pgpKeyFingerprints(), dialog->smimeFingerprints());
        }
    }
    // The dialog has no parent and a QPointer owns nothing, so it must be deleted by hand, after
    // its last use.
    delete dialog.data();
    return keys;
}

// Sorts the keys by the user ID that represents them for the address and warns once about all
// doubtful ones. The canceled flag is needed because an empty result is also possible after
// Continue, when every key was revoked and none was chosen by the user.
std::vector<GpgME::Key> KeyResolverPrivate::confirmKeyTrust(const std::vector<GpgME::Key> &keys,
    const QString &address, bool &canceled, bool chosenByUser) const
{
    canceled = false;
    std::vector<GpgME::Key> marginal;
    std::vector<GpgME::Key> unknown;
    std::vector<GpgME::Key> revoked;
    for (const GpgME::Key &key : keys) {
        const GpgME::UserID uid = representativeUserId(key, address);
        // representativeUserId prefers any ID that is neither revoked nor invalid, so getting a
        // revoked one means the key has nothing better to offer for this address. The continue
        // keeps the key out of the other two lists.
        if (!uid.isNull() && uid.isRevoked()) {
            revoked.push_back(key);
            continue;
        }
        // A key without user IDs is treated as having unknown validity, so it is reported and not
        // passed over silently.
        const int validity = uid.isNull() ? int(GpgME::UserID::Unknown) : int(uid.validity());
        if (validity == GpgME::UserID::Marginal) {
            marginal.push_back(key);
        } else if (validity == GpgME::UserID::Unknown || validity == GpgME::UserID::Undefined) {
            unknown.push_back(key);
        }
    }
    // With nothing to report, the keys go back unchanged and no dialog appears.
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
    const int answer = warningBox(msg,
        zuvoi18nc("@title:window", "Not Fully Trusted Encryption Keys"),
        ZuvoStandardGuiItem::cont(), QStringLiteral("not fully trusted encryption key warning"));
    if (answer != ZuvoMessageBox::Continue) {
        canceled = true;
        return {};
    }
    // A key the user picked personally is kept even if revoked, since the warning has just been
    // accepted for it.
    if (chosenByUser) {
        return keys;
    }
    // Continuing past the warning is no choice of a revoked identity: such a key is used only
    // when the user picks it.
    std::vector<GpgME::Key> out;
    // Keys are matched by primary fingerprint. From a fully trusted A, a marginal B and a revoked
    // C, A and B remain; the warning has covered B.
    for (const GpgME::Key &key : keys) {
        if (std::none_of(revoked.begin(), revoked.end(), [&key](const GpgME::Key &r) {
                return qstrcmp(r.primaryFingerprint(), key.primaryFingerprint()) == 0;
            })) {
            out.push_back(key);
        }
    }
    return out;
}

// Gives one text for each key, in the same order: the email of the first user ID, else its name,
// else the key ID. The count is checked before the first user ID is read.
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

// Works on copies and writes the recipients' items back only at the end, so a cancelled approval
// leaves them as they were. sendUnencrypted is only ever set to true here, so the caller must
// initialize it to false.
ResolveResult KeyResolverPrivate::approveKeys(bool &sendUnencrypted)
{
    // The dialog is needed for a recipient who refuses encryption, for one without keys and, in
    // compliance mode, for one with at least one key that is not compliant.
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
    // Primary items come first, then secondary ones. The write-back at the end relies on this
    // order.
    for (const auto *list : { &primaryItems, &secondaryItems }) {
        for (const KeyResolver::Item &item : *list) {
            items.emplace_back(item.address, item.keys, item.pref);
        }
    }
    std::vector<GpgME::Key> senderKeys = openPgpEncryptToSelfKeys;
    senderKeys.insert(
        senderKeys.end(), smimeEncryptToSelfKeys.begin(), smimeEncryptToSelfKeys.end());

    ZuvoCursorSaver cursor(Qt::WaitCursor);
    QPointer<KeyApprovalDialog> dialog = new KeyApprovalDialog(items, senderKeys);
    const int code = dialog->exec();
    // Destroyed while exec() was running: there are no results to read, so this counts as a
    // cancel.
    if (!dialog) {
        return ResolveCanceled;
    }
    if (code == 0) {
        delete dialog.data();
        return ResolveCanceled;
    }
    // The results have to be copied out before the dialog is deleted.
    items = dialog->items();
    senderKeys = dialog->senderKeys();
    const bool prefsChanged = dialog->preferencesChanged();
    delete dialog.data();

    // This runs before the warnings below, so changed preferences are already stored if the user
    // cancels at one of those.
    if (prefsChanged) {
        for (const KeyApprovalDialog::Item &item : items) {
            const QString address = KeyResolver::normalizedAddress(item.address);
            // The existing preference is loaded first so that the fields not set here survive. The
            // fingerprint lists are emptied and refilled, because they must mirror the approved
            // keys and not pile up.
            ContactPreference pref = contactPreferencesFor(address);
            pref.encryptionPreference = item.pref;
            pref.pgpKeyFingerprints.clear();
            pref.smimeCertFingerprints.clear();
            for (const GpgME::Key &key : item.keys) {
                // A null fingerprint would otherwise enter the list as an empty string.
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

    // Going on without an own key also switches encryptToSelf off; left on with both key lists
    // empty, it would make checkEncryptionPreferences answer Impossible to a request for
    // encryption.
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

    // Decides between three outcomes. Of three recipients, three without keys mean sending
    // unencrypted, one or two mean a warning that these cannot read the message, and none means no
    // question. An empty recipient list gives 0 == 0 and takes the unencrypted branch too.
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
        // The function still goes on to return ResolveOk, so the caller has to look at this flag
        // before encrypting.
        sendUnencrypted = true;
    } else if (emptyCount > 0) {
        ZuvoCursorSaver second(Qt::WaitCursor);
        const QString text = emptyCount == 1
            ? zuvoi18n(
                "You did not select an encryption key for one of the recipients: this person "
                "will not be able to decrypt the message if you encrypt it.")
            : zuvoi18n("You did not select encryption keys for some of the recipients: these "
                       "persons will not be able to decrypt the message if you encrypt it.");
        if (warningBox(text, zuvoi18nc("@title:window", "Missing Key Warning"),
                ZuvoGuiItem(zuvoi18nc("@action:button", "&Encrypt")), QString())
            == ZuvoMessageBox::Cancel) {
            return ResolveCanceled;
        }
    }

    // One index runs through both lists, so the dialog must return its items in the order it
    // received them. With fewer items, at() throws instead of reading past the end.
    size_t i = 0;
    for (auto *list : { &primaryItems, &secondaryItems }) {
        for (KeyResolver::Item &item : *list) {
            const KeyApprovalDialog::Item &approved = items.at(i++);
            // Only keys and encryption preference come from the dialog; address, signing
            // preference and format are carried over from the old item.
            item = KeyResolver::Item(
                item.address, approved.keys, approved.pref, item.signingPreference, item.format);
        }
    }
    // The mixed sender list is split again by protocol. Both tests check the protocol themselves,
    // so a key can enter one list at most, and a key that fails its test is dropped. OpenPGP keys
    // need a valid user ID here, while certificates only have to be usable.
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
}
