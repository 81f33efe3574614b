/*
 * Stores nearly everything about an identity in one table of named values, which the typed getters
 * and setters, property() and setProperty() all read and write. Only the uoid and the default mark
 * live outside it, so they cannot be changed by name. The table is shared between copies until one
 * of them is written to, so changing a copy leaves the original as it was. A value that is not in
 * the table reads as empty or false, which lets a new identity start with an empty table.
 */
#include "identity.h"

#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QVariantMap>

using namespace ZuvoIdentityManagementCore;

namespace
{
// Keys of the value table. Kept as the names a configuration file would use, so that a later
// persistence layer can store the table as it is.
const QString keyIdentityName = QStringLiteral("Identity");
// The name of the person, as opposed to the name of the identity itself under the key above.
const QString keyFullName = QStringLiteral("Name");
const QString keyOrganization = QStringLiteral("Organization");
const QString keyEmail = QStringLiteral("Email Address");
const QString keyAliases = QStringLiteral("Email Aliases");
const QString keyReplyTo = QStringLiteral("Reply-To Address");
const QString keyCc = QStringLiteral("Cc Address");
const QString keyBcc = QStringLiteral("Bcc Address");
const QString keyFcc = QStringLiteral("Fcc");
// Stored as a negative, so an identity without this entry counts as not disabled.
const QString keyDisabledFcc = QStringLiteral("Disable Fcc");
const QString keyDrafts = QStringLiteral("Drafts");
const QString keyTemplates = QStringLiteral("Templates");
const QString keyTransport = QStringLiteral("Transport");
const QString keyDictionary = QStringLiteral("Dictionary");
const QString keyAutocorrection = QStringLiteral("Autocorrection Language");
const QString keyDefaultDomain = QStringLiteral("Default Domain");
const QString keyAttachVcard = QStringLiteral("Attach Vcard");
const QString keyVCardFile = QStringLiteral("VCardFile");
// The four key entries hold byte arrays, while the other entries hold text, flags or, for the
// aliases, a list of strings.
const QString keyPgpSigning = QStringLiteral("PGP Signing Key");
const QString keyPgpEncryption = QStringLiteral("PGP Encryption Key");
const QString keySmimeSigning = QStringLiteral("SMIME Signing Key");
const QString keySmimeEncryption = QStringLiteral("SMIME Encryption Key");
const QString keyAutocrypt = QStringLiteral("Autocrypt");
const QString keyPgpAutoEncrypt = QStringLiteral("Pgp Auto Encrypt");
const QString keyPgpAutoSign = QStringLiteral("Pgp Auto Sign");
const QString keyEncryptionOverride = QStringLiteral("Override Encryption Defaults");
const QString keyWarnNotSign = QStringLiteral("Warn not Sign");
const QString keyWarnNotEncrypt = QStringLiteral("Warn not Encrypt");
}

// The shared part of an identity. Reading through the const pointer leaves it shared; the first
// write through a non-const one makes a private copy.
class ZuvoIdentityManagementCore::IdentityPrivate : public QSharedData
{
public:
    // A missing key gives an invalid QVariant, which converts to an empty string, so callers
    // cannot tell an unset value from an empty one here. property() does show the difference.
    [[nodiscard]] QString string(const QString &key) const { return values.value(key).toString(); }
    [[nodiscard]] QByteArray bytes(const QString &key) const
    {
        return values.value(key).toByteArray();
    }
    // Missing entries read as false, so each flag is off until it is set.
    [[nodiscard]] bool flag(const QString &key) const { return values.value(key).toBool(); }
    // An invalid QVariant removes the entry. A QVariant that holds an empty string or false is
    // valid and is stored, and operator== tells such an entry from a missing one.
    void set(const QString &key, const QVariant &value)
    {
        if (!value.isValid()) {
            values.remove(key);
        } else {
            values.insert(key, value);
        }
    }

    // 0 stands for an identity that has not been given an id; isNull() relies on this.
    uint uoid = 0;
    bool isDefault = false;
    QVariantMap values;
};

// Empty arguments are skipped rather than stored, so Identity() has an empty table and compares
// equal to any other identity built without values.
Identity::Identity(const QString &identityName, const QString &fullName,
    const QString &primaryEmailAddress, const QString &organization, const QString &replyToAddress)
    : d(new IdentityPrivate)
{
    if (!identityName.isEmpty()) {
        d->set(keyIdentityName, identityName);
    }
    if (!fullName.isEmpty()) {
        d->set(keyFullName, fullName);
    }
    if (!primaryEmailAddress.isEmpty()) {
        d->set(keyEmail, primaryEmailAddress);
    }
    if (!organization.isEmpty()) {
        d->set(keyOrganization, organization);
    }
    if (!replyToAddress.isEmpty()) {
        d->set(keyReplyTo, replyToAddress);
    }
}

// Defaulted here, where IdentityPrivate is complete, as the shared pointer needs it to copy and
// delete the data.
Identity::Identity(const Identity &other) = default;
Identity &Identity::operator=(const Identity &other) = default;
Identity::~Identity() = default;

// Compares the id and the default mark as well as the values, so two identities with the same
// content but different ids are unequal. Text is compared with case, and the aliases in their
// order.
bool Identity::operator==(const Identity &other) const
{
    return d->uoid == other.d->uoid && d->isDefault == other.d->isDefault
        && d->values == other.d->values;
}

bool Identity::isNull() const
{
    // The full name, organization and other values are not looked at: an identity that has only
    // those is still null.
    return d->uoid == 0 && identityName().isEmpty() && primaryEmailAddress().isEmpty();
}

uint Identity::uoid() const
{
    return d->uoid;
}

// Private, like setIsDefault(), so that only the befriended IdentityManager assigns ids and
// chooses the default.
void Identity::setUoid(uint uoid)
{
    d->uoid = uoid;
}

bool Identity::isDefault() const
{
    return d->isDefault;
}

void Identity::setIsDefault(bool isDefault)
{
    d->isDefault = isDefault;
}

QString Identity::fullEmailAddr() const
{
    const QString name = fullName();
    const QString address = primaryEmailAddress();
    if (name.isEmpty()) {
        return address;
    }
    // Quoting matters for a name such as "Bell, Ann", whose bare comma would otherwise separate
    // two addresses in a mail header.
    return ZuvoEmailAddress::quoteNameIfNecessary(name) + QStringLiteral(" <") + address
        + QLatin1Char('>');
}

bool Identity::matchesEmailAddress(const QString &address) const
{
    const QString bare = ZuvoEmailAddress::extractEmailAddress(address);
    // If no address can be extracted, the trimmed input itself is compared.
    const QString wanted = bare.isEmpty() ? address.trimmed() : bare;
    // Without this check an empty input would match an identity whose primary address is empty.
    if (wanted.isEmpty()) {
        return false;
    }
    // Only the input is reduced to its bare address. The primary address and the aliases are
    // compared as stored, so they have to be stored without a display name or surrounding spaces
    // to match.
    if (wanted.compare(primaryEmailAddress(), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QStringList aliases = emailAliases();
    for (const QString &alias : aliases) {
        if (wanted.compare(alias, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Takes the same names as the keys above: property("Fcc") holds the text that fcc() returns.
QVariant Identity::property(const QString &key) const
{
    return d->values.value(key);
}

// Also accepts names that have no getter. An invalid value removes the entry.
void Identity::setProperty(const QString &key, const QVariant &value)
{
    d->set(key, value);
}

// Defines a getter and its setter over one key, so both are sure to use the same entry. A new
// value needs a key constant, a line in the list below and both declarations in the class.
#define ZUVO_IDENTITY_STRING(getter, setter, key)                                                  \
    QString Identity::getter() const                                                               \
    {                                                                                              \
        return d->string(key);                                                                     \
    }                                                                                              \
    void Identity::setter(const QString &value)                                                    \
    {                                                                                              \
        d->set(key, value);                                                                        \
    }
#define ZUVO_IDENTITY_BYTES(getter, setter, key)                                                   \
    QByteArray Identity::getter() const                                                            \
    {                                                                                              \
        return d->bytes(key);                                                                      \
    }                                                                                              \
    void Identity::setter(const QByteArray &value)                                                 \
    {                                                                                              \
        d->set(key, value);                                                                        \
    }
// Setting false stores an entry instead of removing it. The getter gives the same answer either
// way, but the identity no longer equals one where the flag was never set.
#define ZUVO_IDENTITY_BOOL(getter, setter, key)                                                    \
    bool Identity::getter() const                                                                  \
    {                                                                                              \
        return d->flag(key);                                                                       \
    }                                                                                              \
    void Identity::setter(bool value)                                                              \
    {                                                                                              \
        d->set(key, value);                                                                        \
    }

// The macro chosen fixes the type of the value, and both names must match the declarations in the
// class. The expansions are complete function definitions and so take no semicolon.
ZUVO_IDENTITY_STRING(identityName, setIdentityName, keyIdentityName)
ZUVO_IDENTITY_STRING(fullName, setFullName, keyFullName)
ZUVO_IDENTITY_STRING(organization, setOrganization, keyOrganization)
ZUVO_IDENTITY_STRING(primaryEmailAddress, setPrimaryEmailAddress, keyEmail)
ZUVO_IDENTITY_STRING(replyToAddr, setReplyToAddr, keyReplyTo)
ZUVO_IDENTITY_STRING(cc, setCc, keyCc)
ZUVO_IDENTITY_STRING(bcc, setBcc, keyBcc)
ZUVO_IDENTITY_STRING(fcc, setFcc, keyFcc)
ZUVO_IDENTITY_STRING(drafts, setDrafts, keyDrafts)
ZUVO_IDENTITY_STRING(templates, setTemplates, keyTemplates)
ZUVO_IDENTITY_STRING(transport, setTransport, keyTransport)
ZUVO_IDENTITY_STRING(dictionary, setDictionary, keyDictionary)
ZUVO_IDENTITY_STRING(autocorrectionLanguage, setAutocorrectionLanguage, keyAutocorrection)
ZUVO_IDENTITY_STRING(defaultDomainName, setDefaultDomainName, keyDefaultDomain)
ZUVO_IDENTITY_STRING(vCardFile, setVCardFile, keyVCardFile)
ZUVO_IDENTITY_BYTES(pgpSigningKey, setPGPSigningKey, keyPgpSigning)
ZUVO_IDENTITY_BYTES(pgpEncryptionKey, setPGPEncryptionKey, keyPgpEncryption)
ZUVO_IDENTITY_BYTES(smimeSigningKey, setSMIMESigningKey, keySmimeSigning)
ZUVO_IDENTITY_BYTES(smimeEncryptionKey, setSMIMEEncryptionKey, keySmimeEncryption)
ZUVO_IDENTITY_BOOL(disabledFcc, setDisabledFcc, keyDisabledFcc)
ZUVO_IDENTITY_BOOL(attachVcard, setAttachVcard, keyAttachVcard)
ZUVO_IDENTITY_BOOL(autocryptEnabled, setAutocryptEnabled, keyAutocrypt)
ZUVO_IDENTITY_BOOL(pgpAutoEncrypt, setPgpAutoEncrypt, keyPgpAutoEncrypt)
ZUVO_IDENTITY_BOOL(pgpAutoSign, setPgpAutoSign, keyPgpAutoSign)
ZUVO_IDENTITY_BOOL(encryptionOverride, setEncryptionOverride, keyEncryptionOverride)
ZUVO_IDENTITY_BOOL(warnNotSign, setWarnNotSign, keyWarnNotSign)
ZUVO_IDENTITY_BOOL(warnNotEncrypt, setWarnNotEncrypt, keyWarnNotEncrypt)

QStringList Identity::emailAliases() const
{
    // Gives an empty list when no aliases are stored.
    return d->values.value(keyAliases).toStringList();
}

void Identity::setEmailAliases(const QStringList &aliases)
{
    // An empty list removes the entry, so an identity whose aliases were cleared equals one that
    // never had any. Both branches are QVariant because the conditional needs a common type.
    d->set(keyAliases, aliases.isEmpty() ? QVariant() : QVariant(aliases));
}
