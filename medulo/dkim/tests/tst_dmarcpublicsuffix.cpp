// Organisational domains from a Public Suffix List: the installed one, a small list with every
// kind of rule, and the guess made when no list can be read.
#include "medulo/dkim/dmarcpublicsuffix_p.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QTest>

using namespace Medulo;

namespace
{
// Used only to decide whether the test can run; it is not passed to setListFileName(), so the
// default of the code under test has to lead to the installed list.
const QString installedList = QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat");
}

// The list in use is static state of DMARCPublicSuffix. Tests that need a particular list name it
// first, then compare the organisational domain returned for a name.
class DMARCPublicSuffixTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after every data row, including failed ones, so a list chosen by one test
    // does not reach the next.
    void cleanup() { DMARCPublicSuffix::setListFileName(QString()); }

    void shouldUseTheInstalledList_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("organizational");
        QTest::newRow("two labels")
            << QStringLiteral("example.com") << QStringLiteral("example.com");
        QTest::newRow("sub-domain")
            << QStringLiteral("a.b.example.com") << QStringLiteral("example.com");
        QTest::newRow("second-level suffix")
            << QStringLiteral("mail.example.co.uk") << QStringLiteral("example.co.uk");
        // A label count would take "example.ac.jp" or "example.com" here.
        QTest::newRow("prefecture suffix")
            << QStringLiteral("www.example.tokyo.jp") << QStringLiteral("example.tokyo.jp");
        // github.io is itself a suffix in the list, so each name directly below it is an
        // organisational domain. Counting two labels would give "github.io" and merge unrelated
        // owners.
        QTest::newRow("private suffix")
            << QStringLiteral("someone.github.io") << QStringLiteral("someone.github.io");
        // No label is left in front of the suffix, so the name is returned as it is instead of an
        // empty string.
        QTest::newRow("public suffix itself") << QStringLiteral("co.uk") << QStringLiteral("co.uk");
        // The result is normalised: lower case and without the dot that ends a fully qualified
        // name.
        QTest::newRow("capitals and final dot")
            << QStringLiteral("Mail.Example.COM.") << QStringLiteral("example.com");
    }

    void shouldUseTheInstalledList()
    {
        // The file belongs to the system, so its absence skips the rows instead of failing them.
        if (!QFile::exists(installedList)) {
            ZUVO_SKIP_MISSING("the publicsuffix package is not installed");
        }
        QFETCH(QString, domain);
        QFETCH(QString, organizational);
        QCOMPARE(DMARCPublicSuffix::organizationalDomain(domain), organizational);
    }

    void shouldFollowTheRules_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("organizational");
        QTest::newRow("plain rule")
            << QStringLiteral("a.b.example.com") << QStringLiteral("example.com");
        // With a rule for "uk" alone, the answer would be "co.uk"; the longer match "co.uk" moves
        // it one label to the left.
        QTest::newRow("longest rule wins")
            << QStringLiteral("x.example.co.uk") << QStringLiteral("example.co.uk");
        // Where no rule matches, the last label counts as the suffix, so "test" plus one label
        // gives "example.test".
        QTest::newRow("unlisted top-level domain is a suffix")
            << QStringLiteral("a.b.example.test") << QStringLiteral("example.test");
        // The wildcard makes yokohama.kawasaki.jp a suffix, and the organisational domain is one
        // label longer, here four labels in all.
        QTest::newRow("wildcard") << QStringLiteral("www.example.yokohama.kawasaki.jp")
                                  << QStringLiteral("example.yokohama.kawasaki.jp");
        QTest::newRow("exception to a wildcard")
            << QStringLiteral("www.city.kawasaki.jp") << QStringLiteral("city.kawasaki.jp");
        QTest::newRow("exception as the whole name")
            << QStringLiteral("www.ck") << QStringLiteral("www.ck");
        // Here the wildcard covers both labels, so the name is a suffix and comes back unchanged.
        // The row before gives the same kind of result for another reason: its name is an
        // exception.
        QTest::newRow("wildcard matching the whole name")
            << QStringLiteral("other.ck") << QStringLiteral("other.ck");
        // A rule ends at the first white space. If the text after the tab were kept as part of it,
        // the rule would not match and the answer would be "github.io".
        QTest::newRow("rule after a tab comment")
            << QStringLiteral("a.someone.github.io") << QStringLiteral("someone.github.io");
        // This row and the next ask for the same kind of suffix in both spellings. The answer
        // keeps the spelling of the question.
        QTest::newRow("internationalised in ACE form") << QStringLiteral(
            "mail.xn--e1afmkfd.com.xn--p1ai") << QStringLiteral("xn--e1afmkfd.com.xn--p1ai");
        QTest::newRow("internationalised in Unicode")
            << QStringLiteral("mail.пример.com.рф") << QStringLiteral("пример.com.рф");
        // A name without a dot has no label to add or remove, so it is returned unchanged; the
        // empty name likewise.
        QTest::newRow("one label") << QStringLiteral("localhost") << QStringLiteral("localhost");
        QTest::newRow("empty") << QString() << QString();
    }

    void shouldFollowTheRules()
    {
        QFETCH(QString, domain);
        QFETCH(QString, organizational);
        DMARCPublicSuffix::setListFileName(ZUVO_TEST_DATA("dmarc-public-suffixes.dat"));
        QCOMPARE(DMARCPublicSuffix::organizationalDomain(domain), organizational);
    }

    // Without a list every name would be its own organisational domain, or every sub-domain of a
    // country's second level would reach the suffix: the guess is better than either.
    void shouldGuessWithoutList_data()
    {
        QTest::addColumn<QString>("listFile");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("organizational");
        const QString missing = QStringLiteral("/nonexistent/public_suffix_list.dat");
        // This file can be opened but yields no rules, which must lead to the guess just as a
        // missing file does.
        const QString empty = ZUVO_TEST_DATA("dmarc-public-suffixes-empty.dat");
        QTest::newRow("missing, sub-domain")
            << missing << QStringLiteral("a.b.example.com") << QStringLiteral("example.com");
        // The guess is more than the last two labels: that would give "co.uk", a suffix shared by
        // unrelated domains.
        QTest::newRow("missing, country second level")
            << missing << QStringLiteral("mail.example.co.uk") << QStringLiteral("example.co.uk");
        // The guess lower-cases its answer too, as the look-up in the list does.
        QTest::newRow("missing, two labels")
            << missing << QStringLiteral("Example.ORG") << QStringLiteral("example.org");
        QTest::newRow("no rules, sub-domain")
            << empty << QStringLiteral("x.example.net") << QStringLiteral("example.net");
    }

    void shouldGuessWithoutList()
    {
        QFETCH(QString, listFile);
        QFETCH(QString, domain);
        QFETCH(QString, organizational);
        DMARCPublicSuffix::setListFileName(listFile);
        // The name is kept as set even if nothing can be read from it.
        QCOMPARE(DMARCPublicSuffix::listFileName(), listFile);
        QCOMPARE(DMARCPublicSuffix::organizationalDomain(domain), organizational);
    }

    // Guards against a list, or the failure to read one, being kept after the name has changed.
    // The same domain is asked twice, and only the answer from the list knows the exception for
    // city.kawasaki.jp.
    void shouldReadTheListAgainWhenChanged()
    {
        const QString domain = QStringLiteral("www.city.kawasaki.jp");
        DMARCPublicSuffix::setListFileName(QStringLiteral("/nonexistent/list.dat"));
        // Without a list the guess takes the last two labels.
        QCOMPARE(DMARCPublicSuffix::organizationalDomain(domain), QStringLiteral("kawasaki.jp"));
        DMARCPublicSuffix::setListFileName(ZUVO_TEST_DATA("dmarc-public-suffixes.dat"));
        QCOMPARE(
            DMARCPublicSuffix::organizationalDomain(domain), QStringLiteral("city.kawasaki.jp"));
    }
};

ZUVO_TEST_CORE_MAIN(DMARCPublicSuffixTest)

#include "tst_dmarcpublicsuffix.moc"
