#include "aliasesexpandjob.h"
#include "emailaddressresolvejob_p.h"

#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QMap>
#include <QVariant>

using namespace Scrivel;

namespace
{
const QString fromKey = QStringLiteral("infoPartFrom");
const QString toKey = QStringLiteral("infoPartTo");
const QString ccKey = QStringLiteral("infoPartCc");
const QString bccKey = QStringLiteral("infoPartBcc");
const QString replyToKey = QStringLiteral("infoPartReplyTo");
const char idProperty[] = "id";

bool isPlainAddress(const QString &text)
{
    return !text.isEmpty() && text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
}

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
    int pending = 0;
    bool reported = false;
};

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
            if (d->reported) {
                return;
            }
            if (finished->error()) {
                d->reported = true;
                setError(finished->error());
                setErrorText(finished->errorText());
                emitResult();
                return;
            }
            const QString id = finished->property(idProperty).toString();
            d->results.insert(id, static_cast<AliasesExpandJob *>(finished)->addresses());
            if (--d->pending == 0) {
                d->reported = true;
                emitResult();
            }
        });
        jobs.append(job);
    };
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
    d->pending = jobs.size();
    if (d->pending == 0) {
        d->reported = true;
        emitResult();
        return;
    }
    for (AliasesExpandJob *job : std::as_const(jobs)) {
        job->start();
    }
}

QString EmailAddressResolveJob::expandedFrom() const
{
    return d->results.value(fromKey).toString();
}

QStringList EmailAddressResolveJob::expandedTo() const
{
    return ZuvoEmailAddress::splitAddressList(d->results.value(toKey).toString());
}

QStringList EmailAddressResolveJob::expandedCc() const
{
    return ZuvoEmailAddress::splitAddressList(d->results.value(ccKey).toString());
}

QStringList EmailAddressResolveJob::expandedBcc() const
{
    return ZuvoEmailAddress::splitAddressList(d->results.value(bccKey).toString());
}

QStringList EmailAddressResolveJob::expandedReplyTo() const
{
    return ZuvoEmailAddress::splitAddressList(d->results.value(replyToKey).toString());
}
