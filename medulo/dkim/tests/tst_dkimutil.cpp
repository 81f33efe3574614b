// Canonicalisation (RFC 6376 section 3.4), hashing and the domain helpers.
#include "medulo/dkim/dkimutil.h"
#include "testsupport/testenvironment.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Medulo;
using Method = DKIMCheckSignatureJob::AuthenticationMethod;

// Feeds fixed texts to the static helpers of DKIMUtil and compares the returned strings. Bodies
// and headers go through the simple and the relaxed form side by side, so each row shows where the
// two part ways. The clean-up of strings is checked twice, against hand-written rows and against a
// regular expression on random text. The tests share no state and can run in any order.
class DKIMUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Bodies come in with bare line feeds and must leave with CRLF, the line end that DKIM signs.
    // Simple changes nothing else except empty lines at the end; relaxed also squeezes each run of
    // blanks to one and drops blanks before a line end.
    void shouldCanonicalizeBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("simple");
        QTest::addColumn<QString>("relaxed");
        // The two forms differ for an empty body: simple gives a single CRLF, relaxed gives
        // nothing at all. The body hashes therefore differ too.
        QTest::newRow("empty") << QString() << QStringLiteral("\r\n") << QString();
        QTest::newRow("one line feed")
            << QStringLiteral("\n") << QStringLiteral("\r\n") << QString();
        QTest::newRow("empty lines only")
            << QStringLiteral("\n\n\n") << QStringLiteral("\r\n") << QString();
        // The first line feed ends "text"; the other two are empty lines and go.
        QTest::newRow("trailing empty lines")
            << QStringLiteral("text\n\n\n") << QStringLiteral("text\r\n")
            << QStringLiteral("text\r\n");
        // A missing last line end is added in both forms.
        QTest::newRow("last line without line end")
            << QStringLiteral("a\nlast") << QStringLiteral("a\r\nlast\r\n")
            << QStringLiteral("a\r\nlast\r\n");
        // Relaxed turns the two blanks between the words into one and removes the blank and tab
        // before the line end. Simple keeps them all.
        QTest::newRow("blanks") << QStringLiteral("two  words \t\n")
                                << QStringLiteral("two  words \t\r\n")
                                << QStringLiteral("two words\r\n");
        QTest::newRow("tabs inside") << QStringLiteral("a\t\tb\n") << QStringLiteral("a\t\tb\r\n")
                                     << QStringLiteral("a b\r\n");
        // Blanks at the start of a line are squeezed to one but not removed, unlike those at its
        // end.
        QTest::newRow("leading blanks")
            << QStringLiteral("  indented\n") << QStringLiteral("  indented\r\n")
            << QStringLiteral(" indented\r\n");
        // A line holding one blank is not empty for simple, which drops only the last line.
        // Relaxed strips the blank first and then finds two empty lines to drop. The order
        // matters: looking for empty lines before stripping blanks would leave a CRLF too many.
        QTest::newRow("blank line at the end")
            << QStringLiteral("text\n \n\n") << QStringLiteral("text\r\n \r\n")
            << QStringLiteral("text\r\n");
        QTest::newRow("blank lines only")
            << QStringLiteral(" \n\t\n") << QStringLiteral(" \r\n\t\r\n") << QString();
        // Only empty lines at the end are dropped; one at the start is content in both forms.
        QTest::newRow("empty line first")
            << QStringLiteral("\ntext\n") << QStringLiteral("\r\ntext\r\n")
            << QStringLiteral("\r\ntext\r\n");
        // A CR before a line feed is text of its line (the LF form of "\r\r\n"), no blank and
        // no empty line, in both forms, as dkimpy canonicalises the CRLF bytes.
        QTest::newRow("CR before each line end")
            << QStringLiteral("a\r\nb\r\n\r\n") << QStringLiteral("a\r\r\nb\r\r\n\r\r\n")
            << QStringLiteral("a\r\r\nb\r\r\n\r\r\n");
        // The CR is the last character of the first line, so the blank before it does not stand at
        // the line end and survives relaxed. The two empty lines after it are dropped as usual.
        QTest::newRow("blank before a CR at a line end") << QStringLiteral(
            "x \r\n\n\n") << QStringLiteral("x \r\r\n") << QStringLiteral("x \r\r\n");
        QTest::newRow("multipart preamble kept")
            << QStringLiteral(" This is a multi-part message in MIME format\n")
            << QStringLiteral(" This is a multi-part message in MIME format\r\n")
            << QStringLiteral(" This is a multi-part message in MIME format\r\n");
    }

    void shouldCanonicalizeBodies()
    {
        QFETCH(QString, body);
        QFETCH(QString, simple);
        QFETCH(QString, relaxed);
        QCOMPARE(DKIMUtil::bodyCanonizationSimple(body), simple);
        QCOMPARE(DKIMUtil::bodyCanonizationRelaxed(body), relaxed);
    }

    void shouldCanonicalizeHeaders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("removeQuotes");
        QTest::addColumn<QString>("simple");
        QTest::addColumn<QString>("relaxed");
        // Simple joins name, colon and value untouched, with the blanks at the end. Relaxed lowers
        // the name, drops blanks at both ends of the value and makes one blank of each run inside,
        // tabs included.
        QTest::newRow("blanks") << QStringLiteral("Subject") << QStringLiteral("  a   b \t c  ")
                                << false << QStringLiteral("Subject:  a   b \t c  ")
                                << QStringLiteral("subject:a b c");
        // Relaxed takes out the CRLF of the fold and turns the tab after it into one blank; simple
        // keeps the fold as it is.
        QTest::newRow("folded") << QStringLiteral("SUBJECT")
                                << QStringLiteral(" first,\r\n\tsecond") << false
                                << QStringLiteral("SUBJECT: first,\r\n\tsecond")
                                << QStringLiteral("subject:first, second");
        // A fold written with a bare line feed comes out of simple as CRLF, just as body lines do,
        // so the result does not depend on how the message was stored.
        QTest::newRow("folded with line feeds")
            << QStringLiteral("To") << QStringLiteral(" a,\n b") << false
            << QStringLiteral("To: a,\r\n b") << QStringLiteral("to:a, b");
        // A CR before a line end or inside the line is a byte of the value: relaxed unfolds the
        // CRLF and compresses blanks only (RFC 6376 3.4.2), as dkimpy does.
        QTest::newRow("CR before a fold")
            << QStringLiteral("Subject") << QStringLiteral(" cr\r\r\n folded") << false
            << QStringLiteral("Subject: cr\r\r\n folded") << QStringLiteral("subject:cr\r folded");
        QTest::newRow("CR inside the line")
            << QStringLiteral("Subject") << QStringLiteral(" c\rr") << false
            << QStringLiteral("Subject: c\rr") << QStringLiteral("subject:c\rr");
        // The blank belongs to the name. Simple has to keep it, relaxed removes blanks on both
        // sides of the colon.
        QTest::newRow("blank before the colon")
            << QStringLiteral("Subject ") << QStringLiteral(" x") << false
            << QStringLiteral("Subject : x") << QStringLiteral("subject:x");
        QTest::newRow("empty") << QStringLiteral("X-Empty") << QString() << false
                               << QStringLiteral("X-Empty:") << QStringLiteral("x-empty:");
        // Shared by the rows on quotes, so that they differ only in the flag or the header name.
        const QString contentType = QStringLiteral(" text/plain; charset=\"utf-8\"");
        QTest::newRow("quoted charset kept")
            << QStringLiteral("Content-Type") << contentType << false
            << QStringLiteral("Content-Type: text/plain; charset=\"utf-8\"")
            << QStringLiteral("content-type:text/plain; charset=\"utf-8\"");
        // The flag acts on the relaxed form alone; simple keeps the quotes here and its function
        // takes no such argument.
        QTest::newRow("quoted charset removed")
            << QStringLiteral("Content-Type") << contentType << true
            << QStringLiteral("Content-Type: text/plain; charset=\"utf-8\"")
            << QStringLiteral("content-type:text/plain; charset=utf-8");
        // Only the quotes around a charset go. Removing those of a boundary would change the
        // signed bytes for no reason.
        QTest::newRow("other quotes stay")
            << QStringLiteral("Content-Type") << QStringLiteral(" multipart/mixed; boundary=\"b\"")
            << true << QStringLiteral("Content-Type: multipart/mixed; boundary=\"b\"")
            << QStringLiteral("content-type:multipart/mixed; boundary=\"b\"");
        QTest::newRow("quotes of other headers stay")
            << QStringLiteral("X-Type") << contentType << true
            << QStringLiteral("X-Type: text/plain; charset=\"utf-8\"")
            << QStringLiteral("x-type:text/plain; charset=\"utf-8\"");
    }

    void shouldCanonicalizeHeaders()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, removeQuotes);
        QFETCH(QString, simple);
        QFETCH(QString, relaxed);
        QCOMPARE(DKIMUtil::headerCanonizationSimple(name, value), simple);
        QCOMPARE(DKIMUtil::headerCanonizationRelaxed(name, value, removeQuotes), relaxed);
    }

    // The hash comes back as Base64 text, the form used in the bh= tag of a signature: the 32
    // bytes of SHA-256 give 44 characters, the 20 bytes of SHA-1 give 28.
    void shouldHash()
    {
        // The digests of "abc" as published for SHA-1 and SHA-256.
        QCOMPARE(DKIMUtil::generateHash("abc", QCryptographicHash::Sha256),
            QByteArray("ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
        QCOMPARE(DKIMUtil::generateHash("abc", QCryptographicHash::Sha1),
            QByteArray("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
        // The empty body hash of the simple form ("\r\n") as signers write it.
        QCOMPARE(DKIMUtil::generateHash("\r\n", QCryptographicHash::Sha256),
            QByteArray("frcCV1k9oG9oKj3dpUqdJg1PxRT2RSN/XKdLCPjaYaY="));
    }

    void shouldCleanStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blanks") << QStringLiteral("from : to") << QStringLiteral("from:to");
        QTest::newRow("fold") << QStringLiteral("from:to:\r\n\tsubject")
                              << QStringLiteral("from:to:subject");
        // A CRLF is removed only together with a blank after it, that is, when it is a fold.
        QTest::newRow("line end without blank")
            << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("blank before a line end without blank")
            << QStringLiteral("a \r\nb") << QStringLiteral("a\r\nb");
        // The first CRLF is followed by another CRLF and stays. The second is followed by a blank
        // and goes with it.
        QTest::newRow("two line ends, blank after the second")
            << QStringLiteral("a\r\n\r\n b") << QStringLiteral("a\r\nb");
        // Blanks before the fold, the fold and the blanks after it go in one piece. The last CRLF
        // has no blank behind it, so just the blank before it is lost.
        QTest::newRow("blanks around a fold")
            << QStringLiteral(" a \t\r\n \tb \r\n") << QStringLiteral("ab\r\n");
        // A lone line feed or carriage return is no fold: the blank after it goes, the character
        // itself stays.
        QTest::newRow("bare line feed and carriage return")
            << QStringLiteral("a\n b\r c") << QStringLiteral("a\nb\rc");
    }

    // The rule is that of the regular expression "(?:[ \t]*(?:\r\n)?[ \t]+)", every match
    // removed; random texts of its pieces must come out alike.
    void shouldCleanStringsAsTheRuleSays()
    {
        static const QRegularExpression rule(QStringLiteral("(?:[ \t]*(?:\r\n)?[ \t]+)"));
        // CR and LF are listed singly as well as in a pair, so the texts contain lone ones and
        // also pairs that arise by chance from two pieces.
        static const char *const pieces[] = { " ", "\t", "\r\n", "\r", "\n", "a", ":", "  " };
        // The fixed seed gives the same texts in every run, so a failure can be repeated.
        QRandomGenerator random(6376);
        for (int round = 0; round < 5000; ++round) {
            QString text;
            // Gives 0 to 11 pieces, so the empty text is covered too.
            const int count = int(random.bounded(12));
            for (int i = 0; i < count; ++i) {
                text += QLatin1String(pieces[random.bounded(int(std::size(pieces)))]);
            }
            // remove() changes the string in place, hence the copy: the untouched text is still
            // needed for cleanString().
            QString expected = text;
            expected.remove(rule);
            QCOMPARE(DKIMUtil::cleanString(text), expected);
        }
    }

    // QTest finds the rows by name, in shouldCleanStrings_data() above, even though another test
    // stands in between.
    void shouldCleanStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(DKIMUtil::cleanString(text), cleaned);
    }

    void shouldFindDomains_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("organisational");
        QTest::newRow("two labels")
            << QStringLiteral("example.org") << QStringLiteral("example.org");
        QTest::newRow("capitals and blanks")
            << QStringLiteral("  EXAMPLE.Org ") << QStringLiteral("example.org");
        // With only two labels the domain is returned whole, although co would count as part of a
        // suffix in a longer name.
        QTest::newRow("co.zz alone") << QStringLiteral("co.zz") << QStringLiteral("co.zz");
        // A co before the last label counts as part of the suffix, so three labels remain. In the
        // next row c does not, and two remain: c.zz.
        QTest::newRow("a.b.co.zz") << QStringLiteral("a.b.co.zz") << QStringLiteral("b.co.zz");
        QTest::newRow("a.b.c.zz") << QStringLiteral("a.b.c.zz") << QStringLiteral("c.zz");
        QTest::newRow("a.b.com.zz") << QStringLiteral("a.b.com.zz") << QStringLiteral("b.com.zz");
        QTest::newRow("a.b.c.org") << QStringLiteral("a.b.c.org") << QStringLiteral("c.org");
        QTest::newRow("empty") << QString() << QString();
    }

    // Despite its name, emailSubDomain() shortens a domain to its organisational part: a.b.c.org
    // becomes c.org.
    void shouldFindDomains()
    {
        QFETCH(QString, domain);
        QFETCH(QString, organisational);
        QCOMPARE(DKIMUtil::emailSubDomain(domain), organisational);
    }

    void shouldTakeTheDomainOfAnAddress()
    {
        QCOMPARE(DKIMUtil::emailDomain(QStringLiteral("alice@example.org")),
            QStringLiteral("example.org"));
        // Without an @ the text is taken to be a domain already and comes back whole.
        QCOMPARE(
            DKIMUtil::emailDomain(QStringLiteral("example.org")), QStringLiteral("example.org"));
        QCOMPARE(DKIMUtil::defaultConfigFileName(), QStringLiteral("dkimsettingsrc"));
    }

    void shouldConvertMethods()
    {
        const QList<std::pair<Method, QString>> methods = {
            { Method::Dkim, QStringLiteral("dkim") },
            { Method::Spf, QStringLiteral("spf") },
            { Method::Dmarc, QStringLiteral("dmarc") },
            { Method::Dkimatps, QStringLiteral("dkim-atps") },
            { Method::Auth, QStringLiteral("auth") },
            { Method::XTls, QStringLiteral("x-tls") },
            { Method::Arc, QStringLiteral("arc") },
        };
        // Each pair is converted both ways, so a keyword changed in only one of the two functions
        // is caught.
        for (const auto &[method, keyword] : methods) {
            QCOMPARE(DKIMUtil::convertAuthenticationMethodEnumToString(method), keyword);
            QCOMPARE(DKIMUtil::convertAuthenticationMethodStringToEnum(keyword), method);
        }
        // Unknown has no keyword. Its string must be null, which is stricter than empty.
        QVERIFY(DKIMUtil::convertAuthenticationMethodEnumToString(Method::Unknown).isNull());
        // Keywords compare with case; anything that does not match falls back to Unknown.
        QCOMPARE(DKIMUtil::convertAuthenticationMethodStringToEnum(QStringLiteral("DKIM")),
            Method::Unknown);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMUtilTest)
#include "tst_dkimutil.moc"
