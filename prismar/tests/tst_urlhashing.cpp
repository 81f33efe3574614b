// URL canonicalisation and the host-suffix/path-prefix expressions of a URL, checked against the
// examples of the Safe Browsing v4 documentation.
#include "prismar/urlhashing.h"

#include "testsupport/testenvironment.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Prismar;

class UrlHashingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canonicalUrl_data();
    void canonicalUrl();
    void rejectedByQUrl_data();
    void rejectedByQUrl();
    void expressions_data();
    void expressions();
    void hostSuffixes_data();
    void hostSuffixes();
    void pathPrefixes_data();
    void pathPrefixes();
    void fullHashes();
};

void UrlHashingTest::canonicalUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("documented");
    QTest::addColumn<QString>("expected");

    // Where the two forms differ the difference is deliberate: the path is decoded once, not
    // until it stops changing, and only "%25" is turned back into "%".
    QTest::newRow("escaped-percent") << "http://host/%25%32%35"
                                     << "http://host/%25"
                                     << "http://host/%25";
    QTest::newRow("two-escaped-percents") << "http://host/%25%32%35%25%32%35"
                                          << "http://host/%25%25"
                                          << "http://host/%25%25";
    QTest::newRow("nested-escapes-decoded-once") << "http://host/%2525252525252525"
                                                 << "http://host/%25"
                                                 << "http://host/%25252525252525";
    QTest::newRow("escaped-percent-inside") << "http://host/asdf%25%32%35asd"
                                            << "http://host/asdf%25asd"
                                            << "http://host/asdf%25asd";
    QTest::newRow("stray-percents-kept") << "http://host/%%%25%32%35asd%%"
                                         << "http://host/%25%25%25asd%25%25"
                                         << "http://host/%%%25%32%35asd%%";
    QTest::newRow("plain") << "http://www.google.com/"
                           << "http://www.google.com/"
                           << "http://www.google.com/";
    QTest::newRow("escaped-ip-host-and-path")
        << "http://%31%36%38%2e%31%38%38%2e%39%39%2e%32%36/%2E%73%65%63%75%72%65/"
           "%77%77%77%2E%65%62%61%79%2E%63%6F%6D/"
        << "http://168.188.99.26/.secure/www.ebay.com/"
        << "http://168.188.99.26/.secure/www.ebay.com/";
    QTest::newRow("escaped-spaces")
        << "http://195.127.0.11/uploads/%20%20%20%20/.verify/"
           ".eBaysecure=updateuserdataxplimnbqmn-xplmvalidateinfoswqpcmlx=hgplmcx/"
        << "http://195.127.0.11/uploads/%20%20%20%20/.verify/"
           ".eBaysecure=updateuserdataxplimnbqmn-xplmvalidateinfoswqpcmlx=hgplmcx/"
        << "http://195.127.0.11/uploads/%20%20%20%20/.verify/"
           ".eBaysecure=updateuserdataxplimnbqmn-xplmvalidateinfoswqpcmlx=hgplmcx/";
    QTest::newRow("decimal-ip") << "http://3279880203/blah"
                                << "http://195.127.0.11/blah"
                                << "http://195.127.0.11/blah";
    QTest::newRow("dot-dot") << "http://www.google.com/blah/.."
                             << "http://www.google.com/"
                             << "http://www.google.com/";
    QTest::newRow("fragment") << "http://www.evil.com/blah#frag"
                              << "http://www.evil.com/blah"
                              << "http://www.evil.com/blah";
    QTest::newRow("upper-case-host") << "http://www.GOOgle.com/"
                                     << "http://www.google.com/"
                                     << "http://www.google.com/";
    QTest::newRow("tab-cr-lf") << "http://www.google.com/foo\tbar\rbaz\n2"
                               << "http://www.google.com/foobarbaz2"
                               << "http://www.google.com/foobarbaz2";
    QTest::newRow("empty-query") << "http://www.google.com/q?"
                                 << "http://www.google.com/q?"
                                 << "http://www.google.com/q?";
    QTest::newRow("question-mark-in-query") << "http://www.google.com/q?r?"
                                            << "http://www.google.com/q?r?"
                                            << "http://www.google.com/q?r?";
    QTest::newRow("question-mark-in-query-2") << "http://www.google.com/q?r?s"
                                              << "http://www.google.com/q?r?s"
                                              << "http://www.google.com/q?r?s";
    QTest::newRow("two-fragments") << "http://evil.com/foo#bar#baz"
                                   << "http://evil.com/foo"
                                   << "http://evil.com/foo";
    QTest::newRow("semicolon") << "http://evil.com/foo;"
                               << "http://evil.com/foo;"
                               << "http://evil.com/foo;";
    QTest::newRow("semicolon-in-query") << "http://evil.com/foo?bar;"
                                        << "http://evil.com/foo?bar;"
                                        << "http://evil.com/foo?bar;";
    QTest::newRow("no-trailing-slash") << "http://notrailingslash.com"
                                       << "http://notrailingslash.com/"
                                       << "http://notrailingslash.com/";
    QTest::newRow("port") << "http://www.gotaport.com:1234/"
                          << "http://www.gotaport.com/"
                          << "http://www.gotaport.com/";
    QTest::newRow("https") << "https://www.securesite.com/"
                           << "https://www.securesite.com/"
                           << "https://www.securesite.com/";
    QTest::newRow("escaped-hash") << "http://host.com/ab%23cd"
                                  << "http://host.com/ab%23cd"
                                  << "http://host.com/ab%23cd";
    QTest::newRow("leading-double-slash") << "http://host.com//twoslashes?more//slashes"
                                          << "http://host.com/twoslashes?more//slashes"
                                          << "http://host.com/twoslashes?more//slashes";
    // Not in the documentation: user info, port and fragment go, the dot segments are resolved.
    QTest::newRow("user-port-dots-fragment") << "http://user:pw@EXAMPLE.com:8080/a/./b/../c#f"
                                             << "http://example.com/a/c"
                                             << "http://example.com/a/c";
    QTest::newRow("three-leading-slashes") << "http://x.y.z///x"
                                           << "http://x.y.z/x"
                                           << "http://x.y.z/x";
}

void UrlHashingTest::canonicalUrl()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QUrl url(input);
    QVERIFY(url.isValid());
    QCOMPARE(UrlHashing::canonicalUrl(url), expected);
}

void UrlHashingTest::rejectedByQUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("documented");

    // The documentation repairs these hosts or adds the missing scheme; here the host is only what
    // QUrl makes of it, and a link that QUrl rejects or that has no host yields no expression.
    QTest::newRow("escaped-hash-in-host")
        << "http://host%23.com/"
           "%257Ea%2521b%2540c%2523d%2524e%25f%255E00%252611%252A22%252833%252944_55%252B"
        << "http://host%23.com/~a!b@c%23d$e%25f^00&11*22(33)44_55+";
    QTest::newRow("trailing-dots-in-host") << "http://www.google.com.../"
                                           << "http://www.google.com/";
    QTest::newRow("control-bytes-in-host") << "http://\x01\x80.com/"
                                           << "http://%01%80.com/";
    QTest::newRow("surrounding-spaces") << "  http://www.google.com/  "
                                        << "http://www.google.com/";
    QTest::newRow("space-in-host") << "http:// leadingspace.com/"
                                   << "http://%20leadingspace.com/";
    QTest::newRow("escaped-space-in-host") << "http://%20leadingspace.com/"
                                           << "http://%20leadingspace.com/";
    QTest::newRow("no-scheme-escaped-space") << "%20leadingspace.com/"
                                             << "http://%20leadingspace.com/";
    QTest::newRow("no-scheme") << "www.google.com/"
                               << "http://www.google.com/";
    QTest::newRow("no-scheme-no-path") << "www.google.com"
                                       << "http://www.google.com/";
    QTest::newRow("opaque") << "mailto:someone@example.com" << QString();
}

void UrlHashingTest::rejectedByQUrl()
{
    QFETCH(QString, input);
    const UrlHashing hashing { QUrl(input) };
    QCOMPARE(hashing.expressions(), QStringList());
    QVERIFY(hashing.fullHashes().isEmpty());
}

void UrlHashingTest::expressions_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("documented-query")
        << "http://a.b.c/1/2.html?param=1"
        << QStringList { "a.b.c/1/2.html?param=1", "a.b.c/1/2.html", "a.b.c/", "a.b.c/1/",
               "b.c/1/2.html?param=1", "b.c/1/2.html", "b.c/", "b.c/1/" };
    QTest::newRow("documented-seven-labels")
        << "http://a.b.c.d.e.f.g/1.html"
        << QStringList { "a.b.c.d.e.f.g/1.html", "a.b.c.d.e.f.g/", "c.d.e.f.g/1.html", "c.d.e.f.g/",
               "d.e.f.g/1.html", "d.e.f.g/", "e.f.g/1.html", "e.f.g/", "f.g/1.html", "f.g/" };
    // The documentation takes no suffixes of an IP address; here it is split like a name.
    QTest::newRow("ip-split-like-a-name")
        << "http://1.2.3.4/1/"
        << QStringList { "1.2.3.4/1/", "1.2.3.4/", "2.3.4/1/", "2.3.4/", "3.4/1/", "3.4/" };
    QTest::newRow("two-labels") << "http://a.b/" << QStringList { "a.b/" };
    QTest::newRow("single-label") << "http://intranet/" << QStringList { "intranet/" };
    QTest::newRow("no-path") << "http://a.b.c" << QStringList { "b.c/", "a.b.c/" };
    QTest::newRow("user-port-dots")
        << "http://user:pw@Example.COM:8080/a/./b/../c#f"
        << QStringList { "example.com/", "example.com/a/", "example.com/a/c" };
    QTest::newRow("escaped-percent-decoded")
        << "http://host/%25%32%35" << QStringList { "host/", "host/%" };
    QTest::newRow("empty-query-ignored")
        << "http://www.google.com/q?"
        << QStringList { "google.com/", "google.com/q", "www.google.com/", "www.google.com/q" };
}

void UrlHashingTest::expressions()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QStringList actual = UrlHashing(QUrl(input)).expressions();
    actual.sort();
    expected.sort();
    QCOMPARE(actual, expected);
}

void UrlHashingTest::hostSuffixes_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one-character") << "a" << QStringList { "a" };
    QTest::newRow("leading-dot-not-examined") << ".b.c" << QStringList { ".b.c" };
    QTest::newRow("three-labels") << "l1.l2.l3" << QStringList { "l2.l3", "l1.l2.l3" };
    QTest::newRow("seven-labels") << "l1.l2.l3.l4.l5.l6.l7"
                                  << QStringList { "l6.l7", "l5.l6.l7", "l4.l5.l6.l7",
                                         "l3.l4.l5.l6.l7", "l1.l2.l3.l4.l5.l6.l7" };
}

void UrlHashingTest::hostSuffixes()
{
    QFETCH(QString, host);
    QFETCH(QStringList, expected);
    QCOMPARE(UrlHashing::hostSuffixes(host), expected);
}

void UrlHashingTest::pathPrefixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty-path-ignores-query") << QString() << "k=v" << QStringList();
    QTest::newRow("with-query") << "/s1/f"
                                << "k=v" << QStringList { "/", "/s1/", "/s1/f", "/s1/f?k=v" };
    QTest::newRow("four-prefixes-at-most")
        << "/s1/s2/s3/s4/f" << QString()
        << QStringList { "/", "/s1/", "/s1/s2/", "/s1/s2/s3/", "/s1/s2/s3/s4/f" };
    QTest::newRow("directory") << "/s1/" << QString() << QStringList { "/", "/s1/" };
    QTest::newRow("no-slash") << "f" << QString() << QStringList();
    QTest::newRow("no-slash-with-query") << "f"
                                         << "q" << QStringList { "f?q" };
}

void UrlHashingTest::pathPrefixes()
{
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(UrlHashing::pathPrefixes(path, query), expected);
}

void UrlHashingTest::fullHashes()
{
    const UrlHashing hashing(QUrl(QStringLiteral("http://a.b.c.d.e.f.g/s1/s2/s3/s4/s5/f?k=v")));
    const QHash<QByteArray, QByteArray> hashes = hashing.fullHashes();
    QCOMPARE(hashes.size(), 30);
    const QStringList expressions = hashing.expressions();
    for (const QString &expression : expressions) {
        const QByteArray full
            = QCryptographicHash::hash(expression.toLatin1(), QCryptographicHash::Sha256);
        QVERIFY2(hashes.contains(full), qPrintable(expression));
        QCOMPARE(hashes.value(full), full.left(4));
    }
    // A host expression that arises twice counts once.
    QCOMPARE(UrlHashing(QUrl(QStringLiteral("http://a.b.c/"))).fullHashes().size(), 2);
}

ZUVO_TEST_CORE_MAIN(UrlHashingTest)

#include "tst_urlhashing.moc"
