/*
 * Gathers a tag request and passes it to the store backend when the job starts: the constructors
 * choose between every tag and a given list, and the result is written straight into the private
 * data that tags() reads.
 */
#include "tagfetchjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::TagFetchJobPrivate
{
public:
    Tag::List requested;
    bool all = false;
    TagFetchScope scope;
    Tag::List tags;
};

TagFetchJob::TagFetchJob(QObject *parent)
    : Job(parent)
    , d(std::make_unique<TagFetchJobPrivate>())
{
    d->all = true;
}

TagFetchJob::TagFetchJob(const Tag &tag, QObject *parent)
    : TagFetchJob(Tag::List { tag }, parent)
{ }

TagFetchJob::TagFetchJob(const Tag::List &tags, QObject *parent)
    : Job(parent)
    , d(std::make_unique<TagFetchJobPrivate>())
{
    // all stays false, so the backend can tell an empty list from a request for every tag.
    d->requested = tags;
}

TagFetchJob::~TagFetchJob() = default;

TagFetchScope &TagFetchJob::fetchScope()
{
    return d->scope;
}

void TagFetchJob::setFetchScope(const TagFetchScope &scope)
{
    d->scope = scope;
}

Tag::List TagFetchJob::tags() const
{
    return d->tags;
}

void TagFetchJob::doStart()
{
    JobPrivate::apply(
        this, StoreBackend::self()->fetchTags(d->requested, d->all, d->scope, &d->tags));
}
