/*
 * Follows one tag manager through a first fetch, a refetch after the store gains a tag, and a
 * failing fetch, checking the name lookup after each. Tags are created directly in the store; the
 * manager learns of them through its own fetch jobs, so the steps wait for its signal or for its
 * job children to go. Order matters, since the expected counts and lookups rest on tags made
 * earlier.
 */
#include "rostrel/model/tagmanager.h"
#include "testsupport/testenvironment.h"

#include <olvenda/tagfetchjob.h>
#include <olvenda/testing/store.h>

#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
Olvenda::Tag makeTag(const QString &name)
{
    Olvenda::Tag tag(name);
    return Olvenda::Testing::Store::createTag(tag);
}
}

class TagManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Olvenda::Testing::Store::reset(); }

    // One manager for the process: every step here builds on the previous one.
    void followsTheStore()
    {
        const Olvenda::Tag work = makeTag(QStringLiteral("Work"));
        TagManager *manager = TagManager::self();
        QCOMPARE(TagManager::self(), manager);
        QVERIFY(manager->tagIdFromName(QStringLiteral("Work")).isEmpty());
        QSignalSpy fetched(manager, &TagManager::tagsFetched);
        QString seenDuringSignal = QStringLiteral("unset");
        connect(manager, &TagManager::tagsFetched, this,
            [&] { seenDuringSignal = manager->tagIdFromName(QStringLiteral("Work")); });
        QVERIFY(fetched.wait());
        // The signal goes out before the lookup map is filled: a slot that looks up a name while
        // handling it still sees the old state.
        QVERIFY(seenDuringSignal.isEmpty());
        QCOMPARE(manager->tagIdFromName(QStringLiteral("Work")), work.url().toString());
        QVERIFY(manager->tagIdFromName(QStringLiteral("work")).isEmpty());

        // A new tag triggers a fetch of the whole list.
        const Olvenda::Tag home = makeTag(QStringLiteral("Home"));
        QVERIFY(fetched.wait());
        QCOMPARE(fetched.last().at(0).value<Olvenda::Tag::List>().count(), 2);
        QCOMPARE(manager->tagIdFromName(QStringLiteral("Home")), home.url().toString());

        // A failed fetch keeps the previous map and announces nothing.
        QTRY_VERIFY(manager->findChildren<Olvenda::TagFetchJob *>().isEmpty());
        const int before = int(fetched.count());
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::TagFetchJob", 1, QStringLiteral("store offline"));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Failed to load tags.*store offline")));
        manager->reloadTags();
        // A failed fetch sends no signal to wait for, so the end of the job shows only in its
        // leaving the manager's children.
        QTRY_VERIFY(manager->findChildren<Olvenda::TagFetchJob *>().isEmpty());
        QCOMPARE(fetched.count(), before);
        QCOMPARE(manager->tagIdFromName(QStringLiteral("Home")), home.url().toString());
    }
};

ZUVO_TEST_CORE_MAIN(TagManagerTest)
#include "tst_tagmanager.moc"
