// Key records and their download over real DNS from a responder on a loopback address.
#include "dnsresponder.h"

#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimdownloadkeyjob.h"
#include "medulo/dkim/dkimkeyrecord.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QDnsLookup>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;

// Checks how DKIMKeyRecord reads the text of a key record, and how DKIMDownloadKeyJob fetches such
// text by DNS. The parsing tests need no network. The download tests share one DnsResponder,
// started once in initTestCase(), and are skipped if it could not start; each sets its records or
// response code before it starts a job. A job ends by deleting itself, so the tests create the
// jobs they start on the heap and watch them through a QPointer, while signal spies keep the
// delivered values.
class DKIMKeyRecordTest : public QObject
{
    Q_OBJECT
private:
    // A member, so that it keeps answering for as long as the tests run and the nameserver setting
    // points at it.
    DnsResponder mDns;
    // Stays false when the address or port cannot be used; only the download tests depend on it.
    bool mDnsRunning = false;

private Q_SLOTS:
    void initTestCase()
    {
        // Another address than the signature job's test, which may run at the same time.
        mDnsRunning = mDns.start(QHostAddress(QStringLiteral("127.0.0.53")));
        // The nameserver is set through a static call, so jobs created later use it without being
        // told. It is left alone when nothing would answer there.
        if (mDnsRunning) {
            DKIMDnsLookup::setNameserver(mDns.address());
        }
    }

    void shouldParseRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("keyType");
        QTest::addColumn<QString>("publicKey");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("hashes");
        QTest::addColumn<QStringList>("flags");
        // Blanks inside p= are removed, because a long key is often folded: "MIGf MA0G CSqG"
        // becomes "MIGfMA0GCSqG".
        QTest::newRow("full") << QStringLiteral("v=DKIM1; k=rsa; p=MIGf MA0G CSqG")
                              << QStringLiteral("DKIM1") << QStringLiteral("rsa")
                              << QStringLiteral("MIGfMA0GCSqG") << QStringLiteral("*")
                              << QStringList() << QStringList();
        // Shows the defaults for absent tags: version DKIM1, type rsa, service "*", and no hash or
        // flag restrictions.
        QTest::newRow("only p=") << QStringLiteral("p=AAAA") << QStringLiteral("DKIM1")
                                 << QStringLiteral("rsa") << QStringLiteral("AAAA")
                                 << QStringLiteral("*") << QStringList() << QStringList();
        // A "*" anywhere in the service list covers every service, so the list is reduced to "*".
        QTest::newRow("s=email:*")
            << QStringLiteral("s=email:*; p=A") << QStringLiteral("DKIM1") << QStringLiteral("rsa")
            << QStringLiteral("A") << QStringLiteral("*") << QStringList() << QStringList();
        // Kept as written, so that the check refuses a key not meant for mail.
        QTest::newRow("s=other") << QStringLiteral("s=other; p=A") << QStringLiteral("DKIM1")
                                 << QStringLiteral("rsa") << QStringLiteral("A")
                                 << QStringLiteral("other") << QStringList() << QStringList();
        QTest::newRow("blanks around =")
            << QStringLiteral("v = DKIM1 ; k =ed25519; h= sha256 ; p = AB CD ")
            << QStringLiteral("DKIM1") << QStringLiteral("ed25519") << QStringLiteral("ABCD")
            << QStringLiteral("*") << QStringList { QStringLiteral("sha256") } << QStringList();
        // A list that names email among others is reduced to "email", so the reader compares one
        // word instead of searching a list.
        QTest::newRow("s=email:other")
            << QStringLiteral("s=email:other; p=A") << QStringLiteral("DKIM1")
            << QStringLiteral("rsa") << QStringLiteral("A") << QStringLiteral("email")
            << QStringList() << QStringList();
        QTest::newRow("lists") << QStringLiteral("h=sha1:sha256; t=y:s; p=A")
                               << QStringLiteral("DKIM1") << QStringLiteral("rsa")
                               << QStringLiteral("A") << QStringLiteral("*")
                               << QStringList({ QStringLiteral("sha1"), QStringLiteral("sha256") })
                               << QStringList({ QStringLiteral("y"), QStringLiteral("s") });
        // Tag names are case-sensitive: "K" is not "k", so it is ignored and the type stays at the
        // default rsa, not dsa.
        QTest::newRow("tag in capitals")
            << QStringLiteral("K=dsa; p=A") << QStringLiteral("DKIM1") << QStringLiteral("rsa")
            << QStringLiteral("A") << QStringLiteral("*") << QStringList() << QStringList();
        // An empty p= parses without an error. The revoked key shows only as an empty publicKey(),
        // which the caller has to look for.
        QTest::newRow("revoked") << QStringLiteral("v=DKIM1; p=") << QStringLiteral("DKIM1")
                                 << QStringLiteral("rsa") << QString() << QStringLiteral("*")
                                 << QStringList() << QStringList();
    }

    void shouldParseRecords()
    {
        QFETCH(QString, text);
        DKIMKeyRecord record;
        QVERIFY(record.parseKey(text));
        // QTEST fetches the expected value from the named column itself, so these names must match
        // those in the data method.
        QTEST(record.version(), "version");
        QTEST(record.keyType(), "keyType");
        QTEST(record.publicKey(), "publicKey");
        QTEST(record.service(), "service");
        QTEST(record.hashAlgorithm(), "hashes");
        QTEST(record.flags(), "flags");
    }

    // RFC 6376 section 3.6.1: a record whose v= is not first or not DKIM1 is discarded, and a
    // tag given twice makes the list invalid.
    void shouldDiscardRecords_data()
    {
        using Error = DKIMKeyRecord::ParseError;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Error>("error");
        QTest::newRow("other version")
            << QStringLiteral("v=DKIM2; k=rsa; p=AAAA") << Error::Version;
        // The version is compared with its case, so "dkim1" is refused.
        QTest::newRow("version in lower case")
            << QStringLiteral("v=dkim1; p=AAAA") << Error::Version;
        // The value is right and the position alone is wrong: k= stands before v=.
        QTest::newRow("version not first")
            << QStringLiteral("k=rsa; v=DKIM1; p=AAAA") << Error::Version;
        // An empty v= does not count as absent; otherwise the default DKIM1 would let the record
        // through.
        QTest::newRow("empty version") << QStringLiteral("v=; p=AAAA") << Error::Version;
        QTest::newRow("duplicate key")
            << QStringLiteral("v=DKIM1; p=AAAA; p=BBBB") << Error::DuplicateTag;
        // The blanks around the second "=" do not hide the repeated k=. There is no v= here, which
        // is allowed, so the duplicate is the only reason to refuse.
        QTest::newRow("duplicate type")
            << QStringLiteral("k=rsa; p=AAAA; k = ed25519") << Error::DuplicateTag;
    }

    void shouldDiscardRecords()
    {
        QFETCH(QString, text);
        QFETCH(DKIMKeyRecord::ParseError, error);
        DKIMKeyRecord record;
        // Matches a warning with any text, but one has to arrive or the test fails. It covers a
        // single message, the one from the refused record.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        QVERIFY(!record.parseKey(text));
        QCOMPARE(record.parseError(), error);
        // A good record parsed next leaves no error behind.
        QVERIFY(record.parseKey(QStringLiteral("v=DKIM1; p=AAAA")));
        QCOMPARE(record.parseError(), DKIMKeyRecord::ParseError::None);
    }

    void shouldRefuseEmptyRecordsAndCompare()
    {
        DKIMKeyRecord record;
        QVERIFY(!record.parseKey(QString()));
        // The default DKIM1 is filled in only when a record is parsed, so a refused empty text
        // leaves the version empty.
        QVERIFY(record.version().isEmpty());
        DKIMKeyRecord rsa;
        rsa.parseKey(QStringLiteral("k=rsa; p=A"));
        DKIMKeyRecord ed = rsa;
        ed.setKeyType(QStringLiteral("ed25519"));
        // Equality ignores the key type: rsa and ed25519 with the same p= compare equal. A changed
        // public key, as below, makes them differ.
        QVERIFY(rsa == ed);
        ed.setPublicKey(QStringLiteral("B"));
        QVERIFY(!(rsa == ed));

        QString text;
        QDebug(&text) << ed;
        qsizetype last = -1;
        for (const char *label : { "mVersion ", "mKeyType ", "mNote ", "mPublicKey ", "mService ",
                 "mHashAlgorithm ", "mFlags " }) {
            // A missing label gives -1 and a misplaced one a smaller position; either fails the
            // check against the last position.
            const qsizetype at = text.indexOf(QLatin1String(label));
            QVERIFY2(at > last, label);
            last = at;
        }
        QVERIFY(text.contains(QLatin1String("ed25519")));
    }

    void shouldNameTheRecord()
    {
        // Can live on the stack because it is never started, and so never deletes itself.
        DKIMDownloadKeyJob job;
        job.setSelector(QStringLiteral("Sel"));
        job.setDomain(QStringLiteral("Example.org"));
        QVERIFY(job.canStart());
        QCOMPARE(job.resolvDnsValue(), QStringLiteral("Sel._domainkey.Example.org"));
        // Building the name creates no lookup; that is left to start().
        QVERIFY(!job.dnsLookup());
    }

    void shouldNotStartWithoutSelectorOrDomain()
    {
        for (const auto &[selector, domain] :
            { std::pair { QString(), QStringLiteral("example.org") },
                std::pair { QStringLiteral("s"), QString() } }) {
            auto job = new DKIMDownloadKeyJob;
            // The job deletes itself even when start() returns false, so a caller must not delete
            // it or use it afterwards. The guard turns null once that has happened.
            QPointer<DKIMDownloadKeyJob> guard(job);
            QSignalSpy errorSpy(job, &DKIMDownloadKeyJob::error);
            QSignalSpy successSpy(job, &DKIMDownloadKeyJob::success);
            job->setSelector(selector);
            job->setDomain(domain);
            QVERIFY(!job->start());
            QTRY_VERIFY(guard.isNull());
            // A refused start emits neither signal, so its return value is the only notice a
            // caller gets.
            QVERIFY(errorSpy.isEmpty());
            QVERIFY(successSpy.isEmpty());
        }
    }

    void shouldDownloadRecords()
    {
        if (!mDnsRunning) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        // Longer than the 255 bytes that one DNS string can hold, so it has to travel as two, of
        // 255 and 45 bytes.
        const QByteArray longString(300, 'k');
        // Two records under one name, the first made of two strings. The job delivers all three
        // strings in one flat list, so the border between records is no longer visible.
        mDns.setTxtRecords(QStringLiteral("sel._domainkey.example.org"),
            { { QByteArray("v=DKIM1; "), QByteArray("p=AB") }, { QByteArray("second") } });
        mDns.setTxtRecord(QStringLiteral("long._domainkey.example.org"), longString);

        auto job = new DKIMDownloadKeyJob;
        QPointer<DKIMDownloadKeyJob> guard(job);
        QSignalSpy successSpy(job, &DKIMDownloadKeyJob::success);
        job->setSelector(QStringLiteral("sel"));
        // The responder knows the name in lower case. The lookup has to succeed regardless, and
        // the signal must return the domain as it was set.
        job->setDomain(QStringLiteral("EXAMPLE.org"));
        QVERIFY(job->start());
        QVERIFY(job->dnsLookup());
        QCOMPARE(job->dnsLookup()->type(), QDnsLookup::TXT);
        QVERIFY(successSpy.wait(20000));
        QCOMPARE(successSpy.at(0).at(0).value<QList<QByteArray>>(),
            QList<QByteArray>(
                { QByteArray("v=DKIM1; "), QByteArray("p=AB"), QByteArray("second") }));
        QCOMPARE(successSpy.at(0).at(1).toString(), QStringLiteral("EXAMPLE.org"));
        QCOMPARE(successSpy.at(0).at(2).toString(), QStringLiteral("sel"));
        QTRY_VERIFY(guard.isNull());

        // A record split into strings by its publisher comes back in its pieces.
        auto longJob = new DKIMDownloadKeyJob;
        QSignalSpy longSpy(longJob, &DKIMDownloadKeyJob::success);
        longJob->setSelector(QStringLiteral("long"));
        longJob->setDomain(QStringLiteral("example.org"));
        QVERIFY(longJob->start());
        QVERIFY(longSpy.wait(20000));
        const QList<QByteArray> pieces = longSpy.at(0).at(0).value<QList<QByteArray>>();
        QCOMPARE(pieces.count(), 2);
        // Joined without a separator, since a blank or line break between the pieces would not be
        // part of the record.
        QCOMPARE(pieces.join(), longString);
    }

    void shouldReportLookupErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("no such name") << int(DnsResponder::NameError);
        QTest::newRow("server failure") << int(DnsResponder::ServerFailure);
        QTest::newRow("refused") << int(DnsResponder::Refused);
    }

    void shouldReportLookupErrors()
    {
        if (!mDnsRunning) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        QFETCH(int, code);
        // The rows share one name, so the code is set afresh for each before its job starts.
        mDns.setResponseCode(
            QStringLiteral("bad._domainkey.example.org"), DnsResponder::ResponseCode(code));
        auto job = new DKIMDownloadKeyJob;
        QPointer<DKIMDownloadKeyJob> guard(job);
        QSignalSpy errorSpy(job, &DKIMDownloadKeyJob::error);
        QSignalSpy successSpy(job, &DKIMDownloadKeyJob::success);
        job->setSelector(QStringLiteral("bad"));
        job->setDomain(QStringLiteral("example.org"));
        QVERIFY(job->start());
        QVERIFY(errorSpy.wait(20000));
        // Asks for some text but not for its wording.
        QVERIFY(!errorSpy.at(0).at(0).toString().isEmpty());
        QVERIFY(successSpy.isEmpty());
        // The job deletes itself after an error just as after a success.
        QTRY_VERIFY(guard.isNull());
    }
};

ZUVO_TEST_CORE_MAIN(DKIMKeyRecordTest)
#include "tst_dkimkeyrecord.moc"
