// URL canonicalisation and the host-suffix/path-prefix expressions of a URL, checked against the
// examples of the Safe Browsing v4 documentation.
#include "prismar/urlhashing.h"

#include "testsupport/testenvironment.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Prismar;

// Tests the hashing in the order in which it builds its results: the canonical URL, the host
// suffixes and path prefixes taken from it, the expressions that combine the two, and finally
// their hashes. The static functions are tested on their own, so a failure can be traced to one
// step.
class UrlHashingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canonicalUrl_data();
    void canonicalUrl();
    void noExpression_data();
    void noExpression();
    void expressions_data();
    void expressions();
    void hostSuffixes_data();
    void hostSuffixes();
    void pathPrefixes_data();
    void pathPrefixes();
    void fullHashes();
};

// Each row gives raw bytes and the canonical text expected for them. The input is a byte array
// because some rows hold control or non-ASCII bytes that must arrive unchanged.
void UrlHashingTest::canonicalUrl_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("documented");

    // Every example of the Safe Browsing v4 documentation, with its documented form.
    QTest::newRow("escaped-percent") << QByteArray("http://host/%25%32%35") << "http://host/%25";
    QTest::newRow("two-escaped-percents")
        << QByteArray("http://host/%25%32%35%25%32%35") << "http://host/%25%25";
    // Unescaping repeats until nothing changes: each round turns the leading %25 into a percent
    // sign and uses up one "25", until a single percent sign is left. That one is escaped once at
    // the end.
    QTest::newRow("nested-escapes")
        << QByteArray("http://host/%2525252525252525") << "http://host/%25";
    QTest::newRow("escaped-percent-inside")
        << QByteArray("http://host/asdf%25%32%35asd") << "http://host/asdf%25asd";
    // A percent sign without two hexadecimal digits after it is kept as a character and escaped in
    // the result, so no byte is lost.
    QTest::newRow("stray-percents")
        << QByteArray("http://host/%%%25%32%35asd%%") << "http://host/%25%25%25asd%25%25";
    QTest::newRow("plain") << QByteArray("http://www.google.com/") << "http://www.google.com/";
    // The host is unescaped before it is examined as an IP address.
    QTest::newRow("escaped-ip-host-and-path")
        << QByteArray("http://%31%36%38%2e%31%38%38%2e%39%39%2e%32%36/%2E%73%65%63%75%72%65/"
                      "%77%77%77%2E%65%62%61%79%2E%63%6F%6D/")
        << "http://168.188.99.26/.secure/www.ebay.com/";
    QTest::newRow("escaped-spaces")
        << QByteArray("http://195.127.0.11/uploads/%20%20%20%20/.verify/"
                      ".eBaysecure=updateuserdataxplimnbqmn-xplmvalidateinfoswqpcmlx=hgplmcx/")
        << "http://195.127.0.11/uploads/%20%20%20%20/.verify/"
           ".eBaysecure=updateuserdataxplimnbqmn-xplmvalidateinfoswqpcmlx=hgplmcx/";
    // The escaped # doesn't start a fragment, since fragments are cut off before unescaping. In
    // the result # and % stay escaped, while characters such as ~, !, ^ and & appear plainly.
    QTest::newRow("escaped-hash-in-host") << QByteArray(
        "http://host%23.com/"
        "%257Ea%2521b%2540c%2523d%2524e%25f%255E00%252611%252A22%252833%252944_55%"
        "252B") << "http://host%23.com/~a!b@c%23d$e%25f^00&11*22(33)44_55+";
    // 3279880203 is 195 * 2^24 + 127 * 2^16 + 0 * 2^8 + 11, which gives the four parts of the
    // address.
    QTest::newRow("decimal-ip") << QByteArray("http://3279880203/blah")
                                << "http://195.127.0.11/blah";
    QTest::newRow("dot-dot") << QByteArray("http://www.google.com/blah/..")
                             << "http://www.google.com/";
    QTest::newRow("no-scheme") << QByteArray("www.google.com/") << "http://www.google.com/";
    QTest::newRow("no-scheme-no-path") << QByteArray("www.google.com") << "http://www.google.com/";
    QTest::newRow("fragment") << QByteArray("http://www.evil.com/blah#frag")
                              << "http://www.evil.com/blah";
    QTest::newRow("upper-case-host")
        << QByteArray("http://www.GOOgle.com/") << "http://www.google.com/";
    QTest::newRow("trailing-dots-in-host")
        << QByteArray("http://www.google.com.../") << "http://www.google.com/";
    // Raw tabs and line ends are removed. Escaped ones are kept, as the "escaped-line-feed-stays"
    // row shows.
    QTest::newRow("tab-cr-lf") << QByteArray("http://www.google.com/foo\tbar\rbaz\n2")
                               << "http://www.google.com/foobarbaz2";
    // The question mark survives even with nothing after it. The expressions treat this case
    // differently, see "empty-query-ignored".
    QTest::newRow("empty-query") << QByteArray("http://www.google.com/q?")
                                 << "http://www.google.com/q?";
    QTest::newRow("question-mark-in-query")
        << QByteArray("http://www.google.com/q?r?") << "http://www.google.com/q?r?";
    QTest::newRow("question-mark-in-query-2")
        << QByteArray("http://www.google.com/q?r?s") << "http://www.google.com/q?r?s";
    QTest::newRow("two-fragments")
        << QByteArray("http://evil.com/foo#bar#baz") << "http://evil.com/foo";
    QTest::newRow("semicolon") << QByteArray("http://evil.com/foo;") << "http://evil.com/foo;";
    QTest::newRow("semicolon-in-query")
        << QByteArray("http://evil.com/foo?bar;") << "http://evil.com/foo?bar;";
    QTest::newRow("control-bytes-in-host")
        << QByteArray("http://\x01\x80.com/") << "http://%01%80.com/";
    QTest::newRow("no-trailing-slash")
        << QByteArray("http://notrailingslash.com") << "http://notrailingslash.com/";
    QTest::newRow("port") << QByteArray("http://www.gotaport.com:1234/")
                          << "http://www.gotaport.com/";
    QTest::newRow("surrounding-spaces")
        << QByteArray("  http://www.google.com/  ") << "http://www.google.com/";
    // Blanks are trimmed at the ends of the URL only; after the scheme a space belongs to the host
    // and is escaped.
    QTest::newRow("space-in-host")
        << QByteArray("http:// leadingspace.com/") << "http://%20leadingspace.com/";
    QTest::newRow("escaped-space-in-host")
        << QByteArray("http://%20leadingspace.com/") << "http://%20leadingspace.com/";
    QTest::newRow("no-scheme-escaped-space")
        << QByteArray("%20leadingspace.com/") << "http://%20leadingspace.com/";
    QTest::newRow("https") << QByteArray("https://www.securesite.com/")
                           << "https://www.securesite.com/";
    QTest::newRow("escaped-hash") << QByteArray("http://host.com/ab%23cd")
                                  << "http://host.com/ab%23cd";
    // Repeated slashes collapse in the path but not in the query, so the two have to be separated
    // first.
    QTest::newRow("double-slashes") << QByteArray("http://host.com//twoslashes?more//slashes")
                                    << "http://host.com/twoslashes?more//slashes";

    // The rules on forms the examples leave out.
    QTest::newRow("user-port-dots-fragment")
        << QByteArray("http://user:pw@EXAMPLE.com:8080/a/./b/../c#f") << "http://example.com/a/c";
    QTest::newRow("slashes-inside-the-path")
        << QByteArray("http://x.y.z///a//b///c") << "http://x.y.z/a/b/c";
    // Dots at either end of the host are removed and runs of dots inside it become one.
    QTest::newRow("leading-and-repeated-dots")
        << QByteArray("http://..www..evil...example.com./") << "http://www.evil.example.com/";
    // A leading zero marks an octal number: 0300 is 192 and 0250 is 168.
    QTest::newRow("octal-ip") << QByteArray("http://0300.0250.0.01/") << "http://192.168.0.1/";
    QTest::newRow("hexadecimal-ip") << QByteArray("http://0xc0a80001/") << "http://192.168.0.1/";
    // The last part fills the bytes that remain. Here it covers three: 11010049 is 168 * 65536 + 0
    // * 256 + 1.
    QTest::newRow("two-component-ip")
        << QByteArray("http://192.11010049/") << "http://192.168.0.1/";
    // Hexadecimal, octal and decimal parts may be mixed. The last part covers two bytes, so 1
    // becomes 0.1.
    QTest::newRow("three-component-ip")
        << QByteArray("http://0xC0.0250.1/x") << "http://192.168.0.1/x";
    QTest::newRow("ip-with-trailing-dot") << QByteArray("http://10.0.0.1./") << "http://10.0.0.1/";
    // 4294967296 is 2 to the power of 32, one more than an address can hold, so the digits remain
    // an ordinary host name.
    QTest::newRow("too-large-for-an-ip")
        << QByteArray("http://4294967296/") << "http://4294967296/";
    // The colons inside the brackets belong to the address; only the one after the closing bracket
    // starts a port.
    QTest::newRow("ipv6") << QByteArray("http://[2001:DB8::1]:8080/a") << "http://[2001:db8::1]/a";
    // Unescaping comes before dots are resolved: the path first becomes /a/b/../c and then /a/c.
    // In the other order the ".." would stay hidden.
    QTest::newRow("escaped-slash-in-path")
        << QByteArray("http://host.com/a%2Fb%252F..%252Fc") << "http://host.com/a/c";
    QTest::newRow("escaped-query")
        << QByteArray("http://host.com/?a=%2520b%23") << "http://host.com/?a=%20b%23";
    // The text before the first colon must not be mistaken for a scheme here.
    QTest::newRow("host-and-port-without-scheme")
        << QByteArray("www.example.com:81/x") << "http://www.example.com/x";
    QTest::newRow("escaped-line-feed-stays")
        << QByteArray("http://host.com/a%0Ab") << "http://host.com/a%0Ab";
    // Bytes above 127 are escaped one by one, with upper-case digits.
    QTest::newRow("utf-8-path") << QByteArray("http://host.com/\xc3\xa9")
                                << "http://host.com/%C3%A9";
}

void UrlHashingTest::canonicalUrl()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, documented);
    QCOMPARE(UrlHashing::canonicalUrl(QByteArrayView(input)), documented);
    // Whatever QUrl accepts comes out alike through it (QUrl escapes raw tabs and line ends,
    // and the escapes of those stay, as documented).
    const QUrl url(QString::fromLatin1(input));
    // Bytes above 127 are left out because fromLatin1() makes a character of each and QUrl encodes
    // that as two UTF-8 bytes: c3 would come out as %C3%83. Rows that QUrl refuses, or in which it
    // finds no host, are checked through the byte form alone.
    if (url.isValid() && !url.host().isEmpty() && !input.contains('\x80') && !input.contains("\xc3")
        && !input.contains('\t')) {
        QCOMPARE(UrlHashing::canonicalUrl(url), documented);
    }
}

// Inputs without a usable host. They must yield nothing at all, rather than an expression with an
// empty host.
void UrlHashingTest::noExpression_data()
{
    QTest::addColumn<QByteArray>("input");
    // Scheme-less URLs are accepted elsewhere, so this one must not be read as a user name and
    // password in front of example.com.
    QTest::newRow("opaque") << QByteArray("mailto:someone@example.com");
    QTest::newRow("script") << QByteArray("javascript:alert(1)");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks") << QByteArray("  \t ");
    QTest::newRow("no-host") << QByteArray("http:///path");
    // Removing the surrounding dots leaves an empty host, so the emptiness has to be tested after
    // the clean-up.
    QTest::newRow("only-dots") << QByteArray("http://.../");
}

void UrlHashingTest::noExpression()
{
    QFETCH(QByteArray, input);
    const UrlHashing hashing(input);
    // The three results have to agree: no canonical form means no expressions and therefore no
    // hashes.
    QCOMPARE(hashing.expressions(), QStringList());
    QVERIFY(hashing.fullHashes().isEmpty());
    QVERIFY(UrlHashing::canonicalUrl(QByteArrayView(input)).isEmpty());
}

void UrlHashingTest::expressions_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    // Two hosts, a.b.c and b.c, times four paths: with query, without query, the root and the
    // directory /1/.
    QTest::newRow("documented-query")
        << "http://a.b.c/1/2.html?param=1"
        << QStringList { "a.b.c/1/2.html?param=1", "a.b.c/1/2.html", "a.b.c/", "a.b.c/1/",
               "b.c/1/2.html?param=1", "b.c/1/2.html", "b.c/", "b.c/1/" };
    // Beside the full host, suffixes are built from the last five labels at most, down to two
    // labels. b.c.d.e.f.g is therefore missing, and five hosts times two paths make ten
    // expressions.
    QTest::newRow("documented-seven-labels")
        << "http://a.b.c.d.e.f.g/1.html"
        << QStringList { "a.b.c.d.e.f.g/1.html", "a.b.c.d.e.f.g/", "c.d.e.f.g/1.html", "c.d.e.f.g/",
               "d.e.f.g/1.html", "d.e.f.g/", "e.f.g/1.html", "e.f.g/", "f.g/1.html", "f.g/" };
    // An IP address is looked up whole: its "suffixes" are no hosts of it.
    QTest::newRow("ip-never-split")
        << "http://1.2.3.4/1/" << QStringList { "1.2.3.4/1/", "1.2.3.4/" };
    // 16909060 is 0x01020304. The number has to be converted before the host is split, or it would
    // pass for a name with a single label.
    QTest::newRow("decimal-ip-never-split") << "http://16909060/" << QStringList { "1.2.3.4/" };
    QTest::newRow("trailing-dot-host") << "http://evil.example.com./x"
                                       << QStringList { "evil.example.com/x", "evil.example.com/",
                                              "example.com/x", "example.com/" };
    // A doubly escaped listed path meets its listed form.
    QTest::newRow("doubly-escaped-path")
        << "http://example.com/%2561dmin" << QStringList { "example.com/", "example.com/admin" };
    // The last label alone is no host to look up, so "b/" doesn't appear.
    QTest::newRow("two-labels") << "http://a.b/" << QStringList { "a.b/" };
    // A host of one label is still looked up, as itself.
    QTest::newRow("single-label") << "http://intranet/" << QStringList { "intranet/" };
    QTest::newRow("no-path") << "http://a.b.c" << QStringList { "b.c/", "a.b.c/" };
    // The path becomes /a/c before its prefixes are formed, so neither /a/b/ nor a part with dots
    // turns up.
    QTest::newRow("user-port-dots")
        << "http://user:pw@Example.COM:8080/a/./b/../c#f"
        << QStringList { "example.com/", "example.com/a/", "example.com/a/c" };
    QTest::newRow("escaped-percent-stays-escaped")
        << "http://host/%25%32%35" << QStringList { "host/", "host/%25" };
    QTest::newRow("query-escaped")
        << "http://a.b/p?q=%2520" << QStringList { "a.b/", "a.b/p", "a.b/p?q=%20" };
    // The canonical URL keeps the trailing question mark, but no expression ends in one.
    QTest::newRow("empty-query-ignored")
        << "http://www.google.com/q?"
        << QStringList { "google.com/", "google.com/q", "www.google.com/", "www.google.com/q" };
}

void UrlHashingTest::expressions()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    // The conversion to Latin-1 bytes selects the constructor that takes raw input and avoids
    // QUrl.
    QStringList actual = UrlHashing(input.toLatin1()).expressions();
    // This test compares sets: the rows list expressions in different orders. hostSuffixes() and
    // pathPrefixes() have tests that do fix the order.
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
    // The function expects a host already cleaned of leading dots. Given one, it returns the host
    // as it is and doesn't add b.c.
    QTest::newRow("leading-dot-not-examined") << ".b.c" << QStringList { ".b.c" };
    QTest::newRow("three-labels") << "l1.l2.l3" << QStringList { "l2.l3", "l1.l2.l3" };
    // Shortest suffix first, the full host last. The suffix with six labels is left out, because
    // suffixes other than the full host have five labels at most.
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
    // An empty path gives nothing even with a query; the function doesn't put in a slash for the
    // caller.
    QTest::newRow("empty-path-ignores-query") << QString() << "k=v" << QStringList();
    QTest::newRow("with-query") << "/s1/f"
                                << "k=v" << QStringList { "/", "/s1/", "/s1/f", "/s1/f?k=v" };
    // The root and three directories make the four prefixes, then the full path follows.
    // /s1/s2/s3/s4/ would be a fifth and is left out.
    QTest::newRow("four-prefixes-at-most")
        << "/s1/s2/s3/s4/f" << QString()
        << QStringList { "/", "/s1/", "/s1/s2/", "/s1/s2/s3/", "/s1/s2/s3/s4/f" };
    // The full path equals its last directory here and must be listed once.
    QTest::newRow("directory") << "/s1/" << QString() << QStringList { "/", "/s1/" };
    QTest::newRow("no-slash") << "f" << QString() << QStringList();
    // A path without a slash has no directories, but the form with the query is still returned.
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
    // Five hosts times six paths: with query, without query, the root, /s1/, /s1/s2/ and
    // /s1/s2/s3/. The URL is long enough to reach both limits, so this is the largest number of
    // hashes one URL produces.
    QCOMPARE(hashes.size(), 30);
    const QStringList expressions = hashing.expressions();
    for (const QString &expression : expressions) {
        // The hash is computed here independently, over the expression text without a scheme.
        const QByteArray full
            = QCryptographicHash::hash(expression.toLatin1(), QCryptographicHash::Sha256);
        QVERIFY2(hashes.contains(full), qPrintable(expression));
        // Each full 32-byte hash maps to its first four bytes, the short prefix to look up before
        // the full hash is compared.
        QCOMPARE(hashes.value(full), full.left(4));
    }
    // QUrl refuses the host; the URL is then not checked at all, which the manager says.
    QVERIFY(UrlHashing(QUrl(QStringLiteral("http://www.evil.com.../"))).fullHashes().isEmpty());
    // Given as bytes, the same host passes, because the trailing dots are removed without QUrl
    // being involved. The order is fixed too: the shorter host comes first.
    QCOMPARE(UrlHashing(QByteArray("http://www.evil.com.../")).expressions(),
        (QStringList { QStringLiteral("evil.com/"), QStringLiteral("www.evil.com/") }));
    // A host expression that arises twice counts once.
    QCOMPARE(UrlHashing(QUrl(QStringLiteral("http://a.b.c/"))).fullHashes().size(), 2);
}

ZUVO_TEST_CORE_MAIN(UrlHashingTest)

#include "tst_urlhashing.moc"
