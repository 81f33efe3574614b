// The viewer's warnings and reactions on the real engine, offscreen: the scam bar after the page
// scan with the stored verdict and the white list (which needs DKIM to vouch for the sender), the
// form, tracker and read-receipt bars, the DKIM submenu and the check policy, and the sender's
// contact permission for remote content.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/safety/dkimmanagerulesdialog.h"
#include "vistrel/safety/dkimviewermenu.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/safety/scamattribute.h"
#include "vistrel/safety/scamdetectionwarningwidget.h"
#include "vistrel/safety/scamdetectionwebengine.h"
#include "vistrel/safety/viewerwarningbars.h"
#include "vistrel/support/vistrelsettings.h"

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimmanager.h"

#include "olvenda/testing/store.h"

#include "prismar/submittedformwarningwidget.h"
#include "prismar/trackingwarningwidget.h"

#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

using namespace Vistrel;
using namespace ViewerTestUtil;
using DKIMResult = Medulo::DKIMCheckSignatureJob::CheckSignatureResult;
using DKIMStatus = Medulo::DKIMCheckSignatureJob::DKIMStatus;

namespace
{
// Drives the warning bars, the DKIM menu and the remote content permission through a shown viewer,
// mostly with one stored scam mail whose From address is this constant. showAndScan() shows an
// item and blocks until its page scan has answered; only then does scamBarShown() give a
// meaningful result. Signature verdicts are emitted by hand on the shared DKIMManager with the
// item's id, after the real check has answered. Settings are global: init() restores only the
// white list and the DKIM switch, so a test that changes others has to put them back itself.
const QString kSender = QStringLiteral("support@bank.example");

// Goes through the store because verdicts are matched by item id and the "not a scam" answer is
// saved as an attribute, neither of which a bare message can offer.
Olvenda::Item storedScam()
{
    const Olvenda::Collection inbox
        = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
    const Olvenda::Item created
        = Olvenda::Testing::Store::createItem(itemFor(message(QStringLiteral("scam.eml"))), inbox);
    return Olvenda::Testing::Store::item(created.id());
}

// Fills in only the status and the signing domain, the two values these tests vary; the other
// fields keep their defaults.
DKIMResult verdict(DKIMStatus status, const QString &signedBy)
{
    DKIMResult result;
    result.status = status;
    result.signedBy = signedBy;
    return result;
}

bool scamBarShown(const ShownViewer &shown)
{
    const auto *bar = shown.d->warningBars()->scamDetectionWarning();
    // The bar may not have been created yet, which counts as not shown. isHidden() reports the
    // bar's own state, whereas isVisible() would also depend on its parents being on screen.
    return bar && !bar->isHidden();
}

// Shows the item and waits until the page scan of its page has answered.
bool showAndScan(ShownViewer &shown, const Olvenda::Item &item)
{
    QSignalSpy scanned(shown.view()->scamDetection(), &ScamDetectionWebEngine::resultScanDetection);
    shown.viewer.setMessageItem(item, Arborel::UpdateMode::Force);
    // True means that the scan answered within 30 seconds, not that it found a scam; callers check
    // the bar separately.
    return scanned.wait(30000);
}
}

class ViewerWarningsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(true);
        VistrelSettings::setScamDetectionEnabled(true);
    }

    void init()
    {
        Olvenda::Testing::Store::reset();
        // addToWhiteListOnce() leaves the sender in the list, which would keep the bar away in
        // later tests.
        VistrelSettings::setScamDetectionWhiteList({});
        VistrelSettings::setEnabledDkim(false);
        ZuvoMessageBox::Testing::reset();
    }

    // A white-listed kSender skips the bar only where the From address can be trusted: DKIM
    // checking is off, or a valid signature of the sender's domain arrived.
    void scamBarAndWhiteList_data()
    {
        QTest::addColumn<QStringList>("whiteList");
        QTest::addColumn<bool>("dkimEnabled");
        QTest::addColumn<bool>("warned");
        QTest::newRow("not listed") << QStringList() << false << true;
        QTest::newRow("listed, no DKIM checking") << QStringList { kSender } << false << false;
        QTest::newRow("listed in other case")
            << QStringList { QStringLiteral("Support@Bank.example") } << false << true;
        // With checking on, being listed is not enough: the scam mail is unsigned, so nothing
        // confirms its From address and the bar stays.
        QTest::newRow("listed, DKIM without verdict") << QStringList { kSender } << true << true;
    }

    void scamBarAndWhiteList()
    {
        QFETCH(QStringList, whiteList);
        QFETCH(bool, dkimEnabled);
        QFETCH(bool, warned);
        VistrelSettings::setScamDetectionWhiteList(whiteList);
        VistrelSettings::setEnabledDkim(dkimEnabled);
        ShownViewer shown;
        QVERIFY(showAndScan(shown, storedScam()));
        QCOMPARE(scamBarShown(shown), warned);
        // The bar is looked up only where it is expected, since without a warning it may never
        // have been created and the pointer would be null.
        if (warned) {
            QCOMPARE(shown.d->warningBars()->scamDetectionWarning()->objectName(),
                QStringLiteral("scandetectionwarning"));
        }
        VistrelSettings::setEnabledDkim(false);
    }

    void validSignatureOfTheSenderLiftsTheBar_data()
    {
        QTest::addColumn<QString>("signedBy");
        QTest::addColumn<bool>("warned");
        QTest::newRow("sender's domain") << QStringLiteral("bank.example") << false;
        QTest::newRow("other domain") << QStringLiteral("evil.example") << true;
    }

    void validSignatureOfTheSenderLiftsTheBar()
    {
        QFETCH(QString, signedBy);
        QFETCH(bool, warned);
        VistrelSettings::setScamDetectionWhiteList({ kSender });
        VistrelSettings::setEnabledDkim(true);
        ShownViewer shown;
        const Olvenda::Item item = storedScam();
        QVERIFY(showAndScan(shown, item));
        // The bar has to be up before the verdict arrives, or the first row could pass without
        // anything having been lifted.
        QVERIFY(scamBarShown(shown));
        // The real check of the unsigned message answers first.
        QTRY_COMPARE_WITH_TIMEOUT(
            shown.viewer.dkimWidgetInfo()->result().status, DKIMStatus::EmailNotSigned, 10000);
        // Sent only after the real answer; otherwise a late EmailNotSigned could replace this
        // verdict. The id has to be that of the shown item for the verdict to apply to it.
        Q_EMIT Medulo::DKIMManager::self()->result(verdict(DKIMStatus::Valid, signedBy), item.id());
        QTest::qWait(50);
        QCOMPARE(scamBarShown(shown), warned);
        VistrelSettings::setEnabledDkim(false);
    }

    void notAScamIsStoredAndKept()
    {
        ShownViewer shown;
        const Olvenda::Item item = storedScam();
        QVERIFY(showAndScan(shown, item));
        QVERIFY(scamBarShown(shown));
        // Emits the bar's signal directly, standing in for the user's click.
        Q_EMIT shown.d->warningBars()->messageIsNotAScam();
        // The answer reaches the store through the event loop, so the stored item is polled until
        // it has the attribute.
        QTRY_VERIFY_WITH_TIMEOUT(
            Olvenda::Testing::Store::item(item.id()).hasAttribute<ScamAttribute>(), 5000);
        // The attribute can also record a positive verdict, so its presence alone is not enough;
        // its value must be false.
        QVERIFY(!Olvenda::Testing::Store::item(item.id()).attribute<ScamAttribute>()->isAScam());

        // The same message again: the rules fire, the bar stays away.
        {
            QSignalSpy scanned(
                shown.view()->scamDetection(), &ScamDetectionWebEngine::resultScanDetection);
            // Clearing with Force makes the viewer scan the page again, as the wait below
            // requires, so the stored answer is tried on a render without a new item being set.
            shown.viewer.clear(Arborel::UpdateMode::Force);
            QVERIFY(scanned.wait(30000));
        }
        QVERIFY(!scamBarShown(shown));
        // This time the item is fetched afresh, so the answer comes from the attribute in the
        // store and not from the item the viewer already held.
        QVERIFY(showAndScan(shown, Olvenda::Testing::Store::item(item.id())));
        QVERIFY(!scamBarShown(shown));
    }

    void addToWhiteListOnce()
    {
        ShownViewer shown;
        QVERIFY(showAndScan(shown, storedScam()));
        Q_EMIT shown.d->warningBars()->addToWhiteList();
        // The second request finds the address already listed and must not add it twice.
        Q_EMIT shown.d->warningBars()->addToWhiteList();
        QCOMPARE(VistrelSettings::scamDetectionWhiteList(), QStringList { kSender });
        // A bare message has no stored kSender to trust.
        shown.viewer.setMessage(message(QStringLiteral("plain.eml")), Arborel::UpdateMode::Force);
        Q_EMIT shown.d->warningBars()->addToWhiteList();
        QCOMPARE(VistrelSettings::scamDetectionWhiteList(), QStringList { kSender });
    }

    void newMessageHidesThePageBars()
    {
        ShownViewer shown;
        QVERIFY(showAndScan(shown, storedScam()));
        Q_EMIT shown.view()->formSubmittedForbidden();
        Prismar::BlockTrackingUrlInterceptor::TrackerBlackList tracker(QStringLiteral("Tracker"),
            QStringLiteral("tracker.example"), QStringLiteral("http://tracker.example/p.gif"));
        Q_EMIT shown.view()->mailTrackingFound(tracker);
        // Reporting the same tracker twice must reuse the existing bar, which is why exactly one
        // TrackingWarningWidget is expected below.
        Q_EMIT shown.view()->mailTrackingFound(tracker);
        ViewerWarningBars *bars = shown.d->warningBars();
        QVERIFY(bars->submittedFormWarning() && !bars->submittedFormWarning()->isHidden());
        QVERIFY(bars->mailTrackingWarning());
        QCOMPARE(shown.d->mReaderBox->findChildren<Prismar::TrackingWarningWidget *>().size(), 1);
        shown.viewer.setMessage(message(QStringLiteral("plain.eml")), Arborel::UpdateMode::Force);
        // Checked without any wait: the bars of the old page must be gone by the time setMessage()
        // returns, not only when the new page has loaded.
        QVERIFY(!scamBarShown(shown));
        QVERIFY(bars->submittedFormWarning()->isHidden());
        QVERIFY(bars->mailTrackingWarning()->isHidden());
    }

    void readReceiptBar()
    {
        ShownViewer shown;
        QSignalSpy responses(&shown.viewer, &Viewer::sendResponse);
        // An empty text on a viewer that never showed the bar makes it, hidden.
        shown.viewer.showMdnInformations(QString(), false);
        MDNWarningWidget *bar = shown.d->warningBars()->mdnWarning();
        QVERIFY(bar);
        QVERIFY(bar->isHidden());
        shown.viewer.showMdnInformations(QStringLiteral("The kSender asks for a receipt."), true);
        // Unlike isHidden(), this also requires the viewer itself to be on screen, and it is
        // polled because the bar need not be visible as soon as the call returns.
        QTRY_VERIFY(bar->isVisible());
        // The viewer passes the bar's answer on through its own signal, exactly once and with the
        // response type as first argument.
        Q_EMIT bar->sendResponse(MDNWarningWidget::SendDeny, ZuvoMime::MDN::SentManually);
        QCOMPARE(responses.count(), 1);
        QCOMPARE(responses.at(0).at(0).value<MDNWarningWidget::ResponseType>(),
            MDNWarningWidget::SendDeny);
    }

    void dkimMenuEntries()
    {
        VistrelSettings::setEnabledDkim(true);
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::Save));
        VistrelSettings::setUseDMarc(true);
        ShownViewer shown;
        const Olvenda::Item item = storedScam();
        QVERIFY(shown.showItem(item));
        DKIMViewerMenu *menu = shown.viewer.dkimViewerMenu();
        QVERIFY(menu);
        // Entries are addressed by position: 0 checks again, 1 updates the key and 3 opens the
        // rules. A change in the menu's order has to be followed here.
        QList<QAction *> entries = menu->menu()->actions();

        // A recheck takes the policy of the settings as they are now.
        VistrelSettings::setUseDMarc(false);
        // Wipes the manager's policy, so that the saved-key value found after the trigger can only
        // have been read from the settings again.
        Medulo::DKIMManager::self()->setPolicy(Medulo::DKIMCheckPolicy());
        entries.at(0)->trigger();
        QCOMPARE(Medulo::DKIMManager::self()->policy().saveKey(),
            int(VistrelSettings::EnumSaveKey::Save));
        QVERIFY(!Medulo::DKIMManager::self()->policy().useDMarc());
        // The item is known as soon as the recheck starts, while its result arrives later and has
        // to be polled for.
        QCOMPARE(shown.viewer.dkimWidgetInfo()->currentItemId(), item.id());
        QTRY_COMPARE_WITH_TIMEOUT(
            shown.viewer.dkimWidgetInfo()->result().status, DKIMStatus::EmailNotSigned, 10000);

        // Updating the key of a message without signature says so and fetches nothing.
        ZuvoMessageBox::Testing::reset();
        entries.at(1)->trigger();
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constFirst().type,
            ZuvoMessageBox::QuestionType::Information);
        QVERIFY(ZuvoMessageBox::Testing::questions().constFirst().text.contains(
            QLatin1String("no DKIM signature")));

        // The rules open modally over the viewer.
        bool opened = false;
        // Queued before the entry is triggered, because the modal dialog blocks trigger() in its
        // own event loop. The timer fires inside that loop, notes the dialog's parent and closes
        // it; if no such dialog is active, opened stays false.
        QTimer::singleShot(0, this, [&opened, &shown]() {
            auto *dialog = qobject_cast<DKIMManageRulesDialog *>(QApplication::activeModalWidget());
            if (dialog) {
                opened = dialog->parentWidget() == &shown.viewer;
                dialog->reject();
            }
        });
        entries.at(3)->trigger();
        QVERIFY(opened);
        // init() does not reset this setting, so it is put back here for the tests that follow.
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::NotSaving));
        VistrelSettings::setEnabledDkim(false);
    }

    // The user's own outgoing mail is neither checked nor offered the menu.
    void outgoingFoldersGoWithoutDkim_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("checked");
        QTest::newRow("inbox") << QStringLiteral("inbox") << true;
        QTest::newRow("sent") << QStringLiteral("sent-mail") << false;
        QTest::newRow("drafts") << QStringLiteral("drafts") << false;
        QTest::newRow("templates") << QStringLiteral("templates") << false;
        QTest::newRow("outbox") << QStringLiteral("outbox") << false;
    }

    void outgoingFoldersGoWithoutDkim()
    {
        QFETCH(QString, folder);
        QFETCH(bool, checked);
        VistrelSettings::setEnabledDkim(true);
        const Olvenda::Collection local = Olvenda::Testing::Store::setUpLocalFolders();
        Olvenda::Collection target;
        for (const Olvenda::Collection &c : Olvenda::Testing::Store::collections()) {
            // The parent is compared as well as the name, so that a folder called the same
            // elsewhere in the store is not picked.
            if (c.name() == folder && c.parentCollection().id() == local.id()) {
                target = c;
            }
        }
        // A default-constructed collection is invalid, so a folder name that matched nothing stops
        // the test here.
        QVERIFY(target.isValid());
        const Olvenda::Item created = Olvenda::Testing::Store::createItem(
            itemFor(message(QStringLiteral("plain.eml"))), target);
        ShownViewer shown;
        QVERIFY(shown.showItem(Olvenda::Testing::Store::item(created.id())));
        QCOMPARE(shown.viewer.dkimViewerMenu() != nullptr, checked);
        // An id of -1 means that the DKIM widget follows no item: for "sent" the check was never
        // started, while for "inbox" the id is that of the created item.
        QCOMPARE(shown.viewer.dkimWidgetInfo()->currentItemId(),
            checked ? created.id() : Olvenda::Item::Id(-1));
        VistrelSettings::setEnabledDkim(false);
    }

    void checkPolicyFromSettings()
    {
        // The two levels differ, 2 here and 1 below, so that a mix-up between the two settings
        // would be noticed.
        VistrelSettings::setPolicyRsaSha1(2);
        VistrelSettings::setPublicRsaTooSmall(1);
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::Save));
        VistrelSettings::setVerifySignatureWhenOnlyTest(true);
        VistrelSettings::setUseRelaxedParsingAuthenticationResults(true);
        VistrelSettings::setAutogenerateRuleOnlyIfSenderOnSDID(true);
        VistrelSettings::setUseOnlyAuthenticationResults(false);
        // Called without a viewer: the policy is built from the settings alone.
        const Medulo::DKIMCheckPolicy policy = ViewerPrivate::dkimCheckPolicyFromSettings();
        QCOMPARE(policy.rsaSha1Policy(), 2);
        QCOMPARE(policy.publicRsaTooSmallPolicy(), 1);
        QCOMPARE(policy.saveKey(), 1);
        QVERIFY(policy.verifySignatureWhenOnlyTest());
        QVERIFY(policy.useRelaxedParsing());
        QVERIFY(policy.autogenerateRuleOnlyIfSenderInSDID());
        QVERIFY(!policy.useOnlyAuthenticationResults());

        // A changed key is stored only when the user says so.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        QVERIFY(!policy.keyChangeApproval()(
            QStringLiteral("key"), QStringLiteral("bank.example"), QStringLiteral("s1")));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        QVERIFY(policy.keyChangeApproval()(
            QStringLiteral("key"), QStringLiteral("bank.example"), QStringLiteral("s1")));
        const auto asked = ZuvoMessageBox::Testing::questions();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).type, ZuvoMessageBox::QuestionType::WarningTwoActions);
        QCOMPARE(asked.at(0).title, QStringLiteral("Key Changed"));
        // Options are a set of flags, so only the Dangerous bit is tested and others may be set
        // beside it.
        QVERIFY(asked.at(0).options & ZuvoMessageBox::Dangerous);
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::NotSaving));
        VistrelSettings::setPolicyRsaSha1(0);
        VistrelSettings::setPublicRsaTooSmall(0);
    }

    // A contact found by the From address may allow remote content only for a kSender that DKIM
    // vouches for; the display format is harmless and always taken.
    void contactRemoteContentNeedsATrustedSender_data()
    {
        QTest::addColumn<bool>("dkimEnabled");
        QTest::addColumn<QString>("signedBy");
        QTest::addColumn<bool>("loads");
        QTest::newRow("DKIM checking off") << false << QString() << true;
        // An empty signedBy means that no verdict is emitted, leaving the item with the real
        // answer, EmailNotSigned.
        QTest::newRow("no verdict") << true << QString() << false;
        QTest::newRow("signed by the sender's domain")
            << true << QStringLiteral("bank.example") << true;
        QTest::newRow("signed by another domain")
            << true << QStringLiteral("evil.example") << false;
    }

    void contactRemoteContentNeedsATrustedSender()
    {
        QFETCH(bool, dkimEnabled);
        QFETCH(QString, signedBy);
        QFETCH(bool, loads);
        VistrelSettings::setEnabledDkim(dkimEnabled);
        ShownViewer shown;
        const Olvenda::Item item = storedScam();
        QVERIFY(shown.showItem(item));
        if (dkimEnabled) {
            // The real check has to finish first, so that its answer cannot arrive after the
            // emitted verdict and undo it.
            QTRY_COMPARE_WITH_TIMEOUT(
                shown.viewer.dkimWidgetInfo()->result().status, DKIMStatus::EmailNotSigned, 10000);
        }
        // Passes on what a matching contact would bring: plain text as the format and permission
        // for remote content.
        shown.viewer.slotChangeDisplayMail(Viewer::Text, true);
        // The format applies at once, before any verdict and in every row; only the permission
        // depends on DKIM.
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::Text);
        if (!signedBy.isEmpty()) {
            Q_EMIT Medulo::DKIMManager::self()->result(
                verdict(DKIMStatus::Valid, signedBy), item.id());
            QTest::qWait(50);
        }
        // The permission was given before the verdict, so the viewer has to remember it: with a
        // valid signature by bank.example it takes effect afterwards, with evil.example it stays
        // off.
        QCOMPARE(shown.viewer.htmlLoadExtOverride(), loads);
        VistrelSettings::setEnabledDkim(false);
    }
};

ZUVO_TEST_GUI_MAIN(ViewerWarningsTest)

#include "tst_viewerwarnings.moc"
