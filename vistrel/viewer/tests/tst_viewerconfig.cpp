// The viewer's construction with and without the host's action collection, its actions, the
// configuration read and written back, zoom and the override charset, on the real engine
// offscreen.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/viewerplugininterface.h"
#include "vistrel/support/vistrelsettings.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "medulo/core/medulosettings.h"

#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"

#include "olvenda/testing/store.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include "adlet/slidecontainer.h"
#include "vocalis/texttospeechcontainerwidget.h"
#include "zuvoxmlgui/zuvoselectaction.h"

#include <QSplitter>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
// A viewer tool that notes what the viewer told it, in order.
class RecordingTool : public ViewerPluginInterface
{
public:
    // Holds one entry per call, in the order the calls came in, so a test can compare the whole
    // sequence with one QCOMPARE and catch a missing, repeated or misplaced call.
    QStringList calls;
    QString text;
    void execute() override { calls << QStringLiteral("execute"); }
    void setText(const QString &t) override
    {
        calls << QStringLiteral("text");
        // The text is kept as well as the call, because the order alone would not show which
        // selection was handed over.
        text = t;
    }
    void setUrl(const QUrl &) override { calls << QStringLiteral("url"); }
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &) override
    {
        calls << QStringLiteral("message");
    }
    void setMessageItem(const Olvenda::Item &) override { calls << QStringLiteral("item"); }
    void setCurrentCollection(const Olvenda::Collection &) override
    {
        calls << QStringLiteral("collection");
    }
    SpecificFeatureTypes featureTypes() const override { return NeedMessage; }
};
}

// Qt Test runs the private slots in the order they are declared, all in one process, so
// VistrelSettings, MeduloSettings and the Autocrypt storage carry over from one test to the next.
// Tests that change such a value put it back at their end, and a new test has to do the same. The
// position of the last test matters too, since it discards the settings the others rely on.
class ViewerConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Later tests build on these values: the zoom tests return
    // to 100 when they finish.
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setZoomFactor(100);
    }

    void actionsInTheHostsCollection()
    {
        // Passing true gives the viewer an action collection, reachable as shown.actions. Without
        // the argument there is none, which is the case withoutActionCollection covers.
        ShownViewer shown(true);
        const QStringList names = { QStringLiteral("view_attachments"),
            QStringLiteral("view_attachments_as_icons"), QStringLiteral("view_attachments_smart"),
            QStringLiteral("view_attachments_inline"), QStringLiteral("view_attachments_hide"),
            QStringLiteral("view_attachments_headeronly"), QStringLiteral("encoding"),
            QStringLiteral("pelorin_copy"), QStringLiteral("mark_all_text"),
            QStringLiteral("copy_url"), QStringLiteral("open_url"),
            QStringLiteral("toggle_fixedfont"), QStringLiteral("toggle_mimeparttree"),
            QStringLiteral("view_source"), QStringLiteral("save_message"),
            QStringLiteral("save_message_display_format"),
            QStringLiteral("reset_message_display_format"), QStringLiteral("scroll_up"),
            QStringLiteral("scroll_down"), QStringLiteral("scroll_up_more"),
            QStringLiteral("scroll_down_more"), QStringLiteral("toggle_html_display_mode"),
            QStringLiteral("load_external_reference"), QStringLiteral("speak_text"),
            QStringLiteral("sharefold_share_text_menu"), QStringLiteral("copy_image_location"),
            QStringLiteral("find_in_messages"), QStringLiteral("shareservice_menu"),
            QStringLiteral("disable_emoticon"), QStringLiteral("development_tools") };
        // The name goes into the failure message, since otherwise a failure in the loop would not
        // tell which action is absent.
        for (const QString &name : names) {
            QVERIFY2(shown.actions->action(name), qPrintable(name));
        }
        // Compares pointers: the getter has to return the very action registered in the
        // collection, not a second one with the same role.
        QCOMPARE(
            shown.viewer.saveAsAction(), shown.actions->action(QStringLiteral("save_message")));
        QCOMPARE(ZuvoActionCollection::defaultShortcut(
                     shown.actions->action(QStringLiteral("toggle_fixedfont"))),
            QKeySequence(Qt::Key_X));
        QVERIFY(!ZuvoActionCollection::isShortcutsConfigurable(shown.viewer.copyImageLocation()));
        // The help text of an action doubles as its tool tip.
        QCOMPARE(shown.actions->action(QStringLiteral("load_external_reference"))->toolTip(),
            QStringLiteral("Load external references from the Internet for this message."));
        // Nothing is selected yet, so there is nothing to copy.
        QVERIFY(!shown.viewer.copyAction()->isEnabled());
        auto *encoding
            = qobject_cast<ZuvoSelectAction *>(shown.actions->action(QStringLiteral("encoding")));
        // Index 0 is the "Auto" entry. The override charset tests depend on this, reading index 0
        // as "no override in force".
        QCOMPARE(encoding->currentItem(), 0);
        QCOMPARE(encoding->items().constFirst(), QStringLiteral("Auto"));
        // The widget tree: the reader box holds the read-aloud bar, the page and the find bar.
        QVERIFY(shown.viewer.findChild<QSplitter *>(QStringLiteral("mSplitter")));
        QVERIFY(shown.viewer.findChild<Vocalis::TextToSpeechContainerWidget *>(
            QStringLiteral("TextToSpeechContainerWidget")));
        QVERIFY(shown.viewer.findChild<Adlet::SlideContainer *>(QStringLiteral("slidercontainer")));
    }

    // Without a collection the action getters return null, so callers have to check them. The zoom
    // getter reports -1.0, and setting 150 does not change that.
    void withoutActionCollection()
    {
        ShownViewer shown;
        QVERIFY(!shown.viewer.copyAction());
        QVERIFY(!shown.viewer.toggleFixFontAction());
        QVERIFY(!shown.viewer.shareServiceUrlMenu());
        QCOMPARE(shown.viewer.webViewZoomFactor(), -1.0);
        shown.viewer.setZoomFactor(150);
        QCOMPARE(shown.viewer.webViewZoomFactor(), -1.0);
        // With no other main window to report, the viewer names itself.
        QCOMPARE(shown.viewer.mainWindow(), &shown.viewer);
    }

    // The setting is a percentage and the view takes a factor, so 250 becomes 250 / 100 = 2.5. A
    // value out of range is dropped rather than clamped: 500 gives the normal 1.0, not the largest
    // permitted factor, and 5 gives 1.0 as well.
    void zoomFromTheSettings_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("viewZoom");
        QTest::newRow("in range") << 250.0 << 2.5;
        QTest::newRow("too large") << 500.0 << 1.0;
        QTest::newRow("too small") << 5.0 << 1.0;
    }

    void zoomFromTheSettings()
    {
        QFETCH(double, stored);
        QFETCH(double, viewZoom);
        // Has to come before the viewer is made, because the stored zoom is picked up during
        // construction.
        VistrelSettings::setZoomFactor(stored);
        ShownViewer shown(true);
        QCOMPARE(shown.view()->zoomFactor(), viewZoom);
        VistrelSettings::setZoomFactor(100);
    }

    // A wheel step is worth ten points. From 280, two steps give 300, which is still accepted,
    // while three would give 310 and the whole change is refused, leaving 280 rather than stopping
    // at 300. Downwards, 20 - 10 = 10 is accepted and 20 - 20 = 0 is refused.
    void wheelZoomStaysInRange_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("zoom");
        QTest::newRow("two up from 280") << 280.0 << 2 << 300.0;
        QTest::newRow("three up from 280") << 280.0 << 3 << 280.0;
        QTest::newRow("one down from 20") << 20.0 << -1 << 10.0;
        QTest::newRow("two down from 20") << 20.0 << -2 << 20.0;
    }

    void wheelZoomStaysInRange()
    {
        QFETCH(double, start);
        QFETCH(int, steps);
        QFETCH(double, zoom);
        ShownViewer shown(true);
        shown.viewer.setWebViewZoomFactor(start);
        // Created after the starting zoom is set, so that only signals caused by the wheel are
        // counted.
        QSignalSpy changed(&shown.viewer, &Viewer::zoomChanged);
        // Emits the view's own signal directly, which exercises the viewer's handling without
        // having to synthesise wheel events.
        Q_EMIT shown.view()->wheelZoomChanged(steps);
        QCOMPARE(shown.viewer.webViewZoomFactor(), zoom);
        // In the refused rows this expects the starting value, for example 280 and not the 100
        // from before, so the start set through the viewer must have reached the settings too.
        QCOMPARE(VistrelSettings::zoomFactor(), zoom);
        // An accepted change is announced once however many steps it covers: two steps from 280
        // give one signal. A refused change gives none.
        QCOMPARE(changed.count(), zoom == start ? 0 : 1);
        QCOMPARE(shown.view()->zoomFactor(), zoom / 100.0);
        VistrelSettings::setZoomFactor(100);
    }

    void attachmentStrategyActions()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        // Showing the message has already produced pages, so the later checks count from here
        // instead of assuming a fixed number.
        const int pages = shown.pages.count();
        QAction *iconic = shown.actions->action(QStringLiteral("view_attachments_as_icons"));
        iconic->trigger();
        QCOMPARE(shown.viewer.attachmentStrategy(), AttachmentStrategy::iconic());
        QCOMPARE(shown.pages.count(), pages + 1);
        // The same strategy again renders nothing.
        shown.actions->action(QStringLiteral("view_attachments_as_icons"))->trigger();
        QCOMPARE(shown.pages.count(), pages + 1);
        // The strategy is stored by name, which is why the setting is compared with the string
        // "iconic".
        shown.viewer.writeConfig(false);
        QCOMPARE(VistrelSettings::attachmentStrategy(), QStringLiteral("iconic"));
        // Later viewers in this process would otherwise start with the iconic strategy.
        VistrelSettings::setAttachmentStrategy(QStringLiteral("smart"));
    }

    // The column "kept" is what overrideEncoding() must return afterwards, and "isAuto" tells
    // whether the menu must stand at index 0. An unknown charset ends like an empty one: no
    // override and the menu on Auto.
    void overrideCharsetInTheMenu_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("isAuto");
        QTest::newRow("known") << QStringLiteral("ISO-8859-1") << QStringLiteral("ISO-8859-1")
                               << false;
        QTest::newRow("unknown") << QStringLiteral("x-no-such-charset") << QString() << true;
        QTest::newRow("empty") << QString() << QString() << true;
    }

    void overrideCharsetInTheMenu()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, kept);
        QFETCH(bool, isAuto);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        auto *menu
            = qobject_cast<ZuvoSelectAction *>(shown.actions->action(QStringLiteral("encoding")));
        // Both branches move the menu away from index 0 first. It starts there, so without this
        // the final check for Auto would pass even if setOverrideEncoding never touched the menu.
        if (encoding.isEmpty()) {
            // Clearing means something only after an override.
            shown.d->setOverrideEncoding(QStringLiteral("ISO-8859-1"));
            QVERIFY(menu->currentItem() != 0);
        } else if (isAuto) {
            menu->setCurrentItem(2);
        }
        // The "known" row enters through its non-empty "kept" and the "empty" row through its
        // empty encoding. Only "unknown", with an encoding but nothing kept, reaches the other
        // branch, where a warning is expected.
        if (!kept.isEmpty() || encoding.isEmpty()) {
            shown.d->setOverrideEncoding(encoding);
        } else {
            // Must be registered before the call that logs. Qt Test also fails the test if the
            // announced message never arrives, so this checks the warning as well as silencing it.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("Unknown override character encoding")));
            shown.d->setOverrideEncoding(encoding);
        }
        QCOMPARE(shown.viewer.overrideEncoding(), kept);
        QCOMPARE(menu->currentItem() == 0, isAuto);
        // The body must still be readable after the charset change, including the row whose
        // charset was rejected.
        QVERIFY(pageText(shown.view()).contains(QLatin1String("A ship in port")));
    }

    void globalOverrideCharsetIsTakenOnRead()
    {
        // Set before the viewer exists, so its first reading of the configuration already finds
        // the value.
        Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(QStringLiteral("ISO-8859-1"));
        ShownViewer shown(true);
        QCOMPARE(shown.viewer.overrideEncoding(), QStringLiteral("ISO-8859-1"));
        // A read with the same global value leaves a choice of the reader alone.
        shown.d->setOverrideEncoding(QString());
        // The global value is still ISO-8859-1, the same as at the first read, so it is not
        // applied again and the cleared override stays empty.
        shown.viewer.readConfig();
        QCOMPARE(shown.viewer.overrideEncoding(), QString());
        Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(QString());
    }

    void writeConfigAndClose()
    {
        ShownViewer shown(true);
        QSignalSpy sync(&shown.viewer, &Viewer::requestConfigSync);
        // The action has the opposite sense of the setting: checked means showEmoticons is false.
        // The setting changes on the trigger itself, before any writeConfig.
        shown.actions->action(QStringLiteral("disable_emoticon"))->trigger();
        QVERIFY(!VistrelSettings::showEmoticons());
        shown.viewer.setUseFixedFont(true);
        QVERIFY(shown.viewer.toggleFixFontAction()->isChecked());
        // With false the values go into the settings without a request to sync them, so the spy
        // stays at 0. Closing the viewer is what sends the single request.
        shown.viewer.writeConfig(false);
        QCOMPARE(sync.count(), 0);
        QVERIFY(VistrelSettings::useFixedFont());
        shown.viewer.close();
        QCOMPARE(sync.count(), 1);
        // A new viewer starts from what was written.
        ShownViewer next(true);
        QVERIFY(next.viewer.isFixedFont());
        QVERIFY(next.viewer.disableEmoticonAction()->isChecked());
        VistrelSettings::setUseFixedFont(false);
        VistrelSettings::setShowEmoticons(true);
    }

    // The sender's Autocrypt data is recorded only when the identity the message went to uses
    // Autocrypt.
    void autocryptUpdate_data()
    {
        QTest::addColumn<bool>("withManager");
        QTest::addColumn<bool>("autocryptOn");
        QTest::addColumn<bool>("recorded");
        // Each row has its own sender address. The Autocrypt storage is shared by the rows, so
        // with one address a recipient recorded by one row could be found by another.
        QTest::addColumn<QByteArray>("from");
        QTest::newRow("no identity manager")
            << false << false << false << QByteArray("alice1@example.org");
        QTest::newRow("identity without autocrypt")
            << true << false << false << QByteArray("alice2@example.org");
        QTest::newRow("identity with autocrypt")
            << true << true << true << QByteArray("alice3@example.org");
    }

    void autocryptUpdate()
    {
        QFETCH(bool, withManager);
        QFETCH(bool, autocryptOn);
        QFETCH(bool, recorded);
        QFETCH(QByteArray, from);
        // The Autocrypt header's addr repeats the From address, and the To address is the one
        // given to the identity below, which is how the message is matched to it.
        const QByteArray raw = "From: Alice <" + from
            + ">\nTo: Bob <bob@example.org>\nSubject: Hello\n"
              "Date: Thu, 31 Dec 2026 10:00:00 +0000\nMessage-ID: <ac-"
            + from
            + ">\nMIME-Version: 1.0\n"
              "Autocrypt: addr="
            + from + "; keydata=QUJDRA==\nContent-Type: text/plain; charset=utf-8\n\nHello Bob.\n";
        auto msg = std::make_shared<ZuvoMime::Message>();
        msg->setContent(raw);
        msg->parse();

        // Declared before the viewer, so it is destroyed after it and the pointer given to
        // setIdentityManager stays valid for the viewer's whole life.
        ZuvoIdentityManagementCore::IdentityManager manager;
        ZuvoIdentityManagementCore::Identity bob(
            QStringLiteral("Bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.org"));
        bob.setAutocryptEnabled(autocryptOn);
        manager.addIdentity(bob);
        ShownViewer shown;
        // The manager has to be in place before the message is shown, since showing it is what
        // triggers the recording.
        if (withManager) {
            shown.viewer.setIdentityManager(&manager);
        }
        QVERIFY(shown.show(msg));
        // getRecipient gives a null result for an unknown address, so the conversion to bool says
        // whether the sender was recorded.
        QCOMPARE(bool(Medulo::AutocryptStorage::self()->getRecipient(from)), recorded);
    }

    // The display format chosen for a stored message is written to it and removed again.
    void saveAndResetDisplayFormat()
    {
        Olvenda::Testing::Store::reset();
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item created = Olvenda::Testing::Store::createItem(
            itemFor(message(QStringLiteral("alternative.eml"))), inbox);
        ShownViewer shown(true);
        // Without a stored item there is nothing to write to.
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // No check follows: the step passes as long as triggering the action without a stored item
        // does no harm.
        shown.viewer.saveMessageDisplayFormatAction()->trigger();

        QVERIFY(shown.showItem(Olvenda::Testing::Store::item(created.id())));
        // Both choices are made before saving because one attribute carries them together: the
        // format and the permission to load remote content.
        shown.viewer.setDisplayFormatMessageOverwrite(Viewer::Html);
        shown.viewer.setHtmlLoadExtOverride(true);
        shown.viewer.saveMessageDisplayFormatAction()->trigger();
        // The write finishes asynchronously. The macro evaluates its expression again on every
        // try, so a fresh copy of the item is fetched from the store each time, for up to five
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(Olvenda::Testing::Store::item(created.id())
                                     .hasAttribute<MessageDisplayFormatAttribute>(),
            5000);
        const Olvenda::Item written = Olvenda::Testing::Store::item(created.id());
        QCOMPARE(
            written.attribute<MessageDisplayFormatAttribute>()->messageFormat(), int(Viewer::Html));
        QVERIFY(written.attribute<MessageDisplayFormatAttribute>()->remoteContent());

        // The attribute arrives with the item shown next time; resetting removes it.
        shown.viewer.clear(Arborel::UpdateMode::Force);
        QVERIFY(shown.showItem(written));
        shown.viewer.resetMessageDisplayFormatAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!Olvenda::Testing::Store::item(created.id())
                                      .hasAttribute<MessageDisplayFormatAttribute>(),
            5000);
    }

    void viewerToolIsToldInOrder()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        RecordingTool tool;
        // Called directly on the viewer's private object, so no plugin has to be loaded or
        // registered for the tool to be driven.
        shown.d->slotActivatePlugin(&tool);
        // Nothing selected: no text.
        QCOMPARE(tool.calls,
            QStringList({ QStringLiteral("message"), QStringLiteral("item"), QStringLiteral("url"),
                QStringLiteral("collection"), QStringLiteral("execute") }));
        shown.viewer.selectAll();
        // The selection reaches the view some time after selectAll() returns. Activating the tool
        // earlier could miss it, and the "text" call would be absent.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.view()->selectedText().isEmpty(), 5000);
        // Drops the first run's entries so that the next comparison sees the second run alone.
        tool.calls.clear();
        shown.d->slotActivatePlugin(&tool);
        // The text comes after the other data and before execute, so the tool has everything it
        // needs when it starts to work.
        QCOMPARE(tool.calls,
            QStringList({ QStringLiteral("message"), QStringLiteral("item"), QStringLiteral("url"),
                QStringLiteral("collection"), QStringLiteral("text"), QStringLiteral("execute") }));
        QVERIFY(tool.text.contains(QLatin1String("A ship in port")));
    }

    void speakAndFindTakeTheSelection()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        auto *speech = shown.viewer.findChild<Vocalis::TextToSpeechContainerWidget *>();
        // Nothing selected: nothing to read.
        shown.viewer.speakTextAction()->trigger();
        QVERIFY(speech->queuedTexts().isEmpty());
        shown.viewer.selectAll();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.view()->selectedText().isEmpty(), 5000);
        // The copy action is enabled by a separate notification that may come later than the
        // selected text, hence a second wait.
        QTRY_VERIFY(shown.viewer.copyAction()->isEnabled());
        shown.viewer.speakTextAction()->trigger();
        QCOMPARE(speech->queuedTexts().size(), 1);
        QVERIFY(speech->queuedTexts().constFirst().contains(QLatin1String("A ship in port")));
        auto *slider = shown.viewer.findChild<Adlet::SlideContainer *>();
        // The find bar exists from construction but stays hidden until the find action opens it.
        QVERIFY(!slider->isVisible());
        shown.viewer.findInMessageAction()->trigger();
        QVERIFY(slider->isVisible());
    }

    // Last: it starts the process's settings afresh. A host's setter called before any viewer
    // or settings object exists is what the viewer made afterwards reads.
    void settersBeforeTheViewerExist()
    {
        ZuvoTestHooks::resetAll();
        // Goes through the base class on purpose, without first calling VistrelSettings::self(),
        // since that would create the settings object whose absence is being tested.
        Vistrel::VistrelSettingsBase::setHtmlMail(true);
        Viewer viewer(nullptr);
        QVERIFY(viewer.htmlMail());
        // Both accessors must give the same object. With two, the value set through the base class
        // would not be the one the viewer reads.
        QCOMPARE(Vistrel::VistrelSettingsBase::self(), VistrelSettings::self());
        VistrelSettings::setHtmlMail(false);
    }
};

ZUVO_TEST_GUI_MAIN(ViewerConfigTest)

#include "tst_viewerconfig.moc"
