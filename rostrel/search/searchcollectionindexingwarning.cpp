/*
 * Compares, for the folders a saved search covers, the number of messages with the number in the
 * index, and shows the bar at the first difference. setCollection() starts a fetch of the listed
 * folders, baseFetchFinished() adds a recursive fetch when the search asks for one, and
 * checkIndexing() runs once all results are in. The steps are asynchronous and share currentJob,
 * which names the one fetch whose result still counts.
 */
#include "searchcollectionindexingwarning.h"

#include "rostrel/model/rostrel_debug.h"

#include "commora/resourceutil.h"
#include "olvenda/cachepolicy.h"
#include "olvenda/collectionfetchjob.h"
#include "olvenda/collectionfetchscope.h"
#include "olvenda/collectionstatistics.h"
#include "olvenda/entityhiddenattribute.h"
#include "olvenda/indexeditems.h"
#include "olvenda/persistentsearchattribute.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QPointer>

using namespace Rostrel::Core;

class Rostrel::Core::SearchCollectionIndexingWarningPrivate
{
public:
    explicit SearchCollectionIndexingWarningPrivate(SearchCollectionIndexingWarning *qq)
        : q(qq)
        , indexedItems(new Olvenda::Search::Vexa::IndexedItems(qq))
    { }

    // Makes the new job the current one, which turns the result of any earlier job stale. The
    // caller must still connect to its result.
    Olvenda::CollectionFetchJob *fetchFolders(
        const Olvenda::Collection::List &folders, bool recursive)
    {
        auto job = new Olvenda::CollectionFetchJob(folders,
            recursive ? Olvenda::CollectionFetchJob::Recursive : Olvenda::CollectionFetchJob::Base,
            q);
        Olvenda::CollectionFetchScope &scope = job->fetchScope();
        scope.setAncestorRetrieval(Olvenda::CollectionFetchScope::None);
        scope.setContentMimeTypes(
            { Olvenda::Collection::mimeType(), QStringLiteral("message/rfc822") });
        // checkIndexing() takes the message count from these statistics.
        scope.setIncludeStatistics(true);
        currentJob = job;
        return job;
    }

    // A fetch for a folder that is no longer the one shown must not judge it.
    bool isStale(ZuvoJob *job) const { return job != currentJob.data(); }

    void baseFetchFinished(ZuvoJob *job)
    {
        if (isStale(job)) {
            return;
        }
        currentJob.clear();
        if (job->error()) {
            qCWarning(ROSTREL_LOG) << job->errorString();
            return;
        }
        auto fetch = static_cast<Olvenda::CollectionFetchJob *>(job);
        collections = fetch->collections();
        // The flag travels on the job itself, set by setCollection(), so it belongs to the search
        // that started this fetch.
        if (fetch->property("recursiveQuery").toBool()) {
            // The check is put off until the subfolders have arrived too; if that second fetch
            // fails, no folder is judged and the bar stays hidden.
            Olvenda::CollectionFetchJob *recursive = fetchFolders(collections, true);
            QObject::connect(
                recursive, &ZuvoJob::result, q, [this](ZuvoJob *j) { recursiveFetchFinished(j); });
        } else {
            checkIndexing();
        }
    }

    void recursiveFetchFinished(ZuvoJob *job)
    {
        if (isStale(job)) {
            return;
        }
        currentJob.clear();
        if (job->error()) {
            qCWarning(ROSTREL_LOG) << job->errorString();
            return;
        }
        collections += static_cast<Olvenda::CollectionFetchJob *>(job)->collections();
        checkIndexing();
    }

    void checkIndexing()
    {
        for (const Olvenda::Collection &col : std::as_const(collections)) {
            if (col.hasAttribute<Olvenda::EntityHiddenAttribute>()) {
                continue;
            }
            // An IMAP folder is compared only if its cache policy lists RFC822 among the parts
            // kept locally; other IMAP folders are passed over.
            if (Commora::Util::isImapResource(col.resource())
                && !col.cachePolicy().localParts().contains(
                    QLatin1String("RFC822"), Qt::CaseSensitive)) {
                continue;
            }
            const qint64 indexed = indexedItems->indexedItems(col.id());
            const qint64 count = col.statistics().count();
            qCDebug(ROSTREL_LOG) << "Collection:" << col.displayName() << "(" << col.id()
                                 << "), count:" << count << ", index:" << indexed;
            // With 120 messages and 118 indexed the bar appears and the loop ends; with 120 and
            // 120 the next folder is looked at. More indexed items than messages count as a
            // difference too.
            if (count != indexed) {
                q->animatedShow();
                return;
            }
        }
    }

    SearchCollectionIndexingWarning *const q;
    Olvenda::Collection collection;
    Olvenda::Collection::List collections;
    Olvenda::Search::Vexa::IndexedItems *const indexedItems;
    // A QPointer turns null when the job is deleted, so setCollection() cannot kill a job that is
    // already gone.
    QPointer<Olvenda::CollectionFetchJob> currentJob;
};

SearchCollectionIndexingWarning::SearchCollectionIndexingWarning(QWidget *parent)
    : ZuvoMessageWidget(parent)
    , d(std::make_unique<SearchCollectionIndexingWarningPrivate>(this))
{
    setVisible(false);
    setWordWrap(true);
    setText(zuvoi18n("Some of the search folders in this query are still being indexed or are "
                     "excluded from indexing completely. The results "
                     "below may be incomplete."));
    setCloseButtonVisible(true);
    setMessageType(Information);
}

SearchCollectionIndexingWarning::~SearchCollectionIndexingWarning() = default;

void SearchCollectionIndexingWarning::setCollection(const Olvenda::Collection &collection)
{
    // Setting the same folder again neither hides a bar already shown nor restarts a running
    // check.
    if (collection == d->collection) {
        return;
    }
    animatedHide();
    d->collection = collection;
    d->collections.clear();
    if (d->currentJob) {
        // Killed quietly it reports nothing; a result already queued is refused as stale.
        d->currentJob->kill(ZuvoJob::Quietly);
        d->currentJob.clear();
    }

    const auto attr = collection.attribute<Olvenda::PersistentSearchAttribute>();
    // A folder without this attribute is not a saved search; the bar, hidden above, stays hidden.
    if (!attr) {
        return;
    }
    Olvenda::Collection::List queryCollections;
    const QList<qint64> ids = attr->queryCollections();
    for (qint64 id : ids) {
        // These carry nothing but the id; attributes, cache policy and statistics come with the
        // fetch.
        queryCollections << Olvenda::Collection(id);
    }
    if (queryCollections.isEmpty()) {
        return;
    }
    Olvenda::CollectionFetchJob *job = d->fetchFolders(queryCollections, false);
    job->setProperty("recursiveQuery", attr->isRecursive());
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) { d->baseFetchFinished(j); });
}
