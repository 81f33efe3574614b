// The read-receipt bar, the source view's find bar and the viewer settings pages, offscreen,
// against the real settings objects and scripted message boxes.
#include "testsupport/testenvironment.h"

#include "vistrel/support/configurewidget.h"
#include "vistrel/support/findbarsourceview.h"
#include "vistrel/support/invitationsettings.h"
#include "vistrel/support/mdnwarningwidget.h"
#include "vistrel/support/printingsettings.h"
#include "vistrel/support/vistrelsettings.h"

#include "arborel/nodehelper.h"
#include "medulo/core/medulosettings.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Vistrel;
namespace Box = ZuvoMessageBox;

namespace
{
// Lists the button texts in the order of the child objects, so comparing the result checks the
// order of the buttons as well as their presence.
QStringList visibleButtonTexts(QWidget *bar)
{
    QStringList texts;
    const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        // isVisibleTo() asks whether a button would show if the bar did, so the result does not
        // depend on the bar being on screen. Buttons without a default action are left out.
        if (button->defaultAction() && button->isVisibleTo(bar)) {
            texts.append(button->text());
        }
    }
    return texts;
}
}

class SupportWidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Scripted answers and remembered "don't ask again" choices outlive a single test.
        // Clearing both means that a warning suppressed or recorded in one test can't change what
        // the next one sees.
        Box::Testing::reset();
        Box::forgetAllAnswers();
    }

    // Read-receipt bar.

    void mdnBarStartsHidden()
    {
        QWidget parent;
        // A child widget counts as visible only when its parent is. With the parent shown,
        // isVisible() tells about the bar itself.
        parent.show();
        MDNWarningWidget bar(&parent);
        QVERIFY(!bar.isVisible());
        QCOMPARE(bar.sendingMode(), ZuvoMime::MDN::SentAutomatically);
        QCOMPARE(bar.messageType(), ZuvoMessageWidget::Information);
        QCOMPARE(bar.position(), ZuvoMessageWidget::Header);
        QVERIFY(!bar.isCloseButtonVisible());
        // Setting the text is also what brings up the bar; there is no separate call to show it.
        bar.setInformation(QStringLiteral("The sender asks for a read receipt."));
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.text(), QStringLiteral("The sender asks for a read receipt."));
        QCOMPARE(visibleButtonTexts(&bar),
            QStringList({ QStringLiteral("Ignore"), QStringLiteral("Send") }));
        // The third button appears on a bar that is already open, behind the other two.
        bar.setCanDeny(true);
        QCOMPARE(visibleButtonTexts(&bar),
            QStringList(
                { QStringLiteral("Ignore"), QStringLiteral("Send"), QStringLiteral("Send Deny") }));
    }

    void mdnBarAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("response");
        QTest::addColumn<int>("mode");
        // The last two columns hold enum values as plain numbers. The mode changes between 1 and 0
        // from row to row, so the bar must report the mode it was given and not a fixed one.
        QTest::newRow("ignore") << QStringLiteral("mIgnoreAction") << 0 << 1;
        QTest::newRow("send manually") << QStringLiteral("mSendAction") << 1 << 0;
        QTest::newRow("deny") << QStringLiteral("mSendDenyAction") << 2 << 1;
    }

    void mdnBarAnswers()
    {
        QFETCH(QString, action);
        QFETCH(int, response);
        QFETCH(int, mode);
        QWidget parent;
        parent.show();
        MDNWarningWidget bar(&parent);
        // Allowed in every row, so that the same code can also trigger the deny action.
        bar.setCanDeny(true);
        bar.setSendingMode(ZuvoMime::MDN::SendingMode(mode));
        // Shows the bar, without which the check at the end that answering hides it would say
        // nothing.
        bar.setInformation(QStringLiteral("receipt?"));
        QSignalSpy spy(&bar, &MDNWarningWidget::sendResponse);
        // The action is found by its object name, and triggering it stands in for a click on its
        // button.
        bar.findChild<QAction *>(action)->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.constFirst().at(0).value<MDNWarningWidget::ResponseType>(),
            MDNWarningWidget::ResponseType(response));
        QCOMPARE(spy.constFirst().at(1).value<ZuvoMime::MDN::SendingMode>(),
            ZuvoMime::MDN::SendingMode(mode));
        QVERIFY(!bar.isVisible());
    }

    // Source-view find bar.

    void findBarSearches()
    {
        QPlainTextEdit editor;
        // The word occurs in three spellings, at positions 9, 15 and 27, so the selected text
        // alone tells which match was found and that case is ignored.
        editor.setPlainText(QStringLiteral("Subject: Hello\nhello world\nHELLO again\nhelp\n"));
        FindBarSourceView bar(&editor);
        bar.show();
        auto line = bar.findChild<QLineEdit *>(QStringLiteral("searchline"));
        auto status = bar.findChild<QLabel *>(QStringLiteral("status"));
        QVERIFY(line && status);

        // Typing: the match starts where the text first occurs and stays as the text grows.
        line->setText(QStringLiteral("hel"));
        // Polled, so that the test does not rely on the search having run by the time setText()
        // returns.
        QTRY_COMPARE(editor.textCursor().selectedText(), QStringLiteral("Hel"));
        const int start = editor.textCursor().selectionStart();
        // The longer text also fits at 15, yet the search must stay on the match at 9. Going on
        // from the end of the selection would jump ahead with each typed letter.
        line->setText(QStringLiteral("hell"));
        QTRY_COMPARE(editor.textCursor().selectedText(), QStringLiteral("Hell"));
        QCOMPARE(editor.textCursor().selectionStart(), start);

        // Find next goes on after the current match.
        bar.findNext();
        // From the match at 9 the search goes on to the one at 15, and the next call reaches 27.
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("hell"));
        QVERIFY(editor.textCursor().selectionStart() > start);
        bar.findNext();
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("HELL"));

        // A new text that is not part of the last one starts from the top.
        {
            // With the signals of the line edit blocked, the bar doesn't hear about the new text
            // as it would when typing. The search is then started by findNext() alone.
            const QSignalBlocker blocker(line);
            line->setText(QStringLiteral("Subject"));
        }
        bar.findNext();
        // The last match was at 27 and the new text occurs only at 0, so a search that merely went
        // forward from the cursor would miss it.
        QCOMPARE(editor.textCursor().selectionStart(), 0);
        QVERIFY(status->text().isEmpty());

        // Backwards from the top there is nothing.
        bar.findPrev();
        // The current match starts at 0, so no earlier one exists. A failed search reports this in
        // the status label, which stays empty after a successful one.
        QCOMPARE(status->text(), QStringLiteral("Phrase not found"));
    }

    void findBarCaseSensitivity()
    {
        QPlainTextEdit editor;
        // The upper-case word is at 0 and the lower-case one at 13, so the position of the match
        // shows whether case was taken into account.
        editor.setPlainText(QStringLiteral("HELLO there, hello again"));
        FindBarSourceView bar(&editor);
        bar.show();
        auto line = bar.findChild<QLineEdit *>(QStringLiteral("searchline"));
        {
            const QSignalBlocker blocker(line);
            line->setText(QStringLiteral("hello"));
        }
        bar.findNext();
        // Case is ignored by default, so the lower-case search text matches the upper-case word.
        QCOMPARE(editor.textCursor().selectionStart(), 0);
        // Switching case sensitivity on searches forwards again, now for the exact text.
        QTextCursor top = editor.textCursor();
        // Setting the position also drops the selection, so the next search begins at the top and
        // has to pass over the word at 0. textCursor() returns a copy, which takes effect only
        // through setTextCursor().
        top.setPosition(0);
        editor.setTextCursor(top);
        // The first entry of the options menu is the case option. Checking it searches straight
        // away, without a call to findNext().
        bar.optionsMenu()->actions().constFirst()->setChecked(true);
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("hello"));
        QCOMPARE(editor.textCursor().selectionStart(), 13);
    }

    void findBarClosing()
    {
        QPlainTextEdit editor;
        editor.setPlainText(QStringLiteral("abc abc"));
        FindBarSourceView bar(&editor);
        QSignalSpy hidden(&bar, &Prismar::FindBarBase::hideFindBar);
        auto line = bar.findChild<QLineEdit *>(QStringLiteral("searchline"));
        {
            const QSignalBlocker blocker(line);
            line->setText(QStringLiteral("abc"));
        }
        bar.findNext();
        bar.findNext();
        // The second match is chosen on purpose: with the cursor at 4, the move back to 0 on
        // closing can be seen.
        QCOMPARE(editor.textCursor().selectionStart(), 4);
        bar.closeBar();
        QCOMPARE(hidden.size(), 1);
        QVERIFY(!editor.textCursor().hasSelection());
        QCOMPARE(editor.textCursor().position(), 0);
    }

    // Settings pages.

    void encodingRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("automatic") << QString() << true;
        // The stored value is the encoding name taken from a list entry, not the entry's full
        // text. Taking the last entry also shows that the page looks through the whole list.
        QTest::newRow("a named encoding") << Arborel::NodeHelper::encodingForName(
            Arborel::NodeHelper::supportedEncodings().constLast())
                                          << false;
    }

    void encodingRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(bool, automatic);
        // Has to be in place before readConfig(), which is what brings the stored value into the
        // page.
        Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(stored);
        ConfigureWidget page;
        auto combo = page.findChild<QComboBox *>(QStringLiteral("overrideCharacterEncoding"));
        QVERIFY(combo);
        QCOMPARE(combo->itemText(0), QStringLiteral("Auto"));
        // The list holds the supported encodings plus the "Auto" entry in front of them.
        QCOMPARE(combo->count(), Arborel::NodeHelper::supportedEncodings().size() + 1);
        page.readConfig();
        if (automatic) {
            QCOMPARE(combo->currentIndex(), 0);
        } else {
            QVERIFY(combo->currentIndex() > 0);
            // The combo box shows the descriptive text, so it is turned into the encoding name
            // before it is compared with the setting.
            QCOMPARE(Arborel::NodeHelper::encodingForName(combo->currentText()), stored);
        }
        // Writing the page back untouched must leave the setting as it was.
        page.writeConfig();
        QCOMPARE(Medulo::MeduloSettings::self()->overrideCharacterEncoding(), stored);

        // Choosing "Auto" stores the empty name.
        QSignalSpy changed(&page, &ConfigureWidget::settingsChanged);
        // A combo box reports a change only if the index really differs. The automatic row stands
        // at 0 and moves to 1, the named row moves to 0, and either way exactly one change is
        // counted.
        combo->setCurrentIndex(automatic ? 1 : 0);
        QCOMPARE(changed.size(), 1);
        combo->setCurrentIndex(0);
        page.writeConfig();
        QCOMPARE(Medulo::MeduloSettings::self()->overrideCharacterEncoding(), QString());
    }

    void unknownEncodingResetsToAuto()
    {
        Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(QStringLiteral("x-no-such"));
        ConfigureWidget page;
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "Unknown override character encoding.*x-no-such.*Resetting to Auto")));
        page.readConfig();
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("overrideCharacterEncoding"))
                     ->currentIndex(),
            0);
        // readConfig() itself puts the setting right, as writeConfig() was not called. An unknown
        // name is therefore not kept for the next start of the page.
        QCOMPARE(Medulo::MeduloSettings::self()->overrideCharacterEncoding(), QString());
    }

    void collapseLevelFollowsExpandMarks()
    {
        // Starts with the marks off, so that loading the page has to disable the level.
        VistrelSettings::self()->setShowExpandQuotesMark(false);
        ConfigureWidget page;
        auto spin = page.findChild<QSpinBox *>(QStringLiteral("zuvocfg_CollapseQuoteLevelSpin"));
        auto label = page.findChild<QLabel *>(QStringLiteral("collapseQuoteLevelLabel"));
        auto marks = page.findChild<QCheckBox *>(QStringLiteral("zuvocfg_ShowExpandQuotesMark"));
        QVERIFY(spin && label && marks);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 3);
        page.readConfig();
        QVERIFY(!spin->isEnabled());
        // The level follows the check box at once, before anything is written to the settings.
        marks->setChecked(true);
        QVERIFY(spin->isEnabled() && label->isEnabled());
        marks->setChecked(false);
        QVERIFY(!spin->isEnabled() && !label->isEnabled());
        // The check box was just unchecked, so the level can only become enabled again if
        // readConfig() takes over the new setting.
        VistrelSettings::self()->setShowExpandQuotesMark(true);
        page.readConfig();
        QVERIFY(spin->isEnabled());
    }

    void printingPage()
    {
        VistrelSettings *settings = VistrelSettings::self();
        // Both values are the opposite of the defaults, so that resetting has to change both
        // boxes.
        settings->setPrintSelectedText(true);
        settings->setPrintBackgroundColorImages(false);
        PrintingSettings page;
        QSignalSpy changed(&page, &PrintingSettings::changed);
        page.doLoadFromGlobalSettings();
        auto selected = page.findChild<QCheckBox *>(QStringLiteral("mPrintEmptySelectedText"));
        auto background
            = page.findChild<QCheckBox *>(QStringLiteral("printBackgroundColorAndImages"));
        auto respect = page.findChild<QCheckBox *>(QStringLiteral("respectExpandCollapseSettings"));
        auto details
            = page.findChild<QCheckBox *>(QStringLiteral("alwaysShowEncryptionSignatureDetail"));
        QVERIFY(selected && background && respect && details);
        QVERIFY(selected->isChecked());
        QVERIFY(!background->isChecked());

        // Defaults: only the background option is on; nothing stored yet.
        page.doResetToDefaultsOther();
        QVERIFY(!selected->isChecked());
        QVERIFY(background->isChecked());
        QVERIFY(!respect->isChecked());
        QVERIFY(!details->isChecked());
        // Resetting changes only the page. The settings keep the earlier values until save() is
        // called.
        QVERIFY(settings->printSelectedText());
        QVERIFY(!settings->printBackgroundColorImages());
        // Two boxes were switched by the reset, which gives at least two signals. The count has no
        // upper bound because the spy was attached before loading, which may add signals of its
        // own.
        QVERIFY(changed.size() >= 2);

        page.save();
        QVERIFY(!settings->printSelectedText());
        QVERIFY(settings->printBackgroundColorImages());
    }

    void invitationPageLoadsQuietly()
    {
        // With the option already on, loading the page has to check the box. That must not look
        // like a user's choice and bring up the warning.
        VistrelSettings::self()->setLegacyBodyInvites(true);
        InvitationSettings page;
        QCOMPARE(page.helpAnchor(), QStringLiteral("configure-misc-invites"));
        page.doLoadFromGlobalSettings();
        auto body = page.findChild<QCheckBox *>(QStringLiteral("mLegacyBodyInvites"));
        auto automatic = page.findChild<QCheckBox *>(QStringLiteral("mAutomaticSending"));
        QVERIFY(body && automatic);
        QVERIFY(body->isChecked());
        // Automatic sending can't be combined with invitations in the message body, so its box is
        // disabled while the other is checked.
        QVERIFY(!automatic->isEnabled());
        QVERIFY(automatic->isHidden());
        QVERIFY(Box::Testing::questions().isEmpty());
        QVERIFY(!body->whatsThis().isEmpty());
    }

    void invitationLegacyBodyWarning()
    {
        // Starts with the option off, so that checking the box below is a real change; setting a
        // check box to the state it already has emits no signal.
        VistrelSettings::self()->setLegacyBodyInvites(false);
        InvitationSettings page;
        page.doLoadFromGlobalSettings();
        auto body = page.findChild<QCheckBox *>(QStringLiteral("mLegacyBodyInvites"));
        auto automatic = page.findChild<QCheckBox *>(QStringLiteral("mAutomaticSending"));
        QVERIFY(automatic->isEnabled());
        QSignalSpy changed(&page, &InvitationSettings::changed);

        // The answer has to be queued beforehand, because the message box comes up inside
        // setChecked(), before that call returns.
        Box::Testing::pushAnswer(Box::Ok);
        body->setChecked(true);
        QCOMPARE(Box::Testing::questions().size(), 1);
        const Box::Question q = Box::Testing::questions().constFirst();
        QCOMPARE(q.type, Box::QuestionType::Information);
        QCOMPARE(q.dontAskAgainName, QStringLiteral("LegacyBodyInvitesWarning"));
        QVERIFY(
            q.text.startsWith(QStringLiteral("<qt>Invitations are normally sent as attachments")));
        QVERIFY(!automatic->isEnabled());
        QCOMPARE(changed.size(), 1);

        body->setChecked(false);
        // The count is still one: the warning belongs to checking the box, not to clearing it.
        QCOMPARE(Box::Testing::questions().size(), 1);
        QVERIFY(automatic->isEnabled());

        page.save();
        QVERIFY(!VistrelSettings::self()->legacyBodyInvites());
        // Checking the box a second time may bring up the warning again, so another answer is
        // queued first. Saving in both states shows that the setting follows the box in either
        // direction.
        Box::Testing::pushAnswer(Box::Ok);
        body->setChecked(true);
        page.save();
        QVERIFY(VistrelSettings::self()->legacyBodyInvites());
    }

    void invitationDeleteOption()
    {
        VistrelSettings::self()->setDeleteInvitationEmailsAfterSendingReply(true);
        InvitationSettings page;
        page.doLoadFromGlobalSettings();
        auto del = page.findChild<QCheckBox *>(QStringLiteral("mDeleteInvitations"));
        QCOMPARE(del->text(),
            QStringLiteral("Delete invitation emails after the reply to them has been sent"));
        QVERIFY(del->isChecked());
        // Attached after loading, so signals from filling the page are not counted and the single
        // change is the one made below.
        QSignalSpy changed(&page, &InvitationSettings::changed);
        del->setChecked(false);
        QCOMPARE(changed.size(), 1);
        page.save();
        QVERIFY(!VistrelSettings::self()->deleteInvitationEmailsAfterSendingReply());
    }
};

ZUVO_TEST_GUI_MAIN(SupportWidgetsTest)
#include "tst_supportwidgets.moc"
