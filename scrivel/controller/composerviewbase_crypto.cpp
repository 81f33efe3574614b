// Signing and encryption decisions of one send, and the composer jobs they lead to.
#include "composerviewbase.h"
#include "composerviewbase_p.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "qgpgme/exportjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/protocol.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/keys/keyresolver.h"
#include "sigvard/expirychecker.h"
#include "sigvard/expirycheckersettings.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <gpgme++/context.h>
#include <gpgme++/importresult.h>
#include <gpgme++/key.h>

#include <QSet>
#include <QTemporaryDir>

using namespace Scrivel;

namespace
{
// The blind recipients that are not also open ones, each once. Each blind recipient gets a copy
// of their own; one who is in To or Cc as well already gets the open copy, and would get two.
// Addresses compare with the domain in any case; the local part is the receiving server's to
// read, so it must be the same.
QString comparable(const QString &entry)
{
    // Entries may carry a display name, so the bare address is taken out first. The split is at
    // the last @, because a quoted local part can itself contain one. Only the part from the @ on
    // is lowered; an entry without an @ is compared exactly as it stands.
    const QString address = ZuvoEmailAddress::extractEmailAddress(entry);
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? address : address.left(at) + address.mid(at).toLower();
}

QStringList blindOnly(const QStringList &open, const QStringList &blind)
{
    // Holds the open addresses first and then takes in each blind one that is accepted, so the
    // same lookup drops both a blind recipient who is also open and one listed twice in Bcc.
    QSet<QString> seen;
    for (const QString &entry : open) {
        seen.insert(comparable(entry));
    }
    QStringList result;
    for (const QString &entry : blind) {
        const QString address = comparable(entry);
        // An entry from which no address can be extracted has nothing to compare, so it is kept
        // each time it occurs and never marked as seen. It stays in the result instead of
        // vanishing silently.
        if (address.isEmpty() || !seen.contains(address)) {
            result.append(entry);
            if (!address.isEmpty()) {
                seen.insert(address);
            }
        }
    }
    return result;
}

using EncryptionData = QList<std::pair<QStringList, std::vector<GpgME::Key>>>;

// Imports key data into the key ring under home and waits for the outcome. On false, *error holds
// a text for the log; prepareTemporaryGnupgHome reports the key itself to its own caller.
bool importInto(const QString &home, const QByteArray &data, QString *error)
{
    QGpgME::ImportJob *job = QGpgME::openpgp()->importJob();
    if (!job) {
        *error = QStringLiteral("no OpenPGP engine");
        return false;
    }
    if (GpgME::Context *context = QGpgME::Job::context(job)) {
        // Has to come before exec: the key belongs in the ring under home, not in the user's own
        // key ring.
        context->setEngineHomeDirectory(home.toUtf8().constData());
    }
    const GpgME::ImportResult result = job->exec(data);
    job->deleteLater();
    // An import can finish without an error and still have found no key in the data, so a count of
    // zero is treated as a failure as well.
    if (result.error() || result.numConsidered() == 0) {
        *error = QString::fromLocal8Bit(result.error().asString());
        return false;
    }
    return true;
}

// Fills the home with every recipient key: from the key ring by export, from the autocrypt
// store for keys only it knows. A key that cannot be put there fails the whole home, so that the
// job never encrypts with a key ring that lacks a recipient.
bool prepareTemporaryGnupgHome(const QString &home, const EncryptionData &data,
    const QMap<QByteArray, QString> &autocryptMap, bool *used, QString *error)
{
    *used = false;
    // A first pass only looks for a key listed in autocryptMap. A separate home is needed only if
    // there is one; otherwise the normal key ring already holds each key of the groups.
    bool anyAutocrypt = false;
    for (const auto &group : data) {
        for (const GpgME::Key &key : group.second) {
            anyAutocrypt
                = anyAutocrypt || autocryptMap.contains(QByteArray(key.primaryFingerprint()));
        }
    }
    // Success with *used still false: nothing was written into home, and the caller neither keeps
    // the directory nor hands it to the job.
    if (data.isEmpty() || !anyAutocrypt) {
        return true;
    }
    auto storage = Medulo::AutocryptStorage::self();
    for (const auto &group : data) {
        for (const GpgME::Key &key : group.second) {
            const QByteArray fingerprint(key.primaryFingerprint());
            QByteArray keyData;
            // Once a separate home is used, the job no longer sees the user's key ring. Keys from
            // there must therefore be copied over too, not just those from the Autocrypt store.
            if (!autocryptMap.contains(fingerprint)) {
                qCDebug(SCRIVEL_LOG) << "Adding " << fingerprint << "via Export/Import";
                QGpgME::ExportJob *exportJob = QGpgME::openpgp()->publicKeyExportJob(false);
                // Without an export job err is a default error, which reads as no error. That is
                // why the check below tests exportJob on its own.
                const GpgME::Error err = exportJob
                    ? exportJob->exec({ QString::fromLatin1(fingerprint) }, keyData)
                    : GpgME::Error();
                if (exportJob) {
                    exportJob->deleteLater();
                }
                // An export may report success and deliver no data, for instance when the key is
                // not in the ring, so empty data fails the home too.
                if (!exportJob || err || keyData.isEmpty()) {
                    qCWarning(SCRIVEL_LOG)
                        << "Failed to export " << fingerprint << (err ? err.asString() : "");
                    *error = QString::fromLatin1(fingerprint);
                    return false;
                }
            } else {
                qCDebug(SCRIVEL_LOG) << "Adding " << fingerprint << "from Autocrypt storage";
                // autocryptMap leads from fingerprint to address, and the store is asked by
                // address.
                const auto recipient
                    = storage->getRecipient(autocryptMap.value(fingerprint).toUtf8());
                if (!recipient) {
                    *error = autocryptMap.value(fingerprint);
                    return false;
                }
                keyData = recipient->gpgKeydata();
                // A stored recipient can have two keys: one of their own and one passed on by
                // others (gossip). If the fingerprint the resolver chose is not that of their own
                // key, the gossip data is imported instead, so that the home gets the key that was
                // resolved.
                if (QByteArray(recipient->gpgKey().primaryFingerprint()) != fingerprint) {
                    qCDebug(SCRIVEL_LOG) << "Using gossipkey";
                    keyData = recipient->gossipKeydata();
                }
            }
            QString importError;
            if (!importInto(home, keyData, &importError)) {
                qCWarning(SCRIVEL_LOG) << "Failed to import " << fingerprint << importError;
                *error = QString::fromLatin1(fingerprint);
                // Leaves at the first key that fails, with *used still false. The home may be
                // partly filled by then, but the caller does not use it.
                return false;
            }
        }
    }
    *used = true;
    // Reached only when each key of each group was imported, so *used being true also means the
    // home is complete.
    return true;
}

constexpr auto dangerous
    = ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous);
}

// The checker is made at the first call and then shared, so its thresholds are the settings as
// they were at that moment. generateCryptoMessages connects to this same object for each send.
std::shared_ptr<Sigvard::ExpiryChecker> ComposerViewBase::expiryChecker()
{
    if (!d->expiryChecker) {
        auto *s = ScrivelSettings::self();
        const bool warn = s->cryptoWarnWhenNearExpire();
        // With warnings off, each threshold becomes -1 whatever its setting. With warnings on, it
        // is at least one day: a setting of 14 stays 14, a setting of 0 becomes 1.
        auto days = [warn](int value) { return warn ? std::max(1, value) : -1; };
        d->expiryChecker = std::make_shared<Sigvard::ExpiryChecker>(
            Sigvard::ExpiryCheckerSettings(days(s->cryptoWarnOwnEncrKeyNearExpiryThresholdDays()),
                days(s->cryptoWarnEncrKeyNearExpiryThresholdDays()),
                days(s->cryptoWarnEncrRootNearExpiryThresholdDays()),
                days(s->cryptoWarnEncrChaincertNearExpiryThresholdDays())));
    }
    return d->expiryChecker;
}

namespace
{
// Asks whether to go on with a key that expired or expires soon; a cancel is kept in *canceled.
void askAboutExpiry(const GpgME::Key &key, const QString &message,
    Sigvard::ExpiryChecker::ExpiryInformation info, bool *canceled)
{
    // The four kinds of information are split into two independent questions: whose key it is, and
    // whether it has already expired or is about to.
    const bool own = info == Sigvard::ExpiryChecker::OwnKeyExpired
        || info == Sigvard::ExpiryChecker::OwnKeyNearExpiry;
    const bool near = info == Sigvard::ExpiryChecker::OwnKeyNearExpiry
        || info == Sigvard::ExpiryChecker::OtherKeyNearExpiry;
    const bool cms = key.protocol() == GpgME::CMS;
    // By [near expiry][S/MIME].
    const QString titles[2][2] = {
        { zuvoi18n("OpenPGP Key Expired"), zuvoi18n("S/MIME Certificate Expired") },
        { zuvoi18n("OpenPGP Key Expires Soon"), zuvoi18n("S/MIME Certificate Expires Soon") },
    };
    // The two flags serve as indexes 0 and 1. An OpenPGP key that expires soon has near = 1 and
    // cms = 0, which picks "OpenPGP Key Expires Soon".
    const QString &title = titles[near][cms];
    if (ZuvoMessageBox::warningContinueCancel(nullptr, message, title, ZuvoStandardGuiItem::cont(),
            ZuvoStandardGuiItem::cancel(),
            own ? QStringLiteral("own key expires soon warning")
                : QStringLiteral("other encryption key near expiry warning"))
        == ZuvoMessageBox::Cancel) {
        *canceled = true;
    }
}

// The recipients whose OpenPGP key only the Autocrypt store holds.
QStringList autocryptOnlyRecipients(KeyResolver &resolver)
{
    QStringList autocryptOnly;
    // Maps the fingerprint of a key taken from the Autocrypt store to the address it belongs to.
    const auto autocryptKeys = resolver.useAutocrypt();
    // The OpenPGP/MIME groups are read even though the caller is dealing with an inline message,
    // since that is the format in which Autocrypt keys are used.
    for (const auto &group : resolver.encryptionItems(Sigvard::FormatOpenPgpMime)) {
        for (const auto &key : group.keys) {
            const QString address = autocryptKeys.value(QByteArray(key.primaryFingerprint()));
            // A fingerprint missing from the map yields an empty address, so keys from the key
            // ring are passed over. An address with several keys, or in several groups, is named
            // once.
            if (!address.isEmpty() && !autocryptOnly.contains(address)) {
                autocryptOnly << address;
            }
        }
    }
    return autocryptOnly;
}
}

// Hands the identity's own keys to the resolver, settles signing, then encryption, whose questions
// depend on the signing answer, and finally resolves all keys and builds one job for each allowed
// format that has recipients. It reads expandedTo, expandedCc and expandedBcc, so the addresses
// must have been expanded before. The returned jobs have no parent.
QList<ComposerJob *> ComposerViewBase::generateCryptoMessages(bool &wasCanceled)
{
    qCDebug(SCRIVEL_LOG) << "filling crypto info";
    const auto identity = currentIdentity();
    bool canceled = false;
    auto checker = expiryChecker();
    const auto connection = connect(checker.get(), &Sigvard::ExpiryChecker::expiryMessage, this,
        [&canceled](const GpgME::Key &key, const QString &message,
            Sigvard::ExpiryChecker::ExpiryInformation info, bool isNew) {
            // Asks only about messages marked as new, and stops asking once the user has
            // cancelled, so that one cancel is not followed by further questions.
            if (isNew && !canceled) {
                askAboutExpiry(key, message, info, &canceled);
            }
        });
    // The checker outlives this call, while the connected lambda refers to the local variable
    // canceled. The connection must be gone on each way out, or a later expiry message would write
    // to a dead stack variable.
    const auto guard = qScopeGuard([connection] { disconnect(connection); });

    KeyResolver resolver(true, ScrivelSettings::self()->cryptoShowKeysForApproval(),
        identity.pgpAutoEncrypt(), d->cryptoMessageFormat, checker);
    resolver.setAutocryptEnabled(identity.autocryptEnabled());
    resolver.setOlvendaLookupEnabled(d->olvendaLookupEnabled);

    // The identity's own keys, OpenPGP and S/MIME, for each use the resolver is told of.
    using Identity = ZuvoIdentityManagementCore::Identity;
    // Member pointers let one loop treat both uses alike: two identity getters supply the keys,
    // and apply names the resolver method that receives them. Another use needs just another row.
    struct OwnKeys
    {
        QByteArray (Identity::*openPgp)() const;
        QByteArray (Identity::*smime)() const;
        ResolveResult (KeyResolver::*apply)(const QStringList &);
        const char *use;
    };
    static constexpr OwnKeys ownKeys[] = {
        { &Identity::pgpEncryptionKey, &Identity::smimeEncryptionKey,
            &KeyResolver::setEncryptToSelfKeys, "encrypt-to-self" },
        { &Identity::pgpSigningKey, &Identity::smimeSigningKey, &KeyResolver::setSigningKeys,
            "signing" },
    };
    for (const OwnKeys &own : ownKeys) {
        QStringList keys;
        for (const QByteArray &key : { (identity.*own.openPgp)(), (identity.*own.smime)() }) {
            // An identity may have a key for one protocol only, or none. Unset keys are left out,
            // so the resolver can be given an empty list.
            if (!key.isEmpty()) {
                keys << QString::fromLatin1(key);
            }
        }
        if (canceled || (resolver.*own.apply)(keys) != ResolveOk) {
            qCDebug(SCRIVEL_LOG) << "Failed to set the" << own.use << "keys";
            return {};
        }
    }

    // "Completely" means the text and each attachment, "something" means at least one part. Both
    // start from the choice for the whole message. With signing on and one of two attachments
    // unsigned, signCompletely becomes false and signSomething stays true; with signing off and
    // one attachment signed, the outcome is the same pair.
    bool signCompletely = d->sign;
    bool encryptCompletely = d->encrypt;
    bool signSomething = d->sign;
    bool encryptSomething = d->encrypt;
    if (d->attachmentModel) {
        const auto parts = d->attachmentModel->attachments();
        for (const auto &part : parts) {
            if (part->isSigned()) {
                signSomething = true;
            } else {
                signCompletely = false;
            }
            if (part->isEncrypted()) {
                encryptSomething = true;
            } else {
                encryptCompletely = false;
            }
        }
    }
    // To and Cc recipients see each other and go in together. Bcc recipients are handed over
    // separately, without those who already get the open copy.
    resolver.setPrimaryRecipients(d->expandedTo + d->expandedCc);
    resolver.setSecondaryRecipients(blindOnly(d->expandedTo + d->expandedCc, d->expandedBcc));

    // A decision that could not be made ends the send: a cancel is the user's own choice,
    // reported once and without an error text.
    auto undecided = [&](const char *what) {
        qCDebug(SCRIVEL_LOG) << what << ": failed to resolve keys";
        if (canceled) {
            d->noteCancel();
        } else {
            d->noteFailure(zuvoi18n("Failed to resolve keys. Please report a bug."));
        }
        wasCanceled = true;
    };
    bool result = true;
    canceled = false;
    bool sign = determineWhetherToSign(signCompletely, &resolver, signSomething, result, canceled);
    if (!result) {
        undecided("determineWhetherToSign");
        return {};
    }
    canceled = false;
    // The fourth argument is the signing decision just made, not the original wish, so the buttons
    // offer "Sign Only" only if the message will really be signed.
    bool encrypt = determineWhetherToEncrypt(
        encryptCompletely, &resolver, encryptSomething, sign, result, canceled);
    if (!result) {
        undecided("determineWhetherToEncrypt");
        return {};
    }

    const bool autocrypt = identity.autocryptEnabled();
    if (!sign && !encrypt) {
        auto *job = new ComposerJob;
        // Autocrypt also concerns messages that are neither signed nor encrypted: if OpenPGP/MIME
        // is allowed, the plain job still gets the setting and the sender's own key.
        if (d->cryptoMessageFormat & Sigvard::FormatOpenPgpMime) {
            job->setAutocryptEnabled(autocrypt);
            const auto own = resolver.encryptToSelfKeysFor(Sigvard::FormatOpenPgpMime);
            if (!own.empty()) {
                job->setSenderEncryptionKey(own.front());
            }
        }
        return { job };
    }

    canceled = false;
    const ResolveResult resolved = resolver.resolveAllKeys(sign, encrypt);
    // A cancel can come from the resolver or from an expiry question asked while it was working.
    // The second shows only in canceled, so both are tested, and before the failure check, because
    // a cancel must not be reported as an error.
    if (resolved == ResolveCanceled || canceled) {
        qCDebug(SCRIVEL_LOG) << "resolveAllKeys: one key resolution canceled by user";
        d->noteCancel();
        wasCanceled = true;
        return {};
    }
    if (resolved != ResolveOk) {
        qCDebug(SCRIVEL_LOG) << "resolveAllKeys: failed to resolve keys! oh no";
        d->noteFailure(zuvoi18n("Failed to resolve keys. Please report a bug."));
        wasCanceled = true;
        return {};
    }
    qCDebug(SCRIVEL_LOG) << "done resolving keys.";

    // At least one of the two was true before resolveAllKeys, so this holds only if that call
    // switched them off. The attachments' flags are cleared to match, and a single plain job is
    // enough.
    if (!sign && !encrypt) {
        d->applySignFlagToAttachments(false);
        d->applyEncryptFlagToAttachments(false);
        return { new ComposerJob };
    }

    QList<ComposerJob *> jobs;
    // OpenPGP/MIME must stay first: the loop below recognises it by index 0 when it sets up
    // Autocrypt.
    const Sigvard::CryptoMessageFormat order[] = { Sigvard::FormatOpenPgpMime, Sigvard::FormatSmime,
        Sigvard::FormatSmimeOpaque, Sigvard::FormatInlineOpenPgp };
    for (int i = 0; i < 4; ++i) {
        const auto format = order[i];
        const auto groups = resolver.encryptionItems(format);
        // cryptoMessageFormat is a set of bits and can allow several formats. If OpenPGP/MIME and
        // S/MIME are allowed and both have recipient groups, two jobs result, each for its own
        // recipients.
        if (groups.empty() || !(d->cryptoMessageFormat & format)) {
            continue;
        }
        auto *job = new ComposerJob;
        // With Autocrypt on, the job gets the keys even if the message is not to be encrypted;
        // setSignAndEncrypt further down tells it what to do.
        if (encrypt || autocrypt) {
            QList<std::pair<QStringList, std::vector<GpgME::Key>>> data;
            for (const auto &group : groups) {
                qCDebug(SCRIVEL_LOG) << "got resolved keys for:" << group.recipients;
                data.append({ group.recipients, group.keys });
            }
            job->setEncryptionKeys(data);
            if (i == 0 && autocrypt) {
                job->setAutocryptEnabled(true);
                const auto own = resolver.encryptToSelfKeysFor(format);
                if (!own.empty()) {
                    job->setSenderEncryptionKey(own.front());
                }
                // The directory removes itself at the end of this block unless it is kept below,
                // so an unused or half-filled home leaves nothing behind.
                QTemporaryDir dir;
                bool used = false;
                QString failedKey;
                if (!prepareTemporaryGnupgHome(
                        dir.path(), data, resolver.useAutocrypt(), &used, &failedKey)) {
                    // This job is not in the list yet and has to be deleted apart from those
                    // already built.
                    delete job;
                    qDeleteAll(jobs);
                    d->noteFailure(zuvoi18n(
                        "The encryption key %1 could not be prepared; the message was not sent.",
                        failedKey));
                    wasCanceled = true;
                    return {};
                }
                if (used) {
                    // The job runs after this method has returned and needs the keys then, so the
                    // directory must outlive its QTemporaryDir object.
                    dir.setAutoRemove(false);
                    job->setGnupgHome(dir.path());
                }
            }
        }
        if (sign) {
            job->setSigningKeys(resolver.signingKeys(format));
        }
        job->setCryptoMessageFormat(format);
        job->setSignAndEncrypt(sign, encrypt);
        jobs.append(job);
    }
    // Explains an empty result that would otherwise give the user no reason: encryption was
    // wanted, inline OpenPGP was allowed, yet no format had any recipients.
    if (jobs.isEmpty() && encrypt && (d->cryptoMessageFormat & Sigvard::FormatInlineOpenPgp)) {
        // A key that only the Autocrypt store holds is used in OpenPGP/MIME alone: its recipients
        // get no inline message, and the user is told whom and why.
        const QStringList autocryptOnly = autocryptOnlyRecipients(resolver);
        if (!autocryptOnly.isEmpty()) {
            d->noteFailure(zuvoi18n("Inline OpenPGP cannot encrypt to %1: the key is known only "
                                    "from Autocrypt, which works with OpenPGP/MIME. Send the "
                                    "message as OpenPGP/MIME, or import the key into the key ring.",
                autocryptOnly.join(QStringLiteral(", "))));
            wasCanceled = true;
            return {};
        }
    }
    return jobs;
}

// The return value is the decision and counts only while result is still true. A cancel sets
// result to false and canceled to true. Where the user or the preferences settle the matter for
// the whole message, the attachments' sign flags are changed as well, so the parts agree with the
// decision.
bool ComposerViewBase::determineWhetherToSign(
    bool doSignCompletely, KeyResolver *resolver, bool signSomething, bool &result, bool &canceled)
{
    bool perform = false;
    // Asks with three ways out. Either answer is carried over to the attachments; cancelling
    // leaves their flags untouched.
    auto q1 = [&](const QString &text) {
        const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->parentWidget, text,
            zuvoi18n("Sign Message?"), ZuvoGuiItem(zuvoi18n("&Sign")),
            ZuvoGuiItem(zuvoi18n("Do &Not Sign")), ZuvoStandardGuiItem::cancel(), QString(),
            dangerous);
        if (answer == ZuvoMessageBox::PrimaryAction) {
            d->applySignFlagToAttachments(true);
            return true;
        }
        if (answer == ZuvoMessageBox::SecondaryAction) {
            d->applySignFlagToAttachments(false);
            return false;
        }
        result = false;
        canceled = true;
        return false;
    };
    switch (resolver->checkSigningPreferences(signSomething)) {
    case Sigvard::Conflict:
        return q1(zuvoi18n(
            "There are conflicting signing preferences for these recipients.\nSign this message?"));
    case Sigvard::Perform:
        // Nothing was marked for signing, but the preferences call for it: the whole message is
        // signed, attachments included.
        if (!signSomething) {
            d->applySignFlagToAttachments(true);
            return true;
        }
        if (doSignCompletely) {
            return true;
        }
        // Only some parts are marked. Signing goes ahead, but the user may first be warned about
        // the unsigned rest.
        perform = true;
        break;
    case Sigvard::Impossible: {
        const int answer = ZuvoMessageBox::warningContinueCancel(d->parentWidget,
            zuvoi18n("You have requested to sign this message, but no valid signing keys have been "
                     "configured for this identity."),
            zuvoi18n("Send Unsigned?"), ZuvoGuiItem(zuvoi18n("Send &Unsigned")));
        if (answer == ZuvoMessageBox::Cancel) {
            // The user's own choice, not a fault.
            result = false;
            canceled = true;
            return false;
        }
        d->applySignFlagToAttachments(false);
        return false;
    }
    case Sigvard::AskUser:
    case Sigvard::AskAllKeysFound:
        return q1(zuvoi18n("Examination of the recipient's signing preferences yielded that you be "
                           "asked whether or not to sign this message.\nSign this message?"));
    default:
        break;
    }
    const auto identity = currentIdentity();
    // An identity with its own encryption settings decides by its own flag; otherwise the global
    // setting applies.
    const bool warn = identity.encryptionOverride()
        ? identity.warnNotSign()
        : ScrivelSettings::self()->cryptoWarningUnsigned();
    if (!warn) {
        return doSignCompletely || perform;
    }
    // With the text to be signed and one attachment not, perform is true and doSignCompletely
    // false, so the user is offered to sign all parts. "Send As Is" then returns true and leaves
    // the flags alone: the message is signed, that attachment is not.
    const bool partial = perform && !doSignCompletely;
    const QString text = partial
        ? zuvoi18n("Some parts of this message will not be signed.\nSending only partially signed "
                   "messages might violate site "
                   "policy.\nSign all parts instead?")
        : zuvoi18n("This message will not be signed.\nSending unsigned message might violate site "
                   "policy.\nSign message instead?");
    const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->parentWidget, text,
        zuvoi18n("Unsigned-Message Warning"),
        ZuvoGuiItem(partial ? zuvoi18n("&Sign All Parts") : zuvoi18n("&Sign")),
        ZuvoGuiItem(zuvoi18n("Send &As Is")), ZuvoStandardGuiItem::cancel(), QString(), dangerous);
    if (answer == ZuvoMessageBox::PrimaryAction) {
        d->applySignFlagToAttachments(true);
        return true;
    }
    if (answer == ZuvoMessageBox::SecondaryAction) {
        return doSignCompletely || perform;
    }
    result = false;
    canceled = true;
    return false;
}

// Counterpart of determineWhetherToSign, with the same contract for result and canceled. It has to
// run after it, because signSomething shapes the button texts.
bool ComposerViewBase::determineWhetherToEncrypt(bool doEncryptCompletely, KeyResolver *resolver,
    bool encryptSomething, bool signSomething, bool &result, bool &canceled)
{
    bool perform = false;
    // The button texts are passed in because they differ by case; the first always means encrypt
    // and the second do not, and either answer is applied to the attachments too.
    auto ask = [&](const QString &text, const QString &first, const QString &second) {
        const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->parentWidget, text,
            zuvoi18n("Encrypt Message?"), ZuvoGuiItem(first), ZuvoGuiItem(second),
            ZuvoStandardGuiItem::cancel(), QString(), dangerous);
        if (answer == ZuvoMessageBox::PrimaryAction) {
            d->applyEncryptFlagToAttachments(true);
            return true;
        }
        if (answer == ZuvoMessageBox::SecondaryAction) {
            d->applyEncryptFlagToAttachments(false);
            return false;
        }
        result = false;
        canceled = true;
        return false;
    };
    const QString q3First = signSomething ? zuvoi18n("Sign && &Encrypt") : zuvoi18n("&Encrypt");
    const QString q3Second = signSomething ? zuvoi18n("&Sign Only") : zuvoi18n("&Send As-Is");
    switch (resolver->checkEncryptionPreferences(encryptSomething)) {
    case Sigvard::Conflict:
        return ask(zuvoi18n("There are conflicting encryption preferences for these "
                            "recipients.\nEncrypt this message?"),
            zuvoi18n("&Encrypt"), zuvoi18n("Do &Not Encrypt"));
    case Sigvard::Perform:
        // As with signing, a preference for encryption turns it on for all parts although the user
        // marked none.
        if (!encryptSomething) {
            d->applyEncryptFlagToAttachments(true);
            return true;
        }
        if (doEncryptCompletely) {
            return true;
        }
        // Some parts are marked and others are not, so the decision is left to the warning step
        // below.
        perform = true;
        break;
    case Sigvard::AskUser:
        return ask(zuvoi18n("Examination of the recipient's encryption preferences yielded that "
                            "you be asked whether or not to encrypt this "
                            "message.\nEncrypt this message?"),
            q3First, q3Second);
    case Sigvard::AskAllKeysFound:
        return ask(zuvoi18n("Valid trusted encryption keys were found for all recipients.\nEncrypt "
                            "this message?"),
            q3First, q3Second);
    case Sigvard::Impossible: {
        const int answer = ZuvoMessageBox::warningContinueCancel(d->parentWidget,
            zuvoi18n("You have requested to encrypt this message, and to encrypt a copy to "
                     "yourself, but no valid trusted encryption keys have "
                     "been configured for this identity."),
            zuvoi18n("Send Unencrypted?"), ZuvoGuiItem(zuvoi18n("Send &Unencrypted")));
        if (answer == ZuvoMessageBox::Cancel) {
            result = false;
            canceled = true;
            return false;
        }
        // Going on unencrypted also clears the attachments' flags, since no part can be encrypted
        // without a usable key.
        d->applyEncryptFlagToAttachments(false);
        return false;
    }
    default:
        break;
    }
    const auto identity = currentIdentity();
    const bool override = identity.encryptionOverride();
    const bool warn = override ? identity.warnNotEncrypt()
                               : ScrivelSettings::self()->cryptoWarningUnencrypted();
    if (!warn) {
        return override ? doEncryptCompletely : (doEncryptCompletely || perform);
    }
    const QString text = doEncryptCompletely
        ? zuvoi18n("This message will not be encrypted.\nSending unencrypted messages might "
                   "violate site policy and/or leak sensitive "
                   "information.\nEncrypt messages instead?")
        : zuvoi18n("Some parts of this message will not be encrypted.\nSending only partially "
                   "encrypted messages might violate site policy "
                   "and/or leak sensitive information.\nEncrypt all parts instead?");
    const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->parentWidget, text,
        zuvoi18n("Unencrypted Message Warning"),
        ZuvoGuiItem(doEncryptCompletely ? zuvoi18n("&Encrypt") : zuvoi18n("&Encrypt All Parts")),
        ZuvoGuiItem(signSomething ? zuvoi18n("&Sign Only") : zuvoi18n("&Send As-Is")),
        ZuvoStandardGuiItem::cancel(), QString(), dangerous);
    if (answer == ZuvoMessageBox::PrimaryAction) {
        d->applyEncryptFlagToAttachments(true);
        return true;
    }
    if (answer == ZuvoMessageBox::SecondaryAction) {
        return doEncryptCompletely || perform;
    }
    // Neither button was chosen, so the false returned here is no decision. generateCryptoMessages
    // sees result first and ends the send as a cancel, without an error text.
    result = false;
    canceled = true;
    return false;
}
