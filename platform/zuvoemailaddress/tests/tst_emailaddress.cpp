// Plain-text e-mail addresses: splitting lists and single addresses, extraction, normalisation,
// quoting, international domains and mailto URLs.
#include "testsupport/testenvironment.h"

#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ZuvoEmailAddress;

class EmailAddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAddressList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("simple") << QStringLiteral("a@b.c, d@e.f") << QStringList{QStringLiteral("a@b.c"), QStringLiteral("d@e.f")};
        QTest::newRow("quoted comma") << QStringLiteral("\"Smith, John\" <j@x.y>, k@x.y")
                                      << QStringList{QStringLiteral("\"Smith, John\" <j@x.y>"), QStringLiteral("k@x.y")};
        QTest::newRow("comment comma") << QStringLiteral("j@x.y (Smith, John), k@x.y")
                                       << QStringList{QStringLiteral("j@x.y (Smith, John)"), QStringLiteral("k@x.y")};
        QTest::newRow("escaped quote") << QStringLiteral("\"a \\\", b\" <a@b.c>") << QStringList{QStringLiteral("\"a \\\", b\" <a@b.c>")};
        QTest::newRow("empty entries") << QStringLiteral(" , a@b.c,, ") << QStringList{QStringLiteral("a@b.c")};
        QTest::newRow("group") << QStringLiteral("Team: a@b.c, d@e.f;, g@h.i")
                               << QStringList{QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("g@h.i")};
        QTest::newRow("undisclosed") << QStringLiteral("undisclosed-recipients:;") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void splitAddressList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(ZuvoEmailAddress::splitAddressList(text), expected);
    }

    void splitAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("comment");
        QTest::newRow("bare") << QStringLiteral("a@b.c") << int(AddressOk) << QString() << QStringLiteral("a@b.c") << QString();
        QTest::newRow("name") << QStringLiteral("John Doe <j@d.e>") << int(AddressOk) << QStringLiteral("John Doe")
                              << QStringLiteral("j@d.e") << QString();
        QTest::newRow("quoted name") << QStringLiteral("\"Doe, John \\\"JD\\\"\" <j@d.e>") << int(AddressOk)
                                     << QStringLiteral("Doe, John \"JD\"") << QStringLiteral("j@d.e") << QString();
        QTest::newRow("comment") << QStringLiteral("j@d.e (John (the) Doe)") << int(AddressOk) << QString()
                                 << QStringLiteral("j@d.e") << QStringLiteral("John (the) Doe");
        QTest::newRow("empty") << QStringLiteral("  ") << int(AddressEmpty) << QString() << QString() << QString();
        QTest::newRow("no at") << QStringLiteral("John Smith") << int(TooFewAts) << QString() << QString() << QString();
        QTest::newRow("two ats") << QStringLiteral("a@b@c") << int(TooManyAts) << QString() << QString() << QString();
        QTest::newRow("no local part") << QStringLiteral("<@b.c>") << int(MissingLocalPart) << QString() << QString() << QString();
        QTest::newRow("no domain") << QStringLiteral("a@") << int(MissingDomainPart) << QString() << QString() << QString();
        QTest::newRow("unclosed angle") << QStringLiteral("J <a@b.c") << int(UnclosedAngleAddr) << QString() << QString() << QString();
        QTest::newRow("unopened angle") << QStringLiteral("J a@b.c>") << int(UnopenedAngleAddr) << QString() << QString() << QString();
        QTest::newRow("unbalanced paren") << QStringLiteral("a@b.c (x") << int(UnbalancedParens) << QString() << QString() << QString();
        QTest::newRow("unbalanced quote") << QStringLiteral("\"J <a@b.c>") << int(UnbalancedQuote) << QString() << QString() << QString();
        QTest::newRow("comma") << QStringLiteral("a@b.c, d@e.f") << int(UnexpectedComma) << QString() << QString() << QString();
        QTest::newRow("empty angle") << QStringLiteral("J <>") << int(NoAddressSpec) << QString() << QString() << QString();
    }
    void splitAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, result);
        QFETCH(QString, name);
        QFETCH(QString, spec);
        QFETCH(QString, comment);
        QString n, s, c;
        QCOMPARE(int(ZuvoEmailAddress::splitAddress(address, n, s, c)), result);
        if (result == AddressOk) {
            QCOMPARE(n, name);
            QCOMPARE(s, spec);
            QCOMPARE(c, comment);
        }
        QByteArray bn, bs, bc;
        QCOMPARE(int(ZuvoEmailAddress::splitAddress(address.toUtf8(), bn, bs, bc)), result);
    }

    void extraction()
    {
        QCOMPARE(extractEmailAddress(QStringLiteral("Name <a@b.c>")), QStringLiteral("a@b.c"));
        QCOMPARE(extractEmailAddress(QStringLiteral("a@b.c")), QStringLiteral("a@b.c"));
        QCOMPARE(extractEmailAddress(QStringLiteral("\"x, y\" <first@b.c>, second@b.c")), QStringLiteral("first@b.c"));
        QCOMPARE(extractEmailAddress(QStringLiteral("garbage")), QString());
        QCOMPARE(extractEmailAddress(QByteArray("N <a@b.c>")), QByteArray("a@b.c"));
        QCOMPARE(firstEmailAddress(QByteArray("=?utf-8?Q?J=C3=BCrgen?= <j@x.de>, k@x.de")), QByteArray("j@x.de"));
        QCOMPARE(firstEmailAddress(QByteArray("Team: ;, k@x.de")), QByteArray("k@x.de"));
        QString mail, name;
        QVERIFY(extractEmailAddressAndName(QStringLiteral("\"Doe, Jane\" <jane@d.e>"), mail, name));
        QCOMPARE(mail, QStringLiteral("jane@d.e"));
        QCOMPARE(name, QStringLiteral("Doe, Jane"));
        QVERIFY(!extractEmailAddressAndName(QStringLiteral("no address"), mail, name));
        QVERIFY(isValidSimpleAddress(QStringLiteral("a@b.c")));
        QVERIFY(!isValidSimpleAddress(QStringLiteral("A <a@b.c>")));
    }

    void normalisation()
    {
        QCOMPARE(normalizedAddress(QStringLiteral("Doe, John"), QStringLiteral("j@d.e")), QStringLiteral("\"Doe, John\" <j@d.e>"));
        QCOMPARE(normalizedAddress(QString(), QStringLiteral("j@d.e"), QStringLiteral("work")), QStringLiteral("j@d.e (work)"));
        QCOMPARE(normalizedAddress(QString(), QStringLiteral("j@d.e")), QStringLiteral("j@d.e"));
        QCOMPARE(normalizeAddressesAndEncodeIdn(QStringLiteral("Jürgen <j@bücher.de>,  \"A B\" <a@b.c>")),
                 QStringLiteral("Jürgen <j@xn--bcher-kva.de>, A B <a@b.c>"));
        QCOMPARE(normalizeAddressesAndDecodeIdn(QStringLiteral("j@xn--bcher-kva.de")), QStringLiteral("j@bücher.de"));
        QCOMPARE(toIdn(QStringLiteral("x@bücher.de")), QStringLiteral("x@xn--bcher-kva.de"));
        QCOMPARE(fromIdn(QStringLiteral("x@xn--bcher-kva.de")), QStringLiteral("x@bücher.de"));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("John Doe") << QStringLiteral("John Doe");
        QTest::newRow("comma") << QStringLiteral("Doe, John") << QStringLiteral("\"Doe, John\"");
        QTest::newRow("dot") << QStringLiteral("J. Doe") << QStringLiteral("\"J. Doe\"");
        QTest::newRow("quote and backslash") << QStringLiteral("a \"b\" \\c") << QStringLiteral("\"a \\\"b\\\" \\\\c\"");
        QTest::newRow("already quoted") << QStringLiteral("\"Doe, John\"") << QStringLiteral("\"Doe, John\"");
        QTest::newRow("non-ascii") << QStringLiteral("Jürgen") << QStringLiteral("Jürgen");
    }
    void quoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(quoteNameIfNecessary(name), expected);
    }

    void garbage()
    {
        // Any text goes through every function without harm, and what splits also normalises.
        QRandomGenerator rng(7);
        const QString alphabet = QStringLiteral("ab@.,;:<>()\\\" \tü\n=?");
        for (int round = 0; round < 3000; ++round) {
            QString text;
            const int len = int(rng.bounded(40));
            for (int i = 0; i < len; ++i) {
                text += alphabet.at(rng.bounded(int(alphabet.size())));
            }
            QString n, s, c;
            if (ZuvoEmailAddress::splitAddress(text, n, s, c) == AddressOk) {
                QVERIFY(!s.isEmpty());
                QString n2, s2, c2;
                QCOMPARE(ZuvoEmailAddress::splitAddress(normalizedAddress(n, s, c), n2, s2, c2), AddressOk);
                QCOMPARE(s2, s);
            }
            (void)ZuvoEmailAddress::splitAddressList(text);
            (void)extractEmailAddress(text);
            (void)firstEmailAddress(text.toUtf8());
            (void)normalizeAddressesAndEncodeIdn(text);
            QCOMPARE(decodeMailtoUrl(encodeMailtoUrl(text)), text);
        }
    }

    void mailto_data()
    {
        QTest::addColumn<QString>("mailbox");
        QTest::newRow("plain") << QStringLiteral("a@b.c");
        QTest::newRow("display name") << QStringLiteral("\"Müller, Jürgen\" <j@x.de>");
        QTest::newRow("specials") << QStringLiteral("a+tag@b.c?subject=x&body=%20#frag");
    }
    void mailto()
    {
        QFETCH(QString, mailbox);
        const QUrl url = encodeMailtoUrl(mailbox);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QVERIFY(url.query().isEmpty());
        QVERIFY(url.fragment().isEmpty());
        QCOMPARE(decodeMailtoUrl(url), mailbox);
        QCOMPARE(decodeMailtoUrl(QUrl(url.toString())), mailbox);
    }
};

ZUVO_TEST_CORE_MAIN(EmailAddressTest)
#include "tst_emailaddress.moc"
