// The DKIM label: which verdicts it shows, its text, colour and tooltip, and that header text from
// the message never becomes markup.
#include "testsupport/testenvironment.h"

#include "vistrel/safety/dkimwidgetinfo.h"

#include "medulo/dkim/dkimmanager.h"

#include "zuvocolorscheme/zuvocolorscheme.h"

#include <QLabel>
#include <QTest>

using namespace Vistrel;
using Job = Medulo::DKIMCheckSignatureJob;
using Result = Job::CheckSignatureResult;
using Entry = Job::DKIMCheckSignatureAuthenticationResult;

namespace
{
// Feeds made-up check results into the label widget and compares its text, background colour and
// tooltip with what each verdict should give. Small builders assemble the results, and two colour
// helpers read the shown colour and compute the expected one. A result counts when its id equals
// the widget's current item id, so the tests set the id before they hand over a result. Results
// arrive either by a direct call or through the process-wide DKIMManager, whose signals the widget
// follows. The last tests hand in header text full of markup and refresh the palette under a shown
// verdict.
Entry entry(Job::AuthenticationMethod method, Job::DKIMStatus status, const QString &info = {},
    const QString &sdid = {})
{
    Entry e;
    e.method = method;
    e.status = status;
    e.infoResult = info;
    e.sdid = sdid;
    return e;
}

// The defaults give a result with no signer, error, warning or entries, so a row spells out just
// what it tests. Any plays the part of "none" here: rows that keep it expect no error or warning
// line in the tooltip.
Result verdict(Job::DKIMStatus status, const QString &signedBy = {},
    Job::DKIMError error = Job::DKIMError::Any, Job::DKIMWarning warning = Job::DKIMWarning::Any,
    const QList<Entry> &entries = {})
{
    Result r;
    r.status = status;
    r.signedBy = signedBy;
    r.error = error;
    r.warning = warning;
    r.authenticationResult = entries;
    return r;
}

// Finds the label by its object name, so renaming that child makes findChild return null and
// breaks the tests. The colour is read from the label's palette, but under the background role of
// the surrounding widget, which must therefore be the role the widget sets on the label.
QColor labelColor(DKIMWidgetInfo &info)
{
    auto label = info.findChild<QLabel *>(QStringLiteral("label"));
    return label->palette().color(info.backgroundRole());
}

// A negative role is this test's own mark for "no scheme colour" and maps to transparent. Other
// values are looked up in a freshly built scheme for the active View set, so the comparison
// follows the current colours instead of fixed ones.
QColor schemeColor(int role)
{
    if (role < 0) {
        return QColor(Qt::transparent);
    }
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    return scheme.background(static_cast<ZuvoColorScheme::BackgroundRole>(role)).color();
}
}

class DKIMWidgetInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdictIsShown_data()
    {
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("toolTip");

        const Entry dkim = entry(Job::AuthenticationMethod::Dkim, Job::DKIMStatus::Valid, {},
            QStringLiteral("example.org"));
        // The same entry is passed twice but expected once in the tooltip: equal lines are
        // collapsed.
        QTest::newRow("valid") << verdict(Job::DKIMStatus::Valid, QStringLiteral("example.org"),
            Job::DKIMError::Any, Job::DKIMWarning::Any, { dkim, dkim })
                               << QStringLiteral("DKIM: valid (signed by example.org)")
                               << int(ZuvoColorScheme::PositiveBackground)
                               << QStringLiteral("dkim: Valid (Signed by example.org)");
        // A warning leaves the text alone and turns the colour from positive to neutral. In the
        // tooltip it comes first, followed by the entries in list order. The spf entry shows its
        // own info text "pass", while the dkim entry, which has none, is described by its status
        // and signing domain.
        QTest::newRow("valid, expired")
            << verdict(Job::DKIMStatus::Valid, QStringLiteral("example.org"), Job::DKIMError::Any,
                   Job::DKIMWarning::SignatureExpired,
                   { dkim,
                       entry(Job::AuthenticationMethod::Spf, Job::DKIMStatus::Valid,
                           QStringLiteral("pass")) })
            << QStringLiteral("DKIM: valid (signed by example.org)")
            << int(ZuvoColorScheme::NeutralBackground)
            << QStringLiteral("Signature expired\ndkim: Valid (Signed by example.org)\nspf: pass");
        // With an empty entry list the tooltip falls back to "Not Signed", even though the verdict
        // itself is valid.
        QTest::newRow("valid, no results")
            << verdict(Job::DKIMStatus::Valid, QStringLiteral("example.org"))
            << QStringLiteral("DKIM: valid (signed by example.org)")
            << int(ZuvoColorScheme::PositiveBackground) << QStringLiteral("Not Signed");
        // An entry of unknown method adds no line, yet it keeps the list from being empty. So the
        // "Not Signed" fallback stays away and the tooltip is blank.
        QTest::newRow("unknown method counts as a result")
            << verdict(Job::DKIMStatus::Valid, QStringLiteral("example.org"), Job::DKIMError::Any,
                   Job::DKIMWarning::Any,
                   { entry(Job::AuthenticationMethod::Unknown, Job::DKIMStatus::Valid) })
            << QStringLiteral("DKIM: valid (signed by example.org)")
            << int(ZuvoColorScheme::PositiveBackground) << QString();
        // For an invalid verdict the tooltip holds the error and then the warning; the dkim entry
        // passed along must not appear. The signer is left out of the label text as well.
        QTest::newRow("invalid") << verdict(Job::DKIMStatus::Invalid, QStringLiteral("example.org"),
            Job::DKIMError::CorruptedBodyHash, Job::DKIMWarning::SignatureExpired, { dkim })
                                 << QStringLiteral("DKIM: invalid")
                                 << int(ZuvoColorScheme::NegativeBackground)
                                 << QStringLiteral("Body Hash was corrupted.\nSignature expired");
        QTest::newRow("too many signatures")
            << verdict(Job::DKIMStatus::Invalid, QStringLiteral("example.org"),
                   Job::DKIMError::TooManySignatures, Job::DKIMWarning::Any, { dkim })
            << QStringLiteral("DKIM: invalid") << int(ZuvoColorScheme::NegativeBackground)
            << QStringLiteral("The message carries too many signatures.");
        // The error text is set by hand because verdict() has no parameter for it. It is expected
        // on a line of its own, after the widget's general sentence.
        Result noCrypto = verdict(Job::DKIMStatus::Invalid, QStringLiteral("example.org"),
            Job::DKIMError::CryptographyUnavailable, Job::DKIMWarning::Any, { dkim });
        noCrypto.errorText = QStringLiteral("libcrypto.so.3: cannot open shared object file");
        QTest::newRow("cryptography unavailable, with the check's own words")
            << noCrypto << QStringLiteral("DKIM: invalid")
            << int(ZuvoColorScheme::NegativeBackground)
            << QStringLiteral("The signature cannot be verified on this system.\n"
                              "libcrypto.so.3: cannot open shared object file");
        // Unsigned mail is no fault, so the label stays transparent, which -1 asks for. An entry
        // with this status and no info text reads "None".
        QTest::newRow("not signed")
            << verdict(Job::DKIMStatus::EmailNotSigned, {}, Job::DKIMError::Any,
                   Job::DKIMWarning::Any,
                   { entry(Job::AuthenticationMethod::Dmarc, Job::DKIMStatus::EmailNotSigned) })
            << QStringLiteral("DKIM: Not signed") << -1 << QStringLiteral("dmarc: None");
        // Here signedBy names the domain that ought to have signed, and the missing signature is
        // coloured like a failure.
        QTest::newRow("should be signed")
            << verdict(Job::DKIMStatus::NeedToBeSigned, QStringLiteral("bank.example"))
            << QStringLiteral("DKIM: Should Be Signed by bank.example")
            << int(ZuvoColorScheme::NegativeBackground) << QStringLiteral("Not Signed");
    }

    void verdictIsShown()
    {
        QFETCH(Result, result);
        QFETCH(QString, text);
        QFETCH(int, role);
        QFETCH(QString, toolTip);
        DKIMWidgetInfo info;
        // Must come before setResult(), which drops a result whose id differs from the current
        // one.
        info.setCurrentItemId(7);
        info.setResult(result, 7);
        auto label = info.findChild<QLabel *>(QStringLiteral("label"));
        QCOMPARE(label->text(), text);
        QCOMPARE(labelColor(info), schemeColor(role));
        QCOMPARE(info.toolTipText(), toolTip);
        // The whole result must come back unchanged, including parts the label does not show, such
        // as the error text.
        QCOMPARE(info.result(), result);
    }

    void onlyTheCurrentItemsVerdict()
    {
        DKIMWidgetInfo info;
        auto label = info.findChild<QLabel *>(QStringLiteral("label"));
        const Result valid = verdict(Job::DKIMStatus::Valid, QStringLiteral("example.org"));
        info.setCurrentItemId(8);
        // The verdict belongs to item 7 while 8 is current, as when a slow check ends after the
        // reader moved on. It must leave no trace.
        info.setResult(valid, 7);
        QVERIFY(label->text().isEmpty());
        info.setCurrentItemId(7);
        // Through the process-wide manager, as the check reports it.
        Q_EMIT Medulo::DKIMManager::self()->result(valid, 7);
        QCOMPARE(label->text(), QStringLiteral("DKIM: valid (signed by example.org)"));

        // Clearing also resets the id to -1, so a late verdict for item 7 no longer matches and is
        // ignored below.
        info.clear();
        QCOMPARE(info.currentItemId(), -1);
        QVERIFY(label->text().isEmpty());
        QVERIFY(label->toolTip().isEmpty());
        QCOMPARE(labelColor(info), QColor(Qt::transparent));
        info.setResult(valid, 7);
        QVERIFY(label->text().isEmpty());
        // A check of a message without stored item carries the id -1.
        info.setResult(valid, -1);
        QCOMPARE(label->text(), QStringLiteral("DKIM: valid (signed by example.org)"));

        // The manager's clear signal has to empty the label in the same way as a direct call.
        Q_EMIT Medulo::DKIMManager::self()->clearInfo();
        QVERIFY(label->text().isEmpty());
    }

    // Authentication-Results lines are the message's own text: the tooltip shows them as text.
    void forgedResultsStayText()
    {
        DKIMWidgetInfo info;
        info.setCurrentItemId(3);
        const QString forged = QStringLiteral("<b>pass</b> <img src=\"http://evil.example/x\">");
        // Markup is planted in both places that can reach the display: the signer, which goes into
        // the label text, and the spf info, which goes into the tooltip.
        info.setResult(
            verdict(Job::DKIMStatus::Valid, QStringLiteral("<i>bank</i>"), Job::DKIMError::Any,
                Job::DKIMWarning::Any,
                { entry(Job::AuthenticationMethod::Spf, Job::DKIMStatus::Valid, forged) }),
            3);
        auto label = info.findChild<QLabel *>(QStringLiteral("label"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // toolTipText() returns the unescaped text, whereas the label's own tooltip must be
        // escaped. Qt guesses whether a tooltip is rich text, so a raw "<b>" could be rendered
        // there.
        QCOMPARE(info.toolTipText(), QStringLiteral("spf: ") + forged);
        const QString toolTip = label->toolTip();
        QVERIFY(!toolTip.contains(QLatin1String("<b>")));
        QVERIFY(!toolTip.contains(QLatin1String("<img")));
        // Looking for the escaped tag proves that the forged text is still shown and was not just
        // stripped.
        QVERIFY2(toolTip.contains(QLatin1String("&lt;img")), qPrintable(toolTip));
    }

    void paletteChangeRepaints()
    {
        DKIMWidgetInfo info;
        info.setCurrentItemId(1);
        info.setResult(verdict(Job::DKIMStatus::Invalid), 1);
        auto label = info.findChild<QLabel *>(QStringLiteral("label"));
        // The refresh has to pick the colour from the verdict already held: text and negative
        // background must both survive it.
        info.updatePalette();
        QCOMPARE(label->text(), QStringLiteral("DKIM: invalid"));
        QCOMPARE(labelColor(info), schemeColor(ZuvoColorScheme::NegativeBackground));
    }
};

ZUVO_TEST_GUI_MAIN(DKIMWidgetInfoTest)

#include "tst_dkimwidgetinfo.moc"
