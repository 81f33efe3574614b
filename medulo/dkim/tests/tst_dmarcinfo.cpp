// Parsing of DMARC records (RFC 7489) into the tags the check uses.
#include "medulo/dkim/dmarcinfo.h"
#include "testsupport/testenvironment.h"

#include <QTest>

using namespace Medulo;

// Parses DMARC records given as text and compares the fields that are left afterwards, also when
// the parser refuses the record. The rows show that tags are handled from left to right and that a
// bad value ends the work at that point, with the earlier fields kept. Further tests cover using
// one object for several records, the debug output and the plain setters.
class DMARCInfoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldHaveDefaults()
    {
        const DMARCInfo info;
        QVERIFY(info.version().isEmpty());
        QVERIFY(info.adkim().isEmpty());
        QVERIFY(info.policy().isEmpty());
        QVERIFY(info.subDomainPolicy().isEmpty());
        // -1 means that no percentage is known. 0 cannot serve for that, as pct=0 is a valid tag.
        QCOMPARE(info.percentage(), -1);
    }

    void shouldParse_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("adkim");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("subDomainPolicy");
        QTest::addColumn<int>("percentage");

        // adkim is not in the record: r is the default filled in for DMARC1. A missing sub-domain
        // policy is left empty and not copied from p.
        QTest::newRow("version and policy")
            << QStringLiteral("v=DMARC1; p=reject") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QStringLiteral("reject") << QString() << -1;
        // RFC 7489, appendix B.2.1.
        QTest::newRow("report address")
            << QStringLiteral("v=DMARC1; p=none; rua=mailto:dmarc-feedback@example.com") << true
            << QStringLiteral("DMARC1") << QStringLiteral("r") << QStringLiteral("none")
            << QString() << -1;
        // RFC 7489, appendix B.2.4: quarantine a sample of the mail.
        QTest::newRow("percentage")
            << QStringLiteral("v=DMARC1; p=quarantine; rua=mailto:dmarc-feedback@example.com,"
                              "mailto:tld-test@thirdparty.example.net!10m; pct=25")
            << true << QStringLiteral("DMARC1") << QStringLiteral("r")
            << QStringLiteral("quarantine") << QString() << 25;
        // aspf, fo, ri and rf are accepted without effect on the fields compared here. No blank is
        // needed after the semicolons.
        QTest::newRow("every tag") << QStringLiteral("v=DMARC1;p=reject;sp=none;adkim=s;aspf=s;"
                                                     "pct=100;fo=1;ri=3600;rf=afrf")
                                   << true << QStringLiteral("DMARC1") << QStringLiteral("s")
                                   << QStringLiteral("reject") << QStringLiteral("none") << 100;
        // The blank left after the last semicolon is not taken for a broken tag.
        QTest::newRow("blanks around tags")
            << QStringLiteral("  v=DMARC1 ;  p=reject ;sp=quarantine; ") << true
            << QStringLiteral("DMARC1") << QStringLiteral("r") << QStringLiteral("reject")
            << QStringLiteral("quarantine") << -1;
        // Once DMARC1 has been read, an unknown adkim value falls back to r and parsing goes on.
        // In the next two rows DMARC1 has not been seen at that point, and the same value makes
        // the parser give up before it reaches p.
        QTest::newRow("unknown adkim after DMARC1")
            << QStringLiteral("v=DMARC1; adkim=x; p=none") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QStringLiteral("none") << QString() << -1;
        QTest::newRow("unknown adkim before the version")
            << QStringLiteral("adkim=x; v=DMARC1; p=none") << false << QString() << QString()
            << QString() << QString() << -1;
        QTest::newRow("unknown adkim after another version")
            << QStringLiteral("v=DMARC2; adkim=x; p=none") << false << QStringLiteral("DMARC2")
            << QString() << QString() << QString() << -1;
        // Parsing stops at p=block. The version and adkim=s were stored before it and stay, while
        // the valid sp=none after it is not read.
        QTest::newRow("unknown policy keeps what came before")
            << QStringLiteral("v=DMARC1; adkim=s; p=block; sp=none") << false
            << QStringLiteral("DMARC1") << QStringLiteral("s") << QString() << QString() << -1;
        // Policy values compare with case. adkim is empty here, which shows that the default r is
        // filled in only once the whole record has been read.
        QTest::newRow("capitalised policy")
            << QStringLiteral("v=DMARC1; p=Reject") << false << QStringLiteral("DMARC1")
            << QString() << QString() << QString() << -1;
        QTest::newRow("unknown sub-domain policy")
            << QStringLiteral("v=DMARC1; p=none; sp=drop") << false << QStringLiteral("DMARC1")
            << QString() << QStringLiteral("none") << QString() << -1;
        // An invalid pct= is ignored, not the record (RFC 7489 section 6.3).
        QTest::newRow("percentage no number")
            << QStringLiteral("v=DMARC1; p=none; pct=half") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QStringLiteral("none") << QString() << -1;
        // 99999999999 is beyond 2147483647, the largest 32-bit int, so the conversion fails and
        // the percentage stays at -1.
        QTest::newRow("percentage too large for an int")
            << QStringLiteral("v=DMARC1; p=none; pct=99999999999") << true
            << QStringLiteral("DMARC1") << QStringLiteral("r") << QStringLiteral("none")
            << QString() << -1;
        // 150 is a number but lies above 100; it is ignored, not cut down to 100.
        QTest::newRow("percentage out of range")
            << QStringLiteral("v=DMARC1; p=none; pct=150") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QStringLiteral("none") << QString() << -1;
        // sp=none follows the bad percentage and is still stored, so an ignored pct does not end
        // the parsing as a bad policy does.
        QTest::newRow("percentage negative")
            << QStringLiteral("v=DMARC1; p=reject; pct=-5; sp=none") << true
            << QStringLiteral("DMARC1") << QStringLiteral("r") << QStringLiteral("reject")
            << QStringLiteral("none") << -1;
        QTest::newRow("percentage 0")
            << QStringLiteral("v=DMARC1; p=reject; pct=0") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QStringLiteral("reject") << QString() << 0;
        // Names and values are trimmed separately, so "p =reject" and "pct= 50" are both
        // understood.
        QTest::newRow("blanks around =")
            << QStringLiteral("v = DMARC1; p =reject; pct= 50 ;adkim = s") << true
            << QStringLiteral("DMARC1") << QStringLiteral("s") << QStringLiteral("reject")
            << QString() << 50;
        // The version counts only as the first tag.
        QTest::newRow("version not first")
            << QStringLiteral("p=reject; v=DMARC1") << true << QString() << QString()
            << QStringLiteral("reject") << QString() << -1;
        // A record without p is not an error for the parser; the policy is simply empty.
        QTest::newRow("sub-domain policy without policy")
            << QStringLiteral("v=DMARC1; sp=reject") << true << QStringLiteral("DMARC1")
            << QStringLiteral("r") << QString() << QStringLiteral("reject") << -1;
        // Parsing succeeds although nothing marks the text as DMARC. A true result alone therefore
        // does not tell that the record is DMARC1; version() does. Without DMARC1, adkim gets no
        // default either.
        QTest::newRow("no version") << QStringLiteral("p=reject") << true << QString() << QString()
                                    << QStringLiteral("reject") << QString() << -1;
        // V and P are unknown tags and are skipped, so the record counts as parsed while every
        // field stays empty.
        QTest::newRow("tag names compare with case")
            << QStringLiteral("V=DMARC1; P=reject") << true << QString() << QString() << QString()
            << QString() << -1;
    }

    void shouldParse()
    {
        QFETCH(QString, record);
        QFETCH(bool, parsed);
        QFETCH(QString, version);
        QFETCH(QString, adkim);
        QFETCH(QString, policy);
        QFETCH(QString, subDomainPolicy);
        QFETCH(int, percentage);

        // A new object for each row, so that the fields can come only from this record. They are
        // compared after a refusal too.
        DMARCInfo info;
        QCOMPARE(info.parseDMARC(record), parsed);
        QCOMPARE(info.version(), version);
        QCOMPARE(info.adkim(), adkim);
        QCOMPARE(info.policy(), policy);
        QCOMPARE(info.subDomainPolicy(), subDomainPolicy);
        QCOMPARE(info.percentage(), percentage);
    }

    // An empty record is refused before the fields are reset: reject and 20 from the first record
    // are still there afterwards.
    void shouldKeepFieldsOnEmptyRecord()
    {
        DMARCInfo info;
        QVERIFY(info.parseDMARC(QStringLiteral("v=DMARC1; p=reject; pct=20")));
        QTest::ignoreMessage(QtWarningMsg, "Error: key empty");
        QVERIFY(!info.parseDMARC(QString()));
        QCOMPARE(info.policy(), QStringLiteral("reject"));
        QCOMPARE(info.percentage(), 20);
    }

    // A new record replaces the old one entirely. sp and pct are not in the second record and
    // return to empty and -1, and adkim goes from s back to the default r.
    void shouldForgetThePreviousRecord()
    {
        DMARCInfo info;
        QVERIFY(info.parseDMARC(QStringLiteral("v=DMARC1; p=reject; sp=none; adkim=s; pct=20")));
        QVERIFY(info.parseDMARC(QStringLiteral("v=DMARC1; p=none")));
        QCOMPARE(info.adkim(), QStringLiteral("r"));
        QVERIFY(info.subDomainPolicy().isEmpty());
        QCOMPARE(info.percentage(), -1);
    }

    void shouldWriteDebugForm()
    {
        DMARCInfo info;
        QVERIFY(info.parseDMARC(QStringLiteral("v=DMARC1; p=reject; sp=none; pct=30")));
        QString text;
        // The temporary QDebug writes into the string and is gone at the end of the statement, so
        // the text is complete when it is compared. The doubled blanks come from the labels' own
        // blanks plus the one QDebug adds after each item.
        QDebug(&text) << info;
        QCOMPARE(text,
            QStringLiteral(" mVersion  \"DMARC1\"  mAdkim  \"r\"  mPolicy  \"reject\"  "
                           "mSubDomainPolicy  \"none\"  mPercentage  30 "));
    }

    // The setters check nothing: x and 500 are stored, though the parser would accept neither. The
    // copy keeps its own policy when the original is changed afterwards.
    void shouldStoreSetValuesUnchanged()
    {
        DMARCInfo info;
        info.setVersion(QStringLiteral("v"));
        info.setAdkim(QStringLiteral("x"));
        info.setPolicy(QStringLiteral("p"));
        info.setSubDomainPolicy(QStringLiteral("sp"));
        info.setPercentage(500);
        const DMARCInfo copy = info;
        info.setPolicy(QStringLiteral("changed"));
        QCOMPARE(copy.version(), QStringLiteral("v"));
        QCOMPARE(copy.adkim(), QStringLiteral("x"));
        QCOMPARE(copy.policy(), QStringLiteral("p"));
        QCOMPARE(copy.subDomainPolicy(), QStringLiteral("sp"));
        QCOMPARE(copy.percentage(), 500);
    }
};

ZUVO_TEST_CORE_MAIN(DMARCInfoTest)

#include "tst_dmarcinfo.moc"
