// Private to Olvenda: not installed, not part of its API (tests may include it).
// The full-text index of the stored messages: subject, body, sender and recipients of each
// message item, with its folder, in a Xapian database beside the store (or in memory for a store
// in memory). It is derived data: the store builds it again whenever it does not match.
#pragma once

#include "olvenda/item.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Xapian
{
class Document;
}

namespace ZuvoMime
{
class Message;
}

namespace Olvenda
{
class SearchIndexPrivate;

// What the index holds of one message but for its item and folder, which
// SearchIndex::indexDocuments() adds: made on any thread, from a parsed message, so that the
// reading (most of the work of indexing) is done where the message was parsed already.
class IndexDocument
{
public:
    IndexDocument();
    explicit IndexDocument(ZuvoMime::Message &message);
    IndexDocument(IndexDocument &&) noexcept;
    IndexDocument &operator=(IndexDocument &&) noexcept;
    ~IndexDocument();

private:
    friend class SearchIndex;
    std::unique_ptr<Xapian::Document> d;
};

struct SearchCriteria
{
    // Any field; word by word when `splitMatches`, else the words as given.
    QString matches;
    bool splitMatches = false;
    // Each one the words as given, next to each other, in one field.
    QStringList phrases;
    QString subject;
    QString body;
    // Each one the words as given, next to each other, in the subject or the body.
    QStringList subjectPhrases;
    QStringList bodyPhrases;
    // A message matches a list when one of its entries matches.
    QStringList from;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    // Only messages in these folders; any folder when empty.
    QList<qint64> collections;

    bool isEmpty() const
    {
        return matches.isEmpty() && phrases.isEmpty() && subject.isEmpty() && body.isEmpty()
            && subjectPhrases.isEmpty() && bodyPhrases.isEmpty() && from.isEmpty() && to.isEmpty()
            && cc.isEmpty() && bcc.isEmpty() && collections.isEmpty();
    }
};

class SearchIndex
{
public:
    SearchIndex();
    ~SearchIndex();

    // The payload format of the items it indexes.
    static QByteArray messageFormat() { return QByteArrayLiteral("message"); }

    // An empty path opens an index in memory.
    bool open(const QString &path);
    // The same index again, as last written to disk; what is pending is kept.
    bool reopen();
    QString lastError() const;

    void clear();
    // Indexes (or indexes again) the message of the item from its bytes.
    void indexMessage(Item::Id id, qint64 collection, const QByteArray &message);
    struct MessageToIndex
    {
        Item::Id id;
        qint64 collection;
        QByteArray bytes;
    };
    void indexMessages(const QList<MessageToIndex> &messages);
    // Indexes the documents made for the items' messages, the i-th of them for the i-th id.
    void indexDocuments(
        std::vector<IndexDocument> documents, const QList<Item::Id> &ids, qint64 collection);
    void remove(Item::Id id);
    void move(Item::Id id, qint64 collection);
    // Writes what changed to disk on the next event-loop turn, or once the write before it is done
    // (nothing waits for that one); searches see changes at once.
    void commitLater();
    void commit();

    // Behind: a change could not be written (a full disk), so the index on disk misses the
    // pending items (or all of them, when a rebuild is pending) until the store catches it up.
    bool isBehind() const;
    QSet<Item::Id> pendingItems() const;
    bool rebuildPending() const;
    // Commits after the store wrote the pending items again; no longer behind when it works.
    bool commitCaughtUp();
    void setBehindChangedHandler(std::function<void(bool)> handler);

    // -1 when the index cannot tell (it is damaged).
    qint64 documentCount() const;
    qint64 countInCollection(qint64 collection) const;
    // Matching item ids in increasing order. An empty criteria set matches nothing. An index
    // that cannot be searched (damaged, not open) finds nothing and says why in `error`.
    QList<Item::Id> search(const SearchCriteria &criteria, QString *error = nullptr) const;
    // The ids of every item the index holds, in increasing order; none while it is damaged.
    QList<Item::Id> indexedItems() const;

    // A read found the index damaged; the handler hears of it once, on the thread that read,
    // and should have it built again (rebuild()).
    bool isDamaged() const;
    void setDamagedHandler(std::function<void()> handler);
    // Builds the index anew from what `fill` indexes (through indexMessage() and the like). On
    // disk it is built beside the old one and takes its place once written whole; when it cannot
    // be written, the old one is left as it was, and this run uses one built in memory (false).
    bool rebuild(const std::function<void()> &fill);

private:
    bool openDatabase(const QString &path);
    void startScheduledCommit();

    std::unique_ptr<SearchIndexPrivate> const d;
};
}
