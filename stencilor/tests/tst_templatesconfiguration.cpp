// The templates configuration widget over the real template settings files: what is stored for
// blank and typed templates, the fall-back chains of loading, resetting, and the guard against a
// template that asks for both a plain-text and an HTML reply.
#include "stencilor/templatesconfiguration.h"

#include "stencilor/defaulttemplates.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/templates.h"
#include "stencilor/templatestextedit.h"
#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolBox>

using namespace Stencilor;

// Drives a TemplatesConfiguration widget through its editors and its save, load, reset and insert
// calls, then checks the result in the widget, in Templates groups or in StencilorSettings. The
// message box is scripted: a test queues the answer with pushAnswer before the call that asks, and
// reads questions() afterwards to see what was shown. Files, settings singletons and message box
// state are shared between the tests, so init clears them all.
class TemplatesConfigurationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so a row of
    // loadChains starts without the groups that the row before it saved.
    void init()
    {
        for (const char *name : { "templatesconfigurationrc", "stencilorrc" }) {
            QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QLatin1Char('/') + QLatin1String(name));
        }
        // Removing the files is not enough: loadChains sets a global template without saving it,
        // so that value exists in memory only.
        ZuvoTest::resetSingletons();
        // Tests look at questions().first() and at the number of questions, so entries left from
        // an earlier test would be taken for their own.
        ZuvoMessageBox::Testing::reset();
    }

    void saveAndReadBack()
    {
        TemplatesConfiguration w(nullptr, QStringLiteral("identity-templates"));
        QCOMPARE(w.objectName(), QStringLiteral("identity-templates"));
        // The reply-all page is current from the start. A test that depends on the current page
        // and wants another one has to select it first.
        QCOMPARE(w.toolBox1->currentWidget(), w.page_reply_all);
        w.textEdit_new->setPlainText(QString());
        // Spaces, tabs and line feeds alone count as blank, like the empty text above. Both are
        // stored as "%BLANK", because an empty stored template means "fall back to the next
        // source" when loading.
        w.textEdit_reply->setPlainText(QStringLiteral("  \n\t \n"));
        // Only the test for blankness ignores white space. The text itself is stored untrimmed, so
        // its indentation survives.
        w.textEdit_reply_all->setPlainText(QStringLiteral("  indented %QUOTE"));
        w.textEdit_forward->setPlainText(QStringLiteral("%FORCEDPLAIN fwd"));
        w.lineEdit_quote->setText(QStringLiteral(" >> "));
        QVERIFY(w.saveToIdentity(7));

        Templates stored(TemplatesConfiguration::configIdString(7));
        QCOMPARE(TemplatesConfiguration::configIdString(7), QStringLiteral("IDENTITY_7"));
        QCOMPARE(stored.templateNewMessage(), QStringLiteral("%BLANK"));
        QCOMPARE(stored.templateReply(), QStringLiteral("%BLANK"));
        QCOMPARE(stored.templateReplyAll(), QStringLiteral("  indented %QUOTE"));
        QCOMPARE(stored.templateForward(), QStringLiteral("%FORCEDPLAIN fwd"));
        QCOMPARE(stored.quoteString(), QStringLiteral(" >> "));
        // Saving texts for an identity does not switch on the separate flag for using them.
        QVERIFY(!stored.useCustomTemplates());

        // A stored "%BLANK" comes back as it is, not replaced by a fall-back.
        TemplatesConfiguration again;
        // The spy must exist before loading, as it counts only what is emitted after its creation.
        // The expected 5 matches the four template editors plus the quote line.
        QSignalSpy changed(&again, &TemplatesConfiguration::changed);
        again.loadFromIdentity(7);
        QCOMPARE(again.textEdit_new->toPlainText(), QStringLiteral("%BLANK"));
        QCOMPARE(again.lineEdit_quote->text(), QStringLiteral(" >> "));
        QCOMPARE(changed.size(), 5);

        // The first widget still holds the typed texts, so the same content now goes to the global
        // settings.
        QVERIFY(w.saveToGlobal());
        QCOMPARE(StencilorSettings::templateReplyAll(), QStringLiteral("  indented %QUOTE"));
    }

    void loadChains_data()
    {
        QTest::addColumn<uint>("identity");
        QTest::addColumn<QString>("identityReplyAll");
        QTest::addColumn<QString>("globalReplyAll");
        QTest::addColumn<QString>("expected");

        // "identity text" is still saved for identity 3 in this row. With identity 0 it must not
        // be picked up, and the global text wins.
        QTest::newRow("no identity: global") << 0u << "identity text"
                                             << "global text"
                                             << "global text";
        QTest::newRow("identity set") << 3u << "identity text"
                                      << "global text"
                                      << "identity text";
        QTest::newRow("identity empty: global") << 3u << ""
                                                << "global text"
                                                << "global text";
        // The global template is explicitly set to an empty string here, and that too counts as
        // not set, so the built-in text is the last resort.
        QTest::newRow("nothing: built in") << 3u << ""
                                           << "" << DefaultTemplates::defaultReplyAll();
    }

    // Walks the chain folder, identity, global, built-in. The folder group gets a reply but no
    // reply-all, so the reply-all lookup has to go past the folder. With identity 3, an empty
    // identity text and "global text", it stops at the global step.
    void loadChains()
    {
        QFETCH(uint, identity);
        QFETCH(QString, identityReplyAll);
        QFETCH(QString, globalReplyAll);
        QFETCH(QString, expected);
        {
            Templates folder(QStringLiteral("folder-42"));
            folder.setTemplateReply(QStringLiteral("folder reply"));
            folder.save();
            Templates id(TemplatesConfiguration::configIdString(3));
            id.setTemplateReplyAll(identityReplyAll);
            id.save();
        }
        StencilorSettings::setTemplateReplyAll(globalReplyAll);
        TemplatesConfiguration w(nullptr, QStringLiteral("folder-templates"));
        w.loadFromFolder(QStringLiteral("folder-42"), identity);
        // The reply comes from the folder while the reply-all comes from further down the chain:
        // each template falls back on its own, not the set as a whole.
        QCOMPARE(w.textEdit_reply->toPlainText(), QStringLiteral("folder reply"));
        QCOMPARE(w.textEdit_reply_all->toPlainText(), expected);
    }

    // The primary answer resets the current page, the secondary one all pages. Answers travel as
    // int, so the enum needs no metatype declaration for the data table.
    void reset_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("currentReset");
        QTest::addColumn<bool>("othersReset");
        QTest::newRow("cancel") << int(ZuvoMessageBox::Cancel) << false << false;
        QTest::newRow("current") << int(ZuvoMessageBox::PrimaryAction) << true << false;
        QTest::newRow("all") << int(ZuvoMessageBox::SecondaryAction) << true << true;
    }

    void reset()
    {
        QFETCH(int, answer);
        QFETCH(bool, currentReset);
        QFETCH(bool, othersReset);
        TemplatesConfiguration w;
        for (TemplatesTextEdit *e :
            { w.textEdit_new, w.textEdit_reply, w.textEdit_reply_all, w.textEdit_forward }) {
            e->setPlainText(QStringLiteral("mine"));
        }
        w.lineEdit_quote->setText(QStringLiteral("| "));
        w.toolBox1->setCurrentWidget(w.page_forward);
        // The answer has to be queued first, since the question is asked and answered inside
        // resetToDefault().
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(answer));
        w.resetToDefault();
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().first().title, QStringLiteral("Reset to default"));
        QCOMPARE(w.textEdit_forward->toPlainText(),
            currentReset ? DefaultTemplates::defaultForward() : QStringLiteral("mine"));
        QCOMPARE(w.textEdit_new->toPlainText(),
            othersReset ? DefaultTemplates::defaultNewMessage() : QStringLiteral("mine"));
        // The quote string follows currentReset, not othersReset. Resetting just the forward page
        // turns "| " back into the default quote string while the new-message text stays "mine".
        QCOMPARE(w.lineEdit_quote->text(),
            currentReset ? DefaultTemplates::defaultQuoteString() : QStringLiteral("| "));
    }

    // A false value for inserted means that the command would bring both modes into one template
    // and has to be refused.
    void forcedModes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("html into plain") << "%FORCEDPLAIN"
                                         << "%FORCEDHTML" << false;
        QTest::newRow("plain into html") << "a %FORCEDHTML b"
                                         << "%FORCEDPLAIN" << false;
        // Repeating the same mode is no conflict: the text becomes "%FORCEDPLAIN%FORCEDPLAIN".
        QTest::newRow("plain into plain") << "%FORCEDPLAIN"
                                          << "%FORCEDPLAIN" << true;
        // Commands are matched by case, so "%forcedplain" is ordinary text and the HTML command
        // may follow it.
        QTest::newRow("lower case does not count") << "%forcedplain"
                                                   << "%FORCEDHTML" << true;
        QTest::newRow("other command") << "%FORCEDPLAIN"
                                       << "%QUOTE" << true;
    }

    void forcedModes()
    {
        QFETCH(QString, text);
        QFETCH(QString, command);
        QFETCH(bool, inserted);
        TemplatesConfiguration w;
        // slotInsertCommand() takes no editor and works on the current page, which would otherwise
        // be reply-all.
        w.toolBox1->setCurrentWidget(w.page_reply);
        w.textEdit_reply->setPlainText(text);
        // setPlainText() leaves the cursor at the start. Moving it to the end makes the expected
        // result simply text + command.
        QTextCursor cursor = w.textEdit_reply->editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        w.textEdit_reply->editor()->setTextCursor(cursor);
        // An answer is queued just for the rows that expect the message. The other rows must ask
        // nothing, which the count of 0 below confirms.
        if (!inserted) {
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        }
        w.slotInsertCommand(command);
        QCOMPARE(w.textEdit_reply->toPlainText(), inserted ? text + command : text);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), inserted ? 0 : 1);
    }

    // A template typed with both modes is refused at saving, with the message; nothing is written.
    void bothModesRefusedOnSave()
    {
        TemplatesConfiguration w;
        w.loadFromGlobal();
        w.textEdit_new->setPlainText(QStringLiteral("%FORCEDPLAIN typed by hand %FORCEDHTML"));
        // This template is valid by itself. It is changed so that the end of the test can tell
        // whether a refused save still stored the other pages.
        w.textEdit_reply->setPlainText(QStringLiteral("changed reply"));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        QVERIFY(!w.saveToFolder(QStringLiteral("f")));
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().first().type, ZuvoMessageBox::QuestionType::Error);
        QVERIFY(ZuvoMessageBox::Testing::questions().first().text.contains(
            QStringLiteral("in pairs is not correct")));
        // The valid reply is missing from the folder group as well, so the check of the
        // new-message template stops the save before the reply is written.
        const Templates folder(QStringLiteral("f"));
        QVERIFY(folder.templateReply().isEmpty());
    }
};

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
ZUVO_TEST_GUI_MAIN(TemplatesConfigurationTest)
#include "tst_templatesconfiguration.moc"
