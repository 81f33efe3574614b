// Full-text search over the stored messages: free text, subject, body, sender and recipients,
// restricted to folders, run on the store's Xapian index. Words match case-insensitively as the
// start of indexed words ("quart" finds "Quartal"); every criterion set must hold, and of a list
// of addresses one must. Each query keeps the criteria it was given; a test can have executed
// queries recorded.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Olvenda::Search::Vexa
{
class EmailQueryPrivate;

class OLVENDA_EXPORT ResultIterator
{
public:
    ResultIterator();
    explicit ResultIterator(const QList<qint64> &ids);
    // Moves to the next result; false past the last one.
    bool next();
    // The storage item id of the current result.
    qint64 id() const;
    // All results, in increasing id order.
    QList<qint64> ids() const { return mIds; }
    // The search could not run (a damaged index): no results, and not because none match.
    static ResultIterator failed(const QString &errorText);
    bool hasError() const { return !mErrorText.isEmpty(); }
    QString errorText() const { return mErrorText; }

private:
    QList<qint64> mIds;
    qsizetype mPosition = -1;
    QString mErrorText;
};

class OLVENDA_EXPORT EmailQuery
{
public:
    EmailQuery();
    EmailQuery(const EmailQuery &other);
    EmailQuery &operator=(const EmailQuery &other);
    ~EmailQuery();

    // Anywhere in the message: the words next to each other in one field, or with split on,
    // each word somewhere in the message.
    void matches(const QString &match);
    void setSplitSearchMatchString(bool split);
    // The words next to each other, as given, in one field; every phrase added must be found.
    void addPhrase(const QString &phrase);
    void subjectMatches(const QString &subject);
    void bodyMatches(const QString &body);
    // The words next to each other, as given, in the subject or in the body; every phrase added
    // must be found.
    void addSubjectPhrase(const QString &phrase);
    void addBodyPhrase(const QString &phrase);
    void setFrom(const QString &from);
    void addFrom(const QString &from);
    void setTo(const QStringList &to);
    void addTo(const QString &to);
    void setCc(const QStringList &cc);
    void addCc(const QString &cc);
    void setBcc(const QStringList &bcc);
    void addBcc(const QString &bcc);
    void setCollection(const QList<qint64> &collections);
    void addCollection(qint64 collection);
    // At most this many results (lowest ids first); 0 for all.
    void setLimit(int limit);

    QString matchString() const;
    bool splitSearchMatchString() const;
    QStringList phrases() const;
    QString subjectMatchString() const;
    QString bodyMatchString() const;
    QStringList from() const;
    QStringList to() const;
    QStringList cc() const;
    QStringList bcc() const;
    QList<qint64> collections() const;
    int limit() const;

    // Runs synchronously. A query without any criterion finds nothing; one the index cannot
    // answer (damaged, or not open) has an error instead of results.
    ResultIterator exec();

    // The ids of the stored messages that the index holds, in increasing order: for these a
    // query's answer is complete, the others have not been indexed (yet).
    static QList<qint64> indexedItems();

    // Every query executed since recording was switched on and the list last cleared, in
    // order. Off by default, so that nothing grows with each search.
    static void setRecordExecutedQueries(bool record);
    static QList<EmailQuery> executedQueries();
    static void clearExecutedQueries();

private:
    std::unique_ptr<EmailQueryPrivate> d;
};
}

namespace Olvenda::Search
{
namespace VEXA = Vexa;
}
