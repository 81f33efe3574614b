// Private to Scrivel: not installed, not part of its API (tests may include it).
// Expands the five address fields of a composition (From, To, Cc, Bcc, Reply-To) before it is
// sent or saved: one alias expansion per field that holds something other than plain addresses,
// all at once. Until a field's expansion succeeds its getter returns the field as set, so a
// caller may keep the typed text (a draft), but must not send after an error: those fields still
// hold names that resolve to no address, or entries that are no address at all.
#pragma once

#include "zuvocoreaddons/zuvojob.h"

#include <QStringList>

#include <memory>

namespace Scrivel
{
class EmailAddressResolveJobPrivate;

class EmailAddressResolveJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        // An entry of To, Cc, Bcc or Reply-To is no address (the text names each); names that
        // could not be resolved are named in the same text. Without such entries, names that
        // could not be resolved end the job with AliasesExpandJob::UnresolvedNames.
        InvalidAddresses = UserDefinedError + 10,
    };

    explicit EmailAddressResolveJob(QObject *parent = nullptr);
    ~EmailAddressResolveJob() override;

    void start() override;

    void setDefaultDomainName(const QString &domainName);
    void setFrom(const QString &from);
    void setTo(const QStringList &to);
    void setCc(const QStringList &cc);
    void setBcc(const QStringList &bcc);
    void setReplyTo(const QStringList &replyTo);

    [[nodiscard]] QString expandedFrom() const;
    [[nodiscard]] QStringList expandedTo() const;
    [[nodiscard]] QStringList expandedCc() const;
    [[nodiscard]] QStringList expandedBcc() const;
    [[nodiscard]] QStringList expandedReplyTo() const;

private:
    friend class EmailAddressResolveJobPrivate;
    std::unique_ptr<EmailAddressResolveJobPrivate> const d;
};
}
