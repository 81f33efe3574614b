// Every modal question through the one seam: scripted answers, the record of what was asked,
// don't-ask-again answers and the file and text dialogs.
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ZuvoMessageBox;

// Runs the message box calls without anyone at the screen. A test queues answers with
// Testing::pushAnswer or installs a callback, makes the call, then compares the returned value
// with what Testing::questions recorded. The queue, the record and the stored don't-ask-again
// answers outlive a single call, so tests depend on the order of pushes and on cleanup between
// them.
class ZuvoMessageBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test function and after each data row. The rows of dontAskAgain
    // share one answer name, so an answer left in the store by one row would silently answer the
    // next row's question.
    void cleanup()
    {
        Testing::reset();
        forgetAllAnswers();
    }

    // Column "kind" selects the function to call in the test body, and "options" is what the
    // record must show, although the test passes no options itself.
    void scriptedAnswersAndRecord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("options");
        QTest::newRow("question") << 0 << int(SecondaryAction) << QStringList { "Keep", "Compress" }
                                  << int(Notify);
        // The test passes only the first two labels; "&Cancel" has to come from the function's
        // default cancel button.
        QTest::newRow("question cancel")
            << 1 << int(Cancel) << QStringList { "Reset", "Reset All", "&Cancel" } << int(Notify);
        // Dangerous is expected without being passed, so this row pins the default options of
        // warningTwoActions.
        QTest::newRow("warning") << 2 << int(PrimaryAction)
                                 << QStringList { "Set Online", "Cancel it" }
                                 << int(Notify | Dangerous);
        QTest::newRow("continue") << 3 << int(Continue)
                                  << QStringList { "Send &Unsigned", "&Cancel" } << int(Notify);
    }
    // Pushes one answer, asks one question of the chosen kind, and checks both directions: the
    // answer comes back unchanged, and the record holds the parent, texts, button labels and
    // options that went in.
    void scriptedAnswersAndRecord()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(QStringList, buttons);
        QFETCH(int, options);
        QWidget parent;
        // The answer has to be queued before the call, because the call takes it from the queue
        // instead of waiting for a user.
        Testing::pushAnswer(answer);
        int result = 0;
        switch (kind) {
        case 0:
            result = questionTwoActions(&parent, QStringLiteral("Text"), QStringLiteral("Title"),
                ZuvoGuiItem(buttons.at(0)), ZuvoGuiItem(buttons.at(1)));
            break;
        case 1:
            result = questionTwoActionsCancel(&parent, QStringLiteral("Text"),
                QStringLiteral("Title"), ZuvoGuiItem(buttons.at(0)), ZuvoGuiItem(buttons.at(1)));
            break;
        case 2:
            result = warningTwoActions(&parent, QStringLiteral("Text"), QStringLiteral("Title"),
                ZuvoGuiItem(buttons.at(0)), ZuvoGuiItem(buttons.at(1)));
            break;
        // Kind 3 takes a single label, the one for continuing; the expected "&Cancel" is added by
        // default.
        default:
            result = warningContinueCancel(&parent, QStringLiteral("Text"), QStringLiteral("Title"),
                ZuvoGuiItem(buttons.at(0)));
            break;
        }
        QCOMPARE(result, answer);
        // Exactly one answer was pushed, so zero left shows that the question consumed it.
        QCOMPARE(Testing::pendingAnswers(), 0);
        const QList<Question> asked = Testing::questions();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).parent.data(), &parent);
        QCOMPARE(asked.at(0).text, QStringLiteral("Text"));
        QCOMPARE(asked.at(0).title, QStringLiteral("Title"));
        QCOMPARE(asked.at(0).buttons, buttons);
        QCOMPARE(int(asked.at(0).options), options);
        // No don't-ask-again name was given, so no check box may be offered.
        QVERIFY(asked.at(0).checkBoxText.isEmpty());
    }

    // With an empty queue and no callback a question returns Cancel at once, so a test that
    // forgets to push an answer fails on a comparison and does not hang.
    void unansweredQuestionsDoNotBlock()
    {
        QCOMPARE(questionTwoActions(nullptr, QStringLiteral("?"), QString(),
                     ZuvoGuiItem(QStringLiteral("A")), ZuvoGuiItem(QStringLiteral("B"))),
            Cancel);
        error(nullptr, QStringLiteral("Broken"));
        // Calls that return nothing are recorded too: the question is entry 0 and the error is
        // entry 1.
        QCOMPARE(Testing::questions().size(), 2);
        QCOMPARE(Testing::questions().at(1).type, QuestionType::Error);
        // The error call was given no title, so this is the default one.
        QCOMPARE(Testing::questions().at(1).title, QStringLiteral("Error"));
    }

    // A callback can compute the answer from the question's text. It is consulted only when no
    // pushed answer is waiting.
    void answerer()
    {
        Testing::setAnswerer([](const Question &q) {
            return Answer(q.text == QLatin1String("yes?") ? PrimaryAction : SecondaryAction);
        });
        QCOMPARE(questionTwoActions(nullptr, QStringLiteral("yes?"), QString(),
                     ZuvoGuiItem(QStringLiteral("Y")), ZuvoGuiItem(QStringLiteral("N"))),
            PrimaryAction);
        // Pushed answers come first.
        Testing::pushAnswer(Continue);
        // The callback would return PrimaryAction for "yes?", so getting Continue proves that the
        // queue won.
        QCOMPARE(warningContinueCancel(nullptr, QStringLiteral("yes?")), Continue);
        // The queue is empty again, so the callback decides: "no?" is not "yes?", which gives
        // SecondaryAction.
        QCOMPARE(questionTwoActions(nullptr, QStringLiteral("no?"), QString(),
                     ZuvoGuiItem(QStringLiteral("Y")), ZuvoGuiItem(QStringLiteral("N"))),
            SecondaryAction);
    }

    // "stored" follows "ticked" except in the last row: a ticked box with Cancel must leave
    // nothing behind, or the user could never reach the question's real choices again.
    void dontAskAgain_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ticked secondary") << int(SecondaryAction) << true << true;
        QTest::newRow("ticked primary") << int(PrimaryAction) << true << true;
        QTest::newRow("not ticked") << int(PrimaryAction) << false << false;
        QTest::newRow("cancel is never stored") << int(Cancel) << true << false;
    }
    // Asks once with a scripted answer, checks what reached the configuration, and for stored
    // answers asks a second time to see the question skipped.
    void dontAskAgain()
    {
        QFETCH(int, answer);
        QFETCH(bool, ticked);
        QFETCH(bool, stored);
        const QString name = QStringLiteral("maildispatcher_put_online");
        Answer a(answer);
        // The tick travels with the scripted answer, standing for the user's click on the check
        // box.
        a.checkBoxChecked = ticked;
        Testing::pushAnswer(a);
        QCOMPARE(questionTwoActionsCancel(nullptr, QStringLiteral("Online?"), QString(),
                     ZuvoGuiItem(QStringLiteral("A")), ZuvoGuiItem(QStringLiteral("B")),
                     ZuvoStandardGuiItem::cancel(), name),
            answer);
        QCOMPARE(Testing::questions().constFirst().dontAskAgainName, name);
        QCOMPARE(
            Testing::questions().constFirst().checkBoxText, QStringLiteral("Do not ask again"));

        // Reads the configuration directly as well as through storedAnswer, which pins the storage
        // format: group "Notification Messages", the question's name as key, the answer's integer
        // code as value.
        const ZuvoConfigGroup group(
            ZuvoSharedConfig::openConfig(), QStringLiteral("Notification Messages"));
        QCOMPARE(group.hasKey(name), stored);
        int code = 0;
        // The return value tells whether an answer exists; the code is written through the pointer
        // and is compared only when there is one.
        QCOMPARE(storedAnswer(name, &code), stored);
        if (stored) {
            QCOMPARE(group.readEntry(name, 0), answer);
            QCOMPARE(code, answer);
            // Answered from the store: nothing is asked.
            Testing::reset();
            // No answer is queued here, so an actual question would return Cancel. The stored rows
            // expect PrimaryAction or SecondaryAction, so a match can only come from the store.
            QCOMPARE(questionTwoActionsCancel(nullptr, QStringLiteral("Online?"), QString(),
                         ZuvoGuiItem(QStringLiteral("A")), ZuvoGuiItem(QStringLiteral("B")),
                         ZuvoStandardGuiItem::cancel(), name),
                answer);
            QVERIFY(Testing::questions().isEmpty());
        }
    }

    // Three identical calls: the first is shown and ticked away, the second is suppressed, and the
    // third appears again once the name has been forgotten.
    void informationShownOnce()
    {
        Answer a(Ok);
        a.checkBoxChecked = true;
        Testing::pushAnswer(a);
        information(nullptr, QStringLiteral("Found no attachments to save."), QString(),
            QStringLiteral("NoAttachments"));
        // Messages word their check box differently from questions, which use "Do not ask again".
        QCOMPARE(Testing::questions().constFirst().checkBoxText,
            QStringLiteral("Do not show this message again"));
        information(nullptr, QStringLiteral("Found no attachments to save."), QString(),
            QStringLiteral("NoAttachments"));
        // Still one entry after two calls, so the second call was neither shown nor recorded.
        QCOMPARE(Testing::questions().size(), 1);
        forgetAnswer(QStringLiteral("NoAttachments"));
        information(nullptr, QStringLiteral("Found no attachments to save."), QString(),
            QStringLiteral("NoAttachments"));
        // The third call adds an entry although no answer is queued for it.
        QCOMPARE(Testing::questions().size(), 2);
    }

    // Covers dialogs the caller builds itself. Here the caller supplies the dialog and the button
    // box, and the result is a QDialogButtonBox code.
    void customMessageBox()
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Open Attachment?"));
        // Created without a parent; the function puts the box into the dialog, which then owns it,
        // as the parent check at the end shows.
        auto buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
        buttons->addButton(QStringLiteral("Open &With..."), QDialogButtonBox::ActionRole);
        Answer a(QDialogButtonBox::Cancel);
        a.checkBoxChecked = true;
        Testing::pushAnswer(a);
        bool checked = false;
        const int result = createZuvoMessageBox(&dialog, buttons, QMessageBox::Question,
            QStringLiteral("Open it?"), {}, QStringLiteral("Do not ask again"), &checked, Notify);
        QCOMPARE(result, int(QDialogButtonBox::Cancel));
        // The tick is handed back through the pointer, so the caller of this function gets the
        // check box state itself.
        QVERIFY(checked);
        const Question q = Testing::questions().constFirst();
        QCOMPARE(q.type, QuestionType::MessageBox);
        QCOMPARE(q.title, QStringLiteral("Open Attachment?"));
        // The standard Cancel button and the added "Open &With..." button.
        QCOMPARE(q.buttons.size(), 2);
        QCOMPARE(q.checkBoxText, QStringLiteral("Do not ask again"));

        // Laid out only: the caller runs it.
        QDialog later;
        auto laterButtons = new QDialogButtonBox(QDialogButtonBox::Ok);
        // With NoExec the function returns 0 without asking, needs no scripted answer and accepts
        // a null pointer for the check box state.
        QCOMPARE(createZuvoMessageBox(&later, laterButtons, QMessageBox::Warning,
                     QStringLiteral("Later"), { QStringLiteral("d") }, QString(), nullptr,
                     Options(Notify | NoExec)),
            0);
        // Only the first dialog counts as a question; laying out the second one must not add to
        // the record.
        QCOMPARE(Testing::questions().size(), 1);
        // The label is found by its object name, so renaming "messageLabel" in the implementation
        // breaks this check.
        QCOMPARE(later.findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
            QStringLiteral("Later"));
        QCOMPARE(laterButtons->parent(), &later);
    }

    // File and text dialogs use the same queue, but their result travels in the answer's text, or
    // in values when several files are chosen. The code decides whether that result is used.
    void fileAndTextDialogs()
    {
        Answer file(Ok);
        file.text = QStringLiteral("/tmp/a/b.html");
        Testing::pushAnswer(file);
        QCOMPARE(getSaveFileName(nullptr, QStringLiteral("Save HTML Page"), QStringLiteral("/tmp"),
                     QStringLiteral("*.html")),
            QStringLiteral("/tmp/a/b.html"));
        const Question q = Testing::questions().constFirst();
        QCOMPARE(q.type, QuestionType::SaveFileName);
        QCOMPARE(q.title, QStringLiteral("Save HTML Page"));
        QCOMPARE(q.directory, QStringLiteral("/tmp"));
        QCOMPARE(q.filter, QStringLiteral("*.html"));

        // Carries a path on purpose: a cancelled dialog must return an empty name even when the
        // answer has text.
        Answer cancelled(Cancel);
        cancelled.text = QStringLiteral("/ignored");
        Testing::pushAnswer(cancelled);
        QVERIFY(getOpenFileName(nullptr).isEmpty());

        Answer many(Ok);
        many.values = { QStringLiteral("/a"), QStringLiteral("/b") };
        Testing::pushAnswer(many);
        QCOMPARE(
            getOpenFileNames(nullptr), QStringList({ QStringLiteral("/a"), QStringLiteral("/b") }));

        // An accepted but empty text looks the same as a cancelled one in the return value, so
        // only the ok flag tells them apart.
        Answer text(Ok);
        text.text = QString();
        Testing::pushAnswer(text);
        bool ok = false;
        QVERIFY(getText(
            nullptr, QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("old"), &ok)
                    .isEmpty());
        QVERIFY(ok);
        // The initial text "old" is recorded as the question's value, separately from the answer.
        QCOMPARE(Testing::questions().constLast().value, QStringLiteral("old"));
        QVERIFY(getText(nullptr, QStringLiteral("Rename"), QStringLiteral("Name:"), QString(), &ok)
                    .isEmpty());
        // Nothing was queued, so the dialog counts as cancelled. The flag was true from the call
        // before, so this also shows that it is actively set to false.
        QVERIFY(!ok);
    }

    // A plain path must become a file URL and text with a scheme must keep it. Cancelling and
    // accepting an empty text both give an empty QUrl.
    void urlDialogs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("local path") << QStringLiteral("/tmp/x/a.txt") << int(Ok)
                                    << QUrl::fromLocalFile(QStringLiteral("/tmp/x/a.txt"));
        QTest::newRow("remote url") << QStringLiteral("sftp://host/dir/a.txt") << int(Ok)
                                    << QUrl(QStringLiteral("sftp://host/dir/a.txt"));
        QTest::newRow("cancelled") << QStringLiteral("/tmp/x/a.txt") << int(Cancel) << QUrl();
        QTest::newRow("empty") << QString() << int(Ok) << QUrl();
    }

    // Gives the same answer to a save dialog and a directory dialog, since both must turn it into
    // the same URL.
    void urlDialogs()
    {
        QFETCH(QString, answer);
        QFETCH(int, code);
        QFETCH(QUrl, expected);
        Answer a(code);
        a.text = answer;
        Testing::pushAnswer(a);
        QCOMPARE(getSaveFileUrl(nullptr, QStringLiteral("Save Attachment"),
                     QUrl::fromLocalFile(QStringLiteral("/home/u/a.txt")), QStringLiteral("*.txt"),
                     QFileDialog::DontConfirmOverwrite),
            expected);
        Question q = Testing::questions().constLast();
        QCOMPARE(q.type, QuestionType::SaveFileName);
        // A local start URL is recorded as a plain path, while the sftp one below keeps its full
        // form.
        QCOMPARE(q.directory, QStringLiteral("/home/u/a.txt"));
        QCOMPARE(q.fileDialogOptions, int(QFileDialog::DontConfirmOverwrite));

        // The save dialog used up the first copy of the answer, so the directory dialog needs its
        // own.
        Testing::pushAnswer(a);
        QCOMPARE(getExistingDirectoryUrl(nullptr, QStringLiteral("Save Attachments To"),
                     QUrl(QStringLiteral("sftp://host/start/"))),
            expected);
        q = Testing::questions().constLast();
        QCOMPARE(q.type, QuestionType::ExistingDirectory);
        QCOMPARE(q.directory, QStringLiteral("sftp://host/start/"));
        // No options were passed, so ShowDirsOnly is the default for choosing a directory.
        QCOMPARE(q.fileDialogOptions, int(QFileDialog::ShowDirsOnly));
    }

    // The reset goes through the shared ZuvoTestHooks::resetAll, not Testing::reset, which shows
    // that the message box state is cleared along with the other hooks.
    void testResetDropsAnswers()
    {
        Testing::pushAnswer(Ok);
        error(nullptr, QStringLiteral("recorded"));
        // Pushed after the last call, so it is still waiting when the reset runs; with the
        // recorded error there is something to drop on both sides.
        Testing::pushAnswer(Ok);
        ZuvoTestHooks::resetAll();
        QCOMPARE(Testing::pendingAnswers(), 0);
        QVERIFY(Testing::questions().isEmpty());
    }

    void guiItems()
    {
        const ZuvoGuiItem item(
            QStringLiteral("&Open With 'A&&B'"), QStringLiteral("document-open"));
        // A single "&" marks the shortcut letter and is removed, while "&&" stands for a literal
        // ampersand and becomes "&".
        QCOMPARE(item.plainText(), QStringLiteral("Open With 'A&B'"));
        QVERIFY(item.hasIcon());
        ZuvoGuiItem copy = item;
        copy.setText(QStringLiteral("x"));
        // Changing the copy must leave the source item as it was.
        QCOMPARE(item.text(), QStringLiteral("&Open With 'A&&B'"));
        QPushButton button;
        ZuvoGuiItem::assign(&button, ZuvoStandardGuiItem::saveAs());
        QCOMPARE(button.text(), QStringLiteral("Save &As..."));
    }
};

ZUVO_TEST_GUI_MAIN(ZuvoMessageBoxTest)
#include "tst_zuvomessagebox.moc"
