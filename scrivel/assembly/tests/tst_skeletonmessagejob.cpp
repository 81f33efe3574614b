// The skeleton message: which headers, in which order, with which values, and the one
// MIME-Version of every finished message.
#include "assemblytestutil.h"

#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/singlepartjob.h"
#include "scrivel/assembly/skeletonmessagejob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Runs SkeletonMessageJob on an InfoPart and a GlobalPart and compares the headers of the
// resulting message by name, order and value. Most tests fill the two parts and call build(),
// which starts the job and takes the message in the finished handler; tests of failure or of
// repeated runs drive the job themselves. Values are compared in the 7-bit form that is sent, or
// through the typed headers where the parsed meaning counts. Where Python is available, its mail
// parser gives a second opinion on the written bytes.
QList<QByteArray> headerNames(const Message &message)
{
    QList<QByteArray> names;
    const QList<Headers::Base *> headers = message.headers();
    for (const Headers::Base *h : headers) {
        names.append(h->type());
    }
    return names;
}

// Returns the 7-bit form without the field name, so encoded words show as they are sent. The
// marker keeps a missing header apart from one that is present but empty.
QByteArray value(const Message &message, const char *name)
{
    const Headers::Base *h = message.headerByType(name);
    return h ? h->as7BitString(false) : QByteArray("<absent>");
}
}

// init() and cleanup() give each test a fresh pair of parts, so values set in one test do not leak
// into the next.
class SkeletonMessageJobTest : public QObject
{
    Q_OBJECT

    InfoPart *mInfo = nullptr;
    GlobalPart *mGlobal = nullptr;

    // Runs a job that is expected to succeed and returns its message. The job has to finish within
    // start(): nothing here waits in an event loop, and the result signal is counted right
    // afterwards.
    std::unique_ptr<Message> build()
    {
        auto *job = new SkeletonMessageJob(mInfo, mGlobal);
        QSignalSpy result(job, &ZuvoJob::result);
        std::unique_ptr<Message> message;
        // The composer takes the message on finished(), before the job deletes itself.
        connect(job, &ZuvoJob::finished, this, [&] { message = job->takeMessage(); });
        job->start();
        // On failure QCOMPARE leaves its function with a bare return, which would not compile in a
        // function that returns a pointer. The lambda absorbs that return, so build() still hands
        // back the message after a failed check.
        [&] {
            QCOMPARE(result.count(), 1);
            QCOMPARE(job->error(), 0);
        }();
        return message;
    }

private Q_SLOTS:
    void init()
    {
        mInfo = new InfoPart(this);
        mGlobal = new GlobalPart(this);
        mInfo->setFrom(QStringLiteral("Anna Sender <anna@example.org>"));
    }
    void cleanup()
    {
        delete mInfo;
        delete mGlobal;
    }

    void minimal()
    {
        mInfo->setTransportId(-1);
        std::unique_ptr<Message> message = build();
        QVERIFY(message);
        // To, Cc and Bcc are written even when empty, whereas Reply-To, the Fcc and the receipt
        // headers are left out. The parentheses keep the commas of the list from splitting the
        // macro's arguments.
        QCOMPARE(headerNames(*message),
            (QList<QByteArray> {
                "From", "To", "Cc", "Bcc", "Subject", "Date", "Message-ID", "MIME-Version" }));
        QCOMPARE(value(*message, "From"), QByteArray("Anna Sender <anna@example.org>"));
        QVERIFY(message->to(false)->isEmpty());
        QVERIFY(message->cc(false)->isEmpty());
        QVERIFY(message->bcc(false)->isEmpty());
        QCOMPARE(value(*message, "MIME-Version"), QByteArray("1.0"));
        QVERIFY(message->messageID(false)->identifier().endsWith("@example.org"));
        const QDateTime date = message->date(false)->dateTime();
        QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(message->contents().isEmpty());
        QVERIFY(message->body().isEmpty());
    }

    void everyRow()
    {
        mInfo->setTo(
            { QStringLiteral("Bob <bob@example.org>"), QStringLiteral("carol@example.org") });
        mInfo->setReplyTo(
            { QStringLiteral("reply@example.org"), QStringLiteral("second@example.org") });
        mInfo->setCc({ QStringLiteral("Dörte Ünal <doerte@example.org>") });
        mInfo->setBcc({ QStringLiteral("hidden@example.org") });
        mInfo->setSubject(QStringLiteral("Quarterly figures"));
        mInfo->setFcc(QStringLiteral("17"));
        mInfo->setTransportId(0);
        mInfo->setUrgent(true);
        mInfo->setInReplyTo(QStringLiteral("<parent@example.org>"));
        mInfo->setReferences(QStringLiteral("<root@example.org> <parent@example.org>"));
        mInfo->setUserAgent(QStringLiteral("never written"));
        // This header lives on the stack and is passed by address, so the message needs a copy of
        // its own to stay valid after the test ends.
        Headers::Generic organisation("Organization");
        organisation.fromUnicodeString(QStringLiteral("Example Ltd"));
        mInfo->setExtraHeaders({ &organisation });
        mGlobal->setRequestDeleveryConfirmation(true);
        mGlobal->setMDNRequested(true);

        std::unique_ptr<Message> message = build();
        // The extra header has a fixed place in the order: after Message-ID and before the
        // receipt, priority and reference headers.
        QCOMPARE(headerNames(*message),
            (QList<QByteArray> { "From", "To", "Reply-To", "Cc", "Bcc", "Subject", "Date",
                "X-Pelorin-Fcc", "X-Pelorin-Transport", "Message-ID", "Organization",
                "Return-Receipt-To", "Disposition-Notification-To", "X-PRIORITY", "Priority",
                "In-Reply-To", "References", "MIME-Version" }));
        QCOMPARE(value(*message, "To"), QByteArray("Bob <bob@example.org>, carol@example.org"));
        // Compared in lower case because hex digits and charset names in encoded words may come in
        // either case. In UTF-8 ö is C3 B6 and Ü is C3 9C, and the space between the names becomes
        // an underscore.
        QVERIFY(value(*message, "Cc")
                    .toLower()
                    .startsWith("=?utf-8?q?d=c3=b6rte_=c3=9cnal?= <doerte@example.org>"));
        QCOMPARE(message->cc(false)->mailboxes().first().name(), QStringLiteral("Dörte Ünal"));
        QCOMPARE(value(*message, "X-Pelorin-Fcc"), QByteArray("17"));
        QCOMPARE(value(*message, "X-Pelorin-Transport"), QByteArray("0"));
        QCOMPARE(value(*message, "Organization"), QByteArray("Example Ltd"));
        // Reply-To holds two addresses, and just the first is asked to receive the receipts.
        QCOMPARE(value(*message, "Return-Receipt-To"), QByteArray("reply@example.org"));
        QCOMPARE(value(*message, "Disposition-Notification-To"), QByteArray("reply@example.org"));
        QCOMPARE(value(*message, "X-PRIORITY"), QByteArray("2 (High)"));
        QCOMPARE(value(*message, "Priority"), QByteArray("urgent"));
        QCOMPARE(
            message->inReplyTo(false)->identifiers(), QList<QByteArray> { "parent@example.org" });
        QCOMPARE(message->references(false)->identifiers(),
            (QList<QByteArray> { "root@example.org", "parent@example.org" }));
        QVERIFY(!message->hasHeader("User-Agent"));
        // The part's header object was copied, not taken.
        QCOMPARE(organisation.asUnicodeString(), QStringLiteral("Example Ltd"));
        QVERIFY(message->headerByType("Organization") != &organisation);
    }

    void receiptAddressFromSenderWithoutReplyTo()
    {
        // No Reply-To is set, so the receipt address falls back to the sender. Just one of the two
        // flags is on, which shows that each controls a header of its own.
        mGlobal->setRequestDeleveryConfirmation(true);
        std::unique_ptr<Message> message = build();
        QCOMPARE(
            value(*message, "Return-Receipt-To"), QByteArray("Anna Sender <anna@example.org>"));
        QVERIFY(!message->hasHeader("Disposition-Notification-To"));
        QVERIFY(!message->hasHeader("Reply-To"));
    }

    // Many recipients: the field is folded within 78 columns and reads back whole.
    void longAddressListsAreFolded()
    {
        QStringList cc;
        QStringList expected;
        for (int i = 0; i < 60; ++i) {
            const QString address
                = QStringLiteral("person%1@department%2.example.com").arg(i).arg(i % 7);
            cc << (i % 3 ? address : QStringLiteral("Person Nummer %1 <%2>").arg(i).arg(address));
            expected << (i % 3 ? address
                               : QStringLiteral("Person Nummer %1 <%2>").arg(i).arg(address));
        }
        cc << QStringLiteral("Jürgen Grün <juergen@bücher.example>");
        // The name reads back decoded, but the domain stays in its ASCII form, because that is
        // what the header carries.
        expected << QStringLiteral("Jürgen Grün <juergen@xn--bcher-kva.example>");
        mInfo->setCc(cc);
        std::unique_ptr<Message> message = build();
        message->assemble();
        const QByteArray block = message->headerByType("Cc")->toHeaderBlock();
        // chopped(1) drops the final newline; without it split() would add an empty last line.
        const QList<QByteArray> lines = block.chopped(1).split('\n');
        QVERIFY(lines.size() > 20);
        for (const QByteArray &line : lines) {
            QVERIFY2(line.size() <= 78, line.constData());
        }
        if (AssemblyTest::pythonAvailable()) {
            QString error;
            // The added newline is the blank line that ends a head, so the parser sees a complete
            // message with an empty body.
            const QJsonObject answer = AssemblyTest::pythonParse(message->head() + "\n", &error);
            QVERIFY2(!answer.isEmpty(), qPrintable(error));
            QCOMPARE(AssemblyTest::pythonAddresses(answer, QStringLiteral("Cc")), expected);
            QCOMPARE(answer.value(QStringLiteral("defects")).toArray().size(), 0);
        }
    }

    // An address that cannot be written into a 7-bit header nor sent without SMTPUTF8: the job
    // fails with a text that names it, and makes no message.
    void nonAsciiLocalPartIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("address");
        QTest::newRow("to") << "to"
                            << "jürgen@example.org";
        // Both halves of this address are non-ASCII, but the domain alone would be accepted, as
        // the folded list test shows; the local part has no ASCII form to fall back on.
        QTest::newRow("cc with a name") << "cc"
                                        << "Jürgen <jürgen@bücher.example>";
        QTest::newRow("bcc") << "bcc"
                             << "用户@example.org";
        QTest::newRow("reply-to") << "replyTo"
                                  << "grüße@example.org";
        QTest::newRow("from") << "from"
                              << "jürgen@example.org";
    }
    void nonAsciiLocalPartIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, address);
        const QStringList list { QStringLiteral("ok@example.org"), address };
        if (field == QLatin1String("to")) {
            mInfo->setTo(list);
        } else if (field == QLatin1String("cc")) {
            mInfo->setCc(list);
        } else if (field == QLatin1String("bcc")) {
            mInfo->setBcc(list);
        } else if (field == QLatin1String("replyTo")) {
            mInfo->setReplyTo(list);
        } else {
            mInfo->setFrom(address);
        }
        // build() cannot serve here, since it expects error 0. Error and text are copied inside
        // the finished handler, while the job still exists.
        auto *job = new SkeletonMessageJob(mInfo, mGlobal);
        QSignalSpy result(job, &ZuvoJob::result);
        std::unique_ptr<Message> message;
        int error = 0;
        QString text;
        connect(job, &ZuvoJob::finished, this, [&] {
            message = job->takeMessage();
            error = job->error();
            text = job->errorText();
        });
        job->start();
        QCOMPARE(result.count(), 1);
        QCOMPARE(error, int(JobBase::InputError));
        // A row may hold a display name, while the error text is searched for the address, so the
        // address is parsed out first. Quotation marks within it are removed before one pair is
        // put around the whole.
        Types::Mailbox mailbox;
        mailbox.fromUnicodeString(address);
        QVERIFY2(text.contains(QLatin1Char('"') + QString::fromUtf8(mailbox.address()).remove(u'"')
                     + QLatin1Char('"')),
            qPrintable(text));
        QVERIFY(!message);
    }

    void transportAndFcc_data()
    {
        QTest::addColumn<int>("transportId");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("zero") << 0 << QByteArray("0");
        QTest::newRow("positive") << 12345 << QByteArray("12345");
        // Zero is a valid id and must be written; a negative one stands for no transport.
        QTest::newRow("negative") << -1 << QByteArray("<absent>");
    }

    void transportAndFcc()
    {
        QFETCH(int, transportId);
        QFETCH(QByteArray, expected);
        mInfo->setTransportId(transportId);
        std::unique_ptr<Message> message = build();
        QCOMPARE(value(*message, "X-Pelorin-Transport"), expected);
        QVERIFY(!message->hasHeader("X-Pelorin-Fcc"));
    }

    void messageIdDomain_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("domain");
        QTest::newRow("ascii") << QStringLiteral("a@mail.example.org")
                               << QByteArray("@mail.example.org");
        QTest::newRow("international")
            << QStringLiteral("Jörg <j@bücher.example>") << QByteArray("@xn--bcher-kva.example");
        // An empty sender leaves no domain to use, and the id falls back to localhost.
        QTest::newRow("no domain") << QString() << QByteArray("@localhost");
    }

    void messageIdDomain()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, domain);
        mInfo->setFrom(from);
        std::unique_ptr<Message> message = build();
        QVERIFY2(message->messageID(false)->identifier().endsWith(domain),
            message->messageID(false)->identifier());
    }

    // Which value wins follows the header order: an extra header replaces what comes before it and
    // is replaced by what comes after. Subject precedes the extras, so the extra one wins;
    // References and MIME-Version follow them, so the part's value and the fixed 1.0 win.
    void extraHeadersReplaceAndAreReplaced()
    {
        mInfo->setSubject(QStringLiteral("from the part"));
        mInfo->setReferences(QStringLiteral("<wins@example.org>"));
        Headers::Subject subject;
        subject.fromUnicodeString(QStringLiteral("from an extra header"));
        Headers::Generic references("References");
        references.from7BitString("<loses@example.org>");
        Headers::Generic version("MIME-Version");
        version.from7BitString("2.0");
        Headers::Generic unknown("X-Whatever-Unknown");
        unknown.from7BitString("kept as it is");
        mInfo->setExtraHeaders({ &subject, &references, &version, &unknown });

        std::unique_ptr<Message> message = build();
        QCOMPARE(
            message->subject(false)->asUnicodeString(), QStringLiteral("from an extra header"));
        QCOMPARE(
            message->references(false)->identifiers(), QList<QByteArray> { "wins@example.org" });
        QCOMPARE(value(*message, "X-Whatever-Unknown"), QByteArray("kept as it is"));
        QCOMPARE(message->headersByType("MIME-Version").count(), 1);
        QCOMPARE(value(*message, "MIME-Version"), QByteArray("1.0"));
    }

    void mimeVersionOnceInFinishedMessage()
    {
        // A finished message is the skeleton's head followed by the body node's headers; the
        // body nodes never carry a MIME-Version of their own.
        mInfo->setTo({ QStringLiteral("bob@example.org") });
        mInfo->setSubject(QStringLiteral("Hello"));
        std::unique_ptr<Message> head = build();

        auto *body = new SinglepartJob;
        body->contentType()->setMimeType("text/plain");
        body->contentType()->setCharset("utf-8");
        body->setData("Hello Bob\n");
        body->start();
        std::unique_ptr<Content> node = body->takeContent();
        QVERIFY(!node->hasHeader("MIME-Version"));

        const QByteArray bytes = AssemblyTest::joinHeadAndContent(*head, *node);
        // Counting in the raw bytes catches a second field that a lookup by name would hide.
        QCOMPARE(bytes.count("MIME-Version:"), 1);
        const std::shared_ptr<Message> finished = AssemblyTest::parseMessage(bytes);
        QCOMPARE(finished->headersByType("MIME-Version").count(), 1);
        // Assembling again (as the sender does before sending) does not add a second one.
        finished->assemble();
        QCOMPARE(finished->encodedContent().count("MIME-Version:"), 1);

        if (AssemblyTest::pythonAvailable()) {
            QString error;
            const QJsonObject answer = AssemblyTest::pythonParse(bytes, &error);
            QVERIFY2(!answer.isEmpty(), qPrintable(error));
            QCOMPARE(AssemblyTest::pythonHeader(answer, QStringLiteral("MIME-Version")),
                QStringList { "1.0" });
        }
    }

    void secondRunReplacesUntakenMessage()
    {
        auto *job = new SkeletonMessageJob(mInfo, mGlobal);
        // The job is used again after it has finished, so it must not delete itself.
        job->setAutoDelete(false);
        job->start();
        mInfo->setSubject(QStringLiteral("second"));
        // A job reports once; a second build still replaces the untaken message.
        job->start();
        std::unique_ptr<Message> message = job->takeMessage();
        QVERIFY(message);
        QCOMPARE(message->subject(false)->asUnicodeString(), QStringLiteral("second"));
        // Taking empties the job: ownership has moved, so a second call gives null.
        QVERIFY(!job->takeMessage());
        delete job;
    }

    void accessors()
    {
        // Null parts are accepted at construction and can be set later; this job is never started,
        // so it can live on the stack.
        SkeletonMessageJob job(nullptr, nullptr);
        job.setInfoPart(mInfo);
        job.setGlobalPart(mGlobal);
        QCOMPARE(job.infoPart(), mInfo);
        QCOMPARE(job.globalPart(), mGlobal);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// it in the same translation unit.
ZUVO_TEST_CORE_MAIN(SkeletonMessageJobTest)
#include "tst_skeletonmessagejob.moc"
