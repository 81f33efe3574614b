// Xapian must come before any Qt header: it uses names that Qt defines as keywords.
#include <xapian.h>

#include "searchindex_p.h"

#include "olvenda/sidebyside_p.h"
#include "olvenda_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QtConcurrentRun>

#include <algorithm>
#include <charconv>
#include <optional>

using namespace Olvenda;

namespace
{
// Term prefixes. Boolean terms: Q (unique id) and C (folder). Word terms per field, and the same
// words again without a prefix for "anywhere".
const std::string IdPrefix = "Q";
const std::string FolderPrefix = "C";
const std::string SubjectPrefix = "S";
const std::string BodyPrefix = "B";
const std::string FromPrefix = "XF";
const std::string ToPrefix = "XT";
const std::string CcPrefix = "XC";
const std::string BccPrefix = "XB";

// Xapian refuses terms longer than about 245 bytes; longer "words" are noise (encoded data).
constexpr int MaxWordLength = 64;

// Lower-cased runs of letters and digits, one by one: the words of a large body are never all
// held at once. Index and queries split text the same way, so a query word always meets the
// indexed words it is the start of.
template <typename Use> void forEachWord(const QString &text, Use use)
{
    QString current;
    auto flush = [&] {
        if (!current.isEmpty() && current.size() <= MaxWordLength) {
            use(current);
        }
        current.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            current.append(c.toLower());
        } else {
            flush();
        }
    }
    flush();
}

QStringList words(const QString &text)
{
    QStringList out;
    forEachWord(text, [&out](const QString &word) { out.append(word); });
    return out;
}

std::string idTerm(Item::Id id)
{
    return IdPrefix + std::to_string(id);
}

std::string folderTerm(qint64 collection)
{
    return FolderPrefix + std::to_string(collection);
}

// The index is a file like any other: what it gives back is checked before it is used. An id
// that does not read as one means the index is damaged.
struct DamagedIndex
{
    std::string text;
};

Item::Id idFrom(const std::string &text, size_t from = 0)
{
    Item::Id id = -1;
    const char *begin = text.data() + std::min(from, text.size());
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(begin, end, id);
    if (error != std::errc() || last != end || begin == end || id < 0) {
        throw DamagedIndex { "the index holds a document id that is not one: \""
            + text.substr(0, 40) + '"' };
    }
    return id;
}

QString headerText(const ZuvoMime::Headers::Base *header)
{
    return header ? header->asUnicodeString() : QString();
}

// A text body larger than this is read for its words a slice at a time, each cut after a line
// end: its decoded text, twice its bytes, is never held whole.
constexpr qsizetype BodySlice = 1024 * 1024;

// Whether the label reads as UTF-8 when the bytes are UTF-8 (the labels that mean ASCII or
// Latin-1 do: such bytes are read as UTF-8 first).
bool readsAsUtf8(QByteArray charset)
{
    charset = charset.trimmed().toLower();
    if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
        charset = charset.mid(1, charset.size() - 2);
    }
    static const QByteArrayList labels
        = { "", "utf-8", "utf8", "us-ascii", "ascii", "iso-8859-1", "latin1", "windows-1252" };
    return labels.contains(charset);
}

// The text of the message's body, given to `use` in one piece or, when large, slice by slice.
template <typename Use> void forEachBodySlice(ZuvoMime::Message &message, Use use)
{
    ZuvoMime::Content *text = message.textContent();
    if (!text) {
        return;
    }
    const ZuvoMime::Headers::ContentType *type = text->contentType(false);
    const QByteArray bytes = text->decodedBody();
    if (bytes.size() <= BodySlice || !readsAsUtf8(type ? type->charset() : QByteArray())
        || !QByteArrayView(bytes).isValidUtf8()) {
        use(text->decodedText());
        return;
    }
    // Valid UTF-8 under such a label decodes as UTF-8 as a whole, and so does each of its lines.
    for (qsizetype pos = 0; pos < bytes.size();) {
        const qsizetype lineEnd = bytes.indexOf('\n', std::min(pos + BodySlice, bytes.size()) - 1);
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        use(QString::fromUtf8(QByteArrayView(bytes).sliced(pos, end - pos)));
        pos = end;
    }
}
}

class Olvenda::SearchIndexPrivate
{
public:
    std::optional<Xapian::WritableDatabase> db;
    QString path;
    QString error;
    bool commitScheduled = false;
    bool onDisk = false;
    QObject context;
    // Changes to an index on disk are queued, and written and committed on a worker thread (the
    // writes and the file syncs took as long again as storing the change), while the GUI thread
    // goes on. Every other use of the database first waits for the worker and makes the queued
    // changes itself, so the database is never used from two threads at once and a search sees
    // every change made before it.
    struct Write
    {
        // What the log says when the change fails.
        const char *what;
        std::function<void(Xapian::WritableDatabase &)> change;
    };
    QList<Write> queuedWrites;
    struct Failure
    {
        const char *what;
        QString description;
    };
    struct WorkerResult
    {
        QList<Failure> failures;
        QString commitFailure;
        // What the commit covers: what was pending when the worker started.
        QSet<Item::Id> covered;
        bool coversRebuild = false;
    };
    bool workerRunning = false;
    QFuture<WorkerResult> workerInFlight;
    QFutureWatcher<WorkerResult> workerWatcher;
    // What changed since the last commit that reached the disk. A failed commit (a full disk)
    // keeps it, so that catching up later knows what the index on disk misses.
    QSet<Item::Id> pending;
    bool rebuildPending = false;
    // The ids the index holds, read once after each change: a quick search asks for them with
    // every query, and reading them for a large folder cost more than the query.
    std::optional<QList<Item::Id>> indexedIds;
    // Likewise what each folder holds, for a query of only folders.
    QHash<qint64, QList<Item::Id>> idsInFolder;
    void forgetIds()
    {
        indexedIds.reset();
        idsInFolder.clear();
    }
    bool behind = false;
    std::function<void(bool)> behindChanged;
    // A read found the index damaged: it answers nothing until it was built again.
    bool damaged = false;
    std::function<void()> damagedHandler;
    // Changes that could not be made since the count was last looked at.
    int writeFailures = 0;
    // The index on disk could not be built again (a full disk): it stays as it was, one in
    // memory stands in for it, and the one on disk is built again when the store catches up.
    bool standIn = false;

    void markDamaged(const char *what, const QString &description)
    {
        fail(what, description);
        if (!damaged) {
            damaged = true;
            forgetIds();
            if (damagedHandler) {
                damagedHandler();
            }
        }
    }

    void setBehind(bool value)
    {
        if (behind != value) {
            behind = value;
            if (behindChanged) {
                behindChanged(value);
            }
        }
    }

    // All words of the text must be found in the field, each as the start of an indexed word.
    static Xapian::Query wordsQuery(const std::string &prefix, const QString &text)
    {
        std::vector<Xapian::Query> parts;
        for (const QString &word : words(text)) {
            parts.emplace_back(Xapian::Query::OP_WILDCARD, prefix + word.toStdString());
        }
        if (parts.empty()) {
            return Xapian::Query::MatchNothing;
        }
        return Xapian::Query(Xapian::Query::OP_AND, parts.begin(), parts.end());
    }

    // The words as given, next to each other, in the field; a single word as the start of an
    // indexed word.
    static Xapian::Query phraseIn(const std::string &prefix, const QStringList &list)
    {
        if (list.isEmpty()) {
            return Xapian::Query::MatchNothing;
        }
        if (list.size() == 1) {
            return Xapian::Query(Xapian::Query::OP_WILDCARD, prefix + list.first().toStdString());
        }
        std::vector<Xapian::Query> terms;
        for (const QString &word : list) {
            terms.emplace_back(prefix + word.toStdString());
        }
        return Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end());
    }

    static Xapian::Query anyOf(const std::string &prefix, const QStringList &texts)
    {
        std::vector<Xapian::Query> parts;
        for (const QString &text : texts) {
            parts.push_back(wordsQuery(prefix, text));
        }
        return Xapian::Query(Xapian::Query::OP_OR, parts.begin(), parts.end());
    }

    void fail(const char *what, const Xapian::Error &e)
    {
        fail(what, QString::fromStdString(e.get_description()));
    }
    void fail(const char *what, const QString &description)
    {
        error = description;
        qCWarning(OLVENDA_LOG) << what << error;
    }

    static QList<Failure> run(Xapian::WritableDatabase &database, const QList<Write> &writes)
    {
        QList<Failure> failures;
        for (const Write &write : writes) {
            try {
                write.change(database);
            } catch (const Xapian::Error &e) {
                failures.append({ write.what, QString::fromStdString(e.get_description()) });
            }
        }
        return failures;
    }

    void report(const QList<Failure> &failures)
    {
        writeFailures += int(failures.size());
        for (const Failure &failure : failures) {
            fail(failure.what, failure.description);
            setBehind(true);
        }
    }

    // Waits for the worker and takes its result.
    void waitForWorker()
    {
        if (!workerRunning) {
            return;
        }
        workerRunning = false;
        const WorkerResult result = workerInFlight.result();
        report(result.failures);
        committed(result.commitFailure, result.covered, result.coversRebuild);
    }

    // A commit ended; on success what it covers is on disk.
    void committed(const QString &failure, const QSet<Item::Id> &covered, bool coversRebuild)
    {
        if (!failure.isEmpty()) {
            fail("Cannot write the search index:", failure);
            setBehind(true);
            return;
        }
        // Behind, a commit that works writes only what the database still held after the failed
        // one; what it lost is caught up from the store.
        if (!behind) {
            pending.subtract(covered);
            if (coversRebuild) {
                rebuildPending = false;
            }
        }
    }

    // The database as every change so far left it, for this thread's use.
    void settle()
    {
        waitForWorker();
        const QList<Write> writes = std::exchange(queuedWrites, {});
        if (db && !writes.isEmpty()) {
            report(run(*db, writes));
        }
    }

    void write(const char *what, std::function<void(Xapian::WritableDatabase &)> change)
    {
        forgetIds();
        if (onDisk && db) {
            queuedWrites.append({ what, std::move(change) });
            return;
        }
        settle();
        if (db) {
            report(run(*db, { { what, std::move(change) } }));
        }
    }

    void replace(Item::Id id, Xapian::Document doc)
    {
        pending.insert(id);
        write("Cannot index a message:",
            [id, doc = std::move(doc)](Xapian::WritableDatabase &database) {
                database.replace_document(idTerm(id), doc);
            });
    }

    // The queued changes and a commit, on the worker.
    void startWorker()
    {
        waitForWorker();
        Xapian::WritableDatabase *database = &*db;
        workerRunning = true;
        workerInFlight = QtConcurrent::run([database, writes = std::exchange(queuedWrites, {}),
                                               covered = pending, coversRebuild = rebuildPending] {
            WorkerResult result { .covered = covered, .coversRebuild = coversRebuild };
            result.failures = run(*database, writes);
            try {
                database->commit();
            } catch (const Xapian::Error &e) {
                result.commitFailure = QString::fromStdString(e.get_description());
            }
            return result;
        });
        workerWatcher.setFuture(workerInFlight);
    }
};

SearchIndex::SearchIndex()
    : d(std::make_unique<SearchIndexPrivate>())
{
    QObject::connect(&d->workerWatcher, &QFutureWatcherBase::finished, &d->context, [this] {
        d->waitForWorker();
        startScheduledCommit();
    });
    // The store lives until the process ends and is never destroyed: write what is pending when
    // the application quits.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, &d->context, [this] { commit(); });
    }
}

SearchIndex::~SearchIndex()
{
    commit();
}

bool SearchIndex::open(const QString &path)
{
    commit();
    d->pending.clear();
    d->rebuildPending = false;
    d->setBehind(false);
    return openDatabase(path);
}

bool SearchIndex::reopen()
{
    return openDatabase(d->path);
}

bool SearchIndex::openDatabase(const QString &path)
{
    d->settle();
    d->forgetIds();
    d->db.reset();
    d->damaged = false;
    d->standIn = false;
    d->path = path;
    d->onDisk = !path.isEmpty();
    try {
        if (path.isEmpty()) {
            d->db.emplace(std::string(), Xapian::DB_BACKEND_INMEMORY);
        } else {
            QDir().mkpath(path);
            d->db.emplace(QFile::encodeName(path).toStdString(), Xapian::DB_CREATE_OR_OPEN);
        }
    } catch (const Xapian::Error &e) {
        d->fail("Cannot open the search index:", e);
        d->db.reset();
        return false;
    }
    return true;
}

QString SearchIndex::lastError() const
{
    d->settle();
    return d->error;
}

void SearchIndex::clear()
{
    d->settle();
    if (!d->db) {
        return;
    }
    d->rebuildPending = true;
    d->pending.clear();
    d->forgetIds();
    try {
        for (auto it = d->db->allterms_begin(IdPrefix); it != d->db->allterms_end(IdPrefix); ++it) {
            d->db->delete_document(*it);
        }
    } catch (const Xapian::Error &e) {
        d->fail("Cannot empty the search index:", e);
    }
}

namespace
{
// The words of a message. Messages and documents are plain values, bound to no thread: a batch of
// them is made side by side.
Xapian::Document contentOf(ZuvoMime::Message &message)
{
    Xapian::Document doc;
    Xapian::termpos position = 0;
    auto addWords = [&](const std::string &prefix, const QString &text) {
        forEachWord(text, [&](const QString &word) {
            const std::string term = word.toStdString();
            doc.add_posting(prefix + term, ++position);
            doc.add_term(term);
        });
    };
    auto addText = [&](const std::string &prefix, const QString &text) {
        addWords(prefix, text);
        position += 100;
    };
    addText(SubjectPrefix, headerText(message.subject(false)));
    addText(FromPrefix, headerText(message.from(false)));
    addText(ToPrefix, headerText(message.to(false)));
    addText(CcPrefix, headerText(message.cc(false)));
    addText(BccPrefix, headerText(message.bcc(false)));
    forEachBodySlice(message, [&](const QString &text) { addWords(BodyPrefix, text); });
    position += 100;
    return doc;
}

void identify(Xapian::Document &doc, Item::Id id, qint64 collection)
{
    doc.add_boolean_term(idTerm(id));
    doc.add_boolean_term(folderTerm(collection));
    doc.set_data(std::to_string(id));
}

// What the index holds of one message.
Xapian::Document documentOf(Item::Id id, qint64 collection, const QByteArray &bytes)
{
    ZuvoMime::Message message;
    message.setContent(bytes);
    message.parse();
    Xapian::Document doc = contentOf(message);
    identify(doc, id, collection);
    return doc;
}
}

IndexDocument::IndexDocument() = default;

IndexDocument::IndexDocument(ZuvoMime::Message &message)
    : d(std::make_unique<Xapian::Document>(contentOf(message)))
{ }

IndexDocument::IndexDocument(IndexDocument &&) noexcept = default;
IndexDocument &IndexDocument::operator=(IndexDocument &&) noexcept = default;
IndexDocument::~IndexDocument() = default;

void SearchIndex::indexMessage(Item::Id id, qint64 collection, const QByteArray &bytes)
{
    indexMessages({ { id, collection, bytes } });
}

void SearchIndex::indexMessages(const QList<MessageToIndex> &messages)
{
    if (!d->db || messages.isEmpty()) {
        return;
    }
    // Reading the messages is most of the work, and a burst of new mail comes as a batch.
    std::vector<Xapian::Document> docs(size_t(messages.size()));
    sideBySide(messages.size(), [&](qsizetype i) {
        const MessageToIndex &m = messages.at(i);
        docs[size_t(i)] = documentOf(m.id, m.collection, m.bytes);
    });
    for (qsizetype i = 0; i < messages.size(); ++i) {
        d->replace(messages.at(i).id, std::move(docs[size_t(i)]));
    }
}

void SearchIndex::indexDocuments(
    std::vector<IndexDocument> documents, const QList<Item::Id> &ids, qint64 collection)
{
    if (!d->db) {
        return;
    }
    for (qsizetype i = 0; i < ids.size() && size_t(i) < documents.size(); ++i) {
        if (!documents[size_t(i)].d) {
            continue;
        }
        Xapian::Document doc = std::move(*documents[size_t(i)].d);
        identify(doc, ids.at(i), collection);
        d->replace(ids.at(i), std::move(doc));
    }
}

void SearchIndex::remove(Item::Id id)
{
    if (!d->db) {
        return;
    }
    d->pending.insert(id);
    d->write("Cannot take a message out of the search index:",
        [id](Xapian::WritableDatabase &database) { database.delete_document(idTerm(id)); });
}

namespace
{
void moveDocument(Xapian::WritableDatabase &database, Item::Id id, qint64 collection)
{
    Xapian::PostingIterator post = database.postlist_begin(idTerm(id));
    if (post == database.postlist_end(idTerm(id))) {
        return;
    }
    const Xapian::docid docid = *post;
    Xapian::Document doc = database.get_document(docid);
    std::vector<std::string> folders;
    for (auto t = doc.termlist_begin(); t != doc.termlist_end(); ++t) {
        const std::string term = *t;
        if (term.rfind(FolderPrefix, 0) == 0) {
            folders.push_back(term);
        }
    }
    for (const std::string &term : folders) {
        doc.remove_term(term);
    }
    doc.add_boolean_term(folderTerm(collection));
    database.replace_document(docid, doc);
}
}

void SearchIndex::move(Item::Id id, qint64 collection)
{
    if (!d->db) {
        return;
    }
    d->pending.insert(id);
    d->write("Cannot move a message in the search index:",
        [id, collection](
            Xapian::WritableDatabase &database) { moveDocument(database, id, collection); });
}

void SearchIndex::commitLater()
{
    if (!d->db || !d->onDisk || d->commitScheduled) {
        return;
    }
    d->commitScheduled = true;
    QTimer::singleShot(0, &d->context, [this] { startScheduledCommit(); });
}

void SearchIndex::startScheduledCommit()
{
    if (!d->commitScheduled) {
        return;
    }
    if (!d->db || !d->onDisk) {
        commit();
        return;
    }
    // Waiting for the commit in flight would hold up the GUI thread as long as it takes: this one
    // starts when that one is done.
    if (d->workerRunning) {
        return;
    }
    d->commitScheduled = false;
    d->startWorker();
}

void SearchIndex::commit()
{
    d->commitScheduled = false;
    d->settle();
    if (!d->db || !d->onDisk) {
        d->pending.clear();
        d->rebuildPending = d->standIn;
        return;
    }
    QString failure;
    try {
        d->db->commit();
    } catch (const Xapian::Error &e) {
        failure = QString::fromStdString(e.get_description());
    }
    const QSet<Item::Id> covered = d->pending;
    d->committed(failure, covered, d->rebuildPending);
}

bool SearchIndex::isBehind() const
{
    d->settle();
    return d->behind;
}

QSet<Item::Id> SearchIndex::pendingItems() const
{
    d->settle();
    return d->pending;
}

bool SearchIndex::rebuildPending() const
{
    d->settle();
    return d->rebuildPending;
}

bool SearchIndex::commitCaughtUp()
{
    d->commitScheduled = false;
    d->settle();
    if (!d->db) {
        return false;
    }
    if (d->onDisk) {
        try {
            d->db->commit();
        } catch (const Xapian::Error &e) {
            d->fail("Cannot write the search index:", e);
            return false;
        }
    }
    d->pending.clear();
    d->rebuildPending = false;
    d->setBehind(false);
    return true;
}

void SearchIndex::setBehindChangedHandler(std::function<void(bool)> handler)
{
    d->behindChanged = std::move(handler);
}

qint64 SearchIndex::documentCount() const
{
    d->settle();
    if (!d->db) {
        return 0;
    }
    try {
        return qint64(d->db->get_doccount());
    } catch (const Xapian::Error &e) {
        d->markDamaged(
            "Cannot read the search index:", QString::fromStdString(e.get_description()));
    }
    return -1;
}

bool SearchIndex::isDamaged() const
{
    return d->damaged;
}

void SearchIndex::setDamagedHandler(std::function<void()> handler)
{
    d->damagedHandler = std::move(handler);
}

namespace
{
// Puts the folder `fresh` where `path` is, the one there removed once the new one is in place.
bool replaceFolder(const QString &fresh, const QString &path)
{
    const QString old = path + QStringLiteral(".old");
    QDir(old).removeRecursively();
    if (QFileInfo::exists(path) && !QDir().rename(path, old)) {
        return false;
    }
    if (!QDir().rename(fresh, path)) {
        QDir().rename(old, path);
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}
}

bool SearchIndex::rebuild(const std::function<void()> &fill)
{
    commit();
    const QString path = d->path;
    d->damaged = false;
    if (path.isEmpty()) {
        if (!d->db) {
            openDatabase(QString());
        }
        clear();
        fill();
        commit();
        return true;
    }
    // Built beside the one there is, which stays until the new one is written whole: an index
    // that cannot be written (a full disk) leaves the one it had, and this run searches one
    // built in memory.
    const QString fresh = path + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    d->writeFailures = 0;
    bool built = false;
    if (openDatabase(fresh)) {
        d->pending.clear();
        d->rebuildPending = false;
        fill();
        d->settle();
        try {
            d->db->commit();
            d->db->close();
            built = d->writeFailures == 0;
        } catch (const Xapian::Error &e) {
            d->fail("Cannot write the search index:", e);
        }
        d->db.reset();
    }
    if (built && !replaceFolder(fresh, path)) {
        d->fail("Cannot write the search index:",
            QStringLiteral("the new index cannot take the place of \"%1\"").arg(path));
        built = false;
    }
    if (built && openDatabase(path)) {
        d->pending.clear();
        d->rebuildPending = false;
        d->setBehind(false);
        return true;
    }
    QDir(fresh).removeRecursively();
    const QString why = d->error;
    openDatabase(QString());
    d->fail("Cannot write the search index:",
        QStringLiteral("\"%1\" could not be built again (%2); it is kept as it was, and searches "
                       "use an index in memory until it can be written")
            .arg(path, why));
    fill();
    d->settle();
    d->path = path;
    d->standIn = true;
    d->pending.clear();
    d->rebuildPending = true;
    d->setBehind(true);
    return false;
}

qint64 SearchIndex::countInCollection(qint64 collection) const
{
    d->settle();
    if (!d->db || d->damaged) {
        return 0;
    }
    try {
        return qint64(d->db->get_termfreq(folderTerm(collection)));
    } catch (const Xapian::DatabaseError &e) {
        d->markDamaged(
            "Cannot read the search index:", QString::fromStdString(e.get_description()));
    } catch (const Xapian::Error &e) {
        d->fail("Cannot read the search index:", e);
    }
    return 0;
}

QList<Item::Id> SearchIndex::indexedItems() const
{
    d->settle();
    if (d->indexedIds) {
        return *d->indexedIds;
    }
    QList<Item::Id> ids;
    // A damaged index holds nothing for sure: callers look at the items themselves.
    if (!d->db || d->damaged) {
        return ids;
    }
    try {
        ids.reserve(qsizetype(d->db->get_doccount()));
        for (auto it = d->db->allterms_begin(IdPrefix); it != d->db->allterms_end(IdPrefix); ++it) {
            ids.append(idFrom(*it, IdPrefix.size()));
        }
    } catch (const Xapian::DatabaseError &e) {
        d->markDamaged(
            "Cannot read the search index:", QString::fromStdString(e.get_description()));
        return {};
    } catch (const Xapian::Error &e) {
        d->fail("Cannot read the search index:", e);
        return {};
    } catch (const DamagedIndex &e) {
        d->markDamaged("Cannot read the search index:", QString::fromStdString(e.text));
        return {};
    }
    std::sort(ids.begin(), ids.end());
    d->indexedIds = ids;
    return ids;
}

QList<Item::Id> SearchIndex::search(const SearchCriteria &criteria, QString *error) const
{
    d->settle();
    QList<Item::Id> ids;
    if (criteria.isEmpty()) {
        return ids;
    }
    // No hits are not the answer of an index that cannot be asked.
    auto cannotSearch = [error](const QString &why) {
        if (error) {
            *error = zuvoi18n("The search index cannot be searched: %1", why);
        }
    };
    if (!d->db) {
        cannotSearch(d->error);
        return ids;
    }
    if (d->damaged) {
        cannotSearch(zuvoi18n("it is damaged and is being built again"));
        return ids;
    }
    bool failed = false;
    std::vector<Xapian::Query> parts;
    auto phraseQuery = [](const QString &text) {
        // The words as given, next to each other, in one field.
        const QStringList list = words(text);
        std::vector<Xapian::Query> fields;
        if (list.isEmpty()) {
            return Xapian::Query(Xapian::Query::MatchNothing);
        }
        for (const std::string &prefix :
            { SubjectPrefix, BodyPrefix, FromPrefix, ToPrefix, CcPrefix, BccPrefix }) {
            fields.push_back(SearchIndexPrivate::phraseIn(prefix, list));
        }
        if (fields.empty()) {
            return Xapian::Query(Xapian::Query::MatchNothing);
        }
        return Xapian::Query(Xapian::Query::OP_OR, fields.begin(), fields.end());
    };
    if (!criteria.matches.isEmpty()) {
        if (criteria.splitMatches) {
            parts.push_back(SearchIndexPrivate::wordsQuery(std::string(), criteria.matches));
        } else {
            parts.push_back(phraseQuery(criteria.matches));
        }
    }
    for (const QString &phrase : criteria.phrases) {
        parts.push_back(phraseQuery(phrase));
    }
    if (!criteria.subject.isEmpty()) {
        parts.push_back(SearchIndexPrivate::wordsQuery(SubjectPrefix, criteria.subject));
    }
    if (!criteria.body.isEmpty()) {
        parts.push_back(SearchIndexPrivate::wordsQuery(BodyPrefix, criteria.body));
    }
    for (const QString &phrase : criteria.subjectPhrases) {
        parts.push_back(SearchIndexPrivate::phraseIn(SubjectPrefix, words(phrase)));
    }
    for (const QString &phrase : criteria.bodyPhrases) {
        parts.push_back(SearchIndexPrivate::phraseIn(BodyPrefix, words(phrase)));
    }
    const std::pair<const QStringList *, std::string> addressFields[] = {
        { &criteria.from, FromPrefix },
        { &criteria.to, ToPrefix },
        { &criteria.cc, CcPrefix },
        { &criteria.bcc, BccPrefix },
    };
    for (const auto &field : addressFields) {
        if (!field.first->isEmpty()) {
            parts.push_back(SearchIndexPrivate::anyOf(field.second, *field.first));
        }
    }
    auto idsOf = [this, &failed, &cannotSearch](const Xapian::Query &query) {
        QList<Item::Id> found;
        if (failed) {
            return found;
        }
        try {
            Xapian::Enquire enquire(*d->db);
            enquire.set_query(query);
            enquire.set_weighting_scheme(Xapian::BoolWeight());
            enquire.set_docid_order(Xapian::Enquire::ASCENDING);
            const Xapian::MSet matches = enquire.get_mset(0, d->db->get_doccount());
            found.reserve(matches.size());
            for (auto it = matches.begin(); it != matches.end(); ++it) {
                found.append(idFrom(it.get_document().get_data()));
            }
        } catch (const Xapian::DatabaseError &e) {
            d->markDamaged("Cannot search the index:", QString::fromStdString(e.get_description()));
            failed = true;
        } catch (const Xapian::Error &e) {
            d->fail("Cannot search the index:", e);
            failed = true;
        } catch (const DamagedIndex &e) {
            d->markDamaged("Cannot search the index:", QString::fromStdString(e.text));
            failed = true;
        }
        if (failed) {
            cannotSearch(d->error);
            return QList<Item::Id>();
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    if (parts.empty()) {
        // Only folders (a size or age bound typed alone): what they hold is read once after each
        // change, not with every query.
        for (qint64 collection : criteria.collections) {
            auto cached = d->idsInFolder.constFind(collection);
            if (cached == d->idsInFolder.cend()) {
                QList<Item::Id> inFolder = idsOf(Xapian::Query(folderTerm(collection)));
                if (failed) {
                    return {};
                }
                cached = d->idsInFolder.insert(collection, std::move(inFolder));
            }
            ids.append(*cached);
        }
        if (criteria.collections.size() > 1) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
        return ids;
    }
    Xapian::Query query(Xapian::Query::OP_AND, parts.begin(), parts.end());
    if (!criteria.collections.isEmpty()) {
        std::vector<Xapian::Query> folders;
        for (qint64 collection : criteria.collections) {
            folders.emplace_back(folderTerm(collection));
        }
        query = Xapian::Query(Xapian::Query::OP_FILTER, query,
            Xapian::Query(Xapian::Query::OP_OR, folders.begin(), folders.end()));
    }
    return idsOf(query);
}
