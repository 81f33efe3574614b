/*
 * Checks what a message item answers about tags, colours, fonts, accessible text and its place in
 * a tree, and how sets of items are kept. Tags take an asynchronous path: makeTag() puts them in
 * the test store, giveTags() attaches them to an item, and the item's first tagList() asks the
 * shared TagCache, which answers from its cache or starts a fetch. Tests therefore ask once and
 * then wait for tagListInitialized(). The cache and the status colours and fonts are shared by all
 * tests, so each test creates tags of its own.
 */
#include "rostrel/model/messageitem.h"
#include "rostrel/model/messageitemsetmanager.h"
#include "rostrel/model/tagcache_p.h"
#include "testsupport/testenvironment.h"

#include <olvenda/tagattribute.h>
#include <olvenda/testing/store.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;
using Olvenda::Testing::Store;

namespace
{
Olvenda::Tag makeTag(const QString &name, int priority = 5, const QColor &text = QColor(),
    const QColor &background = QColor(), bool withAttribute = true)
{
    // Without the attribute the priority and colours passed in are not stored at all. What such a
    // tag reports later is then the item's own default.
    Olvenda::Tag tag(name);
    if (withAttribute) {
        auto *attribute = new Olvenda::TagAttribute;
        attribute->setPriority(priority);
        attribute->setTextColor(text);
        attribute->setBackgroundColor(background);
        tag.addAttribute(attribute);
    }
    // The tag as the store returns it, whose id and url the tests use for the cache and for
    // findTag().
    return Store::createTag(tag);
}

void giveTags(MessageItem &item, const Olvenda::Tag::List &tags)
{
    // Every message gets the same storage id, 7. The tests differ only in the tags that the
    // storage item carries.
    Olvenda::Item storage(7);
    storage.setTags(tags);
    item.setStorageItem(storage);
}

QStringList names(const QList<MessageItem::Tag *> &tags)
{
    QStringList ret;
    for (const MessageItem::Tag *t : tags) {
        ret << t->name();
    }
    return ret;
}
}

class MessageItemsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Colours and fonts are static and hold for every item of the run. The three colours
        // differ, and one font is italic while the other is bold, so a result shows which status
        // it came from.
        Store::reset();
        MessageItem::setUnreadMessageColor(Qt::blue);
        MessageItem::setImportantMessageColor(Qt::red);
        MessageItem::setTodoMessageColor(Qt::green);
        QFont unread;
        unread.setItalic(true);
        MessageItem::setUnreadMessageFont(unread);
        QFont important;
        important.setBold(true);
        MessageItem::setImportantMessageFont(important);
    }

    void defaults()
    {
        MessageItem item;
        QCOMPARE(item.type(), Item::Message);
        QCOMPARE(item.threadingStatus(), MessageItem::ParentMissing);
        QCOMPARE(item.encryptionState(), MessageItem::NotEncrypted);
        QCOMPARE(item.signatureState(), MessageItem::NotSigned);
        QVERIFY(!item.aboutToBeRemoved());
        QVERIFY(!item.subjectHadPrefix());
        QCOMPARE(item.messageIdKey(), ThreadingKey {});
        QVERIFY(!item.isValid());
        // A tag list is built on demand, so a new item has none yet, not even an empty one that
        // counts as initialized.
        QVERIFY(!item.tagListInitialized());
    }

    void noTagsBuildsAtOnce()
    {
        MessageItem item;
        // With no tags there is nothing to fetch: the first call finishes the list itself, and an
        // empty list is then a final answer.
        QVERIFY(item.tagList().isEmpty());
        QVERIFY(item.tagListInitialized());
        QCOMPARE(TagCache::instance()->pendingRequestCount(), 0);
    }

    void tagsArriveLater()
    {
        // One tag has priority and colours of its own, the other has no attribute. The 0 passed
        // for it is not stored, so the priority 0 read below is the default.
        const Olvenda::Tag work
            = makeTag(QStringLiteral("work"), 3, QColor(Qt::darkRed), QColor(Qt::yellow));
        const Olvenda::Tag plain = makeTag(QStringLiteral("plain"), 0, {}, {}, false);
        MessageItem item;
        giveTags(item, { work, plain });
        // An empty list here means not yet known. The call has started the fetch, and
        // tagListInitialized() tells the two kinds of empty apart.
        QVERIFY(item.tagList().isEmpty());
        QCOMPARE(TagCache::instance()->pendingRequestCount(), 1);
        QVERIFY(item.tagList().isEmpty()); // a second request starts no second job
        QCOMPARE(TagCache::instance()->pendingRequestCount(), 1);
        // Runs the event loop until the fetch has delivered. The list then follows the order in
        // which the tags were given, and findTag() goes by the tag's url.
        QTRY_VERIFY(item.tagListInitialized());
        QCOMPARE(names(item.tagList()),
            (QStringList { QStringLiteral("work"), QStringLiteral("plain") }));
        QCOMPARE(item.findTag(work.url().url())->priority(), 3);
        QCOMPARE(item.findTag(plain.url().url())->priority(), 0);
        QCOMPARE(item.tagListDescription(), QStringLiteral("work, plain"));

        // The plain tag (priority 0) stands for the message: its invalid text colour lets the
        // status decide, its invalid background is still the answer.
        item.status().setRead(true);
        // The message must be read for this: while it is unread, the unread colour comes before
        // the important one, as statusColoursAndFonts() shows.
        item.status().setImportant(true);
        QCOMPARE(item.textColor(), QColor(Qt::red));
        QVERIFY(!item.backgroundColor().isValid());

        // Now cached: a new item of the same tags gets them with its first request's list built.
        MessageItem again;
        giveTags(again, { work, plain });
        // Even with cached tags the first call returns the list as it was before, still empty. It
        // is built by then, so the second call returns both tags without any wait.
        QVERIFY(again.tagList().isEmpty());
        QVERIFY(again.tagListInitialized());
        QCOMPARE(again.tagList().count(), 2);
    }

    void priorityMinusOne()
    {
        // A priority of -1 is turned into 0xFFFF, which puts the tag behind those with smaller
        // numbers, as the smallest number stands for the message. Being the only tag, it still
        // gives the colour, and that comes before the unread colour of this message.
        const Olvenda::Tag none = makeTag(QStringLiteral("none"), -1, QColor(Qt::cyan));
        MessageItem item;
        giveTags(item, { none });
        (void)item.tagList();
        QTRY_VERIFY(item.tagListInitialized());
        QCOMPARE(item.tagList().first()->priority(), 0xFFFF);
        QCOMPARE(item.textColor(), QColor(Qt::cyan));
    }

    void statusColoursAndFonts()
    {
        MessageItem item;
        // A new message is unread. For the colour, unread comes before important and gives blue;
        // for the font, important comes before unread and gives bold.
        item.status().setImportant(true); // unread and important
        QCOMPARE(item.textColor(), QColor(Qt::blue));
        QVERIFY(item.font().bold());
        item.status().setImportant(false);
        QVERIFY(item.font().italic());
        item.status().setRead(true);
        item.status().setToAct(true);
        QCOMPARE(item.textColor(), QColor(Qt::green));
        item.status().setToAct(false);
        // Read, not important and not to be acted on: no status has a colour to give, so the
        // answer is an invalid colour.
        QVERIFY(!item.textColor().isValid());
    }

    void fontNeverStartsAFetch()
    {
        const Olvenda::Tag fancy = makeTag(QStringLiteral("fancy-font"));
        MessageItem item;
        giveTags(item, { fancy });
        // The count is compared with its value before the call, so the test does not depend on
        // what else may be waiting. The list stays uninitialized: font() uses what is there and
        // leaves the fetch to tagList().
        const int before = TagCache::instance()->pendingRequestCount();
        (void)item.font();
        QCOMPARE(TagCache::instance()->pendingRequestCount(), before);
        QVERIFY(!item.tagListInitialized());
    }

    void changedTagIsFetchedAgain()
    {
        Olvenda::Tag tag = makeTag(QStringLiteral("changing"));
        MessageItem first;
        giveTags(first, { tag });
        (void)first.tagList();
        QTRY_VERIFY(first.tagListInitialized());
        QVERIFY(TagCache::instance()->isCached(tag.id()));
        tag.setName(QStringLiteral("changed"));
        Store::modifyTag(tag);
        // The store reports the change asynchronously, so the cached tag goes a little later.
        // Without this wait the second message could still get the old name.
        QTRY_VERIFY(!TagCache::instance()->isCached(tag.id()));
        MessageItem second;
        giveTags(second, { tag });
        (void)second.tagList();
        // In contrast to a cached tag, the list is not ready right after the first call, which
        // shows that the tag is being fetched again.
        QVERIFY(!second.tagListInitialized());
        QTRY_VERIFY(second.tagListInitialized());
        QCOMPARE(names(second.tagList()), QStringList { QStringLiteral("changed") });
    }

    void failedFetchIsRetried()
    {
        const Olvenda::Tag tag = makeTag(QStringLiteral("flaky"));
        MessageItem item;
        giveTags(item, { tag });
        // Has to be set up before tagList(), because that call starts the job which is to fail.
        Store::failNextJob("Olvenda::TagFetchJob", 1, QStringLiteral("store went away"));
        (void)item.tagList();
        // A failed job still ends the request, so nothing stays pending, but the list is not
        // marked as built. That is what lets the next call try again.
        QTRY_COMPARE(TagCache::instance()->pendingRequestCount(), 0);
        QVERIFY(!item.tagListInitialized());
        // The next request fetches again instead of leaving the message without tags for good.
        (void)item.tagList();
        QTRY_VERIFY(item.tagListInitialized());
        QCOMPARE(names(item.tagList()), QStringList { QStringLiteral("flaky") });
    }

    void requesterDiesWhileFetching()
    {
        const Olvenda::Tag tag = makeTag(QStringLiteral("orphan"));
        // Created with new so that it can be deleted while its request is under way. Its request
        // leaves the cache at once, yet the fetch goes on and the tag still ends up cached for
        // others.
        auto *item = new MessageItem;
        giveTags(*item, { tag });
        (void)item->tagList();
        QCOMPARE(TagCache::instance()->pendingRequestCount(), 1);
        delete item;
        QCOMPARE(TagCache::instance()->pendingRequestCount(), 0);
        QTRY_VERIFY(TagCache::instance()->isCached(tag.id()));
    }

    void leastRecentlyUsedTagLeaves()
    {
        Olvenda::Tag::List tags;
        // After 101 tags for a single message, the first one, bulk0, has been pushed out of the
        // cache and the last one, bulk100, is still there. The message's list is completed all the
        // same.
        for (int i = 0; i < 101; ++i) {
            tags << makeTag(QStringLiteral("bulk%1").arg(i));
        }
        MessageItem item;
        giveTags(item, tags);
        (void)item.tagList();
        QTRY_VERIFY(item.tagListInitialized());
        QVERIFY(!TagCache::instance()->isCached(tags.first().id()));
        QVERIFY(TagCache::instance()->isCached(tags.last().id()));
    }

    void fakeItem()
    {
        FakeItem item;
        item.setFakeTags(
            { new MessageItem::Tag(QPixmap(), QStringLiteral("Fake"), QStringLiteral("f")),
                new MessageItem::Tag(QPixmap(), QStringLiteral("Tags"), QStringLiteral("t")) });
        // The first tag gets a colour and the message is marked read, so neither status nor tag
        // could hide the other. The invalid colour shows that a fake item's tags do not colour it.
        item.tagList().first()->setTextColor(Qt::magenta);
        item.status().setRead(true);
        QCOMPARE(item.tagListDescription(), QStringLiteral("Fake, Tags"));
        QVERIFY(!item.textColor().isValid());
        // A tag with the id f is in the list, but the lookup does not find fake tags.
        QCOMPARE(item.findTag(QStringLiteral("f")), nullptr);
    }

    void treeHelpers()
    {
        // Builds a header with one thread: leader has the children reply and second, and reply has
        // the child deep. Parent and child links are set by separate calls, and both are needed to
        // walk up and down.
        GroupHeaderItem header(QStringLiteral("Today"));
        auto *leader = new MessageItem;
        leader->setParent(&header);
        header.appendChildItem(nullptr, leader);
        auto *reply = new MessageItem;
        reply->setParent(leader);
        leader->appendChildItem(nullptr, reply);
        auto *second = new MessageItem;
        second->setParent(leader);
        leader->appendChildItem(nullptr, second);
        auto *deep = new MessageItem;
        deep->setParent(reply);
        reply->appendChildItem(nullptr, deep);
        QCOMPARE(leader->topmostMessage(), leader);
        // The walk up stops at the last message below the group header, so the header itself is
        // not returned.
        QCOMPARE(deep->topmostMessage(), leader);
        QList<MessageItem *> subtree;
        leader->collectSubtree(subtree);
        // A message comes before its children, and a whole branch before the next sibling, hence
        // deep before second.
        QCOMPARE(subtree, (QList<MessageItem *> { leader, reply, deep, second }));
    }

    void accessibleTexts()
    {
        MessageItem item;
        // An unknown date is read out as Unknown, and 2048 bytes as 2.0 KiB, which is what the
        // joined text below expects.
        item.initialSetup(UnknownDate, 2048, QStringLiteral("Ann"), QStringLiteral("Bob"), false);
        item.setSubject(QStringLiteral("Lunch"));
        item.status().setRead(true);
        item.status().setReplied(true);
        // The states of the combined icon are strung together without a space. A message without
        // tags gives an empty text for its tags field.
        QCOMPARE(item.accessibleTextForField(Theme::ContentItem::CombinedStatusIcon),
            QStringLiteral("ReadReplied"));
        QCOMPARE(item.accessibleTextForField(Theme::ContentItem::MessageTags), QString());

        Theme theme;
        auto *column = new Theme::Column;
        auto *row = new Theme::Row;
        row->addLeftItem(new Theme::ContentItem(Theme::ContentItem::Subject));
        row->addLeftItem(new Theme::ContentItem(Theme::ContentItem::Date));
        // Right items are read from last to first: Size is added before Sender, but the text has
        // Ann before 2.0 KiB. Left items keep their order, and the second row follows the first.
        row->addRightItem(new Theme::ContentItem(Theme::ContentItem::Size));
        row->addRightItem(new Theme::ContentItem(Theme::ContentItem::Sender));
        column->addMessageRow(row);
        auto *second = new Theme::Row;
        second->addLeftItem(new Theme::ContentItem(Theme::ContentItem::RepliedForwardedIcon));
        column->addMessageRow(second);
        theme.addColumn(column);
        // Works without any list widget, as the accessibility layer may ask at any time.
        QCOMPARE(
            item.accessibleText(&theme, 0), QStringLiteral("Lunch Unknown Ann 2.0 KiB Replied"));
        // The theme has a single column, so column 1 does not exist and gives an empty text.
        QCOMPARE(item.accessibleText(&theme, 1), QString());
    }

    void itemSets()
    {
        MessageItemSetManager manager;
        MessageItem a;
        MessageItem b;
        const MessageItemSetReference first = manager.createSet();
        const MessageItemSetReference second = manager.createSet();
        QCOMPARE(second, first + 1);
        QVERIFY(manager.addMessageItem(first, &a));
        // Adding the same item twice succeeds but keeps it once, as the list below shows. An item
        // may be in several sets, and an unknown reference such as 4711 is refused.
        QVERIFY(manager.addMessageItem(first, &a));
        QVERIFY(manager.addMessageItem(second, &a));
        QVERIFY(manager.addMessageItem(second, &b));
        QVERIFY(!manager.addMessageItem(4711, &a));
        QCOMPARE(manager.messageItems(first), QList<MessageItem *> { &a });
        // A set with no item still counts, until the next removal of an item from all sets clears
        // out empty ones.
        const MessageItemSetReference empty = manager.createSet();
        QCOMPARE(manager.setCount(), 3);

        // The first set loses its only item, the empty one goes with it; the other keeps b.
        manager.removeMessageItemFromAllSets(&a);
        QCOMPARE(manager.setCount(), 1);
        QVERIFY(manager.messageItems(first).isEmpty());
        // The reference of a set that is gone is as good as an unknown one: nothing can be added,
        // and asking for its items gives an empty list.
        QVERIFY(!manager.addMessageItem(empty, &a));
        QCOMPARE(manager.messageItems(second), QList<MessageItem *> { &b });

        manager.removeSet(second);
        QCOMPARE(manager.setCount(), 0);
        MessageItemSetManager other;
        QCOMPARE(other.createSet(), empty + 1); // never reused, shared by every model
    }
};

ZUVO_TEST_GUI_MAIN(MessageItemsTest)
#include "tst_messageitems.moc"
