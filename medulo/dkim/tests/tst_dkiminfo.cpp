// Parsing the tag list of a DKIM-Signature header.
#include "medulo/dkim/dkiminfo.h"
#include "testsupport/testenvironment.h"

#include <QRegularExpression>
#include <QTest>

using namespace Medulo;
using Canon = DKIMInfo::CanonicalizationType;
using Hash = DKIMInfo::HashingAlgorithmType;

// Runs DKIM-Signature tag lists through DKIMInfo::parseDKIM() and reads the result back through
// the getters. Parsing, isValid() and the values themselves are three separate answers: a list may
// parse and yet hold an unknown algorithm or version, which shows only in the getters or in
// isValid(). Tags that are absent get defaults or -1, while tags that are present but unreadable
// get other values, and many cases exist to keep those two apart. The last tests cover equality,
// use in QVariant and the debug output.
class DKIMInfoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldParseAFullTagList()
    {
        DKIMInfo info;
        QVERIFY(info.parseDKIM(QStringLiteral("v=1; a=rsa-sha256; c=relaxed/relaxed; "
                                              "d=example.org; s=sel; bh=AB CD; b=xyz; h=From:To")));
        QCOMPARE(info.version(), 1);
        QCOMPARE(info.signingAlgorithm(), QStringLiteral("rsa"));
        QCOMPARE(info.hashingAlgorithm(), Hash::Sha256);
        QCOMPARE(info.headerCanonization(), Canon::Relaxed);
        QCOMPARE(info.bodyCanonization(), Canon::Relaxed);
        // Blanks inside bh= are removed while parsing, so "AB CD" reads as "ABCD".
        QCOMPARE(info.bodyHash(), QStringLiteral("ABCD"));
        QCOMPARE(info.listSignedHeader(),
            QList<QString>({ QStringLiteral("From"), QStringLiteral("To") }));
        // The list has no q= and no i=: the query falls back to "dns/txt", and the identifier is
        // built as "@" followed by the d= domain.
        QCOMPARE(info.query(), QStringLiteral("dns/txt"));
        QCOMPARE(info.agentOrUserIdentifier(), QStringLiteral("@example.org"));
        QCOMPARE(info.iDomain(), QStringLiteral("example.org"));
        // -1 marks a tag that was not given, here t=, x= and l=, which keeps it apart from a real
        // 0.
        QCOMPARE(info.signatureTimeStamp(), -1);
        QCOMPARE(info.expireTime(), -1);
        QCOMPARE(info.bodyLengthCount(), -1);
        QVERIFY(info.isValid());
    }

    void shouldParseFoldedSignerOutput()
    {
        // As a signer writes it, unfolded by the header parser: blanks around the h= colons.
        DKIMInfo info;
        QVERIFY(info.parseDKIM(
            QStringLiteral("v=1; a=rsa-sha1; d=example.org; i=user@mail.example.org; q=dns/txt; "
                           "s=s1; t=1700000000; "
                           "x=1700086400; l=42; h=from : to : subject; bh=Zm9v Zm9v; b=abc def")));
        // The blanks around each colon are trimmed off the names, and the names keep their order.
        QCOMPARE(info.listSignedHeader(),
            QList<QString>(
                { QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("subject") }));
        QCOMPARE(info.hashingAlgorithm(), Hash::Sha1);
        // Without c=, both header and body use simple.
        QCOMPARE(info.headerCanonization(), Canon::Simple);
        QCOMPARE(info.bodyCanonization(), Canon::Simple);
        QCOMPARE(info.agentOrUserIdentifier(), QStringLiteral("user@mail.example.org"));
        // The part of i= after the "@", which here is a subdomain of d= and not d= itself.
        QCOMPARE(info.iDomain(), QStringLiteral("mail.example.org"));
        QCOMPARE(info.signatureTimeStamp(), 1700000000);
        QCOMPARE(info.expireTime(), 1700086400);
        QCOMPARE(info.bodyLengthCount(), 42);
        QCOMPARE(info.bodyHash(), QStringLiteral("Zm9vZm9v"));
        // Unlike bh=, b= keeps its inner blank, so a user of signature() gets the text with
        // folding blanks still in it.
        QCOMPARE(info.signature(), QStringLiteral("abc def"));
    }

    // RFC 6376 section 3.2: folding white space may stand around the "=" of every tag.
    void shouldReadBlanksAroundEquals()
    {
        DKIMInfo info;
        // Covers blanks before, after and on both sides of "=", with a tab and a folded line break
        // among them. Each must leave the same tag name and value as the compact form.
        QVERIFY(info.parseDKIM(QStringLiteral(
            "v = 1; a =rsa-sha256 ; c\t=\r\n relaxed/simple; d= example.org ;s =sel; "
            "bh = AB CD; b =xyz; h = From : To; i = @example.org; l = 12; t = 5; x = 9")));
        QCOMPARE(info.version(), 1);
        QCOMPARE(info.signingAlgorithm(), QStringLiteral("rsa"));
        QCOMPARE(info.hashingAlgorithm(), Hash::Sha256);
        QCOMPARE(info.headerCanonization(), Canon::Relaxed);
        QCOMPARE(info.bodyCanonization(), Canon::Simple);
        QCOMPARE(info.domain(), QStringLiteral("example.org"));
        QCOMPARE(info.selector(), QStringLiteral("sel"));
        QCOMPARE(info.bodyHash(), QStringLiteral("ABCD"));
        QCOMPARE(info.signature(), QStringLiteral("xyz"));
        QCOMPARE(info.listSignedHeader(),
            QList<QString>({ QStringLiteral("From"), QStringLiteral("To") }));
        QCOMPARE(info.iDomain(), QStringLiteral("example.org"));
        QCOMPARE(info.bodyLengthCount(), 12);
        QCOMPARE(info.signatureTimeStamp(), 5);
        QCOMPARE(info.expireTime(), 9);
        // Holds although x=9 lies decades in the past: isValid() does not judge expiry, so a
        // caller has to compare expireTime() itself.
        QVERIFY(info.isValid());
    }

    void shouldRefuseDuplicateTags_data()
    {
        QTest::addColumn<QString>("tags");
        // Neither the first nor the last d= wins; the whole list is refused, so no reader can pick
        // a different domain than another.
        QTest::newRow("d= twice") << QStringLiteral("v=1; d=example.org; s=s; d=evil.example");
        // The name is trimmed before the comparison, so "b " counts as a second b=.
        QTest::newRow("b= twice, blanks") << QStringLiteral("v=1; b=abc; d=x; b = def");
        // An empty value still counts as an occurrence of its tag.
        QTest::newRow("empty and full") << QStringLiteral("v=1; h=; h=from");
    }

    void shouldRefuseDuplicateTags()
    {
        QFETCH(QString, tags);
        DKIMInfo info;
        // Does more than silence the warning: the test fails if no warning containing "twice"
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("twice")));
        QVERIFY(!info.parseDKIM(tags));
    }

    void shouldReadTheVersion_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("version");
        QTest::newRow("1") << QStringLiteral("v=1; d=x") << 1;
        // A missing v= gives -1, while one that is there but is no plain number gives 0.
        QTest::newRow("missing") << QStringLiteral("d=x") << -1;
        QTest::newRow("2") << QStringLiteral("v=2; d=x") << 2;
        // A sign is not accepted, so "+1" reads as 0 and cannot pass for version 1.
        QTest::newRow("signed") << QStringLiteral("v=+1; d=x") << 0;
        QTest::newRow("text") << QStringLiteral("v=one; d=x") << 0;
    }

    void shouldReadTheVersion()
    {
        QFETCH(QString, tags);
        QFETCH(int, version);
        DKIMInfo info;
        // Parsing succeeds whatever the version is; refusing a wrong one is left to whoever reads
        // version().
        QVERIFY(info.parseDKIM(tags));
        QCOMPARE(info.version(), version);
    }

    void shouldParseCanonicalizations_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<Canon>("header");
        QTest::addColumn<Canon>("body");
        QTest::newRow("absent") << QStringLiteral("d=x") << Canon::Simple << Canon::Simple;
        // An empty c= is not the same as an absent one: absent means simple, empty means unknown.
        QTest::newRow("empty") << QStringLiteral("c=; d=x") << Canon::Unknown << Canon::Unknown;
        // A single word names the header method only, and the body falls back to simple. With a
        // slash and nothing after it, as in the next row, the body is unknown instead.
        QTest::newRow("relaxed alone")
            << QStringLiteral("c=relaxed") << Canon::Relaxed << Canon::Simple;
        QTest::newRow("relaxed/") << QStringLiteral("c=relaxed/") << Canon::Relaxed
                                  << Canon::Unknown;
        QTest::newRow("simple/relaxed")
            << QStringLiteral("c=simple/relaxed") << Canon::Simple << Canon::Relaxed;
        // Each word is known, but three parts do not form a pair, so both halves become unknown.
        QTest::newRow("three parts")
            << QStringLiteral("c=simple/simple/simple") << Canon::Unknown << Canon::Unknown;
        // The halves are judged separately: "strict" spoils the header and leaves the body
        // relaxed.
        QTest::newRow("unknown header")
            << QStringLiteral("c=strict/relaxed") << Canon::Unknown << Canon::Relaxed;
    }

    void shouldParseCanonicalizations()
    {
        QFETCH(QString, tags);
        QFETCH(Canon, header);
        QFETCH(Canon, body);
        DKIMInfo info;
        QVERIFY(info.parseDKIM(tags));
        QCOMPARE(info.headerCanonization(), header);
        QCOMPARE(info.bodyCanonization(), body);
    }

    void shouldParseAlgorithms_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("signing");
        QTest::addColumn<Hash>("hash");
        // The split at the hyphen works, so "rsa" is kept and only the hash is unknown.
        QTest::newRow("sha512") << QStringLiteral("a=rsa-sha512") << QStringLiteral("rsa")
                                << Hash::Unknown;
        // Without exactly one hyphen there is nothing to split: the signing algorithm stays empty
        // and the hash is Any, not Unknown. The next row reaches the same result with two hyphens.
        QTest::newRow("no hyphen") << QStringLiteral("a=rsa") << QString() << Hash::Any;
        QTest::newRow("two hyphens") << QStringLiteral("a=rsa-sha-256") << QString() << Hash::Any;
    }

    void shouldParseAlgorithms()
    {
        QFETCH(QString, tags);
        QFETCH(QString, signing);
        QFETCH(Hash, hash);
        DKIMInfo info;
        // Adds a domain, a selector and a body hash, so that their absence is not what makes
        // isValid() false below.
        QVERIFY(info.parseDKIM(tags + QStringLiteral("; d=x; s=y; bh=z")));
        QCOMPARE(info.signingAlgorithm(), signing);
        QCOMPARE(info.hashingAlgorithm(), hash);
        QVERIFY(!info.isValid());
    }

    void shouldHandleOddInput()
    {
        DKIMInfo empty;
        QVERIFY(!empty.parseDKIM(QString()));
        QCOMPARE(empty.version(), -1);

        DKIMInfo semicolons;
        // Empty tags are skipped, so this parses, unlike the empty string, and the defaults apply.
        // The identifier is "@" plus an empty domain.
        QVERIFY(semicolons.parseDKIM(QStringLiteral(";;;")));
        // No v= at all: the signature names no version, which the check refuses.
        QCOMPARE(semicolons.version(), -1);
        QCOMPARE(semicolons.query(), QStringLiteral("dns/txt"));
        QCOMPARE(semicolons.agentOrUserIdentifier(), QStringLiteral("@"));
        QCOMPARE(semicolons.headerCanonization(), Canon::Simple);
        QVERIFY(!semicolons.isValid());

        DKIMInfo version2;
        QVERIFY(version2.parseDKIM(QStringLiteral("v=2; a=rsa-sha256; d=x; s=y; bh=z; b=")));
        QCOMPARE(version2.version(), 2);
        // True with version 2 and an empty b=, so isValid() vouches for neither; both need a check
        // of their own.
        QVERIFY(version2.isValid());

        DKIMInfo noAt;
        QVERIFY(noAt.parseDKIM(QStringLiteral("i=user; d=x")));
        // Without an "@" the identifier is kept as written, and iDomain() stays empty instead of
        // falling back to d=.
        QCOMPARE(noAt.agentOrUserIdentifier(), QStringLiteral("user"));
        QVERIFY(noAt.iDomain().isEmpty());

        DKIMInfo spaced;
        // Blanks before "=" belong to no tag name.
        QVERIFY(spaced.parseDKIM(QStringLiteral("bh =abc; d=x")));
        QCOMPARE(spaced.bodyHash(), QStringLiteral("abc"));
    }

    void shouldCompare()
    {
        DKIMInfo a;
        a.parseDKIM(QStringLiteral("v=1; a=rsa-sha256; d=x; s=y; bh=z; b=w; h=from"));
        DKIMInfo b = a;
        // Copied header fields take no part in the comparison, so the two stay equal.
        b.setCopiedHeaderField({ QStringLiteral("From:a") });
        QVERIFY(a == b);
        // Differs from "x" only in case, which is enough to make the objects unequal.
        b.setDomain(QStringLiteral("X"));
        QVERIFY(!(a == b));
        QCOMPARE(QMetaType::fromType<Hash>().name(), "Medulo::DKIMInfo::HashingAlgorithmType");
        // The meta-type compares and prints with the operators.
        QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(DKIMInfo(a)));
        QVERIFY(QVariant::fromValue(a) != QVariant::fromValue(b));
    }

    void shouldPrint()
    {
        DKIMInfo info;
        info.parseDKIM(QStringLiteral("v=1; a=rsa-sha1; c=relaxed/simple; d=example.org; s=sel; "
                                      "bh=z; b=w; h=from:to; z=From:x"));
        QString text;
        QDebug(&text) << info;
        const QStringList labels = { QStringLiteral("mVersion "),
            QStringLiteral("mHashingAlgorithm "), QStringLiteral("mSigningAlgorithm "),
            QStringLiteral("mDomain "), QStringLiteral("mSelector "), QStringLiteral("mBodyHash "),
            QStringLiteral("mSignatureTimeStamp "), QStringLiteral("mExpireTime "),
            QStringLiteral("mQuery "), QStringLiteral("mSignature "),
            QStringLiteral("mAgentOrUserIdentifier "), QStringLiteral("mBodyLengthCount "),
            QStringLiteral("mListSignedHeader "), QStringLiteral("mHeaderCanonization "),
            QStringLiteral("mBodyCanonization "), QStringLiteral("mIdomain ") };
        // Starts below 0 so that a label at the very start passes. indexOf() gives -1 for a
        // missing label, which is never above last, so one check catches both missing and
        // misplaced labels.
        qsizetype last = -1;
        for (const QString &label : labels) {
            const qsizetype at = text.indexOf(label);
            QVERIFY2(at > last, qPrintable(label));
            last = at;
        }
        // The hashing algorithm by name, canonicalisations as numbers, no copied headers.
        QVERIFY(text.contains(QLatin1String("Sha1")));
        // Two blanks: one ends the label, the other is put between items by QDebug. Relaxed prints
        // as 2 and simple as 1.
        QVERIFY(text.contains(QLatin1String("mHeaderCanonization  2")));
        QVERIFY(text.contains(QLatin1String("mBodyCanonization  1")));
        QVERIFY(!text.contains(QLatin1String("From:x")));
    }
};

ZUVO_TEST_CORE_MAIN(DKIMInfoTest)
#include "tst_dkiminfo.moc"
