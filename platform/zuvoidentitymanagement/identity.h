// One sending identity of the user: names and addresses, folders, transport, crypto keys and
// choices. A value; the identity manager hands out references to the identities it holds.
#pragma once

#include "zuvoidentitymanagement/zuvoidentitymanagement_export.h"

#include <QByteArray>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ZuvoIdentityManagementCore
{
class IdentityPrivate;

class ZUVOIDENTITYMANAGEMENT_EXPORT Identity
{
public:
    // A null identity (uoid 0, no name, no address) unless a name or address is given.
    explicit Identity(const QString &identityName = QString(), const QString &fullName = QString(),
        const QString &primaryEmailAddress = QString(), const QString &organization = QString(),
        const QString &replyToAddress = QString());
    Identity(const Identity &other);
    Identity &operator=(const Identity &other);
    ~Identity();

    bool operator==(const Identity &other) const;
    bool operator!=(const Identity &other) const { return !(*this == other); }

    // No uoid, no identity name and no primary address: what look-ups return for "none".
    [[nodiscard]] bool isNull() const;

    // The unique object id; 0 until the identity manager takes the identity in.
    [[nodiscard]] uint uoid() const;
    [[nodiscard]] bool isDefault() const;

    [[nodiscard]] QString identityName() const;
    void setIdentityName(const QString &name);
    [[nodiscard]] QString fullName() const;
    void setFullName(const QString &name);
    [[nodiscard]] QString organization() const;
    void setOrganization(const QString &organization);

    [[nodiscard]] QString primaryEmailAddress() const;
    void setPrimaryEmailAddress(const QString &address);
    [[nodiscard]] QStringList emailAliases() const;
    void setEmailAliases(const QStringList &aliases);
    // "Full Name <address>", the name quoted when necessary; the bare address without a name.
    [[nodiscard]] QString fullEmailAddr() const;
    // Whether the bare address (any "Name <…>" form is reduced to it) is the primary address or
    // an alias, ignoring case.
    [[nodiscard]] bool matchesEmailAddress(const QString &address) const;

    [[nodiscard]] QString replyToAddr() const;
    void setReplyToAddr(const QString &address);
    [[nodiscard]] QString cc() const;
    void setCc(const QString &addresses);
    [[nodiscard]] QString bcc() const;
    void setBcc(const QString &addresses);

    // Folder and transport ids are kept as text.
    [[nodiscard]] QString fcc() const;
    void setFcc(const QString &folder);
    [[nodiscard]] bool disabledFcc() const;
    void setDisabledFcc(bool disabled);
    [[nodiscard]] QString drafts() const;
    void setDrafts(const QString &folder);
    [[nodiscard]] QString templates() const;
    void setTemplates(const QString &folder);
    [[nodiscard]] QString transport() const;
    void setTransport(const QString &transport);

    [[nodiscard]] QString dictionary() const;
    void setDictionary(const QString &dictionary);
    [[nodiscard]] QString autocorrectionLanguage() const;
    void setAutocorrectionLanguage(const QString &language);
    [[nodiscard]] QString defaultDomainName() const;
    void setDefaultDomainName(const QString &domain);
    [[nodiscard]] bool attachVcard() const;
    void setAttachVcard(bool attach);
    [[nodiscard]] QString vCardFile() const;
    void setVCardFile(const QString &file);

    // Key fingerprints, read as Latin-1 by callers.
    [[nodiscard]] QByteArray pgpSigningKey() const;
    void setPGPSigningKey(const QByteArray &fingerprint);
    [[nodiscard]] QByteArray pgpEncryptionKey() const;
    void setPGPEncryptionKey(const QByteArray &fingerprint);
    [[nodiscard]] QByteArray smimeSigningKey() const;
    void setSMIMESigningKey(const QByteArray &fingerprint);
    [[nodiscard]] QByteArray smimeEncryptionKey() const;
    void setSMIMEEncryptionKey(const QByteArray &fingerprint);

    [[nodiscard]] bool autocryptEnabled() const;
    void setAutocryptEnabled(bool enabled);
    [[nodiscard]] bool pgpAutoEncrypt() const;
    void setPgpAutoEncrypt(bool autoEncrypt);
    [[nodiscard]] bool pgpAutoSign() const;
    void setPgpAutoSign(bool autoSign);
    [[nodiscard]] bool encryptionOverride() const;
    void setEncryptionOverride(bool override);
    [[nodiscard]] bool warnNotSign() const;
    void setWarnNotSign(bool warn);
    [[nodiscard]] bool warnNotEncrypt() const;
    void setWarnNotEncrypt(bool warn);

    // Every value by its name, for values without a getter of their own; an unknown name gives
    // an invalid QVariant.
    [[nodiscard]] QVariant property(const QString &key) const;
    void setProperty(const QString &key, const QVariant &value);

private:
    friend class IdentityManager;
    void setUoid(uint uoid);
    void setIsDefault(bool isDefault);

    QSharedDataPointer<IdentityPrivate> d;
};
}
