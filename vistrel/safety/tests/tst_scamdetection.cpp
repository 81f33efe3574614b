// The scam detector over real pages in the real engine, offscreen, and over hand-made script
// results for the shapes a page cannot produce.
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamcheckshorturl.h"
#include "vistrel/safety/scamdetectiondetailsdialog.h"
#include "vistrel/safety/scamdetectionwebengine.h"
#include "vistrel/support/vistrelsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>

using namespace Vistrel;

namespace
{
// Names the rule behind each finding of a details list, in order.
QStringList rulesOf(const QString &details)
{
    QStringList rules;
    // The non-greedy group ends at the nearest closing tag, so each list item is a match of its
    // own instead of one long match over the whole list.
    static const QRegularExpression item(QStringLiteral("<li>(.*?)</li>"));
    auto it = item.globalMatch(details);
    while (it.hasNext()) {
        const QString text = it.next().captured(1);
        if (text.contains(QLatin1String("but actually points to"))) {
            rules << QStringLiteral("mismatch");
        } else if (text.contains(QLatin1String("numerical IP address"))) {
            rules << QStringLiteral("numeric");
        } else if (text.contains(QLatin1String("hexadecimal IP address"))) {
            rules << QStringLiteral("hex");
        } else if (text.contains(QLatin1String("which has a redirection"))) {
            rules << QStringLiteral("redirect");
        } else if (text.contains(QLatin1String("multiple http://"))) {
            rules << QStringLiteral("scheme");
        } else if (text.contains(QLatin1String("shorturl"))) {
            rules << QStringLiteral("short");
        } else if (text.contains(QLatin1String("invisible characters"))) {
            rules << QStringLiteral("invisible");
        } else if (text.contains(QLatin1String("form element"))) {
            rules << QStringLiteral("form");
        } else {
            // Unknown wording is passed on as it is. It then matches no expected rule name, and
            // the failed comparison prints the sentence itself.
            rules << text;
        }
    }
    return rules;
}

// Builds the shape the detector expects from its page script: a list holding exactly one map with
// the anchors and the number of forms.
QVariant makeResult(const QVariantList &anchors, int forms = 0)
{
    QVariantMap map;
    map.insert(QStringLiteral("anchors"), anchors);
    map.insert(QStringLiteral("forms"), forms);
    return QVariantList { map };
}

// One link as the script reports it: address, visible text and title, with an empty title when the
// link has none.
QVariantMap anchor(const QString &src, const QString &text, const QString &title = {})
{
    return { { QStringLiteral("src"), src }, { QStringLiteral("text"), text },
        { QStringLiteral("title"), title } };
}
}

// Tests the detector by two routes. hostilePage() loads HTML into one shared engine page and scans
// it, so the addresses are those the engine makes of them; scriptResult() and its neighbours call
// handleScanPage() with built values and need no page. Both routes reduce the details HTML to rule
// names with rulesOf() and compare lists, so the order of findings counts too. The short-link list
// and the settings are shared by the process: the list is loaded once, while init() restores the
// setting before each test.
class ScamDetectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void hostilePage_data();
    void hostilePage();
    void scriptResult_data();
    void scriptResult();
    void detailsHeadingAndSignalOrder();
    void malformedResult_data();
    void malformedResult();
    void disabledScansNothing();
    void resultAfterDestructionIsDropped();
    void detailsDialogShowsLastFindings();

private:
    QStringList scan(const QString &body);
    std::unique_ptr<QWebEnginePage> mPage;
};

void ScamDetectionTest::initTestCase()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vistrel");
    QDir().mkpath(dir);
    // QFile::copy does not overwrite, so a list already in place stays. The check for bit.ly below
    // notices when no usable list was loaded.
    QFile::copy(QStringLiteral(ZUVO_TEST_DATA_DIR "/../../longurlServices.json"),
        dir + QStringLiteral("/longurlServices.json"));
    ScamCheckShortUrl::loadLongUrlServices();
    QVERIFY(ScamCheckShortUrl::supportedServices().contains(QStringLiteral("bit.ly")));
    mPage = std::make_unique<QWebEnginePage>();
}

void ScamDetectionTest::init()
{
    // disabledScansNothing() leaves detection switched off, so it has to be turned on again before
    // every test.
    VistrelSettings::self()->setScamDetectionEnabled(true);
}

QStringList ScamDetectionTest::scan(const QString &body)
{
    // Connected before setHtml(), so the end of the load cannot be missed.
    QSignalSpy loaded(mPage.get(), &QWebEnginePage::loadFinished);
    // The body goes in through a single arg() call, which does not scan the inserted text again.
    // Sequences such as %3C in a test link therefore arrive unchanged.
    mPage->setHtml(
        QStringLiteral("<html><body>%1</body></html>").arg(body), QUrl(QStringLiteral("file:///")));
    if (!loaded.wait(20000)) {
        // Failures come back as a list with one sentence that equals no expected rule list, so the
        // calling QCOMPARE fails and prints the reason.
        return { QStringLiteral("page did not load") };
    }
    // A new detector for each scan keeps findings of an earlier page out of the result.
    ScamDetectionWebEngine detector;
    QSignalSpy result(&detector, &ScamDetectionWebEngine::resultScanDetection);
    detector.scanPage(mPage.get());
    if (!result.wait(20000)) {
        return { QStringLiteral("no scan result") };
    }
    const QStringList rules = rulesOf(detector.details());
    // The signal's flag must be true exactly when the details hold findings; otherwise a warning
    // could appear without reasons, or reasons without a warning.
    if (result.at(0).at(0).toBool() != !rules.isEmpty()) {
        return { QStringLiteral("verdict and details disagree") };
    }
    return rules;
}

void ScamDetectionTest::hostilePage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("rules");
    const QStringList none;
    const QStringList mismatch { QStringLiteral("mismatch") };
    const QStringList numeric { QStringLiteral("numeric") };

    // The engine writes every numeric host form as dotted decimal in the anchor's address.
    QTest::newRow("dotted IP host") << "<a href='http://192.168.1.20/login'>log in</a>" << numeric;
    // The same address as one number: 192 * 16777216 + 168 * 65536 + 1 * 256 + 20 = 3232235796, so
    // it arrives as 192.168.1.20.
    QTest::newRow("decimal IP host") << "<a href='http://3232235796/login'>log in</a>" << numeric;
    // A leading zero means octal: 0300 is 192, 0250 is 168, 01 is 1 and 024 is 20.
    QTest::newRow("octal IP host")
        << "<a href='http://0300.0250.01.024/login'>log in</a>" << numeric;
    QTest::newRow("hex IP host") << "<a href='http://0xc0.0xa8.0x1.0x14/login'>log in</a>"
                                 << numeric;
    // Read in byte pairs, C0 A8 01 14 is again 192.168.1.20. Because the engine rewrites it, the
    // expected rule is numeric, not hex.
    QTest::newRow("single hex number host") << "<a href='http://0xC0A80114/'>log in</a>" << numeric;
    // The user's own machine is exempt from the numeric rule, with a port as well.
    QTest::newRow("loopback address")
        << "<a href='http://127.0.0.1:8080/app'>local app</a>" << none;
    // The exemption must not be a mere prefix test: this host starts with the loopback digits but
    // belongs to evil.example.
    QTest::newRow("name that contains the loopback address")
        << "<a href='https://127.0.0.1.evil.example/'>log in</a>" << numeric;
    // What stands before the @ is a user name. The link leads to evil.example although its address
    // begins like the bank's.
    QTest::newRow("userinfo behind the shown bank")
        << "<a href='https://bank.example@evil.example/'>https://bank.example/</a>" << mismatch;
    QTest::newRow("userinfo in the title")
        << "<a href='https://bank.example@evil.example/' title='https://bank.example/'>here</a>"
        << mismatch;
    QTest::newRow("text names another host")
        << "<a href='https://evil.example/bank'>https://bank.example/login</a>" << mismatch;
    QTest::newRow("title names another host")
        << "<a href='https://evil.example/' title='https://bank.example/'>here</a>" << mismatch;
    // A missing final slash is no difference; many harmless links would be reported otherwise.
    QTest::newRow("text is the address with a slash")
        << "<a href='https://bank.example'>https://bank.example/</a>" << none;
    // Engines lower the case of scheme and host in the address, while a title keeps its spelling,
    // so the comparison has to ignore case.
    QTest::newRow("title differs in case only")
        << "<a href='https://bank.example/' title='HTTPS://Bank.Example/'>here</a>" << none;
    // A title that starts with www and has no scheme is still accepted as naming the same host.
    QTest::newRow("www title of the same host")
        << "<a href='https://www.bank.example/' title='www.bank.example'>here</a>" << none;
    // A script address has no host to compare, yet under a text that promises a web site it must
    // count as a mismatch.
    QTest::newRow("javascript address under a web text")
        << "<a href='javascript:void(0)'>https://bank.example/</a>" << mismatch;
    QTest::newRow("data address under a web text")
        << "<a href='data:text/html,%3Cscript%3Ealert(1)%3C/script%3E'>https://bank.example/</a>"
        << mismatch;
    QTest::newRow("search engine redirection")
        << "<a href='https://www.google.com/url?q=https://evil.example/'>result</a>"
        << QStringList { QStringLiteral("redirect") };
    QTest::newRow("repeated scheme")
        << "<a href='https://evil.example/https://bank.example/'>bank</a>"
        << QStringList { QStringLiteral("scheme") };
    // Naming the viewer's command somewhere in the query must not buy an exemption; the address
    // itself has to be such a link, as in the row after next.
    QTest::newRow("repeated scheme mentioning the audit log command")
        << "<a "
           "href='https://evil.example/?to=https://bank.example/&x=pelorin:showAuditLog'>bank</a>"
        << QStringList { QStringLiteral("scheme") };
    QTest::newRow("repeated scheme in upper case")
        << "<a href='HTTPS://evil.example/HTTPS://bank.example/'>bank</a>"
        << QStringList { QStringLiteral("scheme") };
    // This link carries two web addresses in its argument and would trip the repeated-scheme rule
    // without the exemption for the viewer's own command.
    QTest::newRow("the viewer's own audit log link")
        << "<a href='pelorin:showAuditLog?log=https://a.example/%20https://b.example/'>log</a>"
        << none;
    QTest::newRow("short link") << "<a href='https://bit.ly/3xYz'>offer</a>"
                                << QStringList { QStringLiteral("short") };
    QTest::newRow("bare short-link host") << "<a href='https://bit.ly/'>offer</a>" << none;
    // U+200B is a zero-width space, so the text looks like the bank's address. Both findings are
    // expected, with the mismatch first.
    QTest::newRow("invisible character and mismatch")
        << QStringLiteral("<a href='https://evil.example/'>https://bank.ex\u200Bample/</a>")
        << QStringList { QStringLiteral("mismatch"), QStringLiteral("invisible") };
    // On a link that is otherwise in order the same character is not reported: the invisible rule
    // adds to a mismatch and does not stand alone.
    QTest::newRow("invisible character alone")
        << QStringLiteral("<a href='https://bank.example/'>cl\u200Bick</a>") << none;
    QTest::newRow("form posting elsewhere")
        << "<form action='https://evil.example/steal' method='post'><input name='pin'></form>"
        << QStringList { QStringLiteral("form") };
    // The number of forms does not matter beyond being above zero, and a form without an action
    // counts too.
    QTest::newRow("three forms, one finding")
        << "<form></form><form action='https://a.example/'></form><form></form>"
        << QStringList { QStringLiteral("form") };
    // Findings follow the order of the links in the page, and the form comes after them.
    QTest::newRow("two hostile links and a form")
        << "<a href='http://10.0.0.1/'>a</a><a href='https://bit.ly/x1'>b</a><form></form>"
        << QStringList { QStringLiteral("numeric"), QStringLiteral("short"),
               QStringLiteral("form") };
    QTest::newRow("ordinary letter")
        << "<p>Hello,</p><a href='https://www.example.org/news'>the news</a>" << none;
}

void ScamDetectionTest::hostilePage()
{
    QFETCH(QString, body);
    QFETCH(QStringList, rules);
    QCOMPARE(scan(body), rules);
}

void ScamDetectionTest::scriptResult_data()
{
    QTest::addColumn<QVariantMap>("anchor");
    QTest::addColumn<QStringList>("rules");
    const QStringList none;
    // The hex rule reacts to a percent sign in the host, which this IPv6 zone suffix provides.
    QTest::newRow("percent in the host") << anchor(QStringLiteral("http://[fe80::1%25eth0]/"),
        QStringLiteral("x")) << QStringList { QStringLiteral("hex") };
    QTest::newRow("explicit https port in text and address") << anchor(
        QStringLiteral("https://bank.example:443/"),
        QStringLiteral("https://bank.example:443/")) << QStringList { QStringLiteral("mismatch") };
    // Address and text are compared without regard to case over their whole length, path included:
    // "Login" equals "login". The engine would already have lowered the host.
    QTest::newRow("address in upper case, text in lower case") << anchor(
        QStringLiteral("HTTPS://BANK.EXAMPLE/Login"), QStringLiteral("https://bank.example/login"))
                                                               << none;
    // The slash tolerance also covers titles, and the case where the address has the slash and the
    // other side lacks it.
    QTest::newRow("title equals address without its slash") << anchor(
        QStringLiteral("https://bank.example/"), QStringLiteral("x"),
        QStringLiteral("https://bank.example")) << none;
    // Invisible characters are looked for in the title as well as in the text. U+200E is a
    // left-to-right mark, which has no width.
    QTest::newRow("invisible characters in the title of a mismatch")
        << anchor(QStringLiteral("https://evil.example/"), QStringLiteral("x"),
               QStringLiteral("https://bank.example/\u200E"))
        << QStringList { QStringLiteral("mismatch"), QStringLiteral("invisible") };
}

void ScamDetectionTest::scriptResult()
{
    QFETCH(QVariantMap, anchor);
    QFETCH(QStringList, rules);
    ScamDetectionWebEngine detector;
    // Works without an engine and without waiting: the details are complete when the call returns.
    detector.handleScanPage(makeResult({ anchor }));
    QCOMPARE(rulesOf(detector.details()), rules);
}

void ScamDetectionTest::detailsHeadingAndSignalOrder()
{
    ScamDetectionWebEngine detector;
    // Both signals write into one list, which shows their sequence; two separate spies would only
    // give counts.
    QStringList order;
    connect(&detector, &ScamDetectionWebEngine::messageMayBeAScam, this,
        [&]() { order << QStringLiteral("scam"); });
    connect(&detector, &ScamDetectionWebEngine::resultScanDetection, this,
        [&](bool found) { order << (found ? QStringLiteral("true") : QStringLiteral("false")); });
    detector.handleScanPage(
        makeResult({ anchor(QStringLiteral("http://10.1.2.3/"), QStringLiteral("x")) }));
    // The warning signal comes before the verdict, so a listener to the verdict can rely on the
    // warning having been sent.
    QCOMPARE(order, (QStringList { QStringLiteral("scam"), QStringLiteral("true") }));
    // The frame is checked literally because rulesOf() looks just at the list items and would not
    // notice a changed heading or an unclosed list.
    QVERIFY(detector.details().startsWith(QLatin1String("<b>Details:</b><ul><li>")));
    QVERIFY(detector.details().endsWith(QLatin1String("</li></ul>")));
    QVERIFY(detector.details().contains(QLatin1String("<font color=#FF0000>10.1.2.3</font>")));

    // The next page starts from nothing.
    order.clear();
    detector.handleScanPage(
        makeResult({ anchor(QStringLiteral("https://www.example.org/"), QStringLiteral("x")) }));
    // A harmless page sends the verdict alone, without the warning, and wipes the findings of the
    // page before.
    QCOMPARE(order, QStringList { QStringLiteral("false") });
    QVERIFY(detector.details().isEmpty());
}

void ScamDetectionTest::malformedResult_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty list") << QVariant(QVariantList());
    // The list must hold exactly one map; with two, the result is treated like no result at all.
    QTest::newRow("two maps") << QVariant(QVariantList { QVariantMap(), QVariantMap() });
    // A bare string is not searched for links, even if it contains a hostile one.
    QTest::newRow("a string") << QVariant(QStringLiteral("<a href='http://10.0.0.1/'>"));
}

void ScamDetectionTest::malformedResult()
{
    QFETCH(QVariant, result);
    ScamDetectionWebEngine detector;
    // Leaves a finding behind first. Without it, the empty details at the end could simply be the
    // initial state.
    detector.handleScanPage(
        makeResult({ anchor(QStringLiteral("http://10.1.2.3/"), QStringLiteral("x")) }));
    QVERIFY(!detector.details().isEmpty());
    // Connected after the first result, so the counts below belong to the malformed one.
    QSignalSpy scam(&detector, &ScamDetectionWebEngine::messageMayBeAScam);
    QSignalSpy verdict(&detector, &ScamDetectionWebEngine::resultScanDetection);
    detector.handleScanPage(result);
    QCOMPARE(scam.count(), 0);
    // One negative verdict is still due, since a listener waiting for the end of the scan would
    // otherwise wait forever.
    QCOMPARE(verdict.count(), 1);
    QCOMPARE(verdict.at(0).at(0).toBool(), false);
    QVERIFY(detector.details().isEmpty());
}

void ScamDetectionTest::disabledScansNothing()
{
    QSignalSpy loaded(mPage.get(), &QWebEnginePage::loadFinished);
    // The page holds a numeric link and a form, so a scan that ran in spite of the setting would
    // have something to report.
    mPage->setHtml(QStringLiteral("<a href='http://10.0.0.1/'>x</a><form></form>"),
        QUrl(QStringLiteral("file:///")));
    QVERIFY(loaded.wait(20000));
    VistrelSettings::self()->setScamDetectionEnabled(false);
    ScamDetectionWebEngine detector;
    QSignalSpy verdict(&detector, &ScamDetectionWebEngine::resultScanDetection);
    QSignalSpy scam(&detector, &ScamDetectionWebEngine::messageMayBeAScam);
    detector.scanPage(mPage.get());
    // Silence is the expected outcome, so this wait lasts its full second. No verdict is sent at
    // all, not even a negative one.
    QVERIFY(!verdict.wait(1000));
    QCOMPARE(scam.count(), 0);
}

void ScamDetectionTest::resultAfterDestructionIsDropped()
{
    QSignalSpy loaded(mPage.get(), &QWebEnginePage::loadFinished);
    mPage->setHtml(
        QStringLiteral("<a href='http://10.0.0.1/'>x</a>"), QUrl(QStringLiteral("file:///")));
    QVERIFY(loaded.wait(20000));
    auto *detector = new ScamDetectionWebEngine;
    detector->scanPage(mPage.get());
    // Deleted straight after the scan was requested, before control returns to the event loop, so
    // the script's answer cannot have been handled yet.
    delete detector;
    // The engine still answers; the callback must notice that nobody is left to take it.
    bool done = false;
    // Asked after the detector's script. Waiting for this answer keeps the event loop running
    // while the earlier one comes in; a callback that used the deleted detector would do so here.
    mPage->runJavaScript(QStringLiteral("1"), 3, [&](const QVariant &) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

void ScamDetectionTest::detailsDialogShowsLastFindings()
{
    ScamDetectionWebEngine detector;
    detector.handleScanPage(
        makeResult({ anchor(QStringLiteral("http://10.1.2.3/"), QStringLiteral("x")) }));
    detector.showDetails();
    // The detector does not hand out its dialog, so it is searched for among the application's
    // windows. The visibility test skips one that exists but is hidden.
    auto dialogs = QApplication::topLevelWidgets();
    ScamDetectionDetailsDialog *dialog = nullptr;
    for (QWidget *w : dialogs) {
        if (auto *d = qobject_cast<ScamDetectionDetailsDialog *>(w); d && d->isVisible()) {
            dialog = d;
        }
    }
    QVERIFY(dialog);
    // The dialog must show what the last scan found, not an empty frame.
    QVERIFY(dialog->details().contains(QLatin1String("10.1.2.3")));
    // A second request refills the same window.
    detector.handleScanPage(
        makeResult({ anchor(QStringLiteral("http://10.9.9.9/"), QStringLiteral("x")) }));
    detector.showDetails();
    // Counts visible dialogs again, as a second window would mean that the first was not reused.
    int visible = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ScamDetectionDetailsDialog *>(w) && w->isVisible()) {
            ++visible;
        }
    }
    QCOMPARE(visible, 1);
    // The pointer found earlier is still used on purpose: the same window must now show the new
    // address, with the old findings replaced rather than added to.
    QVERIFY(dialog->details().contains(QLatin1String("10.9.9.9")));
    QVERIFY(!dialog->details().contains(QLatin1String("10.1.2.3")));
    dialog->close();
}

ZUVO_TEST_GUI_MAIN(ScamDetectionTest)
#include "tst_scamdetection.moc"
