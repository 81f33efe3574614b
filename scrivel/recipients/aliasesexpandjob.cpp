/*
 * Splits the field text once, starts a group job and a nickname search for each entry without "@",
 * and composes the answer when both pending counters are back at zero. Results may arrive in any
 * order, so each job carries its entry as a property and its answer is stored under that entry;
 * compose() then walks the entries in their typed order. The first failed look-up ends the whole
 * job, and the reported flag makes later answers be ignored. The getters return what compose()
 * left behind, so they are read after the result signal.
 */
#include "aliasesexpandjob.h"
#include "distributionlistexpandjob_p.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "olvenda/contactsearchjob.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QVariant>

using namespace Scrivel;

namespace
{
const char recipientProperty[] = "recipient";

// Like the platform's split of one address, but a bare login name ("bob", "Bob <bob>") keeps
// its name as the address part, which the platform leaves empty for want of an "@".
void splitEntry(const QString &text, QString &displayName, QString &addrSpec, QString &comment)
{
    ZuvoEmailAddress::splitAddress(text, displayName, addrSpec, comment);
    if (!addrSpec.isEmpty()) {
        return;
    }
    // Exactly one word without whitespace, brackets, quotes or separators. "bob" matches, "Sales
    // Team" does not: such a name keeps an empty address part, so the default domain is never
    // tried on it.
    static const QRegularExpression bare(QStringLiteral("^[^\\s<>()\"@,;:]+$"));
    static const QRegularExpression angle(
        QStringLiteral("^\\s*(.*?)\\s*<([^\\s<>()\"@,;:]+)>\\s*$"));
    const QString trimmed = text.trimmed();
    if (bare.match(trimmed).hasMatch()) {
        addrSpec = trimmed;
    } else if (const QRegularExpressionMatch match = angle.match(trimmed); match.hasMatch()) {
        displayName = match.captured(1);
        // Strips one pair of surrounding quotes: "Bob B" in quotes is 7 characters long and mid(1,
        // 5) leaves the 5 inside. The size test keeps a lone quote mark, which both starts and
        // ends the text, as it is.
        if (displayName.size() >= 2 && displayName.startsWith(QLatin1Char('"'))
            && displayName.endsWith(QLatin1Char('"'))) {
            displayName = displayName.mid(1, displayName.size() - 2);
        }
        addrSpec = match.captured(2);
    }
}

// The address part of the first address of the text.
QString addressPart(const QString &text)
{
    QString displayName;
    QString addrSpec;
    QString comment;
    // value(0) yields an empty string when the split finds nothing, where first() would need a
    // non-empty list.
    splitEntry(ZuvoEmailAddress::splitAddressList(text).value(0), displayName, addrSpec, comment);
    return addrSpec;
}
}

class Scrivel::AliasesExpandJobPrivate
{
public:
    AliasesExpandJobPrivate(AliasesExpandJob *qq, const QString &text, const QString &domain)
        : q(qq)
        , recipients(ZuvoEmailAddress::splitAddressList(text))
        , defaultDomain(domain)
    { }

    void listResult(ZuvoJob *job);
    void nicknameResult(ZuvoJob *job);
    void failWith(ZuvoJob *job);
    void finishIfDone();
    void compose();

    // Not owned: q holds this object through its unique_ptr and so outlives it.
    AliasesExpandJob *const q;
    const QStringList recipients;
    const QString defaultDomain;
    QString resultText;
    QStringList emailAddressOnly;
    QStringList emptyLists;
    QStringList unresolved;
    // Each counter goes up once per started job and down once per successful result. They are
    // unsigned, so a decrement without its increment would wrap and the job would never finish.
    unsigned int pendingLists = 0;
    unsigned int pendingNicknames = 0;
    // Keyed by the entry exactly as split, not trimmed; the value holds the joined member
    // addresses and whether the group exists but is empty. A name that is no group is stored as an
    // empty text with false.
    QMap<QString, QPair<QString, bool>> listResults;
    QMap<QString, QString> nicknameResults;
    // Set before the result goes out, by failure or by compose(), so that a job still running
    // cannot make this one emit a second time.
    bool reported = false;
};

// Passes the look-up's own error code and text on. One failure is enough, even if the other
// look-up for the same entry has already found something.
void AliasesExpandJobPrivate::failWith(ZuvoJob *job)
{
    reported = true;
    q->setError(job->error());
    q->setErrorText(job->errorText());
    q->emitResult();
}

void AliasesExpandJobPrivate::listResult(ZuvoJob *job)
{
    if (reported) {
        return;
    }
    if (job->error()) {
        failWith(job);
        return;
    }
    auto *expand = static_cast<DistributionListExpandJob *>(job);
    const QString entry = job->property(recipientProperty).toString();
    listResults.insert(entry,
        qMakePair(expand->memberAddresses().join(QStringLiteral(", ")), expand->isEmptyList()));
    --pendingLists;
    finishIfDone();
}

void AliasesExpandJobPrivate::nicknameResult(ZuvoJob *job)
{
    if (reported) {
        return;
    }
    if (job->error()) {
        failWith(job);
        return;
    }
    const QString entry = job->property(recipientProperty).toString();
    const auto contacts = static_cast<Olvenda::ContactSearchJob *>(job)->contacts();
    for (const ZuvoContacts::Addressee &contact : contacts) {
        // The query was sent in lower case, so the hit is compared again with the typed entry,
        // ignoring case. The first contact that matches wins; without a match nothing is stored
        // and compose() moves on to the default domain.
        if (contact.nickName().compare(entry, Qt::CaseInsensitive) == 0) {
            nicknameResults.insert(entry, contact.fullEmail());
            break;
        }
    }
    --pendingNicknames;
    finishIfDone();
}

void AliasesExpandJobPrivate::finishIfDone()
{
    if (pendingLists == 0 && pendingNicknames == 0) {
        compose();
    }
}

// Builds the result from the collected answers and emits it, with or without an error. Look-ups
// use the raw entry, because that is the map key, while the output uses the trimmed one.
void AliasesExpandJobPrivate::compose()
{
    reported = true;
    for (const QString &entry : recipients) {
        if (entry.isEmpty()) {
            continue;
        }
        const QString receiver = entry.trimmed();
        const QPair<QString, bool> list = listResults.value(entry);
        QString expanded;
        QString address;
        // An existing group without members also wins over a nickname. Its name stays in the text
        // as typed and is listed in emptyLists, so the caller can tell the user about it.
        if (list.second) {
            address = addressPart(receiver);
            expanded = receiver;
            emptyLists.append(receiver);
        } else if (!list.first.isEmpty()) {
            address = addressPart(list.first);
            expanded = list.first;
        } else if (const QString nick = nicknameResults.value(entry); !nick.isEmpty()) {
            expanded = nick;
            address = addressPart(nick);
        } else {
            QString displayName;
            QString addrSpec;
            QString comment;
            splitEntry(receiver, displayName, addrSpec, comment);
            address = addrSpec;
            if (!addrSpec.isEmpty() && addrSpec.contains(QLatin1Char('@'))) {
                expanded = receiver;
            } else if (!defaultDomain.isEmpty() && !addrSpec.isEmpty()
                && ZuvoEmailAddress::isValidSimpleAddress(
                    addrSpec + QLatin1Char('@') + defaultDomain)) {
                expanded = ZuvoEmailAddress::normalizedAddress(
                    displayName, addrSpec + QLatin1Char('@') + defaultDomain, comment);
            } else {
                // Neither a known name nor something the default domain makes an address of: a
                // guessed address of this machine would go out unnoticed, so the user is asked to
                // mend the entry instead.
                unresolved.append(receiver);
                continue;
            }
        }
        if (!resultText.isEmpty()) {
            resultText += QStringLiteral(", ");
        }
        resultText += expanded;
        emailAddressOnly.append(address);
    }
    // All or nothing: a single unresolved entry discards the text built from the others, so a
    // caller cannot send to a shortened recipient list by mistake. Only the unresolved names
    // survive for the caller.
    if (!unresolved.isEmpty()) {
        qCDebug(SCRIVEL_LOG) << "Names without an address:" << unresolved;
        resultText.clear();
        emailAddressOnly.clear();
        emptyLists.clear();
        q->setError(AliasesExpandJob::UnresolvedNames);
        q->setErrorText(
            zuvoi18ncp("@info", "The name %2 could not be resolved to an email address.",
                "These names could not be resolved to email addresses: %2.", unresolved.size(),
                unresolved.join(QStringLiteral(", "))));
    }
    q->emitResult();
}

AliasesExpandJob::AliasesExpandJob(
    const QString &recipients, const QString &defaultDomain, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<AliasesExpandJobPrivate>(this, recipients, defaultDomain))
{ }

// Defined here because the unique_ptr needs the complete private class to delete it, and the
// header only declares that class.
AliasesExpandJob::~AliasesExpandJob() = default;

void AliasesExpandJob::start()
{
    // The same name typed twice starts two pairs of jobs that write to the same map keys;
    // compose() still outputs it twice, once for each entry.
    for (const QString &entry : d->recipients) {
        if (entry.isEmpty() || entry.contains(QLatin1Char('@'))) {
            continue;
        }
        auto *expand = new DistributionListExpandJob(entry, this);
        expand->setProperty(recipientProperty, entry);
        connect(expand, &ZuvoJob::result, this, [this](ZuvoJob *job) { d->listResult(job); });
        ++d->pendingLists;
        expand->start();

        auto *search = new Olvenda::ContactSearchJob(this);
        search->setProperty(recipientProperty, entry);
        search->setQuery(Olvenda::ContactSearchJob::NickName, entry.toLower(),
            Olvenda::ContactSearchJob::ExactMatch);
        connect(search, &ZuvoJob::result, this, [this](ZuvoJob *job) { d->nicknameResult(job); });
        ++d->pendingNicknames;
        search->start();
    }
    // With nothing to look up, the result is emitted from inside start(), so callers have to
    // connect to it before they start the job.
    if (d->pendingLists == 0 && d->pendingNicknames == 0) {
        d->compose();
    }
}

QString AliasesExpandJob::addresses() const
{
    return d->resultText;
}

QStringList AliasesExpandJob::emailAddressOnly() const
{
    return d->emailAddressOnly;
}

QStringList AliasesExpandJob::emptyDistributionLists() const
{
    return d->emptyLists;
}

QStringList AliasesExpandJob::unresolvedNames() const
{
    return d->unresolved;
}
