/*
 * Resolves the sender and the four recipient fields of a message, running one AliasesExpandJob for
 * each field that holds something other than plain addresses. The setters must be called before
 * start(), which copies their texts into the jobs. Answers are gathered by field key, and when the
 * last one is in, finish() checks the recipient entries and reports all problems in one error. A
 * failure other than an unresolved name ends the job at once.
 */
#include "aliasesexpandjob.h"
#include "emailaddressresolvejob_p.h"

#include "scrivel/assembly/util.h"

#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QMap>
#include <QVariant>

using namespace Scrivel;

namespace
{
// These keys name the fields in the results map and also travel as the id property of the
// expansion jobs, which links an answer to its field.
const QString fromKey = QStringLiteral("infoPartFrom");
const QString toKey = QStringLiteral("infoPartTo");
const QString ccKey = QStringLiteral("infoPartCc");
const QString bccKey = QStringLiteral("infoPartBcc");
const QString replyToKey = QStringLiteral("infoPartReplyTo");
const char idProperty[] = "id";

// A quick test for whether a look-up can be skipped, not a validation. "bob@localhost" fails it
// for want of a dot and is sent to expansion, which passes it through unchanged because it
// contains an "@".
bool isPlainAddress(const QString &text)
{
    return !text.isEmpty() && text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
}

// One entry that is not plain sends the whole field to expansion; an empty list needs none.
bool needsExpansion(const QStringList &list)
{
    return std::any_of(
        list.cbegin(), list.cend(), [](const QString &entry) { return !isPlainAddress(entry); });
}
}

class Scrivel::EmailAddressResolveJobPrivate
{
public:
    QMap<QString, QVariant> results;
    QString from;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QStringList replyTo;
    QString defaultDomain;
    // The fields whose names could not be resolved, and the text that says which.
    QStringList expandedKeys;
    // Fields listed here keep their typed entries, since their key never enters expandedKeys.
    QStringList failedKeys;
    QStringList unresolvedTexts;
    int pending = 0;
    bool reported = false;

    void finish(EmailAddressResolveJob *q);
    // A field as expanded; one that needed no expansion (or could not be expanded) entry by
    // entry as it was set: joined and split again, an entry with an unclosed angle bracket would
    // swallow the next one.
    QStringList expanded(const QString &key, const QStringList &typed) const
    {
        return expandedKeys.contains(key)
            ? ZuvoEmailAddress::splitAddressList(results.value(key).toString())
            : typed;
    }
};

// Checks each entry of the recipient fields after expansion, so members that came out of a group
// are checked like typed addresses.
void EmailAddressResolveJobPrivate::finish(EmailAddressResolveJob *q)
{
    reported = true;
    QStringList invalid;
    const QList<QPair<QString, const QStringList *>> fields
        = { { toKey, &to }, { ccKey, &cc }, { bccKey, &bcc }, { replyToKey, &replyTo } };
    for (const auto &[key, typed] : fields) {
        // The names at fault in this field are already told by unresolvedTexts; checking its typed
        // entries as well would report them twice.
        if (failedKeys.contains(key)) {
            continue;
        }
        const QStringList entries = expanded(key, *typed);
        for (const QString &entry : entries) {
            // An entry that occurs in both To and Cc is named once.
            if (!Util::isOneAddress(entry) && !invalid.contains(entry)) {
                invalid.append(entry);
            }
        }
    }
    QStringList texts;
    if (!invalid.isEmpty()) {
        texts.append(zuvoi18ncp("@info", "%2 is not an email address.",
            "These entries are not email addresses: %2.", invalid.size(),
            invalid.join(QStringLiteral("; "))));
    }
    texts += unresolvedTexts;
    if (!texts.isEmpty()) {
        // If both kinds of problem occur, the code is InvalidAddresses while the text still tells
        // of both; UnresolvedNames is left for the case where names are the only trouble.
        q->setError(invalid.isEmpty() ? int(AliasesExpandJob::UnresolvedNames)
                                      : int(EmailAddressResolveJob::InvalidAddresses));
        q->setErrorText(texts.join(u' '));
    }
    q->emitResult();
}

EmailAddressResolveJob::EmailAddressResolveJob(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<EmailAddressResolveJobPrivate>())
{ }

EmailAddressResolveJob::~EmailAddressResolveJob() = default;

void EmailAddressResolveJob::setDefaultDomainName(const QString &domainName)
{
    d->defaultDomain = domainName;
}

void EmailAddressResolveJob::setFrom(const QString &from)
{
    d->from = from;
    d->results.insert(fromKey, from);
}

void EmailAddressResolveJob::setTo(const QStringList &to)
{
    d->to = to;
    d->results.insert(toKey, to.join(QStringLiteral(", ")));
}

void EmailAddressResolveJob::setCc(const QStringList &cc)
{
    d->cc = cc;
    d->results.insert(ccKey, cc.join(QStringLiteral(", ")));
}

void EmailAddressResolveJob::setBcc(const QStringList &bcc)
{
    d->bcc = bcc;
    d->results.insert(bccKey, bcc.join(QStringLiteral(", ")));
}

void EmailAddressResolveJob::setReplyTo(const QStringList &replyTo)
{
    d->replyTo = replyTo;
    d->results.insert(replyToKey, replyTo.join(QStringLiteral(", ")));
}

void EmailAddressResolveJob::start()
{
    QList<AliasesExpandJob *> jobs;
    auto add = [this, &jobs](const QString &text, const QString &key) {
        auto *job = new AliasesExpandJob(text, d->defaultDomain, this);
        job->setProperty(idProperty, key);
        connect(job, &ZuvoJob::result, this, [this](ZuvoJob *finished) {
            // After a hard failure has been reported, the other jobs may still finish; their
            // answers are dropped here.
            if (d->reported) {
                return;
            }
            const QString id = finished->property(idProperty).toString();
            if (finished->error() == AliasesExpandJob::UnresolvedNames) {
                // Kept to be told together with every other entry that is no address.
                d->failedKeys.append(id);
                d->unresolvedTexts.append(finished->errorText());
            } else if (finished->error()) {
                // A failed look-up says nothing about the entries themselves, so it is passed on
                // at once instead of being collected with them.
                d->reported = true;
                setError(finished->error());
                setErrorText(finished->errorText());
                emitResult();
                return;
            } else {
                d->expandedKeys.append(id);
                d->results.insert(id, static_cast<AliasesExpandJob *>(finished)->addresses());
            }
            if (--d->pending == 0) {
                d->finish(this);
            }
        });
        jobs.append(job);
    };
    // An empty sender is not a plain address either, so it also gets a job.
    if (!isPlainAddress(d->from)) {
        add(d->from, fromKey);
    }
    const QList<QPair<const QStringList *, QString>> lists = { { &d->to, toKey }, { &d->cc, ccKey },
        { &d->bcc, bccKey }, { &d->replyTo, replyToKey } };
    for (const auto &[list, key] : lists) {
        if (needsExpansion(*list)) {
            add(list->join(QStringLiteral(", ")), key);
        }
    }
    // Set to the full count before any job starts: a job with nothing to look up emits its result
    // from inside its start(). Counted up one by one in the loop below, the first of three such
    // jobs would bring the counter back to 0 and finish the whole job early.
    d->pending = jobs.size();
    if (d->pending == 0) {
        d->finish(this);
        return;
    }
    for (AliasesExpandJob *job : std::as_const(jobs)) {
        job->start();
    }
}

// Returns the text given to setFrom() until a successful expansion replaces it, so after an
// unresolved name it is still the typed one.
QString EmailAddressResolveJob::expandedFrom() const
{
    return d->results.value(fromKey).toString();
}

QStringList EmailAddressResolveJob::expandedTo() const
{
    return d->expanded(toKey, d->to);
}

QStringList EmailAddressResolveJob::expandedCc() const
{
    return d->expanded(ccKey, d->cc);
}

QStringList EmailAddressResolveJob::expandedBcc() const
{
    return d->expanded(bccKey, d->bcc);
}

QStringList EmailAddressResolveJob::expandedReplyTo() const
{
    return d->expanded(replyToKey, d->replyTo);
}
