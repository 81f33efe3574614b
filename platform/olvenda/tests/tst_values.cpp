// Items, collections and tags as values, and attributes in and out of their byte form.
#include "testsupport/testenvironment.h"

#include "olvenda/attributefactory.h"
#include "olvenda/collection.h"
#include "olvenda/entityhiddenattribute.h"
#include "olvenda/errorattribute.h"
#include "olvenda/item.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/mdnstateattribute.h"
#include "olvenda/messageflags.h"
#include "olvenda/messagefolderattribute.h"
#include "olvenda/messageparts.h"
#include "olvenda/persistentsearchattribute.h"
#include "olvenda/tag.h"
#include "olvenda/tagattribute.h"
#include "olvenda/testing/store.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>
#include <vector>

using namespace Olvenda;

namespace
{
// Stands for an attribute class of a library that registers it with the factory.
class NoteAttribute : public Attribute
{
public:
    QByteArray type() const override { return QByteArrayLiteral("NoteAttribute"); }
    NoteAttribute *clone() const override { return new NoteAttribute(*this); }
    // The field is the byte form unchanged, so deserialize undoes serialized exactly and a test
    // may compare either text or the stored bytes.
    QByteArray serialized() const override { return text; }
    void deserialize(const QByteArray &data) override { text = data; }
    QByteArray text;
};

// Never registered: stands for an attribute whose class the reading process does not know.
class UnregisteredAttribute : public Attribute
{
public:
    QByteArray type() const override { return QByteArrayLiteral("UnregisteredAttribute"); }
    UnregisteredAttribute *clone() const override { return new UnregisteredAttribute(*this); }
    QByteArray serialized() const override { return value; }
    void deserialize(const QByteArray &data) override { value = data; }
    QByteArray value;
};

struct Message
{
    QByteArray text;
};

// QTest::ignoreMessage compares the whole text, so the wording, the quotes and the space before
// the full stop must match what is logged. A message that is announced but never logged fails the
// test.
const char unknownTypeWarning[]
    = "Found attribute of unknown type \"UnregisteredAttribute\" . Did you forget to call "
      "AttributeFactory::registerAttribute()?";

// Reads an item back through a fetch job, with attributes and payload asked for explicitly. A
// failed job or an empty result gives a default Item, which is invalid and has no attributes, so
// the caller's next check fails.
Item fetchStored(Item::Id id)
{
    auto *job = new ItemFetchJob(Item(id));
    job->fetchScope().fetchAllAttributes();
    job->fetchScope().fetchFullPayload();
    if (!job->exec() || job->items().isEmpty()) {
        return Item();
    }
    return job->items().constFirst();
}
}

class ValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once before the first test function. Nothing here undoes the registration,
    // so registeredAttributeComesBackTyped and factoryRegistration can rely on it in any order.
    void initTestCase() { AttributeFactory::registerAttribute<NoteAttribute>(); }
    void init()
    {
        // QTest calls init before each test function and each data row, so items stored for one
        // row are gone for the next. The folder has to be made after the reset, and a failed check
        // here keeps the test function from running.
        Testing::Store::reset();
        mFolder = Testing::Store::createCollection(QStringLiteral("inbox"));
        QVERIFY(mFolder.isValid());
    }

    void itemDefaults()
    {
        const Item item;
        QVERIFY(!item.isValid());
        QCOMPARE(item.id(), Item::Id(-1));
        QCOMPARE(item.revision(), -1);
        QVERIFY(!item.hasPayload());
        QVERIFY(item.loadedPayloadParts().isEmpty());
        QVERIFY(!item.parentCollection().isValid());
        // The default id of -1 marks an item without an id, while 0 is already a valid one, so an
        // id must not be tested for truth.
        QVERIFY(Item(0).isValid());
    }

    // Sets one flag, one attribute and one tag on the original, then changes each kind in a copy.
    // Shared state would show up in the original: its tags must stay at 3 while the copy has 3 and
    // 4, and its note must stay "first" while the copy's becomes "second".
    void itemCopiesAreIndependent()
    {
        Item original(7);
        original.setFlag(MessageFlags::Seen);
        auto *note = original.attribute<NoteAttribute>(Item::AddIfMissing);
        note->text = "first";

        original.setTag(Tag(3));

        Item copy = original;
        copy.setFlag(MessageFlags::Flagged);
        copy.attribute<NoteAttribute>(Item::AddIfMissing)->text = "second";
        copy.setTag(Tag(4));
        Item untagged = original;
        untagged.clearTag(Tag(3));

        QCOMPARE(original.flags(), Item::Flags({ MessageFlags::Seen }));
        QCOMPARE(original.tags(), Tag::List({ Tag(3) }));
        QCOMPARE(copy.tags(), Tag::List({ Tag(3), Tag(4) }));
        QVERIFY(untagged.tags().isEmpty());
        QVERIFY(!untagged.hasTag(Tag(3)));
        QCOMPARE(original.attribute<NoteAttribute>()->text, QByteArray("first"));
        QCOMPARE(copy.attribute<NoteAttribute>()->text, QByteArray("second"));
        QVERIFY(original.attribute<NoteAttribute>() != copy.attribute<NoteAttribute>());
    }

    void mimeTypes_data()
    {
        QTest::addColumn<QString>("mimeType");
        // A null and an empty QString compare equal, so the first two rows are told apart only by
        // the isNull() checks in the test.
        QTest::newRow("none") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("message") << QStringLiteral("message/rfc822");
        QTest::newRow("differs in case only") << QStringLiteral("Message/RFC822");
        QTest::newRow("not ASCII") << QStringLiteral("application/x-vnd.\u00e9t\u00e9");
    }

    // Items of one MIME type share its name: each still gives back exactly what it was given
    // (null or empty, as it was spelled), and a copy changes alone, whichever thread set it.
    void mimeTypes()
    {
        QFETCH(QString, mimeType);
        const Item made(mimeType);
        Item set;
        set.setMimeType(mimeType);
        for (const Item &item : { made, set }) {
            QCOMPARE(item.mimeType(), mimeType);
            QCOMPARE(item.mimeType().isNull(), mimeType.isNull());
        }
        Item copy = made;
        copy.setMimeType(QStringLiteral("text/directory"));
        QCOMPARE(made.mimeType(), mimeType);
        QCOMPARE(copy.mimeType(), QStringLiteral("text/directory"));

        // The vector gets its full size before a thread starts, so the references captured below
        // stay valid and each thread writes to an element of its own.
        std::vector<Item> fromThreads(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < fromThreads.size(); ++i) {
            threads.emplace_back([&fromThreads, i, mimeType] {
                for (int n = 0; n < 1000; ++n) {
                    // Odd rounds set the type under test, even rounds one of "0", "2", "4", "6" or
                    // "8", so the same few names are set and replaced from several threads at
                    // once. The last round is n = 999, which is odd, so each item ends with
                    // mimeType and the checks below have a fixed answer.
                    fromThreads[i].setMimeType(n % 2 ? mimeType : QString::number(n % 10));
                }
            });
        }
        // The items may be read only once the threads have ended. Joining is also required because
        // destroying a joinable std::thread ends the program.
        for (std::thread &thread : threads) {
            thread.join();
        }
        for (const Item &item : fromThreads) {
            QCOMPARE(item.mimeType(), mimeType);
            QCOMPARE(item.mimeType().isNull(), mimeType.isNull());
        }
    }

    void itemEquality()
    {
        QVERIFY(Item(3) == Item(3));
        QVERIFY(Item(3) != Item(4));

        // Unstored items are the same when they carry the same payload object.
        auto message = std::make_shared<Message>();
        Item a(QStringLiteral("message/rfc822"));
        a.setPayload(message);
        Item b;
        b.setPayload(message);
        Item c;
        c.setPayload(std::make_shared<Message>());
        // a has a MIME type and b has none, yet they are equal because both point to message. c
        // holds a separate Message with the same empty text and is not equal: the payload object
        // counts, not its content.
        QVERIFY(a == b);
        QVERIFY(a != c);
        QVERIFY(Item() == Item());
        QVERIFY(a != Item());
        const Item copyOfC = c;
        QVERIFY(copyOfC == c);
    }

    void payloads()
    {
        auto message = std::make_shared<Message>(Message { "body" });
        Item item(QStringLiteral("message/rfc822"));
        item.setPayload(message);
        QVERIFY(item.hasPayload());
        QVERIFY(item.hasPayload<std::shared_ptr<Message>>());
        QCOMPARE(item.payload<std::shared_ptr<Message>>().get(), message.get());
        QVERIFY(item.loadedPayloadParts().contains(MessagePart::Body));

        // A payload of another type answers "no", and reading it gives an empty value.
        QVERIFY(!item.hasPayload<QString>());
        // The expected warning has to be announced before the read that logs it. A pattern is
        // enough here, as the rest of the message is left open.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("has no payload of type")));
        QVERIFY(item.payload<QString>().isNull());

        Item copy = item;
        copy.setPayload(std::make_shared<Message>(Message { "other" }));
        QCOMPARE(item.payload<std::shared_ptr<Message>>()->text, QByteArray("body"));

        item.clearPayload();
        QVERIFY(!item.hasPayload());
        QVERIFY(item.loadedPayloadParts().isEmpty());
    }

    void flagsAndTags()
    {
        Item item(1);
        item.setFlags({ MessageFlags::Seen, MessageFlags::Flagged });
        QVERIFY(item.hasFlag(MessageFlags::Seen));
        item.clearFlag(MessageFlags::Seen);
        QVERIFY(!item.hasFlag(MessageFlags::Seen));
        QVERIFY(item.hasFlag(MessageFlags::Flagged));

        item.setTag(Tag(5));
        item.setTag(Tag(2));
        // Setting tag 5 again neither adds a second entry nor moves the first, so the list stays
        // 5, 2 in the order of first insertion.
        item.setTag(Tag(5));
        QCOMPARE(item.tags(), Tag::List({ Tag(5), Tag(2) }));
        item.clearTag(Tag(5));
        QCOMPARE(item.tags(), Tag::List({ Tag(2) }));
    }

    void urls_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<qint64>("id");
        QTest::newRow("short") << QUrl(QStringLiteral("olvenda:?item=12")) << qint64(12);
        QTest::newRow("with type")
            << QUrl(QStringLiteral("olvenda:?item=12&type=message/rfc822")) << qint64(12);
        QTest::newRow("extra parent")
            << QUrl(QStringLiteral("olvenda:?item=9&parent=4")) << qint64(9);
        // This row carries a usable item=3, so the scheme alone must lead to -1. The two rows
        // after it have the right scheme but no readable item number.
        QTest::newRow("other scheme") << QUrl(QStringLiteral("file:///tmp/x?item=3")) << qint64(-1);
        QTest::newRow("no id") << QUrl(QStringLiteral("olvenda:?collection=3")) << qint64(-1);
        QTest::newRow("garbage id") << QUrl(QStringLiteral("olvenda:?item=abc")) << qint64(-1);
    }
    void urls()
    {
        QFETCH(QUrl, url);
        QFETCH(qint64, id);
        QCOMPARE(Item::fromUrl(url).id(), id);
    }

    void urlRoundTrips()
    {
        Item item(42);
        item.setMimeType(QStringLiteral("message/rfc822"));
        QCOMPARE(Item::fromUrl(item.url()).id(), Item::Id(42));
        const QUrl typed = item.url(Item::UrlWithMimeType);
        QVERIFY(typed.toString().contains(QStringLiteral("message/rfc822")));
        QCOMPARE(Item::fromUrl(typed).id(), Item::Id(42));
        QCOMPARE(Collection::fromUrl(Collection(8).url()).id(), Collection::Id(8));
        QCOMPARE(Tag::fromUrl(Tag(5).url()).id(), Tag::Id(5));
        QCOMPARE(Tag(5).url().toString(), QStringLiteral("olvenda:?tag=5"));
    }

    void collectionValues()
    {
        QVERIFY(!Collection().isValid());
        QVERIFY(Collection::root().isValid());
        QVERIFY(!Collection::root().parentCollection().isValid());
        QCOMPARE(Collection::mimeType(), QStringLiteral("inode/directory"));
        QVERIFY(Collection(4) == Collection(4));
        QVERIFY(Collection(4) != Collection(5));

        Collection parent(2);
        parent.setName(QStringLiteral("parent"));
        Collection child(3);
        child.setParentCollection(parent);
        // The copy is taken before the attribute is added and is then renamed, so both directions
        // are covered: the new name must not reach child, whose name is still empty, and the
        // attribute set later on child must not reach copy.
        Collection copy = child;
        copy.setName(QStringLiteral("renamed"));
        QVERIFY(child.name().isEmpty());
        QCOMPARE(child.parentCollection().name(), QStringLiteral("parent"));

        child.attribute<MessageFolderAttribute>(Collection::AddIfMissing)->setOutboundFolder(true);
        QVERIFY(!copy.hasAttribute<MessageFolderAttribute>());
        QVERIFY(child.attribute<MessageFolderAttribute>()->isOutboundFolder());
    }

    void tagValues()
    {
        QVERIFY(!Tag().isValid());
        QVERIFY(Tag(1) == Tag(1));
        QVERIFY(Tag(QStringLiteral("work")) == Tag(QStringLiteral("work")));
        QVERIFY(Tag(QStringLiteral("work")) != Tag(QStringLiteral("home")));
        QCOMPARE(Tag(QStringLiteral("work")).gid(), QByteArray("work"));
    }

    // Built-in attributes survive serialize/deserialize and a trip through the store.
    void builtInAttributes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("bytes");
        // Takes over the attribute: the row keeps just its type and bytes, and the object is
        // deleted at once. Whatever is to be read from it must be read before add is called, as
        // the check on mdn does.
        auto add = [](const char *name, Attribute *attribute) {
            QTest::newRow(name) << attribute->type() << attribute->serialized();
            delete attribute;
        };
        add("error", new ErrorAttribute(QStringLiteral("Retrieval failed: ümlaut")));
        auto *mdn = new MDNStateAttribute(MDNStateAttribute::MDNDenied);
        // Pins the stored form of one state to a fixed text. A round trip alone would also pass if
        // writing and reading changed together, and data already stored would then be misread.
        QCOMPARE(mdn->serialized(), QByteArray("7"));
        add("mdn", mdn);
        auto *folder = new MessageFolderAttribute;
        folder->setOutboundFolder(true);
        add("folder", folder);
        auto *tag = new TagAttribute;
        tag->setIconName(QStringLiteral("flag-red"));
        tag->setTextColor(QColor(10, 20, 30));
        tag->setFont(QStringLiteral("Sans,10,-1,5,700,0,0,0,0,0"));
        tag->setPriority(3);
        add("tag", tag);
        add("hidden", new EntityHiddenAttribute);
        auto *search = new PersistentSearchAttribute;
        search->setQueryCollections({ 4, 2, 9 });
        search->setRecursive(true);
        search->setQueryString(QStringLiteral("from:alice"));
        add("search", search);
    }
    void builtInAttributes()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, bytes);
        // The row's bytes become an object, which must write the same bytes again, first directly
        // and then from its clone. These checks come before release() below, after which read is
        // null.
        std::unique_ptr<Attribute> read(AttributeFactory::createAttribute(type, bytes));
        QCOMPARE(read->type(), type);
        QCOMPARE(read->serialized(), bytes);
        std::unique_ptr<Attribute> copy(read->clone());
        QCOMPARE(copy->serialized(), bytes);

        Item item(QStringLiteral("message/rfc822"));
        item.addAttribute(read.release());
        const Item stored = Testing::Store::createItem(item, mFolder);
        QVERIFY(stored.isValid());
        const Item fetched = fetchStored(stored.id());
        QVERIFY(fetched.hasAttribute(type));
        QCOMPARE(fetched.attribute(type)->serialized(), bytes);
    }

    // The byte comparison in builtInAttributes cannot notice a field that is left out of the
    // bytes, since both sides would lack it. Here the values are read back from a fresh object,
    // including a colour that was never set and a list whose order is not sorted.
    void attributeFieldsReadBack()
    {
        TagAttribute tag;
        tag.setIconName(QStringLiteral("flag-red"));
        tag.setTextColor(QColor(10, 20, 30));
        tag.setPriority(3);
        TagAttribute readTag;
        readTag.deserialize(tag.serialized());
        QCOMPARE(readTag.iconName(), QStringLiteral("flag-red"));
        QCOMPARE(readTag.textColor(), QColor(10, 20, 30));
        QVERIFY(!readTag.backgroundColor().isValid());
        QCOMPARE(readTag.priority(), 3);

        PersistentSearchAttribute search;
        search.setQueryCollections({ 4, 2, 9 });
        search.setRecursive(true);
        PersistentSearchAttribute readSearch;
        readSearch.deserialize(search.serialized());
        QCOMPARE(readSearch.queryCollections(), QList<qint64>({ 4, 2, 9 }));
        QVERIFY(readSearch.isRecursive());
    }

    // Damaged or foreign bytes never give half-read values.
    void attributeDefaultsFromBadBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage", 9);
    }
    void attributeDefaultsFromBadBytes()
    {
        QFETCH(QByteArray, bytes);
        TagAttribute tag;
        // Starts from a value other than the default, so a deserialize that gives up on the bytes
        // without resetting would leave 5 and fail. The same holds for MDNDenied and the recursive
        // setting below.
        tag.setPriority(5);
        tag.deserialize(bytes);
        QCOMPARE(tag.priority(), -1);
        QVERIFY(tag.iconName().isEmpty());

        MDNStateAttribute mdn(MDNStateAttribute::MDNDenied);
        mdn.deserialize(bytes);
        QCOMPARE(mdn.mdnState(), MDNStateAttribute::MDNStateUnknown);

        PersistentSearchAttribute search;
        search.setRecursive(true);
        search.deserialize(bytes);
        QVERIFY(!search.isRecursive());
        QVERIFY(search.queryCollections().isEmpty());
    }

    void mdnStatesOutOfRange()
    {
        MDNStateAttribute mdn;
        // 9 lies above the known states and -1 below them. One object is used throughout, so the
        // valid "3" at the end also shows that a rejected value does not block a later one.
        mdn.deserialize("9");
        QCOMPARE(mdn.mdnState(), MDNStateAttribute::MDNStateUnknown);
        mdn.deserialize("-1");
        QCOMPARE(mdn.mdnState(), MDNStateAttribute::MDNStateUnknown);
        mdn.deserialize("3");
        QCOMPARE(mdn.mdnState(), MDNStateAttribute::MDNDisplayed);
    }

    void registeredAttributeComesBackTyped()
    {
        Item item(QStringLiteral("message/rfc822"));
        item.attribute<NoteAttribute>(Item::AddIfMissing)->text = "remember";
        const Item stored = Testing::Store::createItem(item, mFolder);
        const Item fetched = fetchStored(stored.id());
        const NoteAttribute *note = fetched.attribute<NoteAttribute>();
        QVERIFY(note);
        QCOMPARE(note->text, QByteArray("remember"));
        // A fresh object per fetch: the store keeps bytes, not the caller's object.
        QVERIFY(note != item.attribute<NoteAttribute>());
    }

    // An attribute of a type nobody registered keeps its bytes through fetch and modify.
    void unknownAttributeKeptAsBytes()
    {
        Item item(QStringLiteral("message/rfc822"));
        auto *unknown = new UnregisteredAttribute;
        // The length is given because the first byte is zero, and a QByteArray built without it
        // would end there. The six bytes are 00, ff, a space and "raw", so a path that treats
        // values as C strings would damage them.
        unknown->value = QByteArray("\x00\xff raw", 6);
        item.addAttribute(unknown);
        const Item stored = Testing::Store::createItem(item, mFolder);

        Item fetched = fetchStored(stored.id());
        QVERIFY(fetched.hasAttribute("UnregisteredAttribute"));
        QCOMPARE(fetched.attribute("UnregisteredAttribute")->serialized(),
            QByteArray("\x00\xff raw", 6));
        // The typed read of an unregistered class warns and gives null, while hasAttribute still
        // says yes on the line after it. A null pointer here therefore does not mean that the
        // attribute is absent.
        QTest::ignoreMessage(QtWarningMsg, unknownTypeWarning);
        QVERIFY(!fetched.attribute<UnregisteredAttribute>());
        QVERIFY(fetched.hasAttribute<UnregisteredAttribute>());

        // Writing the item back for another reason leaves the bytes alone.
        fetched.setFlag(MessageFlags::Seen);
        auto *modify = new ItemModifyJob(fetched);
        QVERIFY(modify->exec());
        // Reads from the store and not from fetched, which would show the flag and the bytes even
        // if the job had written nothing.
        const Item again = Testing::Store::item(stored.id());
        QVERIFY(again.hasFlag(MessageFlags::Seen));
        QCOMPARE(
            again.attribute("UnregisteredAttribute")->serialized(), QByteArray("\x00\xff raw", 6));

        // Asking to create one converts the raw copy, keeping what it held.
        Item converted = again;
        // Unlike the read without AddIfMissing above, this gives a typed object filled from the
        // raw bytes. An empty new one would lose the value at the next write.
        UnregisteredAttribute *typed
            = converted.attribute<UnregisteredAttribute>(Item::AddIfMissing);
        QVERIFY(typed);
        QCOMPARE(typed->value, QByteArray("\x00\xff raw", 6));
    }

    void removedAttributeIsRemovedFromStore()
    {
        Item item(QStringLiteral("message/rfc822"));
        item.attribute<NoteAttribute>(Item::AddIfMissing)->text = "x";
        item.addAttribute(new ErrorAttribute(QStringLiteral("broken")));
        Item stored = Testing::Store::createItem(item, mFolder);
        // The value itself must remember the removal, since the job is given nothing but stored.
        // The ErrorAttribute stays on the item to show that the job leaves other attributes in
        // place.
        stored.removeAttribute<NoteAttribute>();
        QVERIFY(!stored.hasAttribute<NoteAttribute>());
        auto *modify = new ItemModifyJob(stored);
        QVERIFY(modify->exec());
        const Item again = Testing::Store::item(stored.id());
        QVERIFY(!again.hasAttribute<NoteAttribute>());
        QCOMPARE(again.attribute<ErrorAttribute>()->message(), QStringLiteral("broken"));

        // A bare value of the item, which holds no attribute at all, still removes one.
        Item bare(stored.id());
        // The item holds no such attribute, so there is nothing to take out, yet the type must
        // still be noted for the job. An empty attributes() therefore does not mean that there is
        // nothing to write.
        bare.removeAttribute<ErrorAttribute>();
        QVERIFY(bare.attributes().isEmpty());
        auto *bareModify = new ItemModifyJob(bare);
        // bare was built from an id and not fetched, so it has no revision from the store that a
        // check could compare.
        bareModify->disableRevisionCheck();
        QVERIFY2(bareModify->exec(), qPrintable(bareModify->errorString()));
        QVERIFY(!Testing::Store::item(stored.id()).hasAttribute<ErrorAttribute>());
    }

    void factoryRegistration()
    {
        QVERIFY(AttributeFactory::isRegistered("NoteAttribute"));
        QVERIFY(AttributeFactory::isRegistered("ErrorAttribute"));
        QVERIFY(!AttributeFactory::isRegistered("UnregisteredAttribute"));
        std::unique_ptr<Attribute> created(
            AttributeFactory::createAttribute("NoteAttribute", "abc"));
        // The cast checks the real class. An object that merely held the raw bytes would give the
        // same serialized() result.
        QVERIFY(dynamic_cast<NoteAttribute *>(created.get()));
        QCOMPARE(created->serialized(), QByteArray("abc"));
    }

private:
    Collection mFolder;
};

ZUVO_TEST_CORE_MAIN(ValuesTest)
#include "tst_values.moc"
