// Finds signing and encryption keys for a sender and a set of recipients, for one protocol or both.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace Sigvard
{
// Plain (non-virtual) on purpose: subclasses wrap resolve() by hiding it.
class SIGVARD_EXPORT KeyResolverCore
{
public:
    enum SolutionFlags : unsigned
    {
        SomeUnresolved = 0,
        AllResolved = 1,
        OpenPGPOnly = 2,
        CMSOnly = 4,
        MixedProtocols = 8,
        Error = 16,
    };

    struct Solution
    {
        GpgME::Protocol protocol = GpgME::UnknownProtocol;
        std::vector<GpgME::Key> signingKeys;
        // Per normalised recipient address (and the sender's, when encrypting); an empty list for
        // an address without a usable key.
        QMap<QString, std::vector<GpgME::Key>> encryptionKeys;
    };

    struct Result
    {
        unsigned flags = SomeUnresolved;
        Solution solution;
        // The other protocol's attempt, when both protocols were tried.
        Solution alternative;
    };

    // `format` limits the resolution to one protocol; UnknownProtocol tries both.
    explicit KeyResolverCore(
        bool encrypt, bool sign, GpgME::Protocol format = GpgME::UnknownProtocol);
    ~KeyResolverCore();

    KeyResolverCore(const KeyResolverCore &) = delete;
    KeyResolverCore &operator=(const KeyResolverCore &) = delete;

    // "Name <address>" or a bare address.
    void setSender(const QString &sender);
    // The sender's address, lower-cased, without display name.
    QString normalizedSender() const;
    void setRecipients(const QStringList &addresses);
    // Which protocol wins when both resolve everything (default OpenPGP).
    void setPreferredProtocol(GpgME::Protocol protocol);
    // The least validity (GpgME::UserID::Validity) a recipient's user ID must have (default
    // Marginal).
    void setMinimumValidity(int validity);

    // Lists keys synchronously through the key-list jobs of the protocols.
    Result resolve();

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
