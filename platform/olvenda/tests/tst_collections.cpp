// Folders and tags: fetching at each depth with the scope's filters and counts, changing folders,
// special mail folders by role, and tag fetches.
#include "testsupport/testenvironment.h"

#include "olvenda/collectionfetchjob.h"
#include "olvenda/collectionmodifyjob.h"
#include "olvenda/entityhiddenattribute.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/messagefolderattribute.h"
#include "olvenda/tagattribute.h"
#include "olvenda/tagfetchjob.h"
#include "olvenda/testing/store.h"

#include <QTest>

using namespace Olvenda;

namespace
{
// The result keeps the order of the collections, so a comparison built on it checks the order in
// which folders arrive as well as which ones do.
QStringList names(const Collection::List &collections)
{
    QStringList list;
    for (const Collection &c : collections) {
        list << c.name();
    }
    return list;
}

// Each message gets the same fixed size and no payload, so a folder's expected total is simply its
// number of messages times 10. The item is not stored yet; the caller passes it to the store.
Item message(const Item::Flags &flags)
{
    Item item(QStringLiteral("message/rfc822"));
    item.setFlags(flags);
    item.setSize(10);
    return item;
}
}

// The tests share one small folder tree that init() builds anew, so a test may rename or remove
// folders without disturbing the next. Jobs are created with new and not deleted here; their
// results are read right after exec(), while the job is still there.
class CollectionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function, and again for each row of a data-driven one.
    // When a check in here fails, the test function that would follow is not run.
    void init()
    {
        // The reset has to come first. Without it, the folders of the test before would still be
        // there, and fetchFromRoot() would find more than one "mail" below the root.
        Testing::Store::reset();
        // mail
        // ├── inbox
        // │   └── lists
        // └── notes (notes only)
        mMail = Testing::Store::createCollection(QStringLiteral("mail"));
        // Parents are created before their children, because each child is given the stored parent
        // as createCollection() returned it.
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"), mMail);
        mLists = Testing::Store::createCollection(QStringLiteral("lists"), mInbox);
        // This folder is built by hand because it needs a content type of its own. Accepting notes
        // alone is what makes mimeTypeFilter() drop it while its sibling "inbox" stays.
        Collection notes;
        notes.setName(QStringLiteral("notes"));
        notes.setParentCollection(mMail);
        notes.setContentMimeTypes({ QStringLiteral("text/x-note") });
        mNotes = Testing::Store::createCollection(notes);
        QVERIFY(mMail.isValid() && mInbox.isValid() && mLists.isValid() && mNotes.isValid());
    }

    // The three depths split the tree cleanly: Base gives the starting folder itself, FirstLevel
    // its direct children, and Recursive everything below it. The starting folder is not part of
    // the last two, so "mail" appears in the first row alone. The job type travels as an int and
    // is cast back in the test.
    void fetchDepths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("base") << int(CollectionFetchJob::Base)
                              << QStringList { QStringLiteral("mail") };
        QTest::newRow("first level")
            << int(CollectionFetchJob::FirstLevel)
            << QStringList { QStringLiteral("inbox"), QStringLiteral("notes") };
        // "lists" stands between the two children of "mail", directly after its parent "inbox".
        // The comparison is ordered, so a job that returned both children first and the grandchild
        // last would fail this row.
        QTest::newRow("recursive") << int(CollectionFetchJob::Recursive)
                                   << QStringList { QStringLiteral("inbox"),
                                          QStringLiteral("lists"), QStringLiteral("notes") };
    }
    void fetchDepths()
    {
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        auto *job = new CollectionFetchJob(mMail, CollectionFetchJob::Type(type));
        QVERIFY(job->exec());
        QCOMPARE(names(job->collections()), expected);
    }

    // "inbox" and "notes" lie two levels below the root, so a first-level fetch from there must
    // stop at "mail".
    void fetchFromRoot()
    {
        auto *job = new CollectionFetchJob(Collection::root(), CollectionFetchJob::FirstLevel);
        QVERIFY(job->exec());
        QCOMPARE(names(job->collections()), QStringList { QStringLiteral("mail") });
    }

    // A folder passes when its content types match the filter. "notes" takes text/x-note, which is
    // neither of the two types asked for, so it is left out. "inbox" and "lists" were created
    // without naming content types, so this also relies on what the store gives such folders by
    // default.
    void mimeTypeFilter()
    {
        auto *job = new CollectionFetchJob(mMail, CollectionFetchJob::Recursive);
        // The scope has to be filled in before exec(), since the fetch runs inside that call.
        job->fetchScope().setContentMimeTypes(
            { Collection::mimeType(), QStringLiteral("message/rfc822") });
        QVERIFY(job->exec());
        QCOMPARE(names(job->collections()),
            QStringList({ QStringLiteral("inbox"), QStringLiteral("lists") }));
    }

    // An empty name means that the ancestor at that level was not filled in. Going down the rows,
    // the names reach one level further each time: none, then "inbox", then "inbox" and "mail".
    void ancestors_data()
    {
        QTest::addColumn<int>("retrieval");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("grandParentName");
        QTest::newRow("none") << int(CollectionFetchScope::None) << QString() << QString();
        QTest::newRow("parent") << int(CollectionFetchScope::Parent) << QStringLiteral("inbox")
                                << QString();
        QTest::newRow("all") << int(CollectionFetchScope::All) << QStringLiteral("inbox")
                             << QStringLiteral("mail");
    }
    // Starts at the deepest folder, "lists", so that there are two named ancestors to look for.
    // The parent's id must be known in every row, even when no ancestors were asked for; what
    // varies is how much more than the id comes with it.
    void ancestors()
    {
        QFETCH(int, retrieval);
        QFETCH(QString, parentName);
        QFETCH(QString, grandParentName);
        auto *job = new CollectionFetchJob(mLists, CollectionFetchJob::Base);
        job->fetchScope().setAncestorRetrieval(CollectionFetchScope::AncestorRetrieval(retrieval));
        QVERIFY(job->exec());
        // value(0) gives an invalid collection if the list is empty, so a missing result shows up
        // as a failed comparison below instead of an out-of-range access.
        const Collection lists = job->collections().value(0);
        QCOMPARE(lists.parentCollection().id(), mInbox.id());
        QCOMPARE(lists.parentCollection().name(), parentName);
        // With Parent, the grandparent is known by its id but has no name yet. With None, nothing
        // is promised beyond the parent's id, so this check is skipped.
        if (retrieval != CollectionFetchScope::None) {
            QCOMPARE(lists.parentCollection().parentCollection().id(), mMail.id());
        }
        QCOMPARE(lists.parentCollection().parentCollection().name(), grandParentName);
        if (retrieval == CollectionFetchScope::All) {
            // The chain ends at the root, whose parent is invalid.
            QCOMPARE(lists.parentCollection().parentCollection().parentCollection().id(),
                Collection::Id(0));
            QVERIFY(!lists.parentCollection()
                         .parentCollection()
                         .parentCollection()
                         .parentCollection()
                         .isValid());
        }
    }

    // Unread means without the Seen flag, whatever other flags there are. Of the three messages,
    // the one without flags and the flagged one count as unread, which gives 2; the size is 3
    // times 10, which gives 30.
    void statistics()
    {
        Testing::Store::createItem(message({}), mInbox);
        Testing::Store::createItem(message({ MessageFlags::Seen }), mInbox);
        Testing::Store::createItem(message({ MessageFlags::Flagged }), mInbox);
        auto *job = new CollectionFetchJob(mInbox, CollectionFetchJob::Base);
        job->fetchScope().setIncludeStatistics(true);
        QVERIFY(job->exec());
        const CollectionStatistics stats = job->collections().value(0).statistics();
        QCOMPARE(stats.count(), 3);
        QCOMPARE(stats.unreadCount(), 2);
        QCOMPARE(stats.size(), 30);

        // Statistics have to be asked for. Without the request the count is -1, which cannot be
        // mistaken for a real number of items.
        auto *without = new CollectionFetchJob(mInbox, CollectionFetchJob::Base);
        QVERIFY(without->exec());
        QCOMPARE(without->collections().value(0).statistics().count(), -1);
    }

    // The error has to be the same at each depth. A fetch for children must not treat an unknown
    // parent as a folder that merely has no children and succeed with an empty list.
    void missingFolderIsAnError_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("base") << int(CollectionFetchJob::Base);
        QTest::newRow("first level") << int(CollectionFetchJob::FirstLevel);
        QTest::newRow("recursive") << int(CollectionFetchJob::Recursive);
    }
    void missingFolderIsAnError()
    {
        QFETCH(int, type);
        // The test depends on no stored folder having this id; the error text must name it, so
        // that a log tells which folder was asked for.
        auto *gone = new CollectionFetchJob(Collection(4711), CollectionFetchJob::Type(type));
        QVERIFY(!gone->exec());
        QCOMPARE(gone->error(), int(Job::NotFound));
        QVERIFY(gone->errorText().contains(QStringLiteral("4711")));
        QVERIFY(gone->collections().isEmpty());

        // A fetch reports an invalid collection as NotFound, just like an unknown id. Modifying
        // one is reported differently, as InvalidArgument; see modifyErrors_data().
        auto *invalid = new CollectionFetchJob(Collection(), CollectionFetchJob::Type(type));
        QVERIFY(!invalid->exec());
        QCOMPARE(invalid->error(), int(Job::NotFound));
    }

    // Callers can mark a job with a property and read it back in a shared result handler. The
    // handler here reads it from the job that the signal passes on, not from the pointer the test
    // holds.
    void fetchKeepsDynamicProperties()
    {
        auto *job = new CollectionFetchJob(mInbox, CollectionFetchJob::Base);
        job->setProperty("recursiveQuery", true);
        bool seen = false;
        connect(job, &ZuvoJob::result, this,
            [&seen](ZuvoJob *j) { seen = j->property("recursiveQuery").toBool(); });
        // Nothing starts the job explicitly. This macro runs the event loop until the result has
        // arrived or its time is up.
        QTRY_VERIFY(seen);
    }

    void modifyCollection()
    {
        Collection inbox = Testing::Store::collection(mInbox.id());
        inbox.setName(QStringLiteral("Inbox"));
        // AddIfMissing creates the attribute when the folder has none, so the returned pointer can
        // be used at once.
        inbox.attribute<MessageFolderAttribute>(Collection::AddIfMissing)->setOutboundFolder(true);
        auto *job = new CollectionModifyJob(inbox);
        QVERIFY(job->exec());
        QCOMPARE(job->collection().name(), QStringLiteral("Inbox"));

        // A bare copy with one attribute leaves the name alone, and can remove attributes.
        Collection bare(mInbox.id());
        bare.addAttribute(new EntityHiddenAttribute);
        // The bare copy never held this attribute, so there is nothing to drop locally. The
        // removal has to be remembered in the collection and carried to the store by the job,
        // which the last check of this test proves.
        bare.removeAttribute<MessageFolderAttribute>();
        QVERIFY((new CollectionModifyJob(bare))->exec());
        // Reads the folder back from the store, because the job's own copy would not prove what
        // was saved.
        const Collection stored = Testing::Store::collection(mInbox.id());
        QCOMPARE(stored.name(), QStringLiteral("Inbox"));
        QVERIFY(stored.hasAttribute<EntityHiddenAttribute>());
        QVERIFY(!stored.hasAttribute<MessageFolderAttribute>());
    }

    // The three targets must stay distinguishable by their error code: an id that is not stored, a
    // collection without a valid id, and the root, which exists but may not be changed.
    void modifyErrors_data()
    {
        QTest::addColumn<Collection>("collection");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << Collection(4711) << int(Job::NotFound);
        QTest::newRow("invalid") << Collection() << int(Job::InvalidArgument);
        QTest::newRow("root") << Collection::root() << int(Job::AccessDenied);
    }
    void modifyErrors()
    {
        QFETCH(Collection, collection);
        QFETCH(int, error);
        // Gives the job a change to carry out. QFETCH made a local copy, so the data row itself is
        // not altered.
        collection.setName(QStringLiteral("x"));
        auto *job = new CollectionModifyJob(collection);
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), error);
        QVERIFY(!job->errorText().isEmpty());
    }

    // Goes through the life of the roles: none before the local folders are set up, one folder for
    // each role afterwards, then a role that moves and finally disappears with its folder.
    void specialCollections()
    {
        SpecialMailCollections *special = SpecialMailCollections::self();
        QVERIFY(!special->hasDefaultCollection(SpecialMailCollections::Outbox));
        QVERIFY(!special->defaultCollection(SpecialMailCollections::Outbox).isValid());

        const Collection local = Testing::Store::setUpLocalFolders();
        QVERIFY(local.isValid());
        // Outbound marks folders with the user's own messages, sent or still to be sent. The names
        // and flags must match what setUpLocalFolders() creates.
        const struct
        {
            SpecialMailCollections::Type type;
            const char *name;
            bool outbound;
        } expected[] = {
            { SpecialMailCollections::Inbox, "inbox", false },
            { SpecialMailCollections::Outbox, "outbox", true },
            { SpecialMailCollections::SentMail, "sent-mail", true },
            { SpecialMailCollections::Drafts, "drafts", true },
            { SpecialMailCollections::Templates, "templates", true },
            { SpecialMailCollections::Trash, "trash", false },
        };
        QSet<Collection::Id> ids;
        for (const auto &entry : expected) {
            const Collection folder = special->defaultCollection(entry.type);
            QVERIFY(folder.isValid());
            QCOMPARE(folder.name(), QString::fromLatin1(entry.name));
            QCOMPARE(folder.parentCollection(), local);
            QVERIFY(folder.rights() & Collection::CanCreateItem);
            // The attribute is looked at only if it is there, so a folder without one counts as
            // not outbound. "inbox" and "trash" therefore pass either with no attribute or with
            // one that says false.
            QCOMPARE(folder.hasAttribute<MessageFolderAttribute>()
                    && folder.attribute<MessageFolderAttribute>()->isOutboundFolder(),
                entry.outbound);
            QCOMPARE(special->specialCollectionType(folder), entry.type);
            ids.insert(folder.id());
        }
        // Six different ids prove that no two roles were given the same folder.
        QCOMPARE(ids.size(), 6);
        QCOMPARE(special->defaultCollection(SpecialMailCollections::Root), local);
        // This folder is also called "inbox" but was never registered, so a role must come from
        // registration and not from the name.
        QCOMPARE(special->specialCollectionType(mInbox), SpecialMailCollections::Invalid);

        // A role can move to another folder; a folder that goes away takes its role with it.
        QVERIFY(special->registerCollection(SpecialMailCollections::Drafts, mInbox));
        QCOMPARE(special->defaultCollection(SpecialMailCollections::Drafts), mInbox);
        QVERIFY(!special->registerCollection(SpecialMailCollections::Drafts, Collection(4711)));
        // Drafts now points to mInbox, which lies below mMail and goes away with it. The role must
        // end up empty and not fall back to the earlier "drafts" folder, while Outbox, in the
        // local folders, is untouched.
        QVERIFY(Testing::Store::removeCollection(mMail));
        QVERIFY(!special->hasDefaultCollection(SpecialMailCollections::Drafts));
        QVERIFY(special->hasDefaultCollection(SpecialMailCollections::Outbox));
    }

    void tagFetch()
    {
        Tag work(QStringLiteral("work"));
        // The pointer refers to the attribute inside the tag, so icon and priority must be set
        // before createTag() stores it.
        auto *look = work.attribute<TagAttribute>(Tag::AddIfMissing);
        look->setIconName(QStringLiteral("flag-blue"));
        look->setPriority(2);
        const Tag storedWork = Testing::Store::createTag(work);
        const Tag storedHome = Testing::Store::createTag(Tag(QStringLiteral("home")));
        QVERIFY(storedWork.isValid() && storedHome.isValid());

        // Without arguments the job fetches every tag, here in the order of creation: "work"
        // before "home", which is not alphabetical.
        auto *all = new TagFetchJob;
        QVERIFY(all->exec());
        QCOMPARE(all->tags(), Tag::List({ storedWork, storedHome }));

        // Given tags come back in the order asked for, with the attribute asked for.
        auto *some = new TagFetchJob(Tag::List { Tag(storedHome.id()), Tag(storedWork.id()) });
        some->fetchScope().fetchAttribute<TagAttribute>();
        QVERIFY(some->exec());
        const Tag::List tags = some->tags();
        QCOMPARE(tags, Tag::List({ storedHome, storedWork }));
        QCOMPARE(tags.at(1).name(), QStringLiteral("work"));
        // Checks the pointer first, since the next two lines dereference it.
        QVERIFY(tags.at(1).attribute<TagAttribute>());
        QCOMPARE(tags.at(1).attribute<TagAttribute>()->iconName(), QStringLiteral("flag-blue"));
        QCOMPARE(tags.at(1).attribute<TagAttribute>()->priority(), 2);
        // Asking for an attribute does not create it: "home" was stored without one and comes back
        // without one.
        QVERIFY(!tags.at(0).hasAttribute<TagAttribute>());

        auto *missing = new TagFetchJob(Tag(4711));
        QVERIFY(!missing->exec());
        QCOMPARE(missing->error(), int(Job::NotFound));
    }

    // The item is read from the store again for each check, because a copy fetched earlier would
    // not show that removing the tag also took it off the item.
    void itemTagsFollowTheStore()
    {
        const Tag tag = Testing::Store::createTag(Tag(QStringLiteral("work")));
        Item item = message({});
        item.setTag(tag);
        const Item stored = Testing::Store::createItem(item, mInbox);
        QCOMPARE(Testing::Store::item(stored.id()).tags(), Tag::List({ tag }));
        QCOMPARE(Testing::Store::item(stored.id()).tags().value(0).name(), QStringLiteral("work"));
        QVERIFY(Testing::Store::removeTag(tag));
        QVERIFY(Testing::Store::item(stored.id()).tags().isEmpty());

        // Items name only tags that exist.
        Item unknownTag = message({});
        unknownTag.setTag(Tag(4711));
        // The expected warning has to be announced before the call that causes it. QtTest also
        // fails the test if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("createItem failed")));
        QVERIFY(!Testing::Store::createItem(unknownTag, mInbox).isValid());
    }

    // Fills both folders and tags first, so that the empty lists afterwards prove something. The
    // list of collections leaves out the root, which can still be fetched by its id, 0.
    void singletonResetEmptiesTheStore()
    {
        Testing::Store::setUpLocalFolders();
        Testing::Store::createTag(Tag(QStringLiteral("work")));
        ZuvoTest::resetSingletons();
        QVERIFY(Testing::Store::collections().isEmpty());
        QVERIFY(Testing::Store::tags().isEmpty());
        // self() is called anew after the reset instead of keeping a pointer from before it.
        QVERIFY(
            !SpecialMailCollections::self()->hasDefaultCollection(SpecialMailCollections::Inbox));
        // The root is always there.
        QVERIFY(Testing::Store::collection(0).isValid());
    }

private:
    // The stored versions, with their ids, assigned afresh by init(). A test that changes a folder
    // does not update them, so current contents have to be read from the store.
    Collection mMail;
    Collection mInbox;
    Collection mLists;
    Collection mNotes;
};

ZUVO_TEST_CORE_MAIN(CollectionsTest)
#include "tst_collections.moc"
