/*
 * Checks how ThreadingCache stores parent links between messages on disk, when it refuses or drops
 * them, and which file name it picks for an id. Files are decoded or made by a Python script, so
 * the cache's own reading code does not judge its writing. The cases share one cache directory and
 * keep apart by using different ids. A cache writes its file when it is destroyed, so inner braces
 * mark the moment of saving, and setEnabled(false) at the end of a case prevents that write.
 */
#include "rostrel/model/messageitem.h"
#include "rostrel/model/threadingcache.h"
#include "testsupport/testenvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <memory>

using namespace Rostrel::Core;

namespace
{
// Runs the helper script and returns its trimmed output. No end within 30 seconds or a non-zero
// exit code gives an empty array after a warning, so a failure shows up in the caller's checks
// rather than here.
QByteArray python(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList { ZUVO_TEST_DATA("threadingcache.py") } + args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

QString cachePath(const QString &id)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(ThreadingCache::cacheFileName(id));
}

QJsonObject decodeFile(const QString &id)
{
    return QJsonDocument::fromJson(python({ QStringLiteral("decode"), cachePath(id) })).object();
}

// The script's result is dropped, so a caller learns of a failed write only by looking for the
// file.
void writeFile(const QString &id, const QByteArray &json)
{
    QDir().mkpath(QFileInfo(cachePath(id)).absolutePath());
    python({ QStringLiteral("encode"), cachePath(id), QString::fromUtf8(json) });
}

// Takes plain numbers so that a case can use the same ones here and in its JSON: aggregation(1, 2,
// 0) fits a file with grouping 1, threading 2 and leader 0.
Aggregation aggregation(int grouping, int threading, int leader)
{
    Aggregation a;
    a.setGrouping(Aggregation::Grouping(grouping));
    a.setThreading(Aggregation::Threading(threading));
    a.setThreadLeader(Aggregation::ThreadLeader(leader));
    return a;
}

// Without a Message-ID no key is set on the item, which the cases use for messages told apart by
// their content alone.
std::unique_ptr<MessageItem> message(qint64 id, const QByteArray &messageId = {})
{
    auto item = std::make_unique<MessageItem>();
    item->setItemId(id);
    if (!messageId.isEmpty()) {
        ThreadingKey key {};
        const QByteArray digest = QCryptographicHash::hash(messageId, QCryptographicHash::Md5);
        // An MD5 digest has 16 bytes, so the key must not be larger than that.
        memcpy(key.data(), digest.constData(), key.size());
        item->setMessageIdKey(key);
    }
    return item;
}

// Gives decimal text because the decoded JSON holds keys as strings; a JSON number read as a
// double is exact only up to 2^53.
QString keyOf(const std::unique_ptr<MessageItem> &item)
{
    return QString::number(ThreadingCache::messageKey(item.get()));
}
}

// Qt Test runs the private slots as cases, and a slot ending in _data supplies the rows for the
// slot it is named after. Q_OBJECT in a .cpp file makes the .moc include at the end necessary.
class ThreadingCacheTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedLayout()
    {
        const Aggregation a = aggregation(1, 2, 0);
        auto seven = message(7);
        auto five = message(5);
        auto eight = message(8);
        {
            ThreadingCache cache;
            cache.load(QStringLiteral("abc"), &a);
            cache.recordParent(seven.get(), five.get());
            cache.recordParent(eight.get(), nullptr);
        } // saved on destruction
        QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + QStringLiteral("/rostrel/threading/abc")));
        const QJsonObject o = decodeFile(QStringLiteral("abc"));
        // The header takes 11 bytes and each pair 32, so two pairs give 11 + 64 = 75.
        QCOMPARE(o.value(QStringLiteral("size")).toInt(), 11 + 2 * 32);
        QCOMPARE(o.value(QStringLiteral("version")).toInt(), 2);
        QCOMPARE(o.value(QStringLiteral("grouping")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("threading")).toInt(), 2);
        QCOMPARE(o.value(QStringLiteral("leader")).toInt(), 0);
        QCOMPARE(o.value(QStringLiteral("count")).toInt(), 2);
        const QJsonObject pairs = o.value(QStringLiteral("pairs")).toObject();
        QCOMPARE(pairs.value(QStringLiteral("7")).toInt(), 5);
        // A null parent is stored as id 0, with 0 for its key as well.
        QCOMPARE(pairs.value(QStringLiteral("8")).toInt(), 0);
        const QJsonObject keys = o.value(QStringLiteral("keys")).toObject();
        QCOMPARE(keys.value(QStringLiteral("7")).toArray().at(0).toString(), keyOf(seven));
        QCOMPARE(keys.value(QStringLiteral("7")).toArray().at(1).toString(), keyOf(five));
        QCOMPARE(keys.value(QStringLiteral("8")).toArray().at(1).toString(), QStringLiteral("0"));

        // Read back: 7 waits for 5 until 5 is registered; 8 is a root.
        ThreadingCache cache;
        cache.load(QStringLiteral("abc"), &a);
        // Starts at a value that no answer below uses, which proves that the call sets it. The id
        // tells three cases apart: a positive number is the recorded parent, 0 a root, -1 no
        // entry. The returned pointer is non-null only once that parent is registered.
        qint64 parentId = 42;
        QCOMPARE(cache.cachedParentOf(seven.get(), parentId), nullptr);
        QCOMPARE(parentId, 5);
        cache.registerItem(five.get());
        QCOMPARE(cache.cachedParentOf(seven.get(), parentId), five.get());
        QCOMPARE(cache.cachedParentOf(eight.get(), parentId), nullptr);
        QCOMPARE(parentId, 0);
        auto stranger = message(99);
        QCOMPARE(cache.cachedParentOf(stranger.get(), parentId), nullptr);
        QCOMPARE(parentId, -1);
        // Forgetting an item drops its entry, so 7 goes from parent 5 to unknown, not to root.
        cache.forgetItem(seven.get());
        QCOMPARE(cache.cachedParentOf(seven.get(), parentId), nullptr);
        QCOMPARE(parentId, -1);
        cache.setEnabled(false);
    }

    // The rows spoil the leader, the version, the pair format or the count of a file meant for
    // aggregation(1, 2, 0). At 32 bytes a pair, a count of 2147483647 would stand for about 64
    // GiB.
    void unusableFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("other thread leader")
            << QByteArray(R"({"grouping": 1, "threading": 2, "leader": 1, "pairs": [[7, 5]]})");
        QTest::newRow("other version")
            << QByteArray(R"({"version": 3, "grouping": 1, "threading": 2, "pairs": [[7, 5]]})");
        // Bare id pairs cannot tell whose messages they describe.
        QTest::newRow("old pairs without message keys")
            << QByteArray(R"({"version": 1, "grouping": 1, "threading": 2, "pairs": [[7, 5]]})");
        QTest::newRow("count 3, two pairs") << QByteArray(
            R"({"grouping": 1, "threading": 2, "count": 3, "pairs": [[7, 5], [8, 0]]})");
        // Must be refused before anything is reserved for it.
        QTest::newRow("count 2^31-1") << QByteArray(
            R"({"grouping": 1, "threading": 2, "count": 2147483647, "pairs": [[7, 5]]})");
        QTest::newRow("header only, cut")
            << QByteArray(R"({"grouping": 1, "threading": 2, "count": 1})");
    }
    // A refused file is deleted during load(), while the cache stays enabled and starts empty.
    void unusableFiles()
    {
        QFETCH(QByteArray, json);
        const QString id = QStringLiteral("bad");
        writeFile(id, json);
        // Without this check a failed script run would leave no file, and the later test for its
        // removal would pass for nothing.
        QVERIFY(QFile::exists(cachePath(id)));
        const Aggregation a = aggregation(1, 2, 0);
        ThreadingCache cache;
        cache.load(id, &a);
        QVERIFY(!QFile::exists(cachePath(id)));
        QVERIFY(cache.isEnabled());
        auto seven = message(7);
        qint64 parentId = 0;
        QCOMPARE(cache.cachedParentOf(seven.get(), parentId), nullptr);
        QCOMPARE(parentId, -1);
        cache.setEnabled(false);
    }

    void emptyCountAndDuplicates()
    {
        auto seven = message(7);
        // Both pairs name child 7 and carry its real key, so neither is dropped as belonging to
        // another message and only their order decides.
        writeFile(QStringLiteral("dups"),
            QStringLiteral(R"({"threading": 1, "pairs": [[7, 5, %1, 0], [7, 6, %1, 0]]})")
                .arg(keyOf(seven))
                .toUtf8());
        const Aggregation a = aggregation(0, 1, 0);
        ThreadingCache cache;
        cache.load(QStringLiteral("dups"), &a);
        qint64 parentId = 0;
        (void)cache.cachedParentOf(seven.get(), parentId);
        QCOMPARE(parentId, 6); // a later pair wins
        cache.setEnabled(false);

        ThreadingCache empty;
        empty.load(QStringLiteral("nothing"), &a);
        empty.save();
        QCOMPARE(decodeFile(QStringLiteral("nothing")).value(QStringLiteral("size")).toInt(), 11);
    }

    // Another store, or a folder emptied and filled again, reuses item ids for other messages:
    // what the cache says about an id holds only while the same messages stand behind it.
    void entriesFollowTheMessages_data()
    {
        // Columns ending in Then describe the messages present when the pair 7, 5 is saved, those
        // ending in Now the messages found under the same ids after loading. A change on either
        // side voids the entry: with p@a replaced by y@b, asking for 7 gives -1 although 7 itself
        // is unchanged.
        QTest::addColumn<QByteArray>("childThen");
        QTest::addColumn<QByteArray>("parentThen");
        QTest::addColumn<QByteArray>("childNow");
        QTest::addColumn<QByteArray>("parentNow");
        QTest::addColumn<qint64>("expectedId");
        QTest::addColumn<bool>("parentFound");
        QTest::newRow("same messages")
            << QByteArray("c@a") << QByteArray("p@a") << QByteArray("c@a") << QByteArray("p@a")
            << qint64(5) << true;
        QTest::newRow("other message under the id")
            << QByteArray("c@a") << QByteArray("p@a") << QByteArray("x@b") << QByteArray("p@a")
            << qint64(-1) << false;
        QTest::newRow("other parent under the id")
            << QByteArray("c@a") << QByteArray("p@a") << QByteArray("c@a") << QByteArray("y@b")
            << qint64(-1) << false;
        // Without Message-IDs the date, size, sender and subject stand for the message.
        QTest::newRow("no ids, same content")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << qint64(5) << true;
        // The leading ~ is a mark for build(): the text after it becomes the subject and no
        // Message-ID is set.
        QTest::newRow("no ids, other subject")
            << QByteArray() << QByteArray() << QByteArray("~other") << QByteArray() << qint64(-1)
            << false;
    }
    void entriesFollowTheMessages()
    {
        QFETCH(QByteArray, childThen);
        QFETCH(QByteArray, parentThen);
        QFETCH(QByteArray, childNow);
        QFETCH(QByteArray, parentNow);
        QFETCH(qint64, expectedId);
        QFETCH(bool, parentFound);
        auto build = [](qint64 id, const QByteArray &messageId) {
            if (messageId.startsWith('~')) {
                auto item = message(id);
                item->setSubject(QString::fromLatin1(messageId.mid(1)));
                return item;
            }
            return message(id, messageId);
        };
        const Aggregation a = aggregation(0, 1, 0);
        {
            auto child = build(7, childThen);
            auto parent = build(5, parentThen);
            ThreadingCache cache;
            cache.load(QStringLiteral("reused"), &a);
            cache.recordParent(child.get(), parent.get());
        }
        auto child = build(7, childNow);
        auto parent = build(5, parentNow);
        ThreadingCache cache;
        cache.load(QStringLiteral("reused"), &a);
        // Has to come before the question, since a parent's pointer is returned only after its
        // registration.
        cache.registerItem(parent.get());
        qint64 parentId = 42;
        MessageItem *found = cache.cachedParentOf(child.get(), parentId);
        QCOMPARE(parentId, expectedId);
        QCOMPARE(found, parentFound ? parent.get() : nullptr);
        // A dropped entry stays dropped, and is not written back.
        cache.save();
        const QJsonObject pairs
            = decodeFile(QStringLiteral("reused")).value(QStringLiteral("pairs")).toObject();
        QCOMPARE(pairs.contains(QStringLiteral("7")), parentFound);
        cache.setEnabled(false);
    }

    void disabledCacheDoesNothing()
    {
        const Aggregation a = aggregation(0, 1, 0);
        auto one = message(1);
        auto two = message(2);
        {
            ThreadingCache cache;
            cache.load(QStringLiteral("off"), &a);
            cache.setEnabled(false);
            cache.registerItem(one.get());
            cache.recordParent(two.get(), one.get());
            // The out value must stay as it was: a disabled cache does not even write -1.
            qint64 parentId = 77;
            QCOMPARE(cache.cachedParentOf(two.get(), parentId), nullptr);
            QCOMPARE(parentId, 77);
        }
        QVERIFY(!QFile::exists(cachePath(QStringLiteral("off"))));

        {
            ThreadingCache nameless;
            nameless.load(QString(), &a);
            nameless.recordParent(two.get(), one.get());
        }
        QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + QStringLiteral("/rostrel/threading"))
                    .entryList(QDir::Files)
                    .filter(QStringLiteral("off"))
                    .isEmpty());
    }

    // The second load() starts from the file, not from memory. Since nothing was saved in between,
    // the link from 2 to 1 is gone and the answer is -1.
    void reloadDropsUnsavedParents()
    {
        const Aggregation a = aggregation(0, 3, 0);
        auto one = message(1);
        auto two = message(2);
        ThreadingCache cache;
        cache.load(QStringLiteral("again"), &a);
        cache.recordParent(two.get(), one.get());
        cache.load(QStringLiteral("again"), &a);
        qint64 parentId = 0;
        (void)cache.cachedParentOf(two.get(), parentId);
        QCOMPARE(parentId, -1);
        cache.setEnabled(false);
    }

    // The id becomes a single file name: in these rows dots, slashes and percent signs are
    // percent-encoded, while a colon stays. Encoding the percent sign keeps names distinct;
    // otherwise the ids a/ and a%2F would both end up as a%2F.
    void fileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file");
        QTest::newRow("folder ids")
            << QStringLiteral("12:345") << QStringLiteral("rostrel/threading/12:345");
        QTest::newRow("parent directory")
            << QStringLiteral("../../config/mailrc")
            << QStringLiteral("rostrel/threading/%2E%2E%2F%2E%2E%2Fconfig%2Fmailrc");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd")
                                  << QStringLiteral("rostrel/threading/%2Fetc%2Fpasswd");
        QTest::newRow("percent") << QStringLiteral("a%2F")
                                 << QStringLiteral("rostrel/threading/a%252F");
    }
    void fileNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, file);
        QCOMPARE(ThreadingCache::cacheFileName(id), file);
    }

    // A bad file at a path outside the cache directory must neither be read nor deleted.
    void hostileIdStaysInside()
    {
        const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // The directory has to exist for ../../victim to lead to the victim file; with a missing
        // path the check would prove nothing.
        QDir().mkpath(cacheRoot + QStringLiteral("/rostrel/threading"));
        const QString victim = cacheRoot + QStringLiteral("/victim");
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content is no valid cache file on purpose: load() deletes unusable files, so a wrong
        // path would show up as a lost file.
        f.write("precious data that is not a cache file");
        f.close();
        const Aggregation a = aggregation(0, 1, 0);
        {
            ThreadingCache cache;
            cache.load(QStringLiteral("../../victim"), &a);
        }
        QFile check(victim);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("precious data that is not a cache file"));
        QVERIFY(QFile::exists(cachePath(QStringLiteral("../../victim"))));
    }
};

ZUVO_TEST_CORE_MAIN(ThreadingCacheTest)
#include "tst_threadingcache.moc"
