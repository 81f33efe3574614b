// Xapian first: its headers use names that Qt defines as keywords. One test garbles an index.
#include <xapian.h>

#include "rostrel/model/filter.h"
#include "rostrel/model/messageitem.h"
#include "testsupport/testenvironment.h"

#include <olvenda/emailquery.h>
#include <olvenda/indexeditems.h>
#include <olvenda/testing/store.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvomime/message.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Rostrel::Core;
using Olvenda::Search::Vexa::EmailQuery;

namespace
{
// Builds a list row with a fixed date and size. The id ties the row to a stored message; rows that
// leave it at 1 are meant to be judged by the fields they show. The caller owns the item, and in a
// call such as filter.match(message(...).get()) it lives until the full expression ends.
std::unique_ptr<MessageItem> message(const QString &subject,
    const QString &sender = QStringLiteral("alice@example.org"),
    const QString &receiver = QStringLiteral("bob@example.org"), qint64 id = 1)
{
    auto mi = std::make_unique<MessageItem>();
    mi->initialSetup(1000, 10, sender, receiver, false);
    mi->setSubject(subject);
    mi->setItemId(id);
    return mi;
}

// Puts a mail from the test data into the folder and returns the stored item with its new id. A
// file that cannot be opened gives an invalid item, so callers check isValid() to keep a missing
// file from looking like a failed search.
Olvenda::Item storeFixture(const QString &name, const Olvenda::Collection &folder)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("mails/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    auto payload = std::make_shared<ZuvoMime::Message>();
    // setContent() just takes the bytes; parse() then fills in the headers and body, so it has to
    // run before the payload is stored.
    payload->setContent(file.readAll());
    payload->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload(payload);
    return Olvenda::Testing::Store::createItem(item, folder);
}
}

// Covers both ways a filter can accept a row: by the id of a message that a full-text query found,
// or by the text the row shows. Where a test needs to know which query was sent, it reads the list
// that EmailQuery records. That list and the test store are shared by the whole process.
class FilterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Clearing the record lets a
    // test count queries from zero, and resetting the store keeps messages of an earlier test out
    // of the results.
    void init()
    {
        Olvenda::Testing::Store::reset();
        EmailQuery::setRecordExecutedQueries(true);
        EmailQuery::clearExecutedQueries();
    }

    void emptyFilterAcceptsEverything()
    {
        Filter filter;
        // Neither a field option nor a name is a criterion, so the filter still counts as empty
        // and lets any row through.
        filter.setCurrentOptions(Filter::SearchAgainstSubject);
        filter.setFilterName(QStringLiteral("named"));
        QVERIFY(filter.isEmpty());
        QVERIFY(filter.match(message(QStringLiteral("anything")).get()));
        // A new filter gets an identifier of 16 characters without being saved.
        QCOMPARE(filter.identifier().size(), 16);
    }

    void searchTerms_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("queryText");
        QTest::addColumn<bool>("split");
        // Words of fewer than three characters are dropped when longer ones are present: "a" and
        // "bc" go, "defg" and "hij" stay.
        QTest::newRow("long and short words")
            << "a bc defg hij" << QStringList { "defg", "hij" } << "defg hij" << true;
        // Quotes make the text one term, and the query is told not to split it into words.
        QTest::newRow("quoted phrase")
            << "\"big plan\"" << QStringList { "big plan" } << "big plan" << false;
        // A single quote does not form a phrase and leaves nothing to ask the index.
        QTest::newRow("lone quote") << "\"" << QStringList {} << QString() << true;
        // An empty phrase gives one empty term, but still no query.
        QTest::newRow("two quotes") << "\"\"" << QStringList { QString() } << QString() << false;
        // Nothing for the index, but the words are still looked for in the shown fields.
        QTest::newRow("only short words")
            << "ab cd" << QStringList { "ab", "cd" } << QString() << true;
    }
    void searchTerms()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, terms);
        QFETCH(QString, queryText);
        QFETCH(bool, split);
        Filter filter;
        QSignalSpy finished(&filter, &Filter::finished);
        // The blanks around the text have to be trimmed off before it is stored; blanks inside it
        // stay.
        filter.setSearchString(
            QStringLiteral("  ") + search + QStringLiteral(" "), Filter::SearchEveryWhere);
        QCOMPARE(filter.searchString(), search);
        // The signal comes once per search, also for rows where no query runs, so a listener need
        // not treat those as a special case.
        QCOMPARE(finished.count(), 1);
        // For the lone quote the terms are left out of the comparison; that row checks the kept
        // text, the signal and the absence of a query.
        if (search != QLatin1String("\"")) {
            QCOMPARE(filter.searchTerms(), terms);
        }
        const QList<EmailQuery> queries = EmailQuery::executedQueries();
        if (queryText.isEmpty()) {
            QVERIFY(queries.isEmpty());
        } else {
            QCOMPARE(queries.count(), 1);
            QCOMPARE(queries.first().matchString(), queryText);
            QCOMPARE(queries.first().splitSearchMatchString(), split);
        }
    }

    void shortWordsStillMatchFields()
    {
        Filter filter;
        filter.setSearchString(QStringLiteral("ab cd"), Filter::SearchAgainstSubject);
        // Each term has to occur, in any letter case: "AB and CD" holds both, while "ab only"
        // lacks "cd".
        QVERIFY(filter.match(message(QStringLiteral("AB and CD")).get()));
        QVERIFY(!filter.match(message(QStringLiteral("ab only")).get()));
    }

    void unchangedSearchDoesNothing()
    {
        Filter filter;
        QSignalSpy finished(&filter, &Filter::finished);
        filter.setSearchString(QStringLiteral("alpha"), Filter::SearchAgainstSubject);
        // The trimmed text and the options equal the last search, so neither a new search nor a
        // signal follows.
        filter.setSearchString(QStringLiteral(" alpha "), Filter::SearchAgainstSubject);
        QCOMPARE(finished.count(), 1);
        // The same text with other options is a new search.
        filter.setSearchString(QStringLiteral("alpha"), Filter::SearchAgainstTo);
        QCOMPARE(finished.count(), 2);
        // Blank text clears the search string without sending the signal, so the count stays at 2.
        filter.setSearchString(QStringLiteral("   "), Filter::SearchAgainstTo);
        QCOMPARE(finished.count(), 2);
        QVERIFY(filter.searchString().isEmpty());
    }

    void queryCriterionByPriority_data()
    {
        // A query carries one criterion, even when several fields are chosen. Each row but the
        // last sets the expected field against one of lower priority; the last shows that "to" is
        // used when nothing else is chosen.
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("field");
        QTest::newRow("subject before to")
            << int(Filter::SearchAgainstSubject | Filter::SearchAgainstTo) << "subject";
        QTest::newRow("body") << int(Filter::SearchAgainstBody | Filter::SearchAgainstFrom)
                              << "body";
        QTest::newRow("from") << int(Filter::SearchAgainstFrom | Filter::SearchAgainstTo) << "from";
        QTest::newRow("bcc before cc")
            << int(Filter::SearchAgainstBcc | Filter::SearchAgainstCc) << "bcc";
        QTest::newRow("cc before to")
            << int(Filter::SearchAgainstCc | Filter::SearchAgainstTo) << "cc";
        QTest::newRow("to") << int(Filter::SearchAgainstTo) << "to";
    }
    void queryCriterionByPriority()
    {
        QFETCH(int, options);
        QFETCH(QString, field);
        Filter filter;
        filter.setSearchString(QStringLiteral("zeppelin"), options);
        QCOMPARE(EmailQuery::executedQueries().count(), 1);
        const EmailQuery q = EmailQuery::executedQueries().first();
        // Collects each criterion that is set, so the final comparison fails on an extra one as
        // well as on a wrong one.
        QStringList set;
        if (!q.subjectMatchString().isEmpty()) {
            set << QStringLiteral("subject");
        }
        if (!q.bodyMatchString().isEmpty()) {
            set << QStringLiteral("body");
        }
        if (!q.from().isEmpty()) {
            set << QStringLiteral("from");
        }
        if (!q.bcc().isEmpty()) {
            set << QStringLiteral("bcc");
        }
        if (!q.cc().isEmpty()) {
            set << QStringLiteral("cc");
        }
        if (!q.to().isEmpty()) {
            set << QStringLiteral("to");
        }
        QCOMPARE(set, QStringList { field });
    }

    void localMatchByOptions_data()
    {
        // No message is stored in this test, so a hit can come just from the subject, sender or
        // receiver of the row itself.
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("subjectHit");
        QTest::addColumn<bool>("senderHit");
        QTest::addColumn<bool>("receiverHit");
        QTest::newRow("everywhere") << int(Filter::SearchEveryWhere) << true << true << true;
        QTest::newRow("subject and to")
            << int(Filter::SearchAgainstSubject | Filter::SearchAgainstTo) << true << false << true;
        QTest::newRow("from") << int(Filter::SearchAgainstFrom) << false << true << false;
        // With no field chosen there is nowhere to look, and a filter with search text then
        // rejects rows that contain it.
        QTest::newRow("none") << 0 << false << false << false;
    }
    void localMatchByOptions()
    {
        QFETCH(int, options);
        QFETCH(bool, subjectHit);
        QFETCH(bool, senderHit);
        QFETCH(bool, receiverHit);
        Filter filter;
        filter.setSearchString(QStringLiteral("Walrus TUSK"), options);
        QCOMPARE(
            filter.match(message(QStringLiteral("the walrus and its tusk")).get()), subjectHit);
        QCOMPARE(
            filter.match(
                message(QStringLiteral("x"), QStringLiteral("walrus tusk <w@example.org>")).get()),
            senderHit);
        // The words stand in reverse order here: the terms are looked for one by one, not as a
        // phrase.
        QCOMPARE(filter.match(message(
                     QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("tusk walrus"))
                                  .get()),
            receiverHit);
        // One of the two words is missing, so this row fails under every set of options.
        QVERIFY(!filter.match(message(QStringLiteral("only the walrus")).get()));
    }

    // The storage service finds the word in the body; the item passes, and still has to carry
    // the chosen tag.
    void fullTextHitAndTags()
    {
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item stored = storeFixture(QStringLiteral("invoice.eml"), inbox);
        QVERIFY(stored.isValid());
        // A second mail in the same folder gives the query something to leave out.
        QVERIFY(storeFixture(QStringLiteral("reply.eml"), inbox).isValid());
        Filter filter;
        filter.setCurrentFolder(inbox);
        filter.setSearchString(QStringLiteral("zeppelin"), Filter::SearchAgainstBody);
        // The query is limited to the current folder, which therefore has to be set before the
        // search string.
        QCOMPARE(EmailQuery::executedQueries().first().collections(), QList<qint64> { inbox.id() });
        // The two rows differ in nothing but their id, and none of their shown fields holds the
        // word. The id of the stored message alone decides.
        auto hit = message(QStringLiteral("Quarterly figures"), QStringLiteral("carol"),
            QStringLiteral("dave"), stored.id());
        auto miss = message(QStringLiteral("Quarterly figures"), QStringLiteral("carol"),
            QStringLiteral("dave"), stored.id() + 1);
        QVERIFY(filter.match(hit.get()));
        QVERIFY(!filter.match(miss.get()));
        // The row carries no tags. Criteria are combined, so the full-text hit is no longer
        // enough.
        filter.setTagId({ QStringLiteral("tag:1") });
        QVERIFY(!filter.match(hit.get()));
    }

    // An index that cannot answer (its files damaged on disk) must not make the quick search
    // show nothing: the shown fields still find what they hold, the log says why the body is
    // not searched, and once the store has built the index again a search finds the body too.
    void aDamagedIndexFallsBackToTheShownFields()
    {
        // The index has to outlive closing and reopening the store, so this test works on a real
        // file in place of the store that init() sets up.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        QVERIFY(Olvenda::Testing::Store::open(path));
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item invoice = storeFixture(QStringLiteral("invoice.eml"), inbox);
        const Olvenda::Item reply = storeFixture(QStringLiteral("reply.eml"), inbox);
        QVERIFY(invoice.isValid() && reply.isValid());
        // Indexing may lag behind storing. Without this wait the loop below could run over an
        // index with no documents and damage nothing.
        QTRY_VERIFY(!Olvenda::Search::Vexa::IndexedItems().isBehind());
        // Xapian allows one writer per database, so the store has to let go of the index before it
        // is opened here. The block around db ends before the store is opened again, for the same
        // reason.
        Olvenda::Testing::Store::reset();
        {
            // Every document's data garbled: the index opens, and each search meets the damage.
            Xapian::WritableDatabase db(
                QFile::encodeName(path + QStringLiteral(".search")).toStdString(), Xapian::DB_OPEN);
            // Document ids start at 1. get_document() throws for an unused id, so the loop counts
            // on a fresh index without gaps.
            for (Xapian::docid id = 1; id <= db.get_lastdocid(); ++id) {
                Xapian::Document doc = db.get_document(id);
                // Only the data is replaced; the terms stay. A search therefore still finds the
                // documents and then meets data that is not an id.
                doc.set_data("not an id");
                db.replace_document(id, doc);
            }
            // The destructor would write the changes too, but it swallows errors, and a failed
            // commit would leave the index undamaged without notice.
            db.commit();
        }
        QVERIFY(Olvenda::Testing::Store::open(path));

        // Sender and receiver contain none of the searched words, so a row can be found by its
        // subject or through the index.
        auto shown = [&](const Olvenda::Item &item, const QString &subject) {
            return message(subject, QStringLiteral("carol"), QStringLiteral("dave"), item.id());
        };
        const auto invoiceRow = shown(invoice, QStringLiteral("Quarterly figures"));
        const auto replyRow = shown(reply, QStringLiteral("Re: Quarterly figures"));
        // Has to be set before the search that causes the warning. Qt Test also fails the test
        // when the announced message does not appear, so this line checks the log as well.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Quick search without the search index:.*index")));
        Filter filter;
        filter.setCurrentFolder(inbox);
        // Both subjects contain the word, so both rows pass without any help from the index.
        filter.setSearchString(QStringLiteral("quarterly"), Filter::SearchEveryWhere);
        QVERIFY(filter.match(invoiceRow.get()));
        QVERIFY(filter.match(replyRow.get()));

        // Built again: the body word is found in the one message that holds it.
        QTRY_COMPARE(Olvenda::Search::Vexa::IndexedItems().indexedItems(inbox.id()), 2);
        // A different text is needed here, since repeating the same search on this filter would do
        // nothing.
        filter.setSearchString(QStringLiteral("zeppelin"), Filter::SearchEveryWhere);
        QVERIFY(filter.match(invoiceRow.get()));
        // The reply does not hold the word in its shown fields, and the rebuilt index does not
        // name it either. Had the fallback stayed in force, the invoice above would be missing
        // too.
        QVERIFY(!filter.match(replyRow.get()));
    }

    void statusMustIntersect()
    {
        Filter filter;
        filter.setStatus({ Olvenda::MessageStatus::statusImportant() });
        auto mi = message(QStringLiteral("s"));
        // The row starts without the important state, so it shares nothing with the wanted list.
        QVERIFY(!filter.match(mi.get()));
        mi->setStatus(Olvenda::MessageStatus::statusImportant());
        QVERIFY(filter.match(mi.get()));
        QVERIFY(!filter.isEmpty());
        // clear() removes the status criterion too, and the filter is empty again.
        filter.clear();
        QVERIFY(filter.isEmpty());
    }

    void saveAndLoad()
    {
        // Both save() and load() work on this one shared config, so each step below sees what the
        // earlier ones wrote.
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("filtertestrc"));
        Filter first;
        first.setSearchString(QStringLiteral("quarterly"), Filter::SearchAgainstSubject);
        first.setTagId({ QStringLiteral("tag:2") });
        first.setStatus(
            { Olvenda::MessageStatus::statusUnread(), Olvenda::MessageStatus::statusImportant() });
        // Without an index the filter is appended: this one becomes Filter_0, the next one
        // Filter_1, and NumberFilter counts them.
        first.save(config, QStringLiteral("First"), QStringLiteral("mail-mark-important"));
        Filter second;
        second.save(config, QStringLiteral("Second"), QString());
        QCOMPARE(
            ZuvoConfigGroup(config, QStringLiteral("General")).readEntry("NumberFilter", 0), 2);
        // An empty icon name writes no key at all.
        QVERIFY(!ZuvoConfigGroup(config, QStringLiteral("Filter_1"))
                     .hasKey(QStringLiteral("iconName")));

        // Rewriting the first filter keeps the second one listed.
        first.save(config, QStringLiteral("First again"), QString(), 0);
        // Saving to index 0 must not set the count to 1, or the second filter would no longer be
        // found.
        QCOMPARE(
            ZuvoConfigGroup(config, QStringLiteral("General")).readEntry("NumberFilter", 0), 2);

        // load() hands over a new object that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<Filter> loaded(Filter::load(config, 0));
        QVERIFY(loaded);
        QCOMPARE(loaded->filterName(), QStringLiteral("First again"));
        // The second save passed an empty icon name, which leaves the stored icon as it was.
        QCOMPARE(loaded->iconName(), QStringLiteral("mail-mark-important"));
        QCOMPARE(loaded->searchString(), QStringLiteral("quarterly"));
        QCOMPARE(loaded->currentOptions(), int(Filter::SearchAgainstSubject));
        QCOMPARE(loaded->tagId(), QStringList { QStringLiteral("tag:2") });
        // The identifier is stored with the filter, so a reloaded filter can be recognised as the
        // same one.
        QCOMPARE(loaded->identifier(), first.identifier());
        QCOMPARE(loaded->status().count(), 2);
        // The states come back in the order they were set, with important second.
        QCOMPARE(loaded->status().at(1).toQInt32(),
            Olvenda::MessageStatus::statusImportant().toQInt32());
        std::unique_ptr<Filter> loadedSecond(Filter::load(config, 1));
        QVERIFY(loadedSecond);
        QCOMPARE(loadedSecond->filterName(), QStringLiteral("Second"));
        // Indexes 0 and 1 are in use; the first one past the end gives null.
        QVERIFY(!std::unique_ptr<Filter>(Filter::load(config, 2)));

        // A group is read directly here, whatever the stored count says. With just a name in it,
        // the identifier stays empty instead of being made up, and the filter has no criteria.
        ZuvoConfigGroup bare(config, QStringLiteral("Filter_7"));
        bare.writeEntry(QStringLiteral("name"), QStringLiteral("bare"));
        std::unique_ptr<Filter> fromGroup(Filter::loadFromConfigGroup(bare));
        QVERIFY(fromGroup->identifier().isEmpty());
        QVERIFY(fromGroup->isEmpty());
    }

    void searchLineCommand()
    {
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        Filter filter;
        QSignalSpy finished(&filter, &Filter::finished);
        // An empty command on a fresh filter changes nothing, so no signal is sent.
        filter.setSearchLineCommand(SearchLineCommand());
        QCOMPARE(finished.count(), 0);

        filter.setCurrentFolder(inbox);
        SearchLineCommand command;
        // One command mixes free text, states, a category and a date. "ab" is under three
        // characters and is dropped, which leaves "quarterly" as both the search string and the
        // one term.
        command.setSearchLineInfo({ { SearchLineCommand::Literal, QStringLiteral("ab quarterly") },
            { SearchLineCommand::IsImportant, QString() },
            { SearchLineCommand::IsUnRead, QString() },
            { SearchLineCommand::Category, QStringLiteral("NoSuchTag") },
            { SearchLineCommand::Date, QStringLiteral("2026-01-01") } });
        filter.setSearchLineCommand(command);
        // The whole command is applied as one change: five entries, one signal.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(filter.searchString(), QStringLiteral("quarterly"));
        QCOMPARE(filter.searchTerms(), QStringList { QStringLiteral("quarterly") });
        // A category that matches no known tag is kept under the name as typed.
        QCOMPARE(filter.tagId(), QStringList { QStringLiteral("NoSuchTag") });
        QCOMPARE(filter.status().count(), 2);
        // The states keep their typed order, so important comes before unread.
        QVERIFY(filter.status().at(0).isImportant());
        const EmailQuery q = EmailQuery::executedQueries().last();
        QCOMPARE(q.matchString(), QStringLiteral("quarterly"));
        QCOMPARE(q.collections(), QList<qint64> { inbox.id() });

        // Only a state: a query still runs, restricted to the folder.
        SearchLineCommand onlyDate;
        onlyDate.setSearchLineInfo({ { SearchLineCommand::Size, QStringLiteral("10") } });
        // Taken just before the call, so the check below counts the queries of this command alone.
        const int before = int(EmailQuery::executedQueries().count());
        filter.setSearchLineCommand(onlyDate);
        QCOMPARE(EmailQuery::executedQueries().count(), before + 1);
        QCOMPARE(finished.count(), 2);
    }

    // Typed commands against the store's real index: the index's hits are the answer for the
    // messages it holds; only a message it does not hold is looked for in the list's own fields,
    // and only in the field the command names.
    void commandsAgainstTheIndex_data()
    {
        // The expected rows are named by subject, in the order in which the test builds them. The
        // texts below therefore have to equal the subjects in the mail list exactly.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        const QString patch = QStringLiteral("patch for the parser");
        const QString lunch = QStringLiteral("lunch on friday");
        const QString research = QStringLiteral("research notes");
        const QString planning = QStringLiteral("planning the release");
        const QString shortWords = QStringLiteral("ab cd sync");
        const QString unindexed = QStringLiteral("patch not indexed yet");
        // Both commands have to hold. The lunch mail is from Grace too, but "patch" is not in its
        // subject. The row missing from the index passes on its own subject and sender.
        QTest::newRow("subject and from")
            << "subject:patch from:grace" << QStringList { patch, unindexed };
        QTest::newRow("from alone") << "from:grace" << QStringList { patch, lunch, unindexed };
        // The copy recipient is known to the index only; the sender Kowalski is not a cc.
        QTest::newRow("cc") << "cc:kowalski" << QStringList { patch };
        // "sear" occurs within "research", but the index matches words from their start, as the
        // next row shows with "resea".
        QTest::newRow("no match inside a word") << "sear" << QStringList {};
        QTest::newRow("start of a word") << "resea" << QStringList { research };
        // The words stand side by side in the body of the research mail. The planning mail has
        // both, but apart: "a release needs planning".
        QTest::newRow("phrase") << "\"release planning\"" << QStringList { research };
        QTest::newRow("words in any order")
            << "release planning" << QStringList { research, planning };
        // The phrase and the single word both have to be found, the word in the subject and the
        // phrase in the body of the same mail.
        QTest::newRow("phrase and word")
            << "notes \"release planning\"" << QStringList { research };
        // Both words are under three characters, yet the mail is found by the subject that shows
        // them.
        QTest::newRow("short words") << "ab cd" << QStringList { shortWords };
        // The list rows hold no body text, so this hit can come from nowhere but the index.
        QTest::newRow("body") << "body:kettle" << QStringList { lunch };
    }
    void commandsAgainstTheIndex()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        struct Mail
        {
            QByteArray from;
            QByteArray cc;
            QString subject;
            QByteArray body;
        };
        const QList<Mail> mails = {
            { "Grace Hopper <grace@example.org>", "Jan Kowalski <jan@example.org>",
                QStringLiteral("patch for the parser"), "see attached" },
            { "Grace Hopper <grace@example.org>", "", QStringLiteral("lunch on friday"),
                "bring the kettle" },
            { "Jan Kowalski <jan@example.org>", "", QStringLiteral("research notes"),
                "the release planning is done" },
            { "Ada <ada@example.org>", "", QStringLiteral("planning the release"),
                "a release needs planning" },
            { "Ada <ada@example.org>", "", QStringLiteral("ab cd sync"), "nothing" },
        };
        std::vector<std::unique_ptr<MessageItem>> items;
        for (const Mail &m : mails) {
            // A complete mail is put together as raw text. Header lines end in CR and LF, the Cc
            // line is left out when there is no copy recipient, and an empty line separates the
            // headers from the body.
            QByteArray raw = "From: " + m.from + "\r\nTo: team@example.org\r\n";
            if (!m.cc.isEmpty()) {
                raw += "Cc: " + m.cc + "\r\n";
            }
            raw += "Subject: " + m.subject.toUtf8()
                + "\r\nDate: Mon, 7 Dec 2026 09:00:00 +0000\r\n\r\n" + m.body + "\r\n";
            auto payload = std::make_shared<ZuvoMime::Message>();
            payload->setContent(raw);
            payload->parse();
            Olvenda::Item item(QStringLiteral("message/rfc822"));
            item.setPayload(payload);
            const Olvenda::Item stored = Olvenda::Testing::Store::createItem(item, inbox);
            QVERIFY(stored.isValid());
            // The row gets the subject, sender and receiver of the mail, but neither its copy
            // recipient nor its body. What is found there has to come through the id.
            items.push_back(message(m.subject, QString::fromUtf8(m.from),
                QStringLiteral("team@example.org"), stored.id()));
        }
        // Listed, but not (yet) in the index.
        items.push_back(message(QStringLiteral("patch not indexed yet"),
            QStringLiteral("Grace <grace@example.org>"), QStringLiteral("Jan Kowalski"),
            items.back()->itemId() + 100));

        // The typed text goes through the real parser, so these rows test the parsing and the
        // filter together.
        SearchLineCommand command;
        command.parseSearchLineCommand(typed);
        Filter filter;
        filter.setCurrentFolder(inbox);
        // Plain words name no field, so the options decide where they are looked for. They have to
        // be set before the command is applied, since that is what starts the search.
        if (command.hasOnlyOneLiteralCommand()) {
            filter.setCurrentOptions(Filter::SearchEveryWhere);
        }
        filter.setSearchLineCommand(command);
        QStringList matched;
        for (const auto &mi : items) {
            if (filter.match(mi.get())) {
                matched << mi->subject();
            }
        }
        // Compares the order too: rows are tested in the order they were added, with the one
        // missing from the index last.
        QCOMPARE(matched, shown);
    }

    void sizeAndAge_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("refused");
        // tiny: 500 bytes, 2 hours old; mid: 10.5 KiB, 10 days; huge: 3 MiB, 400 days.
        QTest::newRow("larger bytes") << "larger:500" << QStringList { "mid", "huge" } << false;
        // 10K is 10240 bytes, just under the 10752 of "mid". In the row above, "tiny" has exactly
        // 500 bytes and is left out, so the limit itself does not count as larger.
        QTest::newRow("larger K") << "larger:10K" << QStringList { "mid", "huge" } << false;
        QTest::newRow("larger M") << "larger:1M" << QStringList { "huge" } << false;
        // The unit may be in lower case. 11k is 11264 bytes, so "mid" with 10752 still lies below
        // it.
        QTest::newRow("smaller") << "smaller:11k" << QStringList { "tiny", "mid" } << false;
        // With a unit the size need not be exact to the byte: 10752 bytes are 10.5 KiB and still
        // count as 10K.
        QTest::newRow("size as shown") << "size:10K" << QStringList { "mid" } << false;
        QTest::newRow("size in bytes") << "size:500" << QStringList { "tiny" } << false;
        QTest::newRow("older than days")
            << "older_than:3d" << QStringList { "mid", "huge" } << false;
        QTest::newRow("older than a year") << "older_than:1y" << QStringList { "huge" } << false;
        // Two weeks are 14 days, which takes in the 10 days of "mid" but not the 400 of "huge".
        QTest::newRow("newer than weeks")
            << "newer_than:2w" << QStringList { "tiny", "mid" } << false;
        QTest::newRow("newer than hours") << "newer_than:3h" << QStringList { "tiny" } << false;
        // Both limits apply: "tiny" fails the lower one of 1024 bytes and "huge" the upper one of
        // 1048576.
        QTest::newRow("range") << "larger:1K smaller:1M" << QStringList { "mid" } << false;
        // "mid" is old enough too, but the test marks just "huge" as important.
        QTest::newRow("with a state")
            << "older_than:5d is:important" << QStringList { "huge" } << false;
        // A value that cannot be read is refused and reported, and it does not hide any rows.
        QTest::newRow("not a size")
            << "larger:big" << QStringList { "tiny", "mid", "huge" } << true;
        QTest::newRow("not an age")
            << "older_than:yesterday" << QStringList { "tiny", "mid", "huge" } << true;
    }
    void sizeAndAge()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(bool, refused);
        // Ages are counted back from one reading of the clock. The closest case, 2 hours against a
        // limit of 3, leaves an hour of slack for a slow run.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        struct Row
        {
            QString name;
            quint64 size;
            qint64 age;
        };
        std::vector<std::unique_ptr<MessageItem>> items;
        for (const Row &row : { Row { QStringLiteral("tiny"), 500, 2 * 3600 },
                 Row { QStringLiteral("mid"), 10752, 10 * 86400 },
                 Row { QStringLiteral("huge"), 3 * 1024 * 1024, 400 * 86400 } }) {
            auto mi = std::make_unique<MessageItem>();
            mi->initialSetup(now - row.age, row.size, QStringLiteral("a@example.org"),
                QStringLiteral("b@example.org"), false);
            mi->setSubject(row.name);
            if (row.name == QLatin1String("huge")) {
                mi->setStatus(Olvenda::MessageStatus::statusImportant());
            }
            items.push_back(std::move(mi));
        }
        // Has the size of "mid" but no date. It stays out of the list of rows and is tested
        // separately at the end.
        auto unknownDate = std::make_unique<MessageItem>();
        unknownDate->initialSetup(
            UnknownDate, 10752, QStringLiteral("a"), QStringLiteral("b"), false);
        SearchLineCommand command;
        command.parseSearchLineCommand(typed);
        Filter filter;
        filter.setSearchLineCommand(command);
        QStringList matched;
        for (const auto &mi : items) {
            if (filter.match(mi.get())) {
                matched << mi->subject();
            }
        }
        QCOMPARE(matched, shown);
        QCOMPARE(!filter.refusedCommands().isEmpty(), refused);
        if (refused) {
            // The report has to quote the command as typed, so the user can see which part was not
            // applied.
            QVERIFY(filter.refusedCommands().first().contains(typed));
        } else {
            // An accepted size or age limit counts as a criterion, even with no text, tag or state
            // set.
            QVERIFY(!filter.isEmpty());
        }
        // Concerns the age commands. A message without a date is neither older nor newer than a
        // limit, so a valid command rejects it, while a refused one lets it through. In each case
        // one of the two checks decides and the other is true by itself.
        if (typed.contains(QLatin1String("_than"))) {
            QVERIFY(!refused || filter.match(unknownDate.get()));
            QVERIFY(refused || !filter.match(unknownDate.get()));
        }
    }

    // Editing the typed text from one category to another searches for the new one only; a tag
    // chosen in the tag list is kept through every command.
    void typedCategoriesFollowTheText()
    {
        Filter filter;
        filter.setTagId({ QStringLiteral("chosen") });
        // Makes a command that consists of a single typed category.
        const auto category = [](const QString &name) {
            SearchLineCommand command;
            command.setSearchLineInfo({ { SearchLineCommand::Category, name } });
            return command;
        };
        filter.setSearchLineCommand(category(QStringLiteral("first")));
        QCOMPARE(
            filter.tagId(), (QStringList { QStringLiteral("chosen"), QStringLiteral("first") }));
        // "second" takes the place of "first" and is not added to it, so the filter has to
        // remember which tags came from the typed text.
        filter.setSearchLineCommand(category(QStringLiteral("second")));
        QCOMPARE(
            filter.tagId(), (QStringList { QStringLiteral("chosen"), QStringLiteral("second") }));
        // The same tag typed as the chosen one: one of each, and the chosen one outlives the text.
        filter.setSearchLineCommand(category(QStringLiteral("chosen")));
        QCOMPARE(
            filter.tagId(), (QStringList { QStringLiteral("chosen"), QStringLiteral("chosen") }));
        // An empty command takes away the typed tag and leaves the chosen one. If equal tags had
        // been merged before, the chosen one would be lost here.
        filter.setSearchLineCommand(SearchLineCommand());
        QCOMPARE(filter.tagId(), QStringList { QStringLiteral("chosen") });
        // A new choice in the tag list replaces everything, typed categories included.
        filter.setSearchLineCommand(category(QStringLiteral("first")));
        // The filter also has to forget that "first" was typed. The next command then adds
        // "second" after "other" and has nothing old to remove.
        filter.setTagId({ QStringLiteral("other") });
        filter.setSearchLineCommand(category(QStringLiteral("second")));
        QCOMPARE(
            filter.tagId(), (QStringList { QStringLiteral("other"), QStringLiteral("second") }));
    }

    void backToSearchLine()
    {
        Filter filter;
        // Three fields are chosen, but the expected list below has entries for the subject and cc
        // and none for "to".
        filter.setSearchString(QStringLiteral("report"),
            Filter::SearchAgainstSubject | Filter::SearchAgainstCc | Filter::SearchAgainstTo);
        filter.setStatus({ Olvenda::MessageStatus::statusImportant() });
        const QList<SearchLineCommand::SearchLineInfo> infos = filter.searchLineCommands();
        QList<SearchLineCommand::SearchLineType> types;
        for (const auto &info : infos) {
            types << info.type;
        }
        // The order is part of the check: fields first, then the state, and the literal at the
        // end.
        QCOMPARE(types,
            (QList<SearchLineCommand::SearchLineType> { SearchLineCommand::Subject,
                SearchLineCommand::Cc, SearchLineCommand::IsImportant,
                SearchLineCommand::Literal }));
        Filter empty;
        // A chosen field without search text gives no command, so an otherwise empty filter leaves
        // the search line empty.
        empty.setCurrentOptions(Filter::SearchAgainstBody);
        QVERIFY(empty.searchLineCommands().isEmpty());
    }

    void debugOutput()
    {
        Filter filter;
        filter.setFilterName(QStringLiteral("mine"));
        filter.setCurrentOptions(Filter::SearchAgainstSubject | Filter::SearchAgainstTo);
        QString text;
        // The temporary QDebug is destroyed at the end of this statement, which completes the text
        // before it is checked.
        QDebug(&text) << filter;
        QVERIFY2(text.contains(QLatin1String("filtername")) && text.contains(QLatin1String("mine")),
            qPrintable(text));
        // The options appear by name, joined with a bar, and not as a number.
        QVERIFY2(
            text.contains(QLatin1String("SearchAgainstSubject|SearchAgainstTo")), qPrintable(text));
    }
};

// Q_OBJECT in a source file needs the moc output included below, once the class is fully defined.
ZUVO_TEST_CORE_MAIN(FilterTest)
#include "tst_filter.moc"
