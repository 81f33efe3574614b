/*
 * Gathers search criteria in EmailQuery and runs them on the store's index in exec(), which hands
 * the ids found, or an error text, to a ResultIterator. The setters only change the query's own
 * private data; nothing is searched before exec(). Recording is shared by the whole process: while
 * the static flag is on, exec() adds a copy of the query to one static list.
 */
#include "emailquery.h"

#include "olvenda/searchindex_p.h"
#include "olvenda/storebackend_p.h"

using namespace Olvenda;
using namespace Olvenda::Search::Vexa;

namespace
{
// A local static is built on first use, so callers need not care about the order of static
// initialization; the reference lets them change the one list.
QList<EmailQuery> &executed()
{
    static QList<EmailQuery> queries;
    return queries;
}

bool &recording()
{
    static bool on = false;
    return on;
}
}

class Olvenda::Search::Vexa::EmailQueryPrivate
{
public:
    SearchCriteria criteria;
    int limit = 0;
};

ResultIterator::ResultIterator() = default;

ResultIterator::ResultIterator(const QList<qint64> &ids)
    : mIds(ids)
{ }

// With ids {4, 9} the position goes from -1 to 0 and 1, then to 2 with false; staying at size()
// makes further calls fail again and id() give -1.
bool ResultIterator::next()
{
    if (mPosition + 1 >= mIds.size()) {
        mPosition = mIds.size();
        return false;
    }
    ++mPosition;
    return true;
}

ResultIterator ResultIterator::failed(const QString &errorText)
{
    ResultIterator it;
    it.mErrorText = errorText;
    return it;
}

qint64 ResultIterator::id() const
{
    return mPosition >= 0 && mPosition < mIds.size() ? mIds.at(mPosition) : -1;
}

EmailQuery::EmailQuery()
    : d(std::make_unique<EmailQueryPrivate>())
{ }

// The criteria are cloned, so changing the copy leaves the original as it was, also for queries
// kept in the recorded list.
EmailQuery::EmailQuery(const EmailQuery &other)
    : d(std::make_unique<EmailQueryPrivate>(*other.d))
{ }

EmailQuery &EmailQuery::operator=(const EmailQuery &other)
{
    *d = *other.d;
    return *this;
}

// Defaulted here, where EmailQueryPrivate is complete, as unique_ptr needs for deleting it.
EmailQuery::~EmailQuery() = default;

void EmailQuery::matches(const QString &match)
{
    d->criteria.matches = match;
}

void EmailQuery::setSplitSearchMatchString(bool split)
{
    d->criteria.splitMatches = split;
}

void EmailQuery::addPhrase(const QString &phrase)
{
    d->criteria.phrases.append(phrase);
}

QStringList EmailQuery::phrases() const
{
    return d->criteria.phrases;
}

void EmailQuery::subjectMatches(const QString &subject)
{
    d->criteria.subject = subject;
}

void EmailQuery::bodyMatches(const QString &body)
{
    d->criteria.body = body;
}

void EmailQuery::addSubjectPhrase(const QString &phrase)
{
    d->criteria.subjectPhrases.append(phrase);
}

void EmailQuery::addBodyPhrase(const QString &phrase)
{
    d->criteria.bodyPhrases.append(phrase);
}

// Replaces all senders; an empty string clears them instead of becoming a criterion.
void EmailQuery::setFrom(const QString &from)
{
    d->criteria.from = from.isEmpty() ? QStringList() : QStringList { from };
}

void EmailQuery::addFrom(const QString &from)
{
    d->criteria.from.append(from);
}

void EmailQuery::setTo(const QStringList &to)
{
    d->criteria.to = to;
}

void EmailQuery::addTo(const QString &to)
{
    d->criteria.to.append(to);
}

void EmailQuery::setCc(const QStringList &cc)
{
    d->criteria.cc = cc;
}

void EmailQuery::addCc(const QString &cc)
{
    d->criteria.cc.append(cc);
}

void EmailQuery::setBcc(const QStringList &bcc)
{
    d->criteria.bcc = bcc;
}

void EmailQuery::addBcc(const QString &bcc)
{
    d->criteria.bcc.append(bcc);
}

void EmailQuery::setCollection(const QList<qint64> &collections)
{
    d->criteria.collections = collections;
}

void EmailQuery::addCollection(qint64 collection)
{
    d->criteria.collections.append(collection);
}

void EmailQuery::setLimit(int limit)
{
    d->limit = limit;
}

QString EmailQuery::matchString() const
{
    return d->criteria.matches;
}

bool EmailQuery::splitSearchMatchString() const
{
    return d->criteria.splitMatches;
}

QString EmailQuery::subjectMatchString() const
{
    return d->criteria.subject;
}

QString EmailQuery::bodyMatchString() const
{
    return d->criteria.body;
}

QStringList EmailQuery::from() const
{
    return d->criteria.from;
}

QStringList EmailQuery::to() const
{
    return d->criteria.to;
}

QStringList EmailQuery::cc() const
{
    return d->criteria.cc;
}

QStringList EmailQuery::bcc() const
{
    return d->criteria.bcc;
}

QList<qint64> EmailQuery::collections() const
{
    return d->criteria.collections;
}

int EmailQuery::limit() const
{
    return d->limit;
}

ResultIterator EmailQuery::exec()
{
    // Recorded before the search, so a query that fails is listed too.
    if (recording()) {
        executed().append(*this);
    }
    QString error;
    QList<qint64> ids = StoreBackend::self()->searchIndex()->search(d->criteria, &error);
    if (!error.isEmpty()) {
        return ResultIterator::failed(error);
    }
    // The limit is no part of the criteria, so the full result is cut here: limit 2 turns {3, 8,
    // 12} into {3, 8}.
    if (d->limit > 0 && ids.size() > d->limit) {
        ids.resize(d->limit);
    }
    return ResultIterator(ids);
}

QList<qint64> EmailQuery::indexedItems()
{
    return StoreBackend::self()->searchIndex()->indexedItems();
}

void EmailQuery::setRecordExecutedQueries(bool record)
{
    recording() = record;
    // Switching off also forgets what was recorded; switching on keeps the list.
    if (!record) {
        executed().clear();
    }
}

QList<EmailQuery> EmailQuery::executedQueries()
{
    return executed();
}

void EmailQuery::clearExecutedQueries()
{
    executed().clear();
}
