// One configured outgoing transport: its id and name, whether it puts its own address in place of
// the message's sender, and the SMTP server it delivers to (host, port, encryption, login).
//
// The password lives only in this object, in memory: the manager writes no configuration file,
// and nothing here logs or prints it. Hosts that keep transports between runs keep the password in
// their own secret store and set it here.
#pragma once

#include "sendrix/sendrix_export.h"

#include <QString>

namespace Sendrix
{
class SENDRIX_EXPORT Transport
{
public:
    enum Encryption
    {
        // Plain SMTP: the message and any login cross the network readable.
        NoEncryption = 0,
        // TLS from the first byte ("smtps", port 465 by default).
        Tls = 1,
        // Plain SMTP upgraded with STARTTLS before anything else is said; a server that does not
        // offer it is not used (port 587 by default).
        StartTls = 2,
    };
    enum Authentication
    {
        // Whatever the server offers that the client knows.
        AnyAuthentication = 0,
        Plain = 1,
        Login = 2,
    };

    Transport(int id, const QString &name, bool specifySenderOverwriteAddress = false,
        const QString &senderOverwriteAddress = QString());

    [[nodiscard]] int id() const { return mId; }
    [[nodiscard]] QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    // Whether the envelope sender is senderOverwriteAddress() rather than the message's From.
    [[nodiscard]] bool specifySenderOverwriteAddress() const { return mOverride; }
    void setSpecifySenderOverwriteAddress(bool override) { mOverride = override; }
    [[nodiscard]] QString senderOverwriteAddress() const { return mOverrideAddress; }
    void setSenderOverwriteAddress(const QString &address) { mOverrideAddress = address; }

    // The SMTP server; a transport without a host cannot deliver.
    [[nodiscard]] QString host() const { return mHost; }
    void setHost(const QString &host) { mHost = host; }
    // The port set, or the encryption's usual one (25, 465 or 587) when none was.
    [[nodiscard]] int port() const;
    void setPort(int port) { mPort = port; }
    [[nodiscard]] Encryption encryption() const { return mEncryption; }
    void setEncryption(Encryption encryption) { mEncryption = encryption; }
    // A PEM file of the certificates that the server's certificate must chain to, in place of the
    // system's authorities (a company's own authority, a self-signed server); empty for the
    // system's.
    [[nodiscard]] QString trustedCertificatesFile() const { return mTrustedCertificates; }
    void setTrustedCertificatesFile(const QString &path) { mTrustedCertificates = path; }

    [[nodiscard]] bool requiresAuthentication() const { return mRequiresAuthentication; }
    void setRequiresAuthentication(bool required) { mRequiresAuthentication = required; }
    [[nodiscard]] Authentication authenticationType() const { return mAuthentication; }
    void setAuthenticationType(Authentication type) { mAuthentication = type; }
    [[nodiscard]] QString userName() const { return mUserName; }
    void setUserName(const QString &userName) { mUserName = userName; }
    [[nodiscard]] QString password() const { return mPassword; }
    void setPassword(const QString &password) { mPassword = password; }

private:
    int mId;
    QString mName;
    bool mOverride;
    QString mOverrideAddress;
    QString mHost;
    int mPort = 0;
    Encryption mEncryption = NoEncryption;
    QString mTrustedCertificates;
    bool mRequiresAuthentication = false;
    Authentication mAuthentication = AnyAuthentication;
    QString mUserName;
    QString mPassword;
};
}
