// Authentication-Results fields (RFC 8601): the parse of one field value, the records the check
// makes of a parse, and the job that picks the fields of trusted servers from a header block.
#include "medulo/dkim/dkimauthenticationstatusinfo.h"
#include "medulo/dkim/dkimcheckauthenticationstatusjob.h"
#include "medulo/dkim/dkimheaderparser.h"
#include "medulo/dkim/dkimmanagerauthenticationserver.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using Info = DKIMAuthenticationStatusInfo::AuthStatusInfo;
using Property = DKIMAuthenticationStatusInfo::AuthStatusProperty;
using Record = DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Method = DKIMCheckSignatureJob::AuthenticationMethod;

namespace
{
// One expected property in a table row: type picks the list it goes to in entry(), name and value
// fill it.
struct P
{
    const char *type;
    const char *name;
    const char *value;
};

// Builds the entry a parse is expected to give. The default methodVersion of 1 is what the rows
// expect for a method written without a version, so only a row about versions has to pass one.
Info entry(const char *method, const char *result, const QList<P> &properties = {},
    const char *reason = "", int methodVersion = 1)
{
    Info info;
    info.method = QString::fromLatin1(method);
    info.result = QString::fromLatin1(result);
    info.reason = QString::fromLatin1(reason);
    info.methodVersion = methodVersion;
    for (const P &p : properties) {
        const Property property { QString::fromLatin1(p.name), QString::fromUtf8(p.value) };
        const QByteArray type(p.type);
        if (type == "smtp") {
            info.smtp.append(property);
        } else if (type == "header") {
            info.header.append(property);
        } else if (type == "body") {
            info.body.append(property);
        } else {
            // Takes whatever is none of the three types above, so a mistyped type in a row ends up
            // in the policy list and shows as a failed comparison.
            info.policy.append(property);
        }
    }
    return info;
}

// Builds an expected record. The empty defaults are part of the expectation: a row that leaves out
// sdid, auid or errorStr demands that the conversion leaves them empty.
Record record(Method method, const char *infoResult, Status status, const char *sdid = "",
    const char *auid = "", const char *errorStr = "")
{
    Record r;
    r.method = method;
    r.infoResult = QString::fromLatin1(infoResult);
    r.status = status;
    r.sdid = QString::fromLatin1(sdid);
    r.auid = QString::fromLatin1(auid);
    r.errorStr = QString::fromLatin1(errorStr);
    return r;
}

// The block is parsed here because the job refuses a parser on which parse() has not run, as
// shouldAnswerUnparsedBlock shows.
DKIMHeaderParser parsedHead(const QByteArray &head)
{
    DKIMHeaderParser parser;
    parser.setHead(head);
    parser.parse();
    return parser;
}

QByteArray readData(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "missing fixture" << name;
        return {};
    }
    const QByteArray data = file.readAll();
    // Keeps the header block with the newline that ends its last field: "A: b\n\nbody" gives "A:
    // b\n". Without a blank line indexOf gives -1, left(0) returns nothing and the caller's check
    // for an empty head fails the test. The same happens with CRLF line ends, which contain no
    // "\n\n".
    return data.left(data.indexOf("\n\n") + 1);
}

// Puts an entry on one line for failure messages, such as "dkim/1=pass reason=
// header.d=a.example". Properties are grouped by type, so their order across types in the field is
// not shown. The caller owns the returned buffer.
char *describe(const Info &info)
{
    QString text = info.method + QLatin1Char('/') + QString::number(info.methodVersion)
        + QLatin1Char('=') + info.result + QStringLiteral(" reason=") + info.reason;
    const auto add = [&text](const char *type, const QList<Property> &list) {
        for (const Property &p : list) {
            text += QLatin1Char(' ') + QLatin1String(type) + QLatin1Char('.') + p.property
                + QLatin1Char('=') + p.value;
        }
    };
    add("smtp", info.smtp);
    add("header", info.header);
    add("body", info.body);
    add("policy", info.policy);
    return qstrdup(text.toUtf8().constData());
}
}

namespace Medulo
{
// For QCOMPARE of entry lists.
char *toString(const DKIMAuthenticationStatusInfo::AuthStatusInfo &info)
{
    // QTest finds this overload through the namespace of the argument's type, which is why it
    // stands in Medulo and not in the unnamed namespace. QTest releases the string, so it has to
    // come from qstrdup or new[].
    return describe(info);
}
}

// Lets both lists serve as columns of the data tables, whose values QTest stores by meta type.
Q_DECLARE_METATYPE(QList<Medulo::DKIMAuthenticationStatusInfo::AuthStatusInfo>)
Q_DECLARE_METATYPE(QList<Medulo::DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult>)

class AuthenticationResultsTest : public QObject
{
    Q_OBJECT
private:
    // Runs the job to its end without an event loop: it must emit its result inside start() and
    // then delete itself. When either does not happen, an empty info comes back, and the warning
    // tells this from a job that found nothing.
    DKIMAuthenticationStatusInfo runJob(
        const QByteArray &head, const QStringList &servers, bool relaxed = false)
    {
        // Turns null once the job has deleted itself, which the check below relies on.
        QPointer<DKIMCheckAuthenticationStatusJob> job = new DKIMCheckAuthenticationStatusJob;
        job->setHeaderParser(parsedHead(head));
        job->setAuthenticationServers(servers);
        job->setUseRelaxedParsing(relaxed);
        // Connected before start(), since the result is emitted during that call and would be
        // missed afterwards.
        QSignalSpy spy(job.data(), &DKIMCheckAuthenticationStatusJob::result);
        job->start();
        // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!job.isNull() || spy.count() != 1) {
            qWarning() << "the job did not answer once and go";
            return {};
        }
        return spy.at(0).at(0).value<DKIMAuthenticationStatusInfo>();
    }

private Q_SLOTS:
    // QTest calls this before every test function and every data row, so a server list set in one
    // test does not stay in the singletons for the next.
    void init() { ZuvoTest::resetSingletons(); }

    // goOn is the expected return value. It is false where no authserv-id can be read, and for
    // "none" after a version, which ends the job's walk through the fields. authVersion is 1 when
    // the field names no version, -1 when no id was read and 0 when the number does not fit an
    // int. entries lists the results in the order of the field.
    void shouldParseField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("relaxed");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("authservId");
        QTest::addColumn<int>("authVersion");
        QTest::addColumn<QList<Info>>("entries");

        // The examples of RFC 8601, appendix B, as the header parser hands them on (unfolded).
        QTest::newRow("B.2 no results") << QStringLiteral("example.org 1; none") << false << false
                                        << QStringLiteral("example.org") << 1 << QList<Info> {};
        QTest::newRow("B.3 SPF") << QStringLiteral(
            "example.com; spf=pass smtp.mailfrom=example.net")
                                 << false << true << QStringLiteral("example.com") << 1
                                 << QList<Info> { entry(
                                        "spf", "pass", { { "smtp", "mailfrom", "example.net" } }) };
        // "(cram-md5)" is a comment between result and property; it leaves no trace in the entry,
        // neither as a reason nor as a value.
        QTest::newRow("B.4 SMTP AUTH and SPF")
            << QStringLiteral("example.com; auth=pass (cram-md5) smtp.auth=sender@example.net; "
                              "spf=pass smtp.mailfrom=example.net")
            << false << true << QStringLiteral("example.com") << 1
            << QList<Info> { entry("auth", "pass", { { "smtp", "auth", "sender@example.net" } }),
                   entry("spf", "pass", { { "smtp", "mailfrom", "example.net" } }) };
        QTest::newRow("B.4 iprev")
            << QStringLiteral("example.com; iprev=pass policy.iprev=192.0.2.200") << false << true
            << QStringLiteral("example.com") << 1
            << QList<Info> { entry("iprev", "pass", { { "policy", "iprev", "192.0.2.200" } }) };
        QTest::newRow("B.5 comment before the property")
            << QStringLiteral("example.com; dkim=pass (good signature) header.d=example.com")
            << false << true << QStringLiteral("example.com") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "example.com" } }) };
        // Two results of the same method stay two entries, each with its own properties; they are
        // not merged by method or domain.
        QTest::newRow("B.6 two signatures")
            << QStringLiteral("mail-router.example.net; dkim=pass (good signature) "
                              "header.d=newyork.example.com header.b=oINEO8hg; dkim=fail (bad "
                              "signature) header.d=newyork.example.com header.b=EToRSuvU")
            << false << true << QStringLiteral("mail-router.example.net") << 1
            << QList<Info> {
                   entry("dkim", "pass",
                       { { "header", "d", "newyork.example.com" }, { "header", "b", "oINEO8hg" } }),
                   entry("dkim", "fail",
                       { { "header", "d", "newyork.example.com" }, { "header", "b", "EToRSuvU" } })
               };
        // The quotes are syntax here, so the reason is expected without them.
        QTest::newRow("B.7 quoted reasons")
            << QStringLiteral("example.com; dkim=pass reason=\"good signature\" "
                              "header.i=@mail-router.example.net; dkim=fail reason=\"bad "
                              "signature\" header.i=@newyork.example.com")
            << false << true << QStringLiteral("example.com") << 1
            << QList<Info> { entry("dkim", "pass",
                                 { { "header", "i", "@mail-router.example.net" } },
                                 "good signature"),
                   entry("dkim", "fail", { { "header", "i", "@newyork.example.com" } },
                       "bad signature") };

        // The edges of the grammar.
        QTest::newRow("none without version")
            << QStringLiteral("example.org; none") << false << true << QStringLiteral("example.org")
            << 1 << QList<Info> {};
        // Uses 5 because 1 is also what a field without a version gets; only another number shows
        // that it was read.
        QTest::newRow("version followed by a space")
            << QStringLiteral("example.org 5 ; spf=pass smtp.mailfrom=a.example") << false << true
            << QStringLiteral("example.org") << 5
            << QList<Info> { entry("spf", "pass", { { "smtp", "mailfrom", "a.example" } }) };
        // 99999999999 is above 2147483647, the largest int, and the expected version is 0, not the
        // default 1. The field still counts as read.
        QTest::newRow("version too large")
            << QStringLiteral("example.org 99999999999 ; none") << false << true
            << QStringLiteral("example.org") << 0 << QList<Info> {};
        QTest::newRow("comment after the authserv-id")
            << QStringLiteral("example.org (mx1); spf=none smtp.mailfrom=a.example") << false
            << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("spf", "none", { { "smtp", "mailfrom", "a.example" } }) };
        // A quoted id is expected to come out empty, yet the results behind it are still parsed
        // and the call returns true. So the return value alone does not promise an id.
        QTest::newRow("quoted authserv-id")
            << QStringLiteral("\"example.org\"; spf=pass") << false << true << QString() << 1
            << QList<Info> { entry("spf", "pass") };
        // The number after the slash belongs to the method, so the entry has version 2 while the
        // field itself keeps 1.
        QTest::newRow("method version")
            << QStringLiteral("example.org; dkim/2=pass header.d=a.example") << false << true
            << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }, "", 2) };
        // The parser accepts the keyword without regard to case and keeps its spelling. Lower case
        // comes later, in convertAuthenticationStatusInfo, as the row with "Pass" in
        // shouldConvertToRecords_data shows.
        QTest::newRow("capitalised result stays")
            << QStringLiteral("example.org; dkim=Pass header.d=a.example") << false << true
            << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "Pass", { { "header", "d", "a.example" } }) };
        // "hardfail" is no known keyword. Its property has to go with it: a leftover smtp.mailfrom
        // would otherwise turn up in the dkim entry that follows.
        QTest::newRow("unknown result skipped with its properties")
            << QStringLiteral("example.org; spf=hardfail smtp.mailfrom=a.example; dkim=pass "
                              "header.d=b.example")
            << false << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "b.example" } }) };
        // Only a quoted reason is kept. The bare word is passed over without ending the entry, so
        // header.d behind it is still read.
        QTest::newRow("reason as a bare token is lost")
            << QStringLiteral("example.org; dkim=fail reason=badsig header.d=a.example") << false
            << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "fail", { { "header", "d", "a.example" } }) };
        // In a property the quotes are part of the address and stay in the value, unlike those
        // around a reason.
        QTest::newRow("quoted local part with at sign")
            << QStringLiteral("example.org; spf=pass smtp.mailfrom=\"a b\"@example.net") << false
            << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry(
                   "spf", "pass", { { "smtp", "mailfrom", "\"a b\"@example.net" } }) };
        // One property for each of the four lists. The made-up method name also shows that the
        // parser keeps methods it does not know; sorting them is left to the conversion.
        QTest::newRow("every kind of property")
            << QStringLiteral("example.org; x-test=neutral smtp.rcptto=a@b.example "
                              "header.from=c.example body.hash=abc policy.rule=7")
            << false << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("x-test", "neutral",
                   { { "smtp", "rcptto", "a@b.example" }, { "header", "from", "c.example" },
                       { "body", "hash", "abc" }, { "policy", "rule", "7" } }) };
        // In strict mode the slash is not allowed in the value. It costs more than header.b: the
        // properties after it are lost too, so header.s is missing although it is well formed.
        QTest::newRow("slash in a value, strict")
            << QStringLiteral("example.org; dkim=pass header.d=a.example header.b=ab/cd "
                              "header.s=sel")
            << false << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }) };
        // The same field as in the strict row. Relaxed parsing takes "ab/cd" whole and so reaches
        // header.s as well.
        QTest::newRow("slash in a value, relaxed")
            << QStringLiteral("example.org; dkim=pass header.d=a.example header.b=ab/cd "
                              "header.s=sel")
            << true << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass",
                   { { "header", "d", "a.example" }, { "header", "b", "ab/cd" },
                       { "header", "s", "sel" } }) };
        // A line break followed by a blank or tab counts as white space, so a value that was not
        // unfolded gives the same entries.
        QTest::newRow("folded value")
            << QStringLiteral("example.org;\r\n\tdkim=pass\r\n\theader.d=a.example;\r\n spf=fail")
            << false << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }),
                   entry("spf", "fail") };
        // A comment stands in nearly every gap the grammar allows. "(a;b)" holds a semicolon that
        // must not start a result, and in "(x\)" the escaped parenthesis does not close the
        // comment, which runs over the fold to "y)". What remains is version 2 and dkim/1=pass
        // with reason "ok" and header.d.
        QTest::newRow("comments everywhere")
            << QStringLiteral(
                   "example.org (a;b) 2 (c) ; dkim (x\\)\r\n y) / (v) 1 = (z) pass "
                   "(a;b) reason (r) = (s) \"ok\" (t) header (u) . (w) d = (q) a.example")
            << false << true << QStringLiteral("example.org") << 2
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }, "ok") };
        // The comment after the closing quote separates the two properties; it must neither join
        // the value nor stop the list before smtp.helo.
        QTest::newRow("quoted value followed by a comment")
            << QStringLiteral("example.org; spf=pass smtp.mailfrom=\"a b\" (x) smtp.helo=h.example")
            << false << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("spf", "pass",
                   { { "smtp", "mailfrom", "\"a b\"" }, { "smtp", "helo", "h.example" } }) };
        // The parenthesis never closes, so header.d is not read as a property. The next semicolon
        // still starts a new result, and spf=fail is kept.
        QTest::newRow("unclosed comment ends the properties")
            << QStringLiteral("example.org; dkim=pass (open header.d=a.example; spf=fail") << false
            << true << QStringLiteral("example.org") << 1
            << QList<Info> { entry("dkim", "pass"), entry("spf", "fail") };
        // Nothing is set for an empty value: the version stays -1, as in a new object.
        QTest::newRow("empty") << QString() << false << false << QString() << -1 << QList<Info> {};

        // The authserv-id is the first token of the value; what a field writes elsewhere names
        // no server.
        QTest::newRow("comment before the authserv-id")
            << QStringLiteral("(mx.example.org) evil.example; dkim=pass header.d=a.example")
            << false << true << QStringLiteral("evil.example") << 1
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }) };
        // Comments and a fold come first, and the id is still the first token after them. The name
        // in the comment must not be taken for it.
        QTest::newRow("folded comment before the authserv-id")
            << QStringLiteral("(mx.example.org)\r\n\t(x) evil.example 1 ; spf=pass") << false
            << true << QStringLiteral("evil.example") << 1 << QList<Info> { entry("spf", "pass") };
        // No blank is needed between id and comment; the token ends at the parenthesis.
        QTest::newRow("comment glued after the authserv-id")
            << QStringLiteral("evil.example(mx.example.org); spf=pass") << false << true
            << QStringLiteral("evil.example") << 1 << QList<Info> { entry("spf", "pass") };
        // "@" is neither a comment nor part of a token. The field is refused here instead of being
        // searched for the next name, which would find mx.example.org.
        QTest::newRow("other character before the authserv-id")
            << QStringLiteral("@ mx.example.org; dkim=pass header.d=a.example") << false << false
            << QString() << -1 << QList<Info> {};
        // The name is followed by "@", so it is not a complete token. Accepting the part before it
        // would give the field the name of a server that did not write it.
        QTest::newRow("authserv-id only the start of a token")
            << QStringLiteral("mx.example.org@evil.example; dkim=pass") << false << false
            << QString() << -1 << QList<Info> {};
        // After the comment comes the semicolon at once, so there is no id, and the dkim result is
        // not read either.
        QTest::newRow("authserv-id only inside a comment")
            << QStringLiteral("(mx.example.org); dkim=pass") << false << false << QString() << -1
            << QList<Info> {};
    }

    // Checks the return value and everything the info holds. The reasonSpec has to stay empty in
    // all rows, since the reasons belong to the single entries.
    void shouldParseField()
    {
        QFETCH(QString, value);
        QFETCH(bool, relaxed);
        QFETCH(bool, goOn);
        QFETCH(QString, authservId);
        QFETCH(int, authVersion);
        QFETCH(QList<Info>, entries);

        DKIMAuthenticationStatusInfo info;
        QCOMPARE(info.parseAuthenticationStatus(value, relaxed), goOn);
        QCOMPARE(info.authservId(), authservId);
        QCOMPARE(info.authVersion(), authVersion);
        QCOMPARE(info.listAuthStatusInfo(), entries);
        QVERIFY(info.reasonSpec().isEmpty());
    }

    void shouldDropUnknownPropertyType()
    {
        DKIMAuthenticationStatusInfo info;
        // The test also fails when this warning does not come, so the message is part of what is
        // checked.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Unknown type found")));
        QVERIFY(info.parseAuthenticationStatus(
            QStringLiteral("example.org; dkim=pass foo.bar=baz header.d=a.example"), false));
        // Only foo.bar is dropped. The property after it survives, in contrast to a value that
        // strict parsing cannot read.
        QCOMPARE(info.listAuthStatusInfo(),
            QList<Info> { entry("dkim", "pass", { { "header", "d", "a.example" } }) });
    }

    // One object can take several fields in turn: the entries add up in reading order, while id
    // and version are those of the field read last. That is how the job can collect the fields of
    // several servers in one info.
    void shouldAppendFieldsToOneInfo()
    {
        DKIMAuthenticationStatusInfo info;
        QVERIFY(info.parseAuthenticationStatus(QStringLiteral("b.example; spf=pass"), false));
        QVERIFY(info.parseAuthenticationStatus(QStringLiteral("a.example 3 ; dkim=fail"), false));
        QCOMPARE(info.authservId(), QStringLiteral("a.example"));
        QCOMPARE(info.authVersion(), 3);
        QCOMPARE(info.listAuthStatusInfo(),
            (QList<Info> { entry("spf", "pass"), entry("dkim", "fail") }));
    }

    void shouldCompareInfos()
    {
        DKIMAuthenticationStatusInfo a;
        DKIMAuthenticationStatusInfo b;
        QVERIFY(a == b);
        QVERIFY(a.parseAuthenticationStatus(
            QStringLiteral("x.example; dkim=pass header.d=a.example"), false));
        QVERIFY(b.parseAuthenticationStatus(
            QStringLiteral("x.example; dkim=pass header.d=a.example"), false));
        QVERIFY(a == b);
        b.setReasonSpec(QStringLiteral("r"));
        QVERIFY(!(a == b));
        // Assigning a again undoes the previous change, so each comparison below differs in one
        // detail only.
        b = a;
        b.setAuthVersion(2);
        QVERIFY(!(a == b));
        b = a;
        QList<Info> list = b.listAuthStatusInfo();
        // The smallest change there is, one letter's case deep inside a property, must make the
        // infos unequal.
        list[0].header[0].value = QStringLiteral("A.example");
        b.setListAuthStatusInfo(list);
        QVERIFY(!(a == b));
        // Shared data: the copy changed, the original did not.
        QCOMPARE(a.listAuthStatusInfo().at(0).header.at(0).value, QStringLiteral("a.example"));
    }

    void shouldWriteDebugForm()
    {
        DKIMAuthenticationStatusInfo info;
        QVERIFY(info.parseAuthenticationStatus(
            QStringLiteral("mx.example.org; dkim=pass reason=\"ok\" header.d=a.example "
                           "smtp.mailfrom=b.example"),
            false));
        QString text;
        // The temporary QDebug writes into text and is gone at the end of the statement, so the
        // checks below see the complete output.
        QDebug(&text) << info;
        // The expected texts include the quotes and blanks that QDebug adds by itself, hence the
        // doubled blanks. A change to the spacing of the operator shows up here.
        QVERIFY2(
            text.contains(QLatin1String("mAuthservId:  \"mx.example.org\"")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("mAuthVersion:  1")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("\"dkim\"  :  \"pass\"  :  1  :  \"ok\"")),
            qPrintable(text));
        QVERIFY2(
            text.contains(QLatin1String("    header  \"d\"  :  \"a.example\"")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("    smtp  \"mailfrom\"  :  \"b.example\"")),
            qPrintable(text));
    }

    // "pass" becomes Valid, "none" becomes EmailNotSigned and the other known keywords become
    // Invalid. Only a pass carries identifiers: sdid is header.d, or else the domain of header.i;
    // auid is header.i, or else "@" and header.d.
    void shouldConvertToRecords_data()
    {
        QTest::addColumn<QList<Info>>("entries");
        QTest::addColumn<QList<Record>>("records");

        QTest::newRow("pass with d and i") << QList<Info> { entry("dkim", "pass",
            { { "header", "d", "example.com" }, { "header", "i", "@example.com" } }) }
                                           << QList<Record> { record(Method::Dkim, "pass",
                                                  Status::Valid, "example.com", "@example.com") };
        QTest::newRow("pass with i only")
            << QList<Info> { entry("dkim", "pass", { { "header", "i", "user@mail.example.com" } }) }
            << QList<Record> { record(Method::Dkim, "pass", Status::Valid, "mail.example.com",
                   "user@mail.example.com") };
        // The missing auid is made from the domain: example.com gives "@example.com", with an
        // empty local part.
        QTest::newRow("pass with d only")
            << QList<Info> { entry("dkim", "pass", { { "header", "d", "example.com" } }) }
            << QList<Record> { record(
                   Method::Dkim, "pass", Status::Valid, "example.com", "@example.com") };
        // smtp.mailfrom does not count as an identifier, so a valid SPF record has neither sdid
        // nor auid.
        QTest::newRow("pass without identifiers")
            << QList<Info> { entry("spf", "pass", { { "smtp", "mailfrom", "example.com" } }) }
            << QList<Record> { record(Method::Spf, "pass", Status::Valid) };
        // When a property is repeated, the later one replaces the earlier. The row also shows that
        // "Pass" is lowered to "pass" in infoResult.
        QTest::newRow("last d and i count") << QList<Info> { entry("dkim", "Pass",
            { { "header", "d", "a.example" }, { "header", "i", "@a.example" },
                { "header", "d", "b.example" }, { "header", "i", "x@b.example" } }) }
                                            << QList<Record> { record(Method::Dkim, "pass",
                                                   Status::Valid, "b.example", "x@b.example") };
        QTest::newRow("none") << QList<Info> { entry("dmarc",
            "None") } << QList<Record> { record(Method::Dmarc, "none", Status::EmailNotSigned) };
        // header.d is present but must not reach the record, because a failed signature proves
        // nothing about the domain. The reason goes to errorStr.
        QTest::newRow("fail keeps the reason") << QList<Info> { entry(
            "dkim", "fail", { { "header", "d", "a.example" } }, "bad signature") }
                                               << QList<Record> { record(Method::Dkim, "fail",
                                                      Status::Invalid, "", "", "bad signature") };
        // Five keywords that all end as Invalid, each with another method. Upper case letters are
        // lowered here as well, and "iprev" has no method of its own, so its record says Unknown.
        QTest::newRow("every failing keyword")
            << QList<Info> { entry("arc", "policy"), entry("auth", "neutral"),
                   entry("x-tls", "softfail"), entry("dkim-atps", "TempError"),
                   entry("iprev", "PermError") }
            << QList<Record> { record(Method::Arc, "policy", Status::Invalid),
                   record(Method::Auth, "neutral", Status::Invalid),
                   record(Method::XTls, "softfail", Status::Invalid),
                   record(Method::Dkimatps, "temperror", Status::Invalid),
                   record(Method::Unknown, "permerror", Status::Invalid) };
        // An entry the conversion does not understand is left out, so the list of records can be
        // shorter than the list of entries and positions in the two need not match.
        QTest::newRow("unknown keyword gives no record") << QList<Info> { entry("dkim", "hardfail"),
            entry("spf", "pass") } << QList<Record> { record(Method::Spf, "pass", Status::Valid) };
    }

    void shouldConvertToRecords()
    {
        QFETCH(QList<Info>, entries);
        QFETCH(QList<Record>, records);
        DKIMAuthenticationStatusInfo info;
        info.setListAuthStatusInfo(entries);
        QCOMPARE(convertAuthenticationStatusInfo(info), records);
    }

    // Takes one field through both steps, so that what the parser writes is checked against what
    // the conversion expects. The tables above test the steps apart.
    void shouldConvertRfcExample()
    {
        DKIMAuthenticationStatusInfo info;
        QVERIFY(info.parseAuthenticationStatus(
            QStringLiteral("mx.example.org; dkim=pass header.d=example.com header.i=@example.com"),
            false));
        QCOMPARE(info.listAuthStatusInfo().size(), 1);
        const Info parsed = info.listAuthStatusInfo().constFirst();
        QCOMPARE(parsed.method, QStringLiteral("dkim"));
        QCOMPARE(parsed.result, QStringLiteral("pass"));
        QCOMPARE(parsed.methodVersion, 1);
        QCOMPARE(parsed.header.size(), 2);
        QCOMPARE(convertAuthenticationStatusInfo(info),
            QList<Record> {
                record(Method::Dkim, "pass", Status::Valid, "example.com", "@example.com") });
    }

    // Any sender can write Authentication-Results fields into a message: only the servers the
    // user trusts count, and without such servers none.
    void shouldReadTrustedFields_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QString>("authservId");
        QTest::addColumn<QStringList>("sdids");

        // Not even the topmost field: the sender may have written it where a receiving server
        // that does not remove forged fields left it on top.
        QTest::newRow("no trusted server: no field")
            << QStringList {} << QString() << QStringList {};
        // The names in the list differ from the field in case and carry blanks around them; both
        // have to be ignored in the comparison. Fields are read from the bottom up, so the id is
        // that of the uppermost trusted field and the sdids start with the lowest. The empty
        // string is a record without sdid.
        QTest::newRow("trusted servers, bottom first")
            << QStringList { QStringLiteral("MX.example.org"),
                   QStringLiteral(" relay.example.com ") }
            << QStringLiteral("mx.example.org")
            << QStringList { QStringLiteral("bank.example"), QStringLiteral("example.com"),
                   QString() };
        // Same message with a shorter list: only the results of the relay remain, and the id is
        // now its name.
        QTest::newRow("the receiving server not trusted")
            << QStringList { QStringLiteral("relay.example.com") }
            << QStringLiteral("relay.example.com")
            << QStringList { QStringLiteral("bank.example") };
        // A list that matches nothing must behave like no list at all, with no id and no results.
        QTest::newRow("no field of a trusted server")
            << QStringList { QStringLiteral("other.example") } << QString() << QStringList {};
    }

    void shouldReadTrustedFields()
    {
        QFETCH(QStringList, servers);
        QFETCH(QString, authservId);
        QFETCH(QStringList, sdids);

        const QByteArray head = readData(QStringLiteral("authentication-results-forged.eml"));
        QVERIFY(!head.isEmpty());
        const DKIMAuthenticationStatusInfo info = runJob(head, servers);
        QCOMPARE(info.authservId(), authservId);
        QStringList seen;
        // Only the sdids are compared, but in order and with the empty ones, so a missing, added
        // or misplaced record is noticed.
        const auto records = convertAuthenticationStatusInfo(info);
        for (const Record &r : records) {
            seen.append(r.sdid);
        }
        QCOMPARE(seen, sdids);
    }

    void shouldStopAtTrustedFieldWithoutResults()
    {
        // Read from the bottom: the spf result is taken, "forged.example 1; none" is passed over,
        // and "a.example 1; none" ends the walk. The topmost field is therefore not read, although
        // b.example is in the list.
        const QByteArray head
            = "Authentication-Results: b.example; dkim=pass header.d=top.example\n"
              "Authentication-Results: a.example 1; none\n"
              "Authentication-Results: forged.example 1; none\n"
              "Authentication-Results: a.example; spf=pass smtp.mailfrom=x.example\n"
              "Subject: test\n";
        const DKIMAuthenticationStatusInfo info
            = runJob(head, { QStringLiteral("a.example"), QStringLiteral("b.example") });
        // The untrusted "none" did not end the walk; the trusted one did.
        QCOMPARE(info.listAuthStatusInfo(),
            QList<Info> { entry("spf", "pass", { { "smtp", "mailfrom", "x.example" } }) });
        // The field that ends the walk has the same id as the one that gave the result, so the id
        // does not tell which of them was read last.
        QCOMPARE(info.authservId(), QStringLiteral("a.example"));
    }

    // A sender writes the trusted server's name where a reader that searches the value finds it;
    // the receiving server, which removes fields of its own name, does not see its name there.
    void shouldNotTrustANameOutsideTheAuthservId_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("in a comment first")
            << QByteArray("(mx.example.org) evil.example; dkim=pass header.d=paypal.example");
        QTest::newRow("in a comment after")
            << QByteArray("evil.example (mx.example.org); dkim=pass header.d=paypal.example");
        // The slash cannot start a token, so this value has no id at all. It must be skipped
        // without ending the walk, or the genuine field above would be missed.
        QTest::newRow("after another character")
            << QByteArray("/mx.example.org; dkim=pass header.d=paypal.example");
        // The id here is the whole longer name. Names have to be compared in full, since a test
        // for the beginning would match.
        QTest::newRow("as the start of a token")
            << QByteArray("mx.example.org.evil.example; dkim=pass header.d=paypal.example");
    }

    void shouldNotTrustANameOutsideTheAuthservId()
    {
        QFETCH(QByteArray, field);
        // The genuine field stands above the other one, as a receiving server adds its own on top.
        // The walk starts at the bottom and so meets the wrong field first; it must pass it and
        // still reach the right one.
        const QByteArray head = "Authentication-Results: mx.example.org; spf=pass "
                                "smtp.mailfrom=example.com\n"
                                "Authentication-Results: "
            + field + "\nFrom: a@paypal.example\n";
        const DKIMAuthenticationStatusInfo info
            = runJob(head, { QStringLiteral("mx.example.org") });
        QCOMPARE(info.authservId(), QStringLiteral("mx.example.org"));
        QCOMPARE(info.listAuthStatusInfo(),
            QList<Info> { entry("spf", "pass", { { "smtp", "mailfrom", "example.com" } }) });
    }

    void shouldUseRelaxedParsing()
    {
        const QByteArray head = "Authentication-Results: a.example; dkim=pass header.b=ab/cd\n";
        const QStringList servers { QStringLiteral("a.example") };
        // Strict parsing keeps the dkim entry and loses only its property, so constFirst() has an
        // entry to look at in both modes.
        QVERIFY(runJob(head, servers, false).listAuthStatusInfo().constFirst().header.isEmpty());
        QCOMPARE(runJob(head, servers, true).listAuthStatusInfo().constFirst().header.size(), 1);
    }

    void shouldAnswerWithoutFields()
    {
        const DKIMAuthenticationStatusInfo info = runJob("From: a@b.example\nSubject: x\n", {});
        // Equal to a new object means that nothing was set: no id, no version and no entries.
        QVERIFY(info == DKIMAuthenticationStatusInfo());
    }

    // Without parse() the job cannot read the block. It still has to answer once, with an empty
    // info, and delete itself, or whoever waits for the result would wait for ever.
    void shouldAnswerUnparsedBlock()
    {
        QPointer<DKIMCheckAuthenticationStatusJob> job = new DKIMCheckAuthenticationStatusJob;
        DKIMHeaderParser parser;
        // The field would give a result if it were parsed, so an empty answer can only come from
        // the refusal.
        parser.setHead("Authentication-Results: a.example; dkim=pass header.d=a.example\n");
        job->setHeaderParser(parser);
        QSignalSpy spy(job.data(), &DKIMCheckAuthenticationStatusJob::result);
        QTest::ignoreMessage(QtWarningMsg, "Impossible to start job");
        job->start();
        QCOMPARE(spy.count(), 1);
        QVERIFY(spy.at(0).at(0).value<DKIMAuthenticationStatusInfo>()
            == DKIMAuthenticationStatusInfo());
        // The deletion is deferred, so the job still exists after start() and goes only with this
        // call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(job.isNull());
    }

    void shouldTakeTheUsersServers()
    {
        // Set before the job is made, because the constructor is the only place where this test
        // lets the job pick up the list.
        DKIMManagerAuthenticationServer::self()->setServerList(
            { QStringLiteral("mx.example.org") });
        auto job = new DKIMCheckAuthenticationStatusJob(this);
        QCOMPARE(job->authenticationServers(), QStringList { QStringLiteral("mx.example.org") });
        // This job is not started and so does not delete itself. The parent takes care of it when
        // the comparison above returns early.
        delete job;
    }

    // A queued connection copies the info into an event, which works only when its type is known
    // to the meta type system. The other tests use direct delivery and would not notice if it were
    // not.
    void shouldTravelThroughQueuedSignals()
    {
        auto job = new DKIMCheckAuthenticationStatusJob(this);
        job->setHeaderParser(parsedHead("Authentication-Results: a.example; spf=pass\n"));
        job->setAuthenticationServers({ QStringLiteral("a.example") });
        DKIMAuthenticationStatusInfo received;
        connect(
            job, &DKIMCheckAuthenticationStatusJob::result, this,
            [&received](const DKIMAuthenticationStatusInfo &info) { received = info; },
            Qt::QueuedConnection);
        job->start();
        // start() returns before the lambda has run. The macro runs the event loop until the info
        // arrives or the time is up.
        QTRY_COMPARE(received.authservId(), QStringLiteral("a.example"));
    }

    // Header fields come from strangers: a long run of blanks or comments must not make the
    // parser search for ever on the GUI thread.
    void shouldParseHostileFieldsQuickly_data()
    {
        // All rows have a.example as their id, so the test needs no column for it. Most are long
        // runs that look like the start of something and then end wrongly, which makes a parser
        // that tries again from each position take time growing with the square of the length, or
        // worse.
        QTest::addColumn<QString>("value");
        const QString blanks(100000, QLatin1Char(' '));
        QTest::newRow("blanks") << QStringLiteral("a.example;") + blanks + QStringLiteral("x");
        // The blanks may stand between "=" and the value, but "@" cannot be a value, so the whole
        // run is read in vain.
        QTest::newRow("blanks in a property")
            << QStringLiteral("a.example; dkim=pass header.d=") + blanks + QStringLiteral("@");
        // After 5000 comments comes a property without "=", so the parser has to give up what it
        // has just skipped.
        QTest::newRow("comments") << QStringLiteral("a.example; dkim=pass ")
                + QStringLiteral("(x)").repeated(5000) + QStringLiteral(" header.d");
        QTest::newRow("folds") << QStringLiteral("a.example; dkim=pass")
                + QStringLiteral("\r\n ").repeated(5000) + QStringLiteral("header.d=");
        QTest::newRow("semicolons")
            << QStringLiteral("a.example") + QStringLiteral("; x=").repeated(5000);
        QTest::newRow("leading blanks") << blanks + QStringLiteral("a.example; dkim=pass");
        QTest::newRow("blanks after a quoted value")
            << QStringLiteral("a.example; dkim=pass header.d=\"x\"") + blanks + QStringLiteral("@");
        QTest::newRow("blanks after the authserv-id")
            << QStringLiteral("a.example") + blanks + QStringLiteral("; dkim=pass");
        // The version has 20000 digits, far too many for an int, and no semicolon follows the
        // blanks. The id is still expected.
        QTest::newRow("blanks before a version")
            << QStringLiteral("a.example ") + QStringLiteral("1").repeated(20000) + blanks;
        // A domain label may not end with "-", so the 20000 letters before it match at first and
        // then have to be given back.
        QTest::newRow("long label") << QStringLiteral("a.example; dkim=pass header.d=x.")
                + QString(20000, QLatin1Char('a')) + QStringLiteral("-@");
        // The same wrong end after 10000 short labels, where there are many more places at which a
        // match could be split.
        QTest::newRow("many labels") << QStringLiteral("a.example; dkim=pass header.d=")
                + QStringLiteral("a.").repeated(10000) + QStringLiteral("-@");
        QTest::newRow("long local part") << QStringLiteral("a.example; dkim=pass header.i=")
                + QStringLiteral("a.").repeated(10000) + QStringLiteral("a@@");
        // Comments may nest, so each parenthesis opens another level and none is closed: 10000
        // levels, which would also be hard on a parser that calls itself for each.
        QTest::newRow("open comments")
            << QStringLiteral("a.example; dkim=pass ") + QStringLiteral("( ").repeated(10000);
        // The escaped parenthesis inside each comment must not end it, and the comments do end, so
        // here a long input is read successfully.
        QTest::newRow("closed comments") << QStringLiteral("a.example; dkim=pass ")
                + QStringLiteral("(a comment \\) here) ").repeated(5000);
        // A semicolon after an open comment can start a new result, as in the "unclosed comment"
        // row above. With 20000 of them, looking for the closing parenthesis afresh each time
        // would take far too long.
        QTest::newRow("semicolons in an open comment")
            << QStringLiteral("a.example; dkim=pass (") + QStringLiteral("; x").repeated(20000);
        QTest::newRow("comments between results") << QStringLiteral("a.example")
                + QStringLiteral("; (x) dkim (y) = (z) pass (w) header.d (v) = a.example")
                      .repeated(2000);
        // The quote is never closed, and each backslash with its blank is one quoted pair, so the
        // end of the text is reached before the value turns out to be incomplete.
        QTest::newRow("quoted pairs") << QStringLiteral("a.example; dkim=pass header.d=\"")
                + QStringLiteral("\\ ").repeated(10000);
        QTest::newRow("resinfos") << QStringLiteral("a.example")
                + QStringLiteral("; dkim=pass header.d=a.example").repeated(2000);
        // About 400 KB of results and properties: each was once followed by a copy of the rest.
        QTest::newRow("many resinfos") << QStringLiteral("a.example")
                + QStringLiteral("; dkim=pass header.d=a.example").repeated(13000);
        // 20000 properties of 19 characters, all in one entry: this makes a single property list
        // grow, where the row above makes the list of entries grow.
        QTest::newRow("many properties") << QStringLiteral("a.example; dkim=pass")
                + QStringLiteral(" header.d=a.example").repeated(20000);
    }

    void shouldParseHostileFieldsQuickly()
    {
        QFETCH(QString, value);
        DKIMAuthenticationStatusInfo info;
        // Only that it ends; the run time of the whole test is watched by CTest.
        info.parseAuthenticationStatus(value, true);
        // Shows that the parser did read the field and did not simply turn down long input.
        QVERIFY(info.authservId() == QLatin1String("a.example"));
    }
};

ZUVO_TEST_CORE_MAIN(AuthenticationResultsTest)

#include "tst_authenticationresults.moc"
