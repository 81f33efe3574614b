// The bars above the list: short words, search folders not fully indexed (over a real in-process
// store with its search index) and the locked tab.
#include "rostrel/search/quicksearchwarning.h"
#include "rostrel/search/searchcollectionindexingwarning.h"
#include "rostrel/search/tablockedwarning.h"
#include "rostrelsettings.h"
#include "testsupport/testenvironment.h"

#include "olvenda/cachepolicy.h"
#include "olvenda/collectionfetchjob.h"
#include "olvenda/entityhiddenattribute.h"
#include "olvenda/indexeditems.h"
#include "olvenda/persistentsearchattribute.h"
#include "olvenda/testing/store.h"

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;
using Olvenda::Collection;
using Olvenda::Testing::Store;

namespace
{
// The warning is the parent of its fetch jobs, which go away once finished. An empty list
// therefore means that no check is running.
QList<Olvenda::CollectionFetchJob *> jobsOf(QObject *warning)
{
    return warning->findChildren<Olvenda::CollectionFetchJob *>();
}

// Waits until the warning's fetches have reported and gone.
bool settled(QObject *warning)
{
    return QTest::qWaitFor([warning]() { return jobsOf(warning).isEmpty(); });
}
}

// The folders are made once in initTestCase() and shared by all tests, which only read them. The
// search folders over them are built anew by searchFolder().
class QuickSearchWarningsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds folders whose item count and index count agree (4 and 4) or differ (5 and 4). The
    // tests then vary which of them a search covers and whether a difference matters.
    void initTestCase()
    {
        Store::reset();
        const Collection root = Store::createCollection(QStringLiteral("Mail"));
        mComplete = Store::createCollection(QStringLiteral("complete"), root);
        QCOMPARE(Store::importMbox(ZUVO_TEST_DATA("four.mbox"), mComplete), 4);

        // One item without a message in it: counted in the folder, never in the index.
        mPartial = partialFolder(Collection(), QStringLiteral("partial"), root);
        // All four messages of the parent itself are indexed. Only a recursive search reaches the
        // child that is behind.
        mParent = Store::createCollection(QStringLiteral("parent"), root);
        QCOMPARE(Store::importMbox(ZUVO_TEST_DATA("four.mbox"), mParent), 4);
        mChild = partialFolder(Collection(), QStringLiteral("child"), mParent);

        Collection imap;
        imap.setResource(QStringLiteral("olvenda_imap_resource_0"));
        Olvenda::CachePolicy headersOnly;
        // Without this the folder would follow its parent's policy and not the parts set here.
        headersOnly.setInheritFromParent(false);
        headersOnly.setLocalParts({ QStringLiteral("HEAD") });
        imap.setCachePolicy(headersOnly);
        mImapHeaders = partialFolder(imap, QStringLiteral("imap headers"), root);
        // Starts as a copy, so it keeps the setting not to inherit and differs only in the local
        // parts. The folder created before is not affected by the new policy.
        Olvenda::CachePolicy whole = headersOnly;
        whole.setLocalParts({ QStringLiteral("HEAD"), QStringLiteral("RFC822") });
        imap.setCachePolicy(whole);
        mImapWhole = partialFolder(imap, QStringLiteral("imap whole"), root);

        // Only IMAP folders are judged by what they keep locally.
        Collection maildir;
        maildir.setResource(QStringLiteral("olvenda_maildir_resource_0"));
        maildir.setCachePolicy(headersOnly);
        mMaildirHeaders = partialFolder(maildir, QStringLiteral("maildir headers"), root);

        Collection hidden;
        hidden.addAttribute(new Olvenda::EntityHiddenAttribute);
        mHidden = partialFolder(hidden, QStringLiteral("hidden"), root);

        // The index is written on a later turn.
        QTRY_COMPARE(Olvenda::Search::Vexa::IndexedItems().indexedItems(mComplete.id()), 4);
        QCOMPARE(Store::collection(mComplete.id()).statistics().count(), 4);
        QTRY_COMPARE(Olvenda::Search::Vexa::IndexedItems().indexedItems(mPartial.id()), 4);
        QCOMPARE(Store::collection(mPartial.id()).statistics().count(), 5);
    }

    // Words are split at blanks only, so "ab", a tab and "cd" make one word of five characters.
    // Each word is trimmed before it is measured: "ab" with a tab behind it counts as two. Empty
    // pieces between double blanks are not short words.
    void shortWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one letter then three") << QStringLiteral("a abc") << true;
        QTest::newRow("two words of three") << QStringLiteral("abc def") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("    ") << false;
        QTest::newRow("tab inside a word") << QStringLiteral("ab\tcd") << false;
        QTest::newRow("two letters between blanks")
            << QStringLiteral("report  ab  summary") << true;
        QTest::newRow("word padded by a tab") << QStringLiteral("ab\t") << true;
    }
    void shortWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QuickSearchWarning warning;
        QVERIFY(warning.isHidden());
        QCOMPARE(warning.messageType(), ZuvoMessageWidget::Warning);
        QCOMPARE(warning.position(), ZuvoMessageWidget::Header);
        QVERIFY(warning.isCloseButtonVisible());
        QVERIFY(warning.wordWrap());
        QCOMPARE(warning.text(), QStringLiteral("The words less than 3 letters are ignored."));
        warning.animatedShow(); // so that hiding shows too
        warning.setSearchText(text);
        QCOMPARE(!warning.isHidden(), shown);
    }

    // The choice is stored in the settings, and from then on setSearchText() neither shows nor
    // hides the bar.
    void doNotShowAgain()
    {
        QuickSearchWarning warning;
        warning.setSearchText(QStringLiteral("a"));
        QVERIFY(!warning.isHidden());
        auto action = warning.findChild<QAction *>(QStringLiteral("donotshowagain"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Do not show again"));
        action->trigger();
        QVERIFY(Rostrel::RostrelSettings::quickSearchWarningDoNotShowAgain());
        QVERIFY(warning.isHidden());
        warning.setSearchText(QStringLiteral("a"));
        QVERIFY(warning.isHidden());
        // Shown by hand, because with the choice in force a text would not do it. A long text
        // would normally hide the bar again.
        warning.animatedShow();
        warning.setSearchText(QStringLiteral("abcdef"));
        QVERIFY(!warning.isHidden()); // left as it is
        // The setting outlives this widget and there is no cleanup step in this class, so it is
        // put back for whatever test comes after.
        Rostrel::RostrelSettings::setQuickSearchWarningDoNotShowAgain(false);
    }

    // Only a link that reads exactly "unlock" asks for unlocking; another address or a capital
    // letter does nothing.
    void tabLocked()
    {
        TabLockedWarning notice;
        QVERIFY(notice.isHidden());
        QVERIFY(!notice.isCloseButtonVisible());
        QCOMPARE(notice.messageType(), ZuvoMessageWidget::Warning);
        QCOMPARE(notice.text(),
            QStringLiteral("Current Tab is locked. <a href=\"unlock\">(Unlock it)</a>"));
        QSignalSpy spy(&notice, &TabLockedWarning::unlockTabRequested);
        Q_EMIT notice.linkActivated(QStringLiteral("http://example.org/"));
        Q_EMIT notice.linkActivated(QStringLiteral("Unlock"));
        QCOMPARE(spy.size(), 0);
        Q_EMIT notice.linkActivated(QStringLiteral("unlock"));
        QCOMPARE(spy.size(), 1);
    }

    // The folder chosen is itself behind, with 5 items and 4 indexed. It still gives no warning,
    // because it is not a search folder, and a bar already showing is hidden.
    void ordinaryFolderFetchesNothing()
    {
        SearchCollectionIndexingWarning warning;
        QCOMPARE(warning.messageType(), ZuvoMessageWidget::Information);
        warning.animatedShow();
        warning.setCollection(mPartial);
        QVERIFY(warning.isHidden());
        QVERIFY(jobsOf(&warning).isEmpty());
    }

    // The first column holds folder names for searchFolder(), separated by blanks. One folder
    // behind is enough to show the bar. Hidden folders and IMAP folders keeping only headers are
    // passed over, though each of them has 5 items against 4 indexed.
    void indexing_data()
    {
        QTest::addColumn<QString>("folders");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("shown");
        QTest::newRow("all indexed") << QStringLiteral("complete") << false << false;
        QTest::newRow("one folder behind") << QStringLiteral("complete partial") << false << true;
        QTest::newRow("sub-folder not looked at") << QStringLiteral("parent") << false << false;
        QTest::newRow("sub-folder behind, recursive") << QStringLiteral("parent") << true << true;
        QTest::newRow("IMAP keeping headers only")
            << QStringLiteral("imapHeaders") << false << false;
        QTest::newRow("IMAP keeping whole messages")
            << QStringLiteral("imapWhole") << false << true;
        QTest::newRow("other resource keeping headers only")
            << QStringLiteral("maildirHeaders") << false << true;
        QTest::newRow("hidden folder") << QStringLiteral("hidden complete") << false << false;
    }
    void indexing()
    {
        QFETCH(QString, folders);
        QFETCH(bool, recursive);
        QFETCH(bool, shown);
        SearchCollectionIndexingWarning warning;
        warning.setCollection(searchFolder(folders, recursive));
        // Checked before the event loop runs again: a check starts with a single fetch, and a
        // recursive one adds its second fetch only when the first has reported.
        QCOMPARE(jobsOf(&warning).size(), 1);
        QVERIFY(settled(&warning));
        QCOMPARE(!warning.isHidden(), shown);
    }

    // A failed fetch has to leave a warning in the log and the bar hidden, since nothing is known
    // about the index.
    void failedFetchIsLogged()
    {
        SearchCollectionIndexingWarning warning;
        Olvenda::PersistentSearchAttribute *attr = nullptr;
        Collection search(424242);
        attr = search.attribute<Olvenda::PersistentSearchAttribute>(Collection::AddIfMissing);
        attr->setQueryCollections({ 987654 });
        // Has to come before the fetch. Any text will do, but if no warning arrives the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
        warning.setCollection(search);
        QVERIFY(settled(&warning));
        QVERIFY(warning.isHidden());
    }

    void sameFolderChecksOnce()
    {
        SearchCollectionIndexingWarning warning;
        const Collection search = searchFolder(QStringLiteral("partial"), false);
        warning.setCollection(search);
        // The same folder again, while its check is still running: no second job may start.
        warning.setCollection(search);
        QCOMPARE(jobsOf(&warning).size(), 1);
        QVERIFY(settled(&warning));
        QVERIFY(!warning.isHidden());
        // And once more after the check has finished: the result stands, with no new fetch and no
        // flicker to hidden.
        warning.setCollection(search);
        QVERIFY(!warning.isHidden());
        QVERIFY(jobsOf(&warning).isEmpty());
    }

    // A check still running when the next folder comes must not judge that folder.
    void staleResultsAreIgnored_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("shown");
        QTest::newRow("then an ordinary folder")
            << QStringLiteral("complete partial") << QString() << false << false;
        QTest::newRow("then an indexed search")
            << QStringLiteral("partial") << QStringLiteral("complete") << false << false;
        QTest::newRow("then a search behind")
            << QStringLiteral("complete") << QStringLiteral("partial") << false << true;
        QTest::newRow("during the recursive step")
            << QStringLiteral("parent") << QStringLiteral("complete") << true << false;
    }
    void staleResultsAreIgnored()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, recursive);
        QFETCH(bool, shown);
        SearchCollectionIndexingWarning warning;
        // The two searches need different ids, 5001 and 5002: with the same id the second would be
        // taken for the folder already set and start no check.
        const Collection next = second.isEmpty() ? mPartial : searchFolder(second, false, 5002);
        if (recursive) {
            warning.setCollection(searchFolder(first, true, 5001));
            // Right after the base step has started the recursive one.
            connect(jobsOf(&warning).first(), &ZuvoJob::result, this, [&]() {
                QCOMPARE(jobsOf(&warning).size(), 2);
                warning.setCollection(next);
            });
        } else {
            // Applies to the next job started, so it has to stand before the first
            // setCollection(). The held-back result of the first check then comes in when the
            // second folder is already set.
            Store::delayNextJob("Olvenda::CollectionFetchJob", 3);
            warning.setCollection(searchFolder(first, false, 5001));
            warning.setCollection(next);
        }
        QVERIFY(settled(&warning));
        // A few more turns of the event loop, in case a late result still changes the bar after
        // the jobs are gone.
        QTest::qWait(20);
        QCOMPARE(!warning.isHidden(), shown);
    }

private:
    // Creates a folder that is always one behind: four messages that get indexed and one item that
    // does not. The value brings the resource, policy or attributes and is taken as a copy, so the
    // caller can go on changing its own.
    Collection partialFolder(Collection value, const QString &name, const Collection &parent)
    {
        value.setId(-1);
        value.setName(name);
        value.setParentCollection(parent);
        value.setContentMimeTypes({ QStringLiteral("message/rfc822"), Collection::mimeType() });
        const Collection folder = Store::createCollection(value);
        if (!folder.isValid() || Store::importMbox(ZUVO_TEST_DATA("four.mbox"), folder) != 4) {
            // QCOMPARE cannot be used here, as it leaves the function without a return value. The
            // caller gets an invalid collection instead, and the reason is in the log.
            qWarning() << "could not fill" << name;
            return {};
        }
        Store::createItem(Olvenda::Item(QStringLiteral("message/rfc822")), folder);
        return folder;
    }

    // Makes a search folder in memory only; it is not put into the store, so the id is free to
    // choose. Tests that set two different searches on one warning have to pass different ids.
    Collection searchFolder(const QString &names, bool recursive, qint64 id = 5000)
    {
        // Built on each call, because the members are filled only in initTestCase().
        const QHash<QString, Collection> byName { { QStringLiteral("complete"), mComplete },
            { QStringLiteral("partial"), mPartial }, { QStringLiteral("parent"), mParent },
            { QStringLiteral("imapHeaders"), mImapHeaders },
            { QStringLiteral("imapWhole"), mImapWhole },
            { QStringLiteral("maildirHeaders"), mMaildirHeaders },
            { QStringLiteral("hidden"), mHidden } };
        QList<qint64> ids;
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!byName.contains(name)) {
                // A misspelt name in a data row stops the run at once; otherwise the row would
                // query an invalid id and could pass for the wrong reason.
                qFatal("no test folder named %s", qPrintable(name));
            }
            ids << byName.value(name).id();
        }
        Collection search(id);
        search.setVirtual(true);
        auto attr = search.attribute<Olvenda::PersistentSearchAttribute>(Collection::AddIfMissing);
        attr->setQueryCollections(ids);
        attr->setRecursive(recursive);
        return search;
    }

    Collection mComplete;
    Collection mPartial;
    Collection mParent;
    Collection mChild;
    Collection mImapHeaders;
    Collection mImapWhole;
    Collection mMaildirHeaders;
    Collection mHidden;
};

ZUVO_TEST_GUI_MAIN(QuickSearchWarningsTest)
#include "tst_quicksearchwarnings.moc"
