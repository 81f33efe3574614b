// Invitations as message bodies: the ordinary layout and the one for Microsoft Outlook, with the
// record's iTIP method on every calendar and text part and LF line ends inside.
#include "assemblytestutil.h"

#include "scrivel/assembly/itipjob.h"
#include "scrivel/assembly/itippart.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Opened without text mode, so the CRLF line ends survive on every platform. A file that cannot be
// opened gives an empty string, which layouts() catches with its CRLF check.
QString readInvitation()
{
    QFile file(ZUVO_TEST_DATA("invitation.ics"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

// Each body is built by run() from an ItipPart and then examined as a parsed message. The part is
// handed over by pointer and stays owned by the test, so it has to outlive the job.
class ItipJobTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Content> run(ItipPart &part)
    {
        auto *job = new ItipJob(&part);
        Q_ASSERT(job->itipPart() == &part);
        // The spy must be in place before start(), since the result is emitted while start() runs.
        // No event loop is spun here: a job that finished later would count as not reported.
        QSignalSpy result(job, &ZuvoJob::result);
        job->start();
        if (result.count() != 1 || job->error() || !job->content()) {
            qWarning("the job failed or did not report once");
            // Null is the failure signal; callers check it with QVERIFY before touching the body.
            return nullptr;
        }
        job->content()->assemble();
        // The checks look at a reparsed content and not at the job's own tree, so they cover what
        // survives being written out and read back.
        return AssemblyTest::reparsed(*job->content());
    }

private Q_SLOTS:
    // topType also steers the checks in layouts(): multipart/mixed has both parts, text/plain just
    // the text, and text/calendar just the calendar.
    void layouts_data()
    {
        QTest::addColumn<bool>("outlook");
        QTest::addColumn<bool>("withInvitation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("topType");

        // Without an invitation there is no multipart wrapper; the readable text is the whole
        // body.
        QTest::newRow("ordinary, no invitation")
            << false << false << "request" << QByteArray("text/plain");
        QTest::newRow("ordinary, request")
            << false << true << "request" << QByteArray("multipart/mixed");
        QTest::newRow("ordinary, cancel")
            << false << true << "cancel" << QByteArray("multipart/mixed");
        // The Outlook layout has a calendar at the top even with nothing to put in it, and its
        // body is then empty.
        QTest::newRow("outlook, no invitation")
            << true << false << "request" << QByteArray("text/calendar");
        QTest::newRow("outlook, cancel") << true << true << "cancel" << QByteArray("text/calendar");
        QTest::newRow("outlook, reply") << true << true << "reply" << QByteArray("text/calendar");
    }

    void layouts()
    {
        QFETCH(bool, outlook);
        QFETCH(bool, withInvitation);
        QFETCH(QString, method);
        QFETCH(QByteArray, topType);

        const QString invitation = readInvitation();
        // Guards the test data: without CRLF in the file the comparison with LF line ends further
        // down would prove nothing.
        QVERIFY(invitation.contains(QLatin1String("\r\n")));
        // The umlauts make the charset and quoted-printable checks meaningful; plain ASCII would
        // pass with a wrong charset as well.
        const QString readable
            = QStringLiteral("Die Planungsrunde für Q1 fällt aus.\r\nNeuer Termin folgt.\r\n");
        // replace() changes the string in place, so it works on a copy and the CRLF original is
        // what goes into the part.
        const QByteArray invitationLF
            = QString(invitation).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8();
        const QByteArray readableLF
            = QString(readable).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8();

        ItipPart part;
        part.setOutlookConformInvitation(outlook);
        part.setMethod(method);
        // Set in every row, Outlook ones included; only the invitation is optional.
        part.setInvitationBody(readable);
        if (withInvitation) {
            part.setInvitation(invitation);
        }

        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), topType);

        Content *text = nullptr;
        Content *calendar = nullptr;
        if (topType == "multipart/mixed") {
            QCOMPARE(body->contents().count(), 2);
            // The order is part of the layout: readable text first, calendar second.
            text = body->contents().at(0);
            calendar = body->contents().at(1);
        } else if (topType == "text/plain") {
            text = body.get();
        } else {
            calendar = body.get();
        }

        if (text) {
            QCOMPARE(text->contentType(false)->mimeType(), QByteArray("text/plain"));
            QCOMPARE(text->contentType(false)->charset(), QByteArray("utf-8"));
            // The method is expected on the text part too, even in the row without an invitation.
            QCOMPARE(text->contentType(false)->parameter(QStringLiteral("method")), method);
            QCOMPARE(text->contentDisposition(false)->disposition(), Headers::CDinline);
            QCOMPARE(text->contentTransferEncoding(false)->encoding(), Headers::CEquPr);
            QCOMPARE(text->decodedBody(), readableLF);
        }
        if (calendar) {
            QCOMPARE(calendar->contentType(false)->mimeType(), QByteArray("text/calendar"));
            QCOMPARE(calendar->contentType(false)->name(), QStringLiteral("cal.ics"));
            QCOMPARE(calendar->contentType(false)->charset(), QByteArray("utf-8"));
            // The method as the record says, in both layouts: a cancellation must not read as a
            // new request.
            QCOMPARE(calendar->contentType(false)->parameter(QStringLiteral("method")), method);
            if (withInvitation) {
                QCOMPARE(calendar->contentTransferEncoding(false)->encoding(), Headers::CEquPr);
                // Outlook gets the calendar inline as the message itself; in the ordinary layout
                // it is an attachment next to the text.
                QCOMPARE(calendar->contentDisposition(false)->disposition(),
                    outlook ? Headers::CDinline : Headers::CDattachment);
                QCOMPARE(calendar->decodedBody(), invitationLF);
                // decodedBody() above compares bytes after undoing quoted-printable; decodedText()
                // also goes through the declared charset, so a wrong one shows here.
                QCOMPARE(calendar->decodedText(), QString::fromUtf8(invitationLF));
            } else {
                // The empty calendar still carries type, name, charset and method, checked above,
                // but no disposition.
                QVERIFY(calendar->decodedBody().isEmpty());
                QVERIFY(!calendar->hasHeader("Content-Disposition"));
            }
        }
    }

    void outlookIgnoresReadableText()
    {
        ItipPart part;
        part.setOutlookConformInvitation(true);
        part.setInvitation(readInvitation());
        part.setInvitationBody(QStringLiteral("never sent"));
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        // Searching the encoded form works because quoted-printable leaves these ASCII words
        // readable.
        QVERIFY(!body->encodedContent().contains("never sent"));
    }

    // Covers the default constructor, which starts without a part, and setting one later. The job
    // is never started, so it can live on the stack; declared after the part, it is also destroyed
    // first.
    void accessors()
    {
        ItipPart part;
        ItipJob job;
        QCOMPARE(job.itipPart(), nullptr);
        job.setItipPart(&part);
        QCOMPARE(job.itipPart(), &part);
    }
};

ZUVO_TEST_CORE_MAIN(ItipJobTest)
#include "tst_itipjob.moc"
