// Rewrites the text of one address field into full addresses before sending: entries without
// "@" are looked up, all at once, as contact-group names and as contact nicknames; a group wins
// over a nickname, a nickname over the default domain. Plain addresses pass unchanged. A name
// that resolves to no address at all is an error that names it: nothing is guessed.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QStringList>

#include <memory>

namespace Scrivel
{
class AliasesExpandJobPrivate;

class SCRIVEL_EXPORT AliasesExpandJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        // Some entries are neither addresses nor known names; the error text lists them.
        UnresolvedNames = UserDefinedError + 1,
    };

    AliasesExpandJob(
        const QString &recipients, const QString &defaultDomain, QObject *parent = nullptr);
    ~AliasesExpandJob() override;

    void start() override;

    // The expanded field text; meaningful after a report without error.
    [[nodiscard]] QString addresses() const;
    // The address part of each processed entry, in order.
    [[nodiscard]] QStringList emailAddressOnly() const;
    // Entries (trimmed) that named a contact group without members.
    [[nodiscard]] QStringList emptyDistributionLists() const;
    // Entries (trimmed) that could not be resolved to an address; set with UnresolvedNames.
    [[nodiscard]] QStringList unresolvedNames() const;

private:
    friend class AliasesExpandJobPrivate;
    std::unique_ptr<AliasesExpandJobPrivate> const d;
};
}
