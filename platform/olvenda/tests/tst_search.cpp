// Full-text search on the Xapian index of the stored messages: each criterion on its own field,
// decoded text, folder restrictions, and an index that follows every change of the store and
// survives a restart.
// Xapian first: its headers use names that Qt defines as keywords. The test writes into an index
// as damage would leave it.
#include <xapian.h>

#include "storetestutil.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/emailquery.h"
#include "olvenda/indexeditems.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/mailimportjob.h"
#include "olvenda/testing/store.h"

#include "zuvomime/message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace Olvenda;
using namespace Olvenda::Search;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;
using StoreTest::messageItem;
using StoreTest::treeHashOf;

namespace
{
// The subjects are read from the store, not from the index, and sorted, so that a comparison does
// not depend on the order of the results.
QStringList subjectsOf(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids) {
        const Item item = Testing::Store::item(id);
        out.append(item.payload<MessagePtr>()->subject()->asUnicodeString());
    }
    out.sort();
    return out;
}

// Returns the ids in the order the query delivers them and does not look at errors. Tests that
// care about a damaged index call exec() themselves and ask the iterator.
QList<qint64> run(Vexa::EmailQuery &query)
{
    Vexa::ResultIterator it = query.exec();
    QList<qint64> ids;
    while (it.next()) {
        ids.append(it.id());
    }
    return ids;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fixture(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// A store on disk with `count` messages in one folder, the i-th with the word "markerIx" and the
// word "needle" in its body; its index written whole.
Collection fillStore(const QString &path, int count, int from = 0)
{
    // Any step that fails returns an invalid collection, which callers check with isValid().
    if (!Testing::Store::open(path)) {
        return Collection();
    }
    // A store that already has a collection is filled further in its first one, so a second call
    // with a higher `from` adds to the same folder.
    Collection folder = Testing::Store::collections().value(0);
    if (!folder.isValid()) {
        folder = Testing::Store::createCollection(QStringLiteral("inbox"));
    }
    for (int i = from; i < from + count; ++i) {
        QByteArray words;
        for (int w = 0; w < 150; ++w) {
            // These words give the index some bulk. Each message has its own range, as 150 is less
            // than the step of 1000: message 2 gets w2000 to w2149, message 3 starts at w3000.
            words += "w" + QByteArray::number(i * 1000 + w) + ' ';
        }
        // The "x" after the number ends the marker word. A query word matches the start of indexed
        // words, so "marker1" would also find marker10 and marker100, while "marker1x" finds one
        // message.
        const QByteArray bytes = "Subject: report " + QByteArray::number(i) + "\nMessage-ID: <"
            + QByteArray::number(i) + "@example.org>\n\nmarker" + QByteArray::number(i)
            + "x needle " + words + "\n";
        if (!Testing::Store::createItem(messageItem(bytes), folder).isValid()) {
            return Collection();
        }
    }
    // Creating an item does not wait for the index file, so the function waits here until nothing
    // is left to write. Callers can then close the store and copy or damage the index.
    if (!QTest::qWaitFor([] { return !Search::Vexa::IndexedItems().isBehind(); })) {
        return Collection();
    }
    return folder;
}

// Copies only the files directly inside `from`, not its subfolders. QFile::copy() does not
// overwrite, so a file that already exists in `to` makes the copy fail; callers pass a folder that
// is new or was just removed.
bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            return false;
        }
    }
    return true;
}
}

// Each test starts with seven messages in two folders. Tests of what lasts open a store file of
// their own in a temporary folder, and there a reset followed by an open of the same path stands
// for the next process.
class SearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Testing::Store::reset();
        // Recording is switched on again for every test, since one of them turns it off and may
        // end early, and the list is emptied so that the numbers of recorded queries start from
        // zero.
        Vexa::EmailQuery::setRecordExecutedQueries(true);
        Vexa::EmailQuery::clearExecutedQueries();
        // The collections are created anew after the reset, because those of the test before
        // belonged to a store that is gone.
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        mArchive = Testing::Store::createCollection(QStringLiteral("archive"));
        QCOMPARE(Testing::Store::importMbox(ZUVO_TEST_DATA("three.mbox"), mInbox), 3);
        for (const char *name : { "messages/a-first.eml", "messages/b-second.eml",
                 "search/quarterly-qp.eml", "search/lunch-alternative.eml" }) {
            QVERIFY(Testing::Store::createItem(
                messageItem(fixture(QString::fromLatin1(name))), mArchive)
                        .isValid());
        }
    }

    // The field column picks the setter in findsByCriterion(): "matches" and "split" both search
    // everywhere and differ only in whether the text is split into words. With inboxOnly false,
    // both folders are searched.
    void findsByCriterion_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inboxOnly");
        QTest::addColumn<QStringList>("expected");
        // Expected subjects are written in decoded form, as subjectsOf() returns them.
        const QString quarterly = QStringLiteral("Grüße vom Quartalsbericht");
        const QString lunch = QStringLiteral("Lunch on Friday");
        QTest::newRow("subject word")
            << "subject"
            << "first" << false
            << QStringList({ QStringLiteral("First file"), QStringLiteral("First, already read") });
        // The same word without the folder restriction finds two messages in the row above; here
        // the one in the archive drops out.
        QTest::newRow("subject, other case")
            << "subject"
            << "FIRST" << true << QStringList({ QStringLiteral("First, already read") });
        QTest::newRow("subject, start of a word") << "subject"
                                                  << "quart" << false << QStringList({ quarterly });
        QTest::newRow("subject, encoded word as written")
            << "subject"
            << "grüße" << false << QStringList({ quarterly });
        QTest::newRow("body, quoted-printable")
            << "body"
            << "zahlen für" << false << QStringList({ quarterly });
        QTest::newRow("body, alternative text part") << "body"
                                                     << "pizza" << false << QStringList({ lunch });
        // The word occurs in the subject of the lunch message, as the next row shows by finding it
        // anywhere, so a body search must come back empty.
        QTest::newRow("body is not the subject") << "body"
                                                 << "friday" << false << QStringList();
        QTest::newRow("anywhere") << "matches"
                                  << "friday" << false << QStringList({ lunch });
        QTest::newRow("anywhere, words together")
            << "matches"
            << "usual place" << false << QStringList({ lunch });
        // Unsplit text is a phrase: the same two words in the other order find nothing, while the
        // split search in the next row finds the message.
        QTest::newRow("anywhere, words apart") << "matches"
                                               << "place usual" << false << QStringList();
        QTest::newRow("anywhere, split words") << "split"
                                               << "place usual" << false << QStringList({ lunch });
        QTest::newRow("split words across fields")
            << "split"
            << "dave twelve" << false << QStringList({ lunch });
        QTest::newRow("from, name") << "from"
                                    << "müller" << false << QStringList({ quarterly });
        QTest::newRow("from, address")
            << "from"
            << "juergen@example.de" << false << QStringList({ quarterly });
        // Messages addressed to bob exist, as a later row shows, so an empty result means that the
        // sender field is kept apart from the recipients.
        QTest::newRow("from is not to") << "from"
                                        << "bob" << false << QStringList();
        QTest::newRow("to") << "to"
                            << "team@example.org" << false << QStringList({ quarterly, lunch });
        QTest::newRow("cc") << "cc"
                            << "carol" << false << QStringList({ quarterly });
        QTest::newRow("bcc") << "bcc"
                             << "boss" << false << QStringList({ quarterly });
        QTest::newRow("to, in one folder")
            << "to"
            << "bob" << true
            << QStringList({ QStringLiteral("First, already read"),
                   QStringLiteral("Second, answered and flagged"),
                   QStringLiteral("Third, signed with an attachment") });
        // A query with neither text nor folder finds nothing rather than everything. A folder
        // alone is a criterion, though: folderAndIndexedIdsFollowEachChange() gets the whole
        // folder that way.
        QTest::newRow("no criterion") << ""
                                      << "" << false << QStringList();
    }

    void findsByCriterion()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, inboxOnly);
        QFETCH(QStringList, expected);
        Vexa::EmailQuery query;
        if (field == QLatin1String("matches") || field == QLatin1String("split")) {
            query.matches(text);
            query.setSplitSearchMatchString(field == QLatin1String("split"));
        } else if (field == QLatin1String("subject")) {
            query.subjectMatches(text);
        } else if (field == QLatin1String("body")) {
            query.bodyMatches(text);
        } else if (field == QLatin1String("from")) {
            query.setFrom(text);
        } else if (field == QLatin1String("to")) {
            query.setTo({ text });
        } else if (field == QLatin1String("cc")) {
            query.setCc({ text });
        } else if (field == QLatin1String("bcc")) {
            query.setBcc({ text });
        }
        if (inboxOnly) {
            query.addCollection(mInbox.id());
        }
        // subjectsOf() sorts its result, so the expected list has to be sorted the same way before
        // the two are compared.
        expected.sort();
        QCOMPARE(subjectsOf(run(query)), expected);
    }

    void combinesCriteriaAndRecordsThem()
    {
        Vexa::EmailQuery query;
        // Several recipients are alternatives: nobody matches the first, and the message is still
        // found through "team". The subject must match as well, and the folders are again
        // alternatives.
        query.addTo(QStringLiteral("nobody"));
        query.addTo(QStringLiteral("team"));
        query.subjectMatches(QStringLiteral("lunch"));
        query.addCollection(mArchive.id());
        query.addCollection(mInbox.id());
        QCOMPARE(subjectsOf(run(query)), QStringList({ QStringLiteral("Lunch on Friday") }));
        // The same query object is changed and run again. No message to "team" has "first" in its
        // subject, so the combination finds nothing.
        query.subjectMatches(QStringLiteral("first"));
        QCOMPARE(run(query), QList<qint64>());

        const QList<Vexa::EmailQuery> executed = Vexa::EmailQuery::executedQueries();
        QCOMPARE(executed.size(), 2);
        // The record holds the query as it was when it ran: the first entry still says "lunch"
        // although the object was changed afterwards.
        QCOMPARE(executed.at(0).subjectMatchString(), QStringLiteral("lunch"));
        QCOMPARE(
            executed.at(0).to(), QStringList({ QStringLiteral("nobody"), QStringLiteral("team") }));
        QCOMPARE(executed.at(0).collections(), QList<qint64>({ mArchive.id(), mInbox.id() }));
        QVERIFY(executed.at(0).bodyMatchString().isEmpty());
        QVERIFY(executed.at(0).from().isEmpty());
    }

    // A process that searches all day must not keep every query it ran.
    void recordsOnlyWhenAsked()
    {
        Vexa::EmailQuery::setRecordExecutedQueries(false);
        Vexa::EmailQuery query;
        query.subjectMatches(QStringLiteral("lunch"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(run(query).size(), 1);
        }
        QVERIFY(Vexa::EmailQuery::executedQueries().isEmpty());
        Vexa::EmailQuery::setRecordExecutedQueries(true);
        // Only the run after switching on is recorded, so the list has one entry and not four.
        QCOMPARE(run(query).size(), 1);
        QCOMPARE(Vexa::EmailQuery::executedQueries().size(), 1);
        // The ids in the index are compared with the number of items in the store, over both
        // folders together.
        QCOMPARE(Vexa::EmailQuery::indexedItems().size(),
            Testing::Store::items(mInbox).size() + Testing::Store::items(mArchive).size());
    }

    void followsTheStore()
    {
        Search::VEXA::IndexedItems counter;
        // The same counter object is asked again after each change below and has to give the new
        // numbers, so it may not hold on to what it read first.
        QCOMPARE(counter.indexedItems(mInbox.id()), 3);
        QCOMPARE(counter.indexedItems(mArchive.id()), 4);

        Vexa::EmailQuery lunch;
        lunch.subjectMatches(QStringLiteral("lunch"));
        const QList<qint64> found = run(lunch);
        QCOMPARE(found.size(), 1);
        Item item = Testing::Store::item(found.constFirst());

        // A new payload replaces the old words.
        item.setPayload<MessagePtr>(
            messageItem("Subject: Dinner instead\nTo: team@example.org\n\nPasta.\n")
                .payload<MessagePtr>());
        auto *modify = new ItemModifyJob(item);
        QVERIFY(modify->exec());
        QCOMPARE(run(lunch), QList<qint64>());
        Vexa::EmailQuery dinner;
        dinner.subjectMatches(QStringLiteral("dinner"));
        // The id stays the same when the payload is replaced, so the new word has to lead to the
        // id that the old word led to.
        QCOMPARE(run(dinner), found);

        // A move changes the folder the message is found in.
        QVERIFY(Testing::Store::moveItem(item, mInbox));
        // The folder is added only after the move, so the query now finds the message just if the
        // index knows its new folder.
        dinner.addCollection(mInbox.id());
        QCOMPARE(run(dinner), found);
        QCOMPARE(counter.indexedItems(mInbox.id()), 4);
        QCOMPARE(counter.indexedItems(mArchive.id()), 3);

        QVERIFY(Testing::Store::removeItem(item));
        QCOMPARE(run(dinner), QList<qint64>());
        // Removing a folder takes its messages out of the index too. What is left for "bob" are
        // the three imported into the inbox.
        QVERIFY(Testing::Store::removeCollection(mArchive));
        Vexa::EmailQuery everyone;
        everyone.setTo({ QStringLiteral("bob") });
        QCOMPARE(run(everyone).size(), 3);
        QCOMPARE(counter.indexedItems(mArchive.id()), 0);
    }

    // The ids a folder holds and the ids the index holds are read once and kept for the
    // queries after; every change of the index is seen by the next one.
    void folderAndIndexedIdsFollowEachChange()
    {
        // These queries have a folder and no text, so they return all that the index holds for the
        // folder.
        Vexa::EmailQuery inInbox;
        inInbox.addCollection(mInbox.id());
        Vexa::EmailQuery inBoth;
        inBoth.addCollection(mInbox.id());
        inBoth.addCollection(mArchive.id());
        // The store is the reference here. Its ids are sorted because the comparison below is
        // exact, which also means that the query has to return them in ascending order.
        auto storedIds = [](const Collection &folder) {
            QList<qint64> ids;
            for (const Item &item : Testing::Store::items(folder)) {
                ids << item.id();
            }
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        // A failed comparison returns only from the lambda; the test is marked as failed and the
        // steps after it still run.
        auto check = [&] {
            QCOMPARE(run(inInbox), storedIds(mInbox));
            QList<qint64> both = storedIds(mInbox) + storedIds(mArchive);
            std::sort(both.begin(), both.end());
            QCOMPARE(run(inBoth), both);
            QCOMPARE(Vexa::EmailQuery::indexedItems(), both);
        };
        // The first call may read the ids and keep them, the second is answered from what was
        // kept; both must give the same.
        check();
        check();

        const Item added = Testing::Store::createItem(
            messageItem("Subject: Added later\nTo: team@example.org\n\nHello.\n"), mInbox);
        QVERIFY(added.isValid());
        check();
        // Asked in addition to the comparison with the store, so that a change which reached
        // neither side does not pass.
        QVERIFY(run(inInbox).contains(added.id()));

        Item moved = Testing::Store::items(mArchive).constFirst();
        QVERIFY(Testing::Store::moveItem(moved, mInbox));
        check();
        QVERIFY(run(inInbox).contains(moved.id()));

        QVERIFY(Testing::Store::removeItem(added));
        check();
        QVERIFY(!Vexa::EmailQuery::indexedItems().contains(added.id()));
    }

    // A batch of new mail is read into the index side by side: every message lands with its
    // own words, whatever its charset and transfer encoding.
    void aBatchOfNewMailIsIndexedMessageByMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.mbox"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const int count = 300;
        // Zero-padded: a query word matches the start of indexed words.
        auto word = [](int i) { return "word" + QByteArray::number(i).rightJustified(3, '0'); };
        for (int i = 0; i < count; ++i) {
            QByteArray m = "From someone@example.org Sat Jan  1 00:00:00 2022\n"
                           "From: Sender "
                + QByteArray::number(i % 7) + " <s" + QByteArray::number(i % 7)
                + "@example.org>\nSubject: batch " + QByteArray::number(i) + "\n";
            // The body is the same text in three forms: plain UTF-8, quoted-printable Latin-1,
            // where =E9 is the é, and base64 of UTF-8. Only an index that decodes before it splits
            // words finds all of them.
            switch (i % 3) {
            case 0:
                m += "Content-Type: text/plain; charset=utf-8\n\n" + word(i)
                    + " caf\xc3\xa9 common\n";
                break;
            case 1:
                m += "Content-Type: text/plain; charset=iso-8859-1\n"
                     "Content-Transfer-Encoding: quoted-printable\n\n"
                    + word(i) + " caf=E9 common\n";
                break;
            default:
                m += "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: "
                     "base64\n\n"
                    + (word(i) + " caf\xc3\xa9 common\n").toBase64() + "\n";
                break;
            }
            // The empty line separates this message from the "From " line of the next one in the
            // mbox file.
            file.write(m + "\n");
        }
        file.close();
        const Collection folder = Testing::Store::createCollection(QStringLiteral("batch"));
        // The client's import, which stores the messages in batches.
        MailImportJob *job = importMail(path, folder);
        QSignalSpy done(job, &Job::result);
        QVERIFY(done.wait(30000));
        QCOMPARE(job->error(), 0);
        // Asked directly after the job's result, without waiting: by then every message of the
        // import must count as indexed.
        QCOMPARE(Search::Vexa::IndexedItems().indexedItems(folder.id()), count);
        // The first and last messages and some between them. Divided by 3 the numbers leave 0, 1,
        // 2, 2, 1 and 2, so each of the three encodings is covered.
        for (int i : { 0, 1, 2, 149, 298, 299 }) {
            Vexa::EmailQuery query;
            query.bodyMatches(QString::fromLatin1(word(i)));
            QCOMPARE(subjectsOf(run(query)), QStringList { QStringLiteral("batch %1").arg(i) });
        }
        Vexa::EmailQuery accented;
        // The word is in all the messages of the batch, whichever way its é was encoded, so the
        // result must be the full 300.
        accented.bodyMatches(QStringLiteral("caf\u00e9"));
        accented.addCollection(folder.id());
        QCOMPARE(run(accented).size(), count);
        Vexa::EmailQuery sender;
        sender.setFrom(QStringLiteral("s3@example.org"));
        // Sender 3 wrote the messages whose number leaves 3 when divided by 7: 3, 10 and so on up
        // to 297. 300 / 7 gives 42 full rounds, and the remaining 6 messages include one more,
        // which makes 43.
        QCOMPARE(run(sender).size(), count / 7 + (count % 7 > 3 ? 1 : 0));
    }

    // A large text body is indexed to its last word, whatever its charset: a phrase over any two
    // lines is found, and so are 8-bit words at the end.
    // With CRLF line ends the store keeps another form than the bytes read, which the index
    // then reads.
    void aLargeBodyIsIndexedWhole_data()
    {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("LF") << false;
        QTest::newRow("CRLF") << true;
    }
    void aLargeBodyIsIndexedWhole()
    {
        QFETCH(bool, crlf);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.mbox"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A line is the prefix, 14 digits and the line end: 1 + 14 + 1 = 16 bytes with LF. With
        // CRLF it is 17.
        const int lines = 3 * 65536; // 16 bytes each: 3 MiB
        struct Body
        {
            const char *name;
            const char *charset;
            // A letter of its own for each message keeps their words apart, so a phrase can be
            // found in one message only.
            char prefix;
            // The last word of the body in the raw bytes of the message's own charset.
            QByteArray last;
        };
        // The literals are split before the "e" because a hex escape takes in every hex digit that
        // follows it: "\x9fe" would be read as one escape.
        const QList<Body> bodies = {
            { "utf-8", "; charset=utf-8", 'u',
                "gr\xc3\xb6\xc3\x9f"
                "e" },
            { "latin-1", "; charset=iso-8859-1", 'l',
                "gr\xf6\xdf"
                "e" },
            { "no charset", "", 'a', "ascii" },
        };
        auto word = [](char prefix, int i) {
            return prefix + QByteArray::number(i).rightJustified(14, '0');
        };
        for (const Body &body : bodies) {
            QByteArray m = "Subject: large " + QByteArray(body.name) + "\nContent-Type: text/plain"
                + body.charset + "\nContent-Transfer-Encoding: 8bit\n\n";
            // 17 bytes hold a line even with CRLF; the rest is for the headers and the last line.
            m.reserve(lines * 17 + 1024);
            for (int i = 0; i < lines; ++i) {
                m += word(body.prefix, i) + '\n';
            }
            m += body.last + " " + body.prefix + "end\n";
            // Headers and body both change to CRLF here. The "From " line of the mbox, added
            // afterwards, keeps LF.
            if (crlf) {
                m.replace("\n", "\r\n");
            }
            file.write("From someone@example.org Sat Jan  1 00:00:00 2022\n" + m + "\n");
        }
        file.close();
        const Collection folder = Testing::Store::createCollection(QStringLiteral("large"));
        MailImportJob *job = importMail(path, folder);
        QSignalSpy done(job, &Job::result);
        QVERIFY(done.wait(60000));
        QCOMPARE(job->error(), 0);
        for (const Body &body : bodies) {
            const QStringList expected { QStringLiteral("large %1").arg(QLatin1String(body.name)) };
            // With LF, 65536 lines are exactly 1 MiB, so the phrases from 65535 and 131071 cross
            // the 1 MiB and 2 MiB marks of the body and those from 65536 and 131072 begin right
            // behind them. The phrase from lines - 2 takes in the last numbered line.
            for (int i : { 0, 65535, 65536, 131071, 131072, lines - 2 }) {
                Vexa::EmailQuery phrase;
                phrase.addBodyPhrase(
                    QString::fromLatin1(word(body.prefix, i) + ' ' + word(body.prefix, i + 1)));
                QCOMPARE(subjectsOf(run(phrase)), expected);
            }
            Vexa::EmailQuery last;
            // The query is the same decoded word for the UTF-8 and the Latin-1 message, though
            // their bytes differ. The word after it, such as "uend", ties the phrase to one
            // message and to the very end of its body.
            last.addBodyPhrase(QString::fromUtf8(body.prefix == 'a' ? "ascii"
                                                                    : "gr\xc3\xb6\xc3\x9f"
                                                                      "e")
                + QLatin1Char(' ') + QLatin1Char(body.prefix) + QStringLiteral("end"));
            QCOMPARE(subjectsOf(run(last)), expected);
        }
    }

    // On disk, changes reach the index file on a worker thread: a search made at once, before
    // the event loop turns, still sees each change, and the next process finds them written.
    void aSearchSeesEveryChangeBeforeItIsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        QVERIFY(Testing::Store::open(path));
        const Collection inbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        const Collection archive = Testing::Store::createCollection(QStringLiteral("archive"));
        // Searches at once, without turning the event loop, and only in the given folder, so that
        // a message still listed under its old folder shows up as a wrong count.
        auto find = [](const QString &word, const Collection &folder) {
            Vexa::EmailQuery query;
            query.bodyMatches(word);
            query.addCollection(folder.id());
            return run(query).size();
        };
        // Each round goes one step further: message 0 is only created, 1 is also moved, 2 is moved
        // and then removed. The checks after the reopening rest on this: marker0 is in the inbox,
        // marker1 in the archive, marker2 nowhere.
        for (int round = 0; round < 3; ++round) {
            const Item created
                = Testing::Store::createItem(messageItem("Subject: r" + QByteArray::number(round)
                                                 + "\n\nmarker" + QByteArray::number(round) + "\n"),
                    inbox);
            QVERIFY(created.isValid());
            QCOMPARE(find(QStringLiteral("marker%1").arg(round), inbox), 1);
            if (round == 0) {
                continue;
            }
            // One turn: the worker writes the new message while the move comes.
            QTest::qWait(0);
            QVERIFY(Testing::Store::moveItem(created, archive));
            QCOMPARE(find(QStringLiteral("marker%1").arg(round), inbox), 0);
            QCOMPARE(find(QStringLiteral("marker%1").arg(round), archive), 1);
            if (round == 2) {
                QVERIFY(Testing::Store::removeItem(Testing::Store::item(created.id())));
                QCOMPARE(find(QStringLiteral("marker2"), archive), 0);
            }
        }
        // The store is closed next, and what the reopened one is asked for should come from the
        // index file, so the worker has to be done first.
        QTRY_VERIFY(!Search::Vexa::IndexedItems().isBehind());

        Testing::Store::reset();
        QVERIFY(Testing::Store::open(path));
        // The collections from before the reset still serve, as their ids are stored in the file
        // that was opened again.
        QCOMPARE(find(QStringLiteral("marker0"), inbox), 1);
        QCOMPARE(find(QStringLiteral("marker1"), archive), 1);
        QCOMPARE(find(QStringLiteral("marker2"), archive), 0);
        QCOMPARE(Search::Vexa::IndexedItems().indexedItems(archive.id()), 1);
    }

    void theIndexOnDiskSurvivesAndIsRebuilt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        QVERIFY(Testing::Store::open(path));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        QCOMPARE(Testing::Store::importMbox(ZUVO_TEST_DATA("three.mbox"), folder), 3);
        // The index is written on a later turn.
        QTRY_VERIFY(!Search::Vexa::IndexedItems().isBehind());
        Vexa::EmailQuery query;
        query.subjectMatches(QStringLiteral("answered"));
        QCOMPARE(run(query).size(), 1);

        // The same path is opened a second time without a reset between, and the search has to
        // work as before.
        QVERIFY(Testing::Store::open(path));
        QCOMPARE(run(query).size(), 1);
        // The index is a folder next to the store file, named after it with ".search" added.
        // Several tests remove, copy or damage it by that name.
        QVERIFY(QDir(path + QStringLiteral(".search")).exists());

        // The index is derived data: without it the store builds it again.
        Testing::Store::reset();
        QVERIFY(QDir(path + QStringLiteral(".search")).removeRecursively());
        QVERIFY(Testing::Store::open(path));
        // Checked without waiting: the messages must be found as soon as the store is open, even
        // though the index folder was gone.
        QCOMPARE(run(query).size(), 1);
        QCOMPARE(Search::Vexa::IndexedItems().indexedItems(folder.id()), 3);
    }

    // A store reopened on a full disk cannot write the index it rebuilds: the host is told that
    // the index is behind, and once there is room again it catches up without being asked.
    void aFullDiskLeavesTheIndexBehindUntilItCatchesUp()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        QVERIFY(Testing::Store::open(path));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const int count = 60;
        for (int i = 0; i < count; ++i) {
            // The 2000 equal letters make each message larger, so that the index of 60 of them
            // does not fit within the limit set below.
            const QByteArray bytes = "Subject: report " + QByteArray::number(i) + "\n\nmarker"
                + QByteArray::number(i) + " " + QByteArray(2000, char('a' + i % 26)) + "\n";
            QVERIFY(Testing::Store::createItem(messageItem(bytes), folder).isValid());
        }
        Testing::Store::reset();
        // With its index gone, the store has to write a complete new one when it is opened, and
        // that is the write the limit stops.
        QVERIFY(QDir(path + QStringLiteral(".search")).removeRecursively());

        // A file may not grow past a few kilobytes: the disk is full for the index, while the
        // store, which is only read, opens.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // The soft limit as it was before, whatever its value. Only the soft limit is lowered, so
        // the process may raise it again without special rights.
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // A failed check returns from the test at once. Without this guard the limit and the
        // ignored signal would stay in force for the tests that follow.
        const auto restore = qScopeGuard([&] {
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, oldHandler);
        });
        // Both warnings have to be announced before the store is opened. They are also required: a
        // message announced this way that never comes fails the test.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write the search index")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unsearchable")));
        QString error;
        // Opening must succeed although the index cannot be written, since the store itself is
        // only read here.
        QVERIFY2(Testing::Store::open(path, &error), qPrintable(error));
        Vexa::IndexedItems counter;
        // The spy is set up after the opening, so it sees only the later change back. Exactly one
        // signal, with the value false, is expected below.
        QSignalSpy behind(&counter, &Vexa::IndexedItems::behindChanged);
        QVERIFY(counter.isBehind());

        // Room again: the next change that is stored brings the index up to date.
        limit.rlim_cur = unlimited;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        QVERIFY(Testing::Store::createItem(messageItem("Subject: later\n\nmarkerlater\n"), folder)
                    .isValid());
        QTRY_VERIFY(!counter.isBehind());
        QCOMPARE(behind.size(), 1);
        QCOMPARE(behind.constFirst().constFirst().toBool(), false);

        // What caught up is on disk: the next process finds every message without rebuilding.
        Testing::Store::reset();
        QVERIFY(Testing::Store::open(path));
        QCOMPARE(counter.indexedItems(folder.id()), count + 1);
        // Words that begin no other marker: "marker5" would also match marker50 to marker59, as a
        // query word matches the start of indexed words.
        for (const QString &word : { QStringLiteral("marker0"), QStringLiteral("marker59"),
                 QStringLiteral("markerlater") }) {
            Vexa::EmailQuery query;
            query.bodyMatches(word);
            QCOMPARE(run(query).size(), 1);
        }
    }

    // A damaged index on disk (a table cut short, its version file garbled, a document whose
    // data is not an item id): a search neither crashes nor finds fewer than it should without
    // saying so, and the index is built again from the store, after which it finds every message.
    void aDamagedIndexIsBuiltAgain_data()
    {
        // Names the file of Xapian's glass format that gets damaged. An empty name stands for the
        // row in which the files stay well formed and only the data of some documents is changed.
        QTest::addColumn<QString>("damage");
        QTest::newRow("postings cut short") << QStringLiteral("postlist.glass");
        QTest::newRow("document data cut short") << QStringLiteral("docdata.glass");
        QTest::newRow("version file garbled") << QStringLiteral("iamglass");
        QTest::newRow("document data not an id") << QString();
    }

    void aDamagedIndexIsBuiltAgain()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        const int count = 100;
        const Collection folder = fillStore(path, count);
        QVERIFY(folder.isValid());
        // The store must let go of the index before the test changes it, as Xapian admits only one
        // writer to a database at a time.
        Testing::Store::reset();
        const QString index = path + QStringLiteral(".search");
        if (damage.isEmpty()) {
            Xapian::WritableDatabase db(QFile::encodeName(index).toStdString(), Xapian::DB_OPEN);
            QCOMPARE(db.get_doccount(), Xapian::doccount(count));
            // Every tenth document is changed, starting at id 1, so most of the index stays usable
            // and a search could return a part of the results without any sign of it.
            for (Xapian::docid id = 1; id <= db.get_lastdocid(); id += 10) {
                Xapian::Document doc = db.get_document(id);
                doc.set_data("not an id");
                db.replace_document(id, doc);
            }
            // The database closes at the end of this branch and gives up its write lock, so the
            // store can open the index afterwards.
            db.commit();
        } else {
            QFile file(index + QLatin1Char('/') + damage);
            QVERIFY2(file.exists(), qPrintable(file.fileName()));
            if (damage == QLatin1String("iamglass")) {
                const qint64 size = file.size();
                QVERIFY(file.open(QIODevice::ReadWrite));
                // Only the second half is overwritten and the size stays the same. size - size / 2
                // also fits odd sizes: of 101 bytes, 50 are kept and 51 replaced.
                QVERIFY(file.seek(size / 2));
                file.write(QByteArray(size - size / 2, 'x'));
            } else {
                QVERIFY(file.resize(file.size() / 2));
            }
        }

        QString error;
        QVERIFY2(Testing::Store::open(path, &error), qPrintable(error));
        // Returns the iterator itself, unlike run(), so that the error state can be checked along
        // with the ids.
        auto ask = [](const QString &word) {
            Vexa::EmailQuery query;
            query.bodyMatches(word);
            return query.exec();
        };
        const Vexa::ResultIterator first = ask(QStringLiteral("needle"));
        // Two outcomes are allowed for the first search: an error that names the search index and
        // comes with no ids, or all 100 messages. A smaller number without an error is what the
        // test rules out.
        if (first.hasError()) {
            QVERIFY(first.ids().isEmpty());
            QVERIFY2(first.errorText().contains(QStringLiteral("search index")),
                qPrintable(first.errorText()));
        } else {
            QCOMPARE(first.ids().size(), count);
        }
        // Built again on a later turn.
        QTRY_VERIFY(!ask(QStringLiteral("needle")).hasError());
        QCOMPARE(ask(QStringLiteral("needle")).ids().size(), count);
        // A sample of 12 messages, from 0 to 99 in steps of 9, shows that their own words were
        // indexed again and not just the common one.
        for (int i = 0; i < count; i += 9) {
            QCOMPARE(ask(QStringLiteral("marker%1x").arg(i)).ids().size(), 1);
        }
        // A count that meets the damage counts nothing indexed (so callers look at the
        // messages themselves) until the index is built again.
        QTRY_COMPARE(Search::Vexa::IndexedItems().indexedItems(folder.id()), count);

        // What was built again is the index on disk.
        Testing::Store::reset();
        QVERIFY(Testing::Store::open(path));
        QCOMPARE(ask(QStringLiteral("needle")).ids().size(), count);
        // No folder with the suffix ".new" may be left beside the index once it has been built
        // again.
        QVERIFY(!QDir(index + QStringLiteral(".new")).exists());
    }

    // A store reopened on a full file system, with an index that misses some of its messages:
    // the index cannot be built again on disk, so the one there stays as it was, and searches
    // use one built in memory, which finds every message. Once there is room, the one on disk is
    // built again by itself.
    void aFullFileSystemKeepsTheIndexThereWasAndSearchesFindEverything()
    {
        if (::geteuid() != 0) {
            ZUVO_SKIP_MISSING("a small file system of its own needs root to mount");
        }
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (QProcess::execute(QStringLiteral("mount"),
                { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                    QStringLiteral("size=6m"), QStringLiteral("tmpfs"), mountPoint })
            != 0) {
            ZUVO_SKIP_MISSING("cannot mount a tmpfs file system here");
        }
        // The store is closed first, since open files would keep the file system busy. The guard
        // is declared after `dir` and so runs before it, which means the mount is gone when the
        // temporary folder is deleted.
        const auto unmount = qScopeGuard([&] {
            Testing::Store::reset();
            QProcess::execute(QStringLiteral("umount"), { mountPoint });
        });
        const QString path = mountPoint + QStringLiteral("/store.sqlite");
        const QString index = path + QStringLiteral(".search");
        // Kept outside the small file system, so that the copy takes none of its room.
        const QString earlier = dir.filePath(QStringLiteral("earlier-index"));
        QVERIFY(fillStore(path, 150).isValid());
        Testing::Store::reset();
        QVERIFY(copyTree(index, earlier));
        // The second call continues in the same folder with the numbers 150 to 199, which the
        // saved copy of the index does not know.
        const Collection folder = fillStore(path, 50, 150);
        QVERIFY(folder.isValid());
        Testing::Store::reset();
        // The index as an earlier run left it, without the last 50 messages.
        QVERIFY(QDir(index).removeRecursively());
        QVERIFY(copyTree(earlier, index));
        const QByteArray indexBefore = treeHashOf(index);

        // Everything but a little room is taken: the store opens, an index of 200 messages
        // cannot be written.
        const QString filler = mountPoint + QStringLiteral("/filler");
        {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'f');
            // flush() hands each block to the system at once. QFile buffers writes, so without it
            // the full file system could go unnoticed in the loop.
            while (file.write(block) == block.size() && file.flush()) { }
            file.close();
            // Cutting three blocks of 64 KiB off the filler leaves a known bit of room for opening
            // the store.
            QVERIFY(file.resize(file.size() - 192 * 1024));
        }
        QString error;
        QVERIFY2(Testing::Store::open(path, &error), qPrintable(error));
        Vexa::IndexedItems counter;
        QVERIFY(counter.isBehind());
        int found = 0;
        for (int i = 0; i < 200; ++i) {
            Vexa::EmailQuery query;
            query.bodyMatches(QStringLiteral("marker%1x").arg(i));
            const Vexa::ResultIterator it = query.exec();
            QVERIFY2(!it.hasError(), qPrintable(it.errorText()));
            // Counts a message only if its marker finds exactly one id. The numbers from 150 up
            // are the ones missing from the index on disk, so the full 200 can come only from the
            // one built in memory.
            found += it.ids().size() == 1 ? 1 : 0;
        }
        QCOMPARE(found, 200);
        QCOMPARE(counter.indexedItems(folder.id()), 200);
        // The hash was taken before the opening: the failed attempt to build a new index may not
        // have altered the old one.
        QCOMPARE(treeHashOf(index), indexBefore);

        // Room again: the index on disk is built again, with every message.
        QVERIFY(QFile::remove(filler));
        // A change to the store gives the index its next occasion to be written, and the test asks
        // for nothing else.
        QVERIFY(Testing::Store::createItem(messageItem("Subject: later\n\nmarkerlater\n"), folder)
                    .isValid());
        QTRY_VERIFY(!counter.isBehind());
        Testing::Store::reset();
        QVERIFY(Testing::Store::open(path));
        QVERIFY(!counter.isBehind());
        // 150 and 50 messages from the two fills and the one added last, read from the index on
        // disk after the store was opened again.
        QCOMPARE(counter.indexedItems(folder.id()), 201);
    }

private:
    // Both belong to the store that init() fills. Tests that open a store file work with
    // collections of their own.
    Collection mInbox;
    Collection mArchive;
};

ZUVO_TEST_CORE_MAIN(SearchTest)

#include "tst_search.moc"
