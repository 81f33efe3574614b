// The viewer's attachment actions on the real engine, offscreen: the question before opening
// with its remembered answers, the application that opens a part (never one that would run it),
// private copies for other programs and when they go, the clipboard, deleting a part in the
// store with the revision check, viewing, replying, scrolling to a part and the header's list.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/attachmentdialog.h"
#include "vistrel/viewer/attachmenttemporaryfiles_p.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "arborel/nodehelper.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "prismar/webenginepage.h"
#include "prismar/webenginescript.h"
#include "vistrel/render/attachmentstrategy.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoio/zuvoapplicationtrader.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineScript>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
using Question = ZuvoMessageBox::Question;
using Answer = ZuvoMessageBox::Answer;

// Every URL handed to the desktop.
class DesktopLaunches : public QObject
{
    Q_OBJECT
public:
    // From here on, file URLs given to QDesktopServices land in the slot open() instead of the
    // desktop. Qt calls the slot by the name in the string, so renaming it or changing its single
    // QUrl parameter breaks the recording without a compile error. Other schemes, such as https,
    // are not caught.
    DesktopLaunches() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is registered for the whole process, so it has to go with the object, or the
    // next test would start with it still in place.
    ~DesktopLaunches() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// Creates the missing directories above the file and replaces what the file held. The QVERIFY
// returns from this helper only: on failure the test is marked as failed, but the caller goes on
// to its next line.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Desktop applications of the test: an editor for text, a viewer for PDF and a shell that would
// run scripts, each the desktop's choice for its types.
void installApplications()
{
    // Both environment variables have to point into the test's own directories before this runs.
    // With XDG_DATA_HOME unset the path would start at the root, as
    // /applications/testeditor.desktop.
    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
    // The program true ignores its arguments and ends with success, so nothing visible starts. The
    // first argument is the mark by which the tests tell the applications apart: --edit for the
    // editor, --pdf for the PDF viewer, --run for the shell.
    writeFile(apps + QStringLiteral("testeditor.desktop"),
        "[Desktop Entry]\nType=Application\nName=Test Editor\nIcon=accessories-text-editor\n"
        "Exec=true --edit %f\nMimeType=text/plain;\n");
    writeFile(apps + QStringLiteral("testpdf.desktop"),
        "[Desktop Entry]\nType=Application\nName=Test PDF\nExec=true --pdf %f\n"
        "MimeType=application/pdf;\n");
    // The shell claims the script, desktop entry and executable types, and the list below makes it
    // their default. A launch without --run therefore shows that the viewer passed over the
    // desktop's own choice, not that no application was there.
    writeFile(apps + QStringLiteral("testshell.desktop"),
        "[Desktop Entry]\nType=Application\nName=Test Shell\nExec=true --run %f\n"
        "MimeType=application/x-shellscript;application/x-desktop;application/x-executable;\n");
    writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
        "[Default Applications]\ntext/plain=testeditor.desktop\napplication/pdf=testpdf.desktop\n"
        "application/x-shellscript=testshell.desktop\napplication/x-desktop=testshell.desktop\n"
        "application/x-executable=testshell.desktop\n");
}

// Filters the recorded questions by type and keeps their order, so constFirst() is the oldest and
// constLast() the newest. The record grows until it is reset, which is why tests that ask several
// times compare growing counts.
QList<Question> questionsOfType(ZuvoMessageBox::QuestionType type)
{
    QList<Question> result;
    const auto all = ZuvoMessageBox::Testing::questions();
    for (const Question &q : all) {
        if (q.type == type) {
            result.append(q);
        }
    }
    return result;
}

// Picks the opening questions out by their window title, the one dialogButtons() checks on the
// real dialog. If that title changes, this returns an empty list, and tests that expect no
// question would pass for the wrong reason.
QList<Question> openQuestions()
{
    QList<Question> result;
    const auto all = questionsOfType(ZuvoMessageBox::QuestionType::MessageBox);
    for (const Question &q : all) {
        if (q.title == QLatin1String("Open Attachment?")) {
            result.append(q);
        }
    }
    return result;
}

// An answer given with "Do not ask again" ticked. A plain Answer(code) leaves the box unticked,
// and dialogRemembersAnswers() depends on that difference.
Answer checked(int code)
{
    Answer answer(code);
    answer.checkBoxChecked = true;
    return answer;
}

// Keeps the nine owner, group and other bits. Qt also reports what the current user may do as
// separate bits: a file with mode 0600 comes back with ReadUser and WriteUser set besides
// ReadOwner and WriteOwner, and without the mask it would not equal privateFile.
int mode(const QString &path)
{
    return int(QFileInfo(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
}

// Mode 0600 for a file and 0700 for its directory, which needs the execute bit to be entered. The
// tests compare for equality, so one extra group or other bit fails them.
constexpr int privateFile = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
constexpr int privateDir
    = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

// Sets the part tree up when the viewer has not placed one itself.
MimePartTreeView *treeOf(ShownViewer &shown)
{
    // A tree that is already there is used again, and a new one gets the viewer as its parent,
    // which deletes it. The root is set on each call, so a test that shows another message has to
    // call this again before it uses the tree.
    if (!shown.d->mMimePartTree) {
        shown.d->mMimePartTree = new MimePartTreeView(&shown.viewer);
    }
    shown.d->mMimePartTree->setRoot(
        shown.d->mNodeHelper->messageWithExtraContent(shown.d->mMessage.get()));
    return shown.d->mMimePartTree;
}

// What the next context menu offered; with `trigger` that entry is chosen, else the menu closes.
struct SeenMenu
{
    // Stays false until a menu was found. A test that expects no menu has to give the watcher some
    // time first, or false means only that it has not looked yet.
    bool shown = false;
    QStringList entries;
    QStringList disabled;
    // Takes the texts of every submenu's entries, not only those of the open-with one, so a second
    // submenu in a part menu would show up here too.
    QStringList openWith;
};

// The watchers delete themselves, and a QPointer turns null when that happens. The list can thus
// be worked through later without deleting a timer twice.
QList<QPointer<QTimer>> &menuWatchers()
{
    static QList<QPointer<QTimer>> watchers;
    return watchers;
}

// A watcher that saw no menu must not take the next test's.
void dropMenuWatchers()
{
    // Entries whose timer has already gone are null here, and deleting null does nothing.
    for (const QPointer<QTimer> &timer : std::as_const(menuWatchers())) {
        delete timer.data();
    }
    menuWatchers().clear();
}

// Call this before the step that opens the menu. An open menu can hold up its caller in an event
// loop of its own; the timer still fires inside that loop every 10 ms, reads the menu and closes
// it, which lets the caller go on. The result is shared, because the timer may go before the test
// reads it.
std::shared_ptr<SeenMenu> watchNextMenu(const QString &trigger = QString())
{
    dropMenuWatchers();
    auto seen = std::make_shared<SeenMenu>();
    auto timer = new QTimer;
    menuWatchers().append(timer);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [seen, timer, trigger]() {
        // The cast gives null when no popup is open and also when the popup is not a menu. The
        // watcher then leaves things as they are and looks again at the next tick.
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        seen->shown = true;
        QAction *chosen = nullptr;
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (action->isSeparator()) {
                continue;
            }
            seen->entries.append(action->text());
            if (!action->isEnabled()) {
                seen->disabled.append(action->text());
            }
            // The submenu is read through its actions without being opened, so just the entries it
            // holds at that moment are seen.
            if (action->menu()) {
                const auto inner = action->menu()->actions();
                for (QAction *a : inner) {
                    if (!a->isSeparator()) {
                        seen->openWith.append(a->text());
                    }
                }
            }
            if (action->text() == trigger) {
                chosen = action;
            }
        }
        // The timer stops before the menu closes and the entry is triggered, because the entry may
        // run an event loop of its own, and another tick in it would take a later popup for this
        // menu. It uses deleteLater() since this code runs in the timer's own signal.
        timer->deleteLater();
        timer->stop();
        menu->close();
        // The entry is triggered after the menu has closed, so the choice reaches the viewer
        // through the action's triggered signal and not as the result of a menu call.
        if (chosen) {
            chosen->trigger();
        }
    });
    timer->start();
    // Nothing pops up: the watcher goes after a while.
    QTimer::singleShot(3000, timer, [timer]() { timer->deleteLater(); });
    return seen;
}

// Puts the fixture into a new folder named inbox and reads it back by its id. Tests thus start
// from the item as the store holds it, which the deletions need: their revision check compares
// against the store.
Olvenda::Item stored(const QString &fixtureName)
{
    const Olvenda::Collection inbox
        = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
    const Olvenda::Item created
        = Olvenda::Testing::Store::createItem(itemFor(message(fixtureName)), inbox);
    return Olvenda::Testing::Store::item(created.id());
}

// Asks the store anew on each call instead of looking at the viewer's message. That makes it
// usable inside QTRY_VERIFY, where it is called again and again until a modification has arrived.
QByteArray storedBody(Olvenda::Item::Id id)
{
    const Olvenda::Item item = Olvenda::Testing::Store::item(id);
    return item.payload<std::shared_ptr<ZuvoMime::Message>>()->encodedContent();
}
}

// The tests drive the viewer in two ways: through URLHandlerDispatcher with an attachment: link,
// as the page does, or through mAttachments with mCurrentContent set by hand, as a part menu
// would. Answers to dialogs are queued, so they have to be pushed before the step that asks and in
// the order of the questions. Links count parts from 1 and contents() from 0: attachment:5 is
// contents().at(4).
class ViewerAttachmentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Plain text is the global default from here on; viewPart()
    // changes the viewer's own fields instead of this setting, so the default still holds for
    // later tests.
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setCheckPhishingUrl(false);
        installApplications();
    }

    // Qt runs this before each test function and before each data row. What it resets belongs to
    // the process, not to a viewer, and would outlive a test that stopped halfway: queued answers,
    // launches, a replaced launcher, stored items.
    void init()
    {
        dropMenuWatchers();
        ZuvoMessageBox::Testing::reset();
        ZuvoMessageBox::forgetAllAnswers();
        ZuvoIO::Testing::reset();
        Olvenda::Testing::Store::reset();
        // The attachment dialog keeps its answers in this group under keys such as
        // askSave_text/plain. The "open" remembered in otherAnswers() would otherwise answer the
        // question in a later test, which would then find no question asked.
        ZuvoConfigGroup(ZuvoSharedConfig::openConfig(), QStringLiteral("Notification Messages"))
            .deleteGroup();
    }

    // --- the question before opening ---

    // Parts nested deeper than the MIME layer parses stay bytes; the viewer lists them as an
    // attachment the reader can save, so hostile nesting hides nothing without a trace.
    void tooDeepPartIsAnAttachment()
    {
        QByteArray data = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\n"
                          "Content-Type: multipart/mixed; boundary=\"b0\"\n\n"
                          "--b0\nContent-Type: text/plain\n\nshallow text\n";
        // Each round opens a part inside the boundary of the round before: i = 0 writes --b0 and
        // declares b1, and i = 59 writes --b59 and declares b60. The deep text then sits in b60.
        // None of the boundaries is closed, so the parser has to end the parts at the end of the
        // data.
        for (int i = 0; i < 60; ++i) {
            data += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=\"b"
                + QByteArray::number(i + 1) + "\"\n\n";
        }
        data += "--b60\nContent-Type: text/plain\n\ndeep text\n";
        const auto msg = parsed(data);
        ZuvoMime::Content *deepest = msg.get();
        // Follows the last child down, since the nested part comes after the shallow text on the
        // first level. The loop ends at the part the parser did not split any further.
        while (!deepest->contents().isEmpty()) {
            deepest = deepest->contents().constLast();
        }
        // Still a multipart although it has no children: the parser stopped before the text at the
        // bottom. Had it parsed the whole nesting, the walk would end at a text part and the test
        // would no longer cover the depth limit.
        QVERIFY(deepest->contentType()->isMultipart());
        ShownViewer shown;
        QVERIFY(shown.show(msg));
        const QString html = pageHtml(shown.view());
        QVERIFY(html.contains(QLatin1String("shallow text")));
        QVERIFY2(html.contains(QLatin1String("attachment:") + deepest->index().toString()),
            qPrintable(deepest->index().toString()));
    }

    // The rows list the action buttons that come before the save one, in their order and with
    // their mnemonics. The second row has no application to offer, so the button that names one
    // has to be absent.
    void dialogButtons_data()
    {
        QTest::addColumn<bool>("withOffer");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("preferred application")
            << true
            << QStringList { QStringLiteral("&Open With 'Test Editor'"),
                   QStringLiteral("Open &With...") };
        QTest::newRow("none") << false << QStringList { QStringLiteral("Open &With...") };
    }

    void dialogButtons()
    {
        QFETCH(bool, withOffer);
        QFETCH(QStringList, buttons);
        QWidget parent;
        // The service is made by hand, so this test does not depend on the installed desktop
        // files. A null pointer stands for a type without a preferred application.
        const ZuvoService::Ptr offer = withOffer
            ? ZuvoService::Ptr(new ZuvoService(
                QStringLiteral("Test Editor"), QStringLiteral("true %f"), QString()))
            : ZuvoService::Ptr();
        QString seenTitle;
        QString seenObjectName;
        QString defaultText;
        QStringList actionButtons;
        bool hasCancel = false;
        // The answerer runs while exec() is asking, which is when the window exists with its
        // buttons. The locals it fills are captured by reference and are read only after exec()
        // has returned.
        ZuvoMessageBox::Testing::setAnswerer([&](const Question &q) {
            // The window as it would show: a child of the given parent.
            auto dialog = parent.findChild<QDialog *>();
            if (dialog) {
                seenTitle = dialog->windowTitle();
                seenObjectName = dialog->objectName();
                auto box = dialog->findChild<QDialogButtonBox *>();
                hasCancel = box && box->button(QDialogButtonBox::Cancel);
                const auto pushButtons = box->findChildren<QPushButton *>();
                for (QPushButton *b : pushButtons) {
                    // Counts buttons with the action role only. Cancel has another role and is
                    // looked up as a standard button above, so it does not appear in the list of
                    // texts.
                    if (box->buttonRole(b) == QDialogButtonBox::ActionRole) {
                        actionButtons.append(b->text());
                    }
                    if (b->isDefault()) {
                        defaultText = b->text();
                    }
                }
            }
            Q_UNUSED(q);
            return Answer(AttachmentDialog::OpenWith);
        });
        AttachmentDialog dialog(
            &parent, QStringLiteral("notes.txt"), offer, QStringLiteral("askSave_text/plain"));
        QCOMPARE(dialog.exec(), int(AttachmentDialog::OpenWith));
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.constFirst().text.contains(QStringLiteral("notes.txt")));
        QCOMPARE(questions.constFirst().checkBoxText, QStringLiteral("Do not ask again"));
        QCOMPARE(seenTitle, QStringLiteral("Open Attachment?"));
        QCOMPARE(seenObjectName, QStringLiteral("attachmentSaveOpen"));
        QVERIFY(hasCancel);
        // The save-as item comes last and is the default.
        QCOMPARE(actionButtons.size(), buttons.size() + 1);
        // With an offer there are three action buttons: the first two have to equal the row's
        // list, and the third, the save one, has to be the default. Without an offer there are
        // two, and the list covers just the first.
        QCOMPARE(actionButtons.mid(0, buttons.size()), buttons);
        QCOMPARE(defaultText, actionButtons.constLast());
    }

    // Remembered per MIME type: a ticked answer is kept, Cancel never is, a stored value comes
    // back unchanged.
    void dialogRemembersAnswers()
    {
        QWidget parent;
        ZuvoMessageBox::Testing::pushAnswer(checked(AttachmentDialog::Save));
        QCOMPARE(AttachmentDialog(
                     &parent, QStringLiteral("a.txt"), {}, QStringLiteral("askSave_text/plain"))
                     .exec(),
            int(AttachmentDialog::Save));
        // The configuration holds the answer as a bare number, 2 for Save. Since a stored number
        // comes back unchanged, giving the enum other values would change the meaning of answers
        // that users have already stored.
        QCOMPARE(
            ZuvoConfigGroup(ZuvoSharedConfig::openConfig(), QStringLiteral("Notification Messages"))
                .readEntry(QStringLiteral("askSave_text/plain"), 0),
            2);
        // Same type: no question.
        QCOMPARE(AttachmentDialog(
                     &parent, QStringLiteral("b.txt"), {}, QStringLiteral("askSave_text/plain"))
                     .exec(),
            int(AttachmentDialog::Save));
        // The count is still 1, so the second dialog returned Save from the configuration without
        // asking. The file name played no part: the key is made from the MIME type.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);

        // Another type asks; a ticked Cancel is not remembered.
        ZuvoMessageBox::Testing::pushAnswer(checked(QDialogButtonBox::Cancel));
        QCOMPARE(AttachmentDialog(&parent, QStringLiteral("c.pdf"), {},
                     QStringLiteral("askSave_application/pdf"))
                     .exec(),
            int(AttachmentDialog::Cancel));
        // The count tells whether a question was asked: 2 here, and 3 after the next dialog for
        // the same type. Had the ticked Cancel been kept, that dialog would have returned at once
        // and the count would stay at 2.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 2);
        QVERIFY(!ZuvoConfigGroup(
            ZuvoSharedConfig::openConfig(), QStringLiteral("Notification Messages"))
                     .hasKey(QStringLiteral("askSave_application/pdf")));
        // An unticked answer is not remembered either.
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::OpenWith));
        QCOMPARE(AttachmentDialog(&parent, QStringLiteral("c.pdf"), {},
                     QStringLiteral("askSave_application/pdf"))
                     .exec(),
            int(AttachmentDialog::OpenWith));
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 3);

        ZuvoConfigGroup group(
            ZuvoSharedConfig::openConfig(), QStringLiteral("Notification Messages"));
        // Written by hand, as no button was pressed for it. exec() hands the number back without a
        // question, so the count below stays at 3.
        group.writeEntry(QStringLiteral("askSave_image/png"), 42);
        QCOMPARE(AttachmentDialog(
                     &parent, QStringLiteral("d.png"), {}, QStringLiteral("askSave_image/png"))
                     .exec(),
            42);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 3);
    }

    // --- opening from the page ---

    // A click asks first, and only the answer opens: never the desktop's opener, never an
    // application that would run a program, script or desktop entry.
    void clickOpensAfterTheQuestion_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("askKey");
        QTest::addColumn<QString>("offeredButton");
        QTest::addColumn<QString>("expectedArgument");
        QTest::newRow("text") << QStringLiteral("attachment:2") << QStringLiteral("notes.txt")
                              << QStringLiteral("askSave_text/plain")
                              << QStringLiteral("&Open With 'Test Editor'")
                              << QStringLiteral("--edit");
        // Part 5 in the link, so contents().at(4) in the tests that go to the part directly.
        QTest::newRow("pdf") << QStringLiteral("attachment:5") << QStringLiteral("report.pdf")
                             << QStringLiteral("askSave_application/pdf")
                             << QStringLiteral("&Open With 'Test PDF'") << QStringLiteral("--pdf");
        // The desktop would give this type to Test Shell. The row expects Test Editor, which is
        // registered for text/plain alone, so the viewer has to fall back to an application that
        // shows the script as text.
        QTest::newRow("shell script")
            << QStringLiteral("attachment:3") << QStringLiteral("run.sh")
            << QStringLiteral("askSave_application/x-shellscript")
            << QStringLiteral("&Open With 'Test Editor'") << QStringLiteral("--edit");
        QTest::newRow("desktop entry labelled as bytes")
            << QStringLiteral("attachment:4") << QStringLiteral("invoice.desktop")
            << QStringLiteral("askSave_application/x-desktop")
            << QStringLiteral("&Open With 'Test Editor'") << QStringLiteral("--edit");
    }

    void clickOpensAfterTheQuestion()
    {
        QFETCH(QString, link);
        QFETCH(QString, fileName);
        QFETCH(QString, askKey);
        QFETCH(QString, offeredButton);
        QFETCH(QString, expectedArgument);
        // Has to exist before the click, so that a file URL passed to the desktop's opener is
        // recorded. The check that its list is empty at the end would otherwise prove nothing.
        DesktopLaunches desktop;
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Open));
        QVERIFY(
            URLHandlerDispatcher::instance()->handleClick(QUrl(link), shown.d->urlHandlerHost()));
        const auto asked = openQuestions();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.constFirst().text.contains(fileName));
        QVERIFY(asked.constFirst().buttons.contains(offeredButton));
        // The launch may come after handleClick() has returned, so the check waits for it with the
        // event loop running.
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        const auto request = ZuvoIO::Testing::launchRequests().constFirst();
        // Program and first argument come from the Exec line of the chosen desktop file, which
        // identifies the application. value(0) gives an empty string when there are no arguments,
        // so the comparison fails instead of the test crashing.
        QCOMPARE(request.program, QStringLiteral("true"));
        QCOMPARE(request.arguments.value(0), expectedArgument);
        QVERIFY(!request.arguments.contains(QStringLiteral("--run")));
        QCOMPARE(request.urls.size(), 1);
        const QString copy = request.urls.constFirst().toLocalFile();
        QCOMPARE(QFileInfo(copy).fileName(), fileName);
        QVERIFY(
            QFileInfo(copy).absolutePath().contains(QStringLiteral("pelorin_vistrel_attachment_")));
        // The file and its directory are checked apart from each other: a private file in a
        // directory open to others would still show them its name.
        QCOMPARE(mode(copy), privateFile);
        QCOMPARE(mode(QFileInfo(copy).absolutePath()), privateDir);
        QVERIFY(desktop.urls.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/pwned")));
        Q_UNUSED(askKey);
    }

    // The other answers: open with a chosen application, save, cancel; and an answer kept for a
    // type opens the next part of that type without asking.
    void otherAnswers()
    {
        DesktopLaunches desktop;
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));

        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Cancel));
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        // A launch could come late, so a check right after the click would pass too early. The
        // short wait gives a wrong launch time to be recorded.
        QTest::qWait(50);
        QVERIFY(ZuvoIO::Testing::launchRequests().isEmpty());

        // Open with: the platform's open-with dialog picks the application.
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::OpenWith));
        // Two dialogs follow each other here, so two answers are queued: the first picks "Open
        // With", the second picks the application by the name of its desktop file in values.
        Answer pick(ZuvoMessageBox::Ok);
        pick.values = QStringList { QStringLiteral("testpdf.desktop") };
        ZuvoMessageBox::Testing::pushAnswer(pick);
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        // The part is text, whose preferred application is the editor, but --pdf shows that the
        // user's pick wins over the type's default.
        QCOMPARE(ZuvoIO::Testing::launchRequests().constFirst().arguments.value(0),
            QStringLiteral("--pdf"));

        // Save: the file dialog, then the bar with the saved file.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kept.txt"));
        // Again two answers: the first picks Save, the second gives the file dialog its path in
        // text. The file is read right after the click without waiting, so the save has to be
        // finished when handleClick() returns.
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Save));
        Answer saveAs(ZuvoMessageBox::Ok);
        saveAs.text = target;
        ZuvoMessageBox::Testing::pushAnswer(saveAs);
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("Item one: nanoseconds."));
        // The bar is found by its object name, which is part of what this test relies on. It lists
        // the saved file, not the private copy made for applications.
        auto bar = shown.viewer.findChild<Adlet::OpenSavedFileFolderWidget *>(
            QStringLiteral("opensavefilefolderwidget"));
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->urls(), QList<QUrl> { QUrl::fromLocalFile(target) });
        QCOMPARE(bar->fileType(), Adlet::OpenSavedFileFolderWidget::Attachment);

        // Remembered "open" for text: the next text part opens at once, a PDF still asks.
        const int asked = openQuestions().size();
        ZuvoMessageBox::Testing::pushAnswer(checked(AttachmentDialog::Open));
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 2);
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:1")), shown.d->urlHandlerHost()));
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 3);
        QCOMPARE(ZuvoIO::Testing::launchRequests().constLast().arguments.value(0),
            QStringLiteral("--edit"));
        // One question more than before, although two parts were opened: the ticked answer covers
        // attachment:1, which is text as well. The PDF has another type and asks again, which
        // makes asked + 2 below.
        QCOMPARE(openQuestions().size(), asked + 1);
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Cancel));
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:5")), shown.d->urlHandlerHost()));
        QCOMPARE(openQuestions().size(), asked + 2);
        QVERIFY(desktop.urls.isEmpty());
    }

    // A launch that fails is shown to the user and leaves no copy behind.
    void failedLaunchIsShown()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        // The replaced launcher returns false, which stands for a program that could not be
        // started. The request is still recorded, which lets the test find the path of the copy
        // further down.
        ZuvoIO::Testing::setLauncher(
            [](const QString &, const QStringList &, const QList<QUrl> &) { return false; });
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Open));
        // The second answer is for the error box. The first was used up by the question before
        // opening.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        QTRY_COMPARE(questionsOfType(ZuvoMessageBox::QuestionType::Error).size(), 1);
        QVERIFY(questionsOfType(ZuvoMessageBox::QuestionType::Error)
                    .constFirst()
                    .text.contains(QStringLiteral("true")));
        QCOMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        const QString copy
            = ZuvoIO::Testing::launchRequests().constFirst().urls.constFirst().toLocalFile();
        // The directory was made for this one copy, so it has to go together with the file. The
        // viewer's own list of copies has to be empty too, or it would still carry a directory
        // that is gone.
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFileInfo::exists(QFileInfo(copy).absolutePath()));
        QVERIFY(shown.d->mAttachments->copies().directories().isEmpty());
    }

    // Copies for applications go with the message and with the viewer; one still held open by
    // another program stays until that program lets go, at the latest until this one ends.
    void copiesGoWithTheMessage()
    {
        const ZuvoService::Ptr editor
            = ZuvoApplicationTrader::preferredService(QStringLiteral("text/plain"));
        QVERIFY(editor);
        // Opens a part with the editor and returns the path of its copy, or an empty string if no
        // launch came within five seconds. The requests add up over the test, so a new one is
        // known by the count growing. The QTRY macros can't be used here, because they return
        // without a value and this lambda returns a string.
        const auto openCopy = [&](ShownViewer &shown, int part) {
            const int before = ZuvoIO::Testing::launchRequests().size();
            shown.d->mAttachments->attachmentOpenWith(
                shown.d->mMessage->contents().at(part), editor);
            (void)QTest::qWaitFor(
                [before]() { return ZuvoIO::Testing::launchRequests().size() > before; }, 5000);
            return ZuvoIO::Testing::launchRequests().size() > before
                ? ZuvoIO::Testing::launchRequests().constLast().urls.constFirst().toLocalFile()
                : QString();
        };
        // Declared outside the blocks below, so the program can go on holding a file while a
        // viewer is destroyed.
        QProcess holder;
        // The shell opens the file as descriptor 3, and exec then replaces the shell with sleep,
        // which inherits it. One process holds the file, so kill() lets go of it; without exec,
        // sleep would run as a child and keep the file open after the shell was killed.
        const auto holdOpen = [&holder](const QString &file) {
            holder.start(QStringLiteral("sh"),
                { QStringLiteral("-c"), QStringLiteral("exec 3< \"$0\"; exec sleep 60"), file });
            return holder.waitForStarted();
        };

        QString notes;
        QString report;
        {
            ShownViewer shown;
            QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
            notes = openCopy(shown, 1);
            report = openCopy(shown, 4);
            QVERIFY(QFile::exists(notes));
            QVERIFY(QFile::exists(report));
            QVERIFY(holdOpen(report));
            // waitForStarted() returns once the shell runs, which may be before it has opened the
            // file. Changing the message too early would find the copy not held and remove it.
            QTRY_VERIFY(
                AttachmentTemporaryFiles::isHeldByAnotherProcess(QFileInfo(report).absolutePath()));
            QVERIFY(
                !AttachmentTemporaryFiles::isHeldByAnotherProcess(QFileInfo(notes).absolutePath()));

            // The change of message treats the two copies differently: the directory of notes.txt
            // goes at once, while the held report.pdf stays and its directory goes on the deferred
            // list. That list is static, so it does not end with the viewer.
            QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
            QVERIFY(!QFileInfo::exists(QFileInfo(notes).absolutePath()));
            QVERIFY(QFile::exists(report));
            QVERIFY(AttachmentTemporaryFiles::deferredDirectories().contains(
                QFileInfo(report).absolutePath()));

            // The program lets go: the next change of message takes the old copy along.
            holder.kill();
            // Waits for the process to end, so the descriptor is closed before the next message
            // change looks for holders.
            holder.waitForFinished();
            const QString minutes = openCopy(shown, 1);
            QVERIFY(QFile::exists(minutes));
            QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
            QVERIFY(!QFile::exists(minutes));
            QVERIFY(!QFileInfo::exists(QFileInfo(report).absolutePath()));
            QVERIFY(AttachmentTemporaryFiles::deferredDirectories().isEmpty());

            // A new message and a new copy, so that closing the viewer has something to remove.
            // The path is kept outside the block and checked once the viewer is gone.
            QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
            notes = openCopy(shown, 1);
            QVERIFY(QFile::exists(notes));
        }
        // Closing the viewer.
        QVERIFY(!QFileInfo::exists(QFileInfo(notes).absolutePath()));

        // Held while the viewer closes: removed when the application ends.
        {
            ShownViewer shown;
            QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
            notes = openCopy(shown, 1);
            QVERIFY(holdOpen(notes));
            QTRY_VERIFY(
                AttachmentTemporaryFiles::isHeldByAnotherProcess(QFileInfo(notes).absolutePath()));
        }
        // The holder still runs, so the viewer's destructor had to leave the copy and only put its
        // directory on the deferred list.
        QVERIFY(QFile::exists(notes));
        // This last step does not ask who holds the files: the holder is killed only afterwards,
        // and the directory is gone all the same. Up to here a held copy is kept, at this point it
        // is not.
        AttachmentTemporaryFiles::removeDeferredDirectories();
        QVERIFY(!QFileInfo::exists(QFileInfo(notes).absolutePath()));
        holder.kill();
        holder.waitForFinished();
    }

    // The clipboard gets the data itself and a private copy of the file, which outlives the
    // message and the viewer and goes when the clipboard takes something else.
    void copyToClipboard()
    {
        QString file;
        {
            ShownViewer shown;
            QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
            // Sets the part as a right click would, then runs the menu's action directly. Without
            // a current part slotHandleAttachment() does nothing, as nothingWithoutCurrentPart()
            // shows.
            shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(1);
            shown.d->mAttachments->slotHandleAttachment(Viewer::Copy);
            const QMimeData *data = QApplication::clipboard()->mimeData();
            QVERIFY(data);
            QCOMPARE(
                data->data(QStringLiteral("text/plain")), QByteArray("Item one: nanoseconds."));
            QCOMPARE(data->urls().size(), 1);
            file = data->urls().constFirst().toLocalFile();
            QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("notes.txt"));
            QCOMPARE(mode(file), privateFile);
            QCOMPARE(mode(QFileInfo(file).absolutePath()), privateDir);
            // Copies made for applications go at this change of message; the one on the clipboard
            // has to stay, because another program may paste it later. The check after the block
            // covers the end of the viewer as well.
            QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
            QVERIFY(QFile::exists(file));
        }
        QVERIFY(QFile::exists(file));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("Item one: nanoseconds."));
        in.close();
        // Replacing the content of the clipboard is what ends the life of the copy. The removal
        // may come a little later, so the check waits.
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        QTRY_VERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));

        // Text is decoded by its charset: Latin-1 and KOI8-R parts read right.
        {
            ShownViewer latin;
            QVERIFY(latin.show(message(QStringLiteral("latin1-8bit.eml"))));
            latin.d->mAttachments->copyAttachments({ latin.d->mMessage->contents().at(0) });
            QCOMPARE(QApplication::clipboard()->text(),
                QStringLiteral("Rendez-vous au caf\u00e9 \u00e0 huit heures."));
            latin.d->mAttachments->copyAttachments({ latin.d->mMessage->contents().at(1) });
            QCOMPARE(QApplication::clipboard()->text(),
                QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"));
        }

        // Several parts from the tree: every file, and the data of each type once.
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        MimePartTreeView *tree = treeOf(shown);
        tree->selectAll();
        // selectAll() may take in rows other than the attached files, so the counts here are lower
        // limits and not exact numbers.
        QVERIFY(tree->selectedContents().size() > 3);
        shown.d->mAttachments->slotAttachmentCopy();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->urls().size() >= 4);
        QVERIFY(data->hasFormat(QStringLiteral("application/pdf")));
        QVERIFY(data->data(QStringLiteral("application/pdf")).startsWith("%PDF-1.4"));
    }

    // A part dragged from the page is a file for the user alone.
    void dragFromThePageIsPrivate()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        // The drag runs its own loop until the mouse is released or Escape is pressed.
        QTimer::singleShot(200, &shown.viewer, [&shown]() {
            // Escape ends the drag and lets handleDrag() return. The timer has to be started
            // before the drag, since the call below does not come back until then.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(shown.viewer.windowHandle(), &press);
        });
        QVERIFY(URLHandlerDispatcher::instance()->handleDrag(
            QUrl(QStringLiteral("attachment:5")), shown.d->urlHandlerHost()));
        // The drag leaves its file with the node helper, so the path is asked for by part:
        // attachment:5 in the link and contents().at(4) here are the same part.
        const QString file
            = shown.d->mNodeHelper->tempFileUrlFromNode(shown.d->mMessage->contents().at(4))
                  .toLocalFile();
        QVERIFY(!file.isEmpty());
        QCOMPARE(mode(file), privateFile);
        QCOMPARE(mode(QFileInfo(file).absolutePath()), privateDir);
    }

    // --- deleting ---

    void deleteStoresWithRevisionCheck()
    {
        const Olvenda::Item item = stored(QStringLiteral("openables.eml"));
        ShownViewer shown;
        QVERIFY(shown.showItem(item));
        // The part stays current after the declined question, so the second deletion below works
        // on the same part without setting it again.
        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(4);

        // Declined: nothing changes.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        shown.d->mAttachments->slotHandleAttachment(Viewer::Delete);
        QCOMPARE(questionsOfType(ZuvoMessageBox::QuestionType::WarningContinueCancel).size(), 1);
        // The name under which the warning can be switched off. Changing it would bring the
        // warning back for users who have turned it off.
        QCOMPARE(questionsOfType(ZuvoMessageBox::QuestionType::WarningContinueCancel)
                     .constFirst()
                     .dontAskAgainName,
            QStringLiteral("DeleteAttachmentSignatureWarning"));
        QVERIFY(storedBody(item.id()).contains("report.pdf\"\nContent-Transfer-Encoding: base64"));

        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Continue);
        // Taken before the deletion, because showing the message raises the count too. Only a load
        // after this point proves that the page was drawn again.
        const int loads = shown.loads.count();
        shown.d->mAttachments->slotHandleAttachment(Viewer::Delete);
        // Storing runs as a job, so the new body has to be waited for. The part is not dropped:
        // one of type text/x-moz-deleted takes its place, and the data it had must no longer be in
        // the stored message.
        QTRY_VERIFY(storedBody(item.id()).contains("text/x-moz-deleted"));
        QVERIFY(!storedBody(item.id()).contains("JVBERi0xLjQK"));
        QTRY_VERIFY(shown.loads.count() > loads);
        QVERIFY(questionsOfType(ZuvoMessageBox::QuestionType::Error).isEmpty());
    }

    // A flag set elsewhere after the message was shown is not overwritten: the user hears of the
    // conflict and the page shows what is stored.
    void deleteConflictIsReported()
    {
        const Olvenda::Item item = stored(QStringLiteral("openables.eml"));
        ShownViewer shown;
        QVERIFY(shown.showItem(item));
        // A second copy of the item gets the flag and is stored, which moves the store on while
        // the viewer still holds the item as it was shown. The deletion below then has to fail on
        // the revision.
        Olvenda::Item elsewhere = Olvenda::Testing::Store::item(item.id());
        elsewhere.setFlag(QByteArrayLiteral("\\Flagged"));
        Olvenda::Testing::Store::modifyItem(elsewhere);

        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(4);
        // One answer agrees to the deletion, the other closes the error box that reports the
        // conflict.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Continue);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        shown.d->mAttachments->slotHandleAttachment(Viewer::Delete);
        QTRY_COMPARE(questionsOfType(ZuvoMessageBox::QuestionType::Error).size(), 1);
        QVERIFY(questionsOfType(ZuvoMessageBox::QuestionType::Error)
                    .constFirst()
                    .text.contains(QStringLiteral("changed elsewhere")));
        const Olvenda::Item now = Olvenda::Testing::Store::item(item.id());
        // Both sides are checked: the flag set elsewhere is still there, and the body still holds
        // the part's data, so the refused change was not written in part either.
        QVERIFY(now.hasFlag(QByteArrayLiteral("\\Flagged")));
        QVERIFY(storedBody(item.id()).contains("JVBERi0xLjQK"));
        // The viewer shows the stored message again, with the part.
        QTRY_VERIFY(shown.d->mMessage && shown.d->mMessage->contents().size() == 5
            && shown.d->mMessage->contents().at(4)->contentType()->mimeType() == "application/pdf");

        // A store that fails says so too.
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::Unknown, QStringLiteral("the disk is full"));
        // The viewer may still be loading the stored message after the conflict. The wait matters
        // because a reload replaces the message and its parts, so a pointer taken too early could
        // refer to a part that is gone.
        QTRY_VERIFY(shown.d->mMessage && shown.d->mMessageItem.isValid()
            && shown.d->mMessage->contents().size() == 5);
        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(4);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Continue);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        shown.d->mAttachments->slotHandleAttachment(Viewer::Delete);
        // Two errors, because the one from the conflict is still in the record. constLast() then
        // picks the new one.
        QTRY_COMPARE(questionsOfType(ZuvoMessageBox::QuestionType::Error).size(), 2);
        QVERIFY(questionsOfType(ZuvoMessageBox::QuestionType::Error)
                    .constLast()
                    .text.contains(QStringLiteral("the disk is full")));
        QVERIFY(storedBody(item.id()).contains("JVBERi0xLjQK"));
    }

    // From the tree: only with exactly one selected row, and the part changes in the shown
    // message, not in the tree's copy; a part of decrypted data is refused.
    void deleteFromTheTree()
    {
        const Olvenda::Item item = stored(QStringLiteral("openables.eml"));
        ShownViewer shown;
        QVERIFY(shown.showItem(item));
        MimePartTreeView *tree = treeOf(shown);
        // With several rows selected the slot has to return before its warning, so not one
        // question may be recorded.
        tree->selectAll();
        shown.d->mAttachments->slotAttachmentDelete();
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());

        tree->clearSelection();
        const QModelIndex root = tree->model()->index(0, 0);
        // Row 4 under the message is the PDF, as in contents(). The two checks after it make sure
        // of that before something is deleted.
        tree->selectionModel()->select(tree->model()->index(4, 0, root),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(tree->selectedContents().size(), 1);
        QCOMPARE(tree->selectedContents().constFirst()->contentType()->mimeType(),
            QByteArray("application/pdf"));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Continue);
        shown.d->mAttachments->slotAttachmentDelete();
        QTRY_VERIFY(storedBody(item.id()).contains("text/x-moz-deleted"));
        QVERIFY(!storedBody(item.id()).contains("JVBERi0xLjQK"));
    }

    // Builds a small multipart by hand and hangs it on a part as extra content, the place for
    // decrypted data. Such a part is not in the stored message, so there is no place in the store
    // from which it could be removed.
    void deleteInsideDecryptedDataRefused()
    {
        ShownViewer shown;
        const Olvenda::Item item = stored(QStringLiteral("openables.eml"));
        QVERIFY(shown.showItem(item));
        auto extra = std::make_unique<ZuvoMime::Content>();
        extra->setContent("Content-Type: multipart/mixed; boundary=\"x\"\n\n--x\nContent-Type: "
                          "text/plain\n\nsecret\n"
                          "--x\nContent-Type: text/plain; name=\"s.txt\"\n\ninner\n--x--\n");
        // The children exist only after parse(), so contents().at(1) has to come after it.
        extra->parse();
        // Taken before the content is moved away. Moving the unique_ptr hands over ownership but
        // leaves the object where it is, so the pointer still works afterwards.
        ZuvoMime::Content *inner = extra->contents().at(1);
        shown.d->mNodeHelper->attachExtraContent(
            shown.d->mMessage->contents().at(1), std::move(extra));
        const QByteArray before = storedBody(item.id());
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        // The call returns true although it refuses, so the result does not tell whether a part
        // was deleted. The error box and the unchanged body do.
        QVERIFY(shown.d->mAttachments->deleteAttachment(inner));
        QCOMPARE(questionsOfType(ZuvoMessageBox::QuestionType::Error).size(), 1);
        QVERIFY(questionsOfType(ZuvoMessageBox::QuestionType::Error)
                    .constFirst()
                    .text.contains(QStringLiteral("not supported")));
        // Gives a store job that should not exist time to run. Comparing at once could pass before
        // a wrong write had arrived.
        QTest::qWait(50);
        QCOMPARE(storedBody(item.id()), before);
    }

    // --- viewing and replying ---

    void viewPart_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("globalHtml");
        QTest::addColumn<bool>("html");
        // The global setting counts only for UseGlobalSetting. The html and text rows set it to
        // the opposite of the expected result, so they fail if it wins over the viewer's own
        // format.
        QTest::newRow("global off") << int(Viewer::UseGlobalSetting) << false << false;
        QTest::newRow("global on") << int(Viewer::UseGlobalSetting) << true << true;
        QTest::newRow("html") << int(Viewer::Html) << false << true;
        QTest::newRow("text") << int(Viewer::Text) << true << false;
    }

    // The format and the global setting are put straight into the viewer after the message is
    // shown, so the test covers how attachmentView() reads them at the moment of the call. The
    // signal carries the part and the HTML choice, and no new window has to exist for it.
    void viewPart()
    {
        QFETCH(int, format);
        QFETCH(bool, globalHtml);
        QFETCH(bool, html);
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QSignalSpy readers(&shown.viewer, &Viewer::showReader);
        // The table holds the format as an int, so it is cast back to the enum here.
        shown.d->mDisplayFormatMessageOverwrite = static_cast<Viewer::DisplayFormatMessage>(format);
        shown.d->mHtmlMailGlobalSetting = globalHtml;
        ZuvoMime::Content *minutes = shown.d->mMessage->contents().at(1);
        shown.d->mAttachments->attachmentView(minutes);
        QCOMPARE(readers.size(), 1);
        QCOMPARE(readers.constFirst().at(0).value<ZuvoMime::Content *>(), minutes);
        QCOMPARE(readers.constFirst().at(1).toBool(), html);
    }

    // A part of a forwarded message stands for the whole message: viewing shows it, replying
    // answers its author or everyone.
    void encapsulatedMessage()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        // This part is the wrapper in the outer message, and inside is the message it holds. The
        // tests below use the inner one, since a click in the body of a forwarded message leads
        // there.
        ZuvoMime::Content *forwarded = shown.d->mMessage->contents().at(2);
        QVERIFY(forwarded->bodyIsMessage());
        ZuvoMime::Content *inside = forwarded->bodyAsMessage().get();
        QSignalSpy messages(&shown.viewer, &Viewer::showMessage);
        QSignalSpy replies(&shown.viewer, &Viewer::replyMessageTo);
        shown.d->mAttachments->attachmentView(inside);
        QCOMPARE(messages.size(), 1);
        const auto shownMessage
            = messages.constFirst().at(0).value<std::shared_ptr<ZuvoMime::Message>>();
        QCOMPARE(shownMessage->subject()->asUnicodeString(), QStringLiteral("Poetical science"));

        shown.d->mAttachments->mCurrentContent = inside;
        shown.d->mAttachments->slotHandleAttachment(Viewer::ReplyMessageToAuthor);
        shown.d->mAttachments->slotHandleAttachment(Viewer::ReplyMessageToAll);
        // Two signals, one for each action. Their second argument tells them apart: false for the
        // author alone, true for everyone.
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.at(0).at(1).toBool(), false);
        QCOMPARE(replies.at(1).at(1).toBool(), true);
        QCOMPARE(replies.at(0)
                     .at(0)
                     .value<std::shared_ptr<ZuvoMime::Message>>()
                     ->subject()
                     ->asUnicodeString(),
            QStringLiteral("Poetical science"));
        // A part of the outer message has nothing to reply to.
        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(1);
        // The part belongs to the outer message, not to a forwarded one, so no signal is added and
        // the count stays at 2.
        shown.d->mAttachments->slotHandleAttachment(Viewer::ReplyMessageToAuthor);
        QCOMPARE(replies.size(), 2);

        // Clicking it opens it as a message of its own.
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(QStringLiteral("attachment:") + shown.d->mNodeHelper->persistentIndex(inside)),
            shown.d->urlHandlerHost()));
        // The same signal as for viewing, now sent a second time by the click. The question before
        // opening is for files given to applications, so it must not appear here.
        QCOMPARE(messages.size(), 2);
        QVERIFY(openQuestions().isEmpty());
    }

    // Runs the actions numbered 0 to 11 while no part has been right-clicked, and none may open a
    // reader or ask something. An action with a higher number is not covered until the loop's
    // limit is raised.
    void nothingWithoutCurrentPart()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QSignalSpy readers(&shown.viewer, &Viewer::showReader);
        for (int action = 0; action <= 11; ++action) {
            shown.d->mAttachments->slotHandleAttachment(action);
        }
        QVERIFY(readers.isEmpty());
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        // The part of the last popup goes with its message.
        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(1);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // The part belongs to the message that was replaced, so a pointer left here would lead to
        // an object that may be gone when the next action uses it.
        QCOMPARE(shown.d->mAttachments->mCurrentContent, nullptr);
    }

    // --- names from the message ---

    // A direction override in a file name is shown as a visible mark wherever the name is
    // shown (the header's list, the body, the open question, the part tree), so the extension
    // a user reads is the real one; the files written for it carry no override at all.
    void directionControlsInNamesNeutralised()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("bidi-name.eml"))));
        const QString override(QChar(0x202E));
        // The character U+202E turns the direction of the text after it: drawn as it stands,
        // "invoice" + U+202E + "fdp.sh" reads as invoicehs.pdf. With the mark written out, the
        // real ending .sh stays visible.
        const QString shownName = QStringLiteral("invoice[U+202E]fdp.sh");
        ZuvoMime::Content *part = shown.d->mMessage->contents().at(1);
        // fileName() still returns the name with the override in it. Each place that shows the
        // name or writes a file has to replace it, which is why the test goes through them one by
        // one.
        QCOMPARE(Arborel::NodeHelper::fileName(part),
            QStringLiteral("invoice") + override + QStringLiteral("fdp.sh"));

        const QString list = shown.d->attachmentListHtml();
        QVERIFY2(list.contains(shownName), qPrintable(list));
        QVERIFY(!list.contains(override));
        const QString page = ViewerTestUtil::pageText(shown.view());
        QVERIFY2(page.contains(shownName), qPrintable(page));
        QVERIFY(!page.contains(override));

        // A click on its link asks first.
        ZuvoMessageBox::Testing::pushAnswer(Answer(AttachmentDialog::Cancel));
        QVERIFY(URLHandlerDispatcher::instance()->handleClick(
            QUrl(shown.d->mNodeHelper->asHREF(part)), shown.d->urlHandlerHost()));
        const QList<Question> open = openQuestions();
        QCOMPARE(open.size(), 1);
        QVERIFY2(open.constFirst().text.contains(shownName), qPrintable(open.constFirst().text));
        QVERIFY(!open.constFirst().text.contains(override));

        // The copy made for other programs, and the name offered for saving.
        const QString copy = shown.d->mNodeHelper->writeNodeToTempFile(part);
        QVERIFY(QFileInfo::exists(copy));
        // On disk an underscore takes the place of the override. The visible mark with its
        // brackets is for display only.
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("invoice_fdp.sh"));
        // Clears the record, so the save question is counted from zero. The answer for the next
        // dialog has to be pushed after this, not before.
        ZuvoMessageBox::Testing::reset();
        ZuvoMessageBox::Testing::pushAnswer(Answer(ZuvoMessageBox::Cancel));
        shown.d->mAttachments->mCurrentContent = part;
        shown.d->mAttachments->slotHandleAttachment(Viewer::Save);
        const QList<Question> saves = questionsOfType(ZuvoMessageBox::QuestionType::SaveFileName);
        QCOMPARE(saves.size(), 1);
        // The question holds the folder and the proposed file name as one path, so the name is
        // checked at its end.
        QVERIFY2(saves.constFirst().directory.endsWith(QStringLiteral("invoice_fdp.sh")),
            qPrintable(saves.constFirst().directory));

        MimeTreeModel model;
        model.setRoot(shown.d->mMessage.get());
        bool found = false;
        const QModelIndex top = model.index(0, 0);
        // Each row is checked for the override, and one of them has to show the marked name.
        // Without found, a model that left the part out would pass.
        for (int row = 0; row < model.rowCount(top); ++row) {
            const QString text = model.index(row, 0, top).data().toString();
            QVERIFY(!text.contains(override));
            found = found || text == shownName;
        }
        QVERIFY(found);
    }

    // "Save all" writes no hidden file and no name with a character nobody sees, as a download
    // of the page is named; every part still gets a file of its own.
    void savedNamesAreVisible()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("hidden-names.eml"))));
        QTemporaryDir dir;
        Answer folder(ZuvoMessageBox::Ok);
        folder.text = dir.path();
        ZuvoMessageBox::Testing::pushAnswer(folder);
        shown.viewer.slotAttachmentSaveAll();

        // Hidden and system files are listed too. Without these flags a file saved as .bashrc
        // would not be seen here, and the test would miss what it looks for.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        // Examples of the rule: .bashrc loses its leading dot, and the zero-width space in the
        // invoice name becomes an underscore, as invoice_.pdf.sh. Comparing the whole list also
        // shows that no part was dropped or wrote over another.
        QCOMPARE(names,
            QStringList(
                { QStringLiteral("_"), QStringLiteral("__.__evil.sh"), QStringLiteral("bashrc"),
                    QStringLiteral("invoice_.pdf.sh"), QStringLiteral("notes.txt") }));
        // Only the name changes on the way to the disk; the content has to be that of the part.
        QFile evil(dir.filePath(QStringLiteral("__.__evil.sh")));
        QVERIFY(evil.open(QIODevice::ReadOnly));
        QCOMPARE(evil.readAll(), QByteArray("#!/bin/sh\necho evil\n"));
        // This path lies one level above the chosen folder. A name with a parent step in it must
        // not lead out of the folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("../evil.sh"))));
        // The download road names the same parts by the same rule.
        for (const QString &name : { QStringLiteral(".bashrc"),
                 QStringLiteral("invoice") + QChar(0x200B) + QStringLiteral(".pdf.sh") }) {
            QVERIFY(names.contains(Prismar::WebEnginePage::safeDownloadName(name)));
        }
    }

    // --- scrolling to a part ---

    // Earlier marks go at every depth; a hidden part is scrolled to but not marked.
    void scrollToMarksOnePart()
    {
        VistrelSettings::setHtmlMail(false);
        ShownViewer shown;
        // Set before the message is shown. The parts are then drawn in the page itself, which
        // gives each the element that the checks below look up.
        shown.viewer.setAttachmentStrategy(AttachmentStrategy::inlined());
        QVERIFY(shown.show(message(QStringLiteral("deep.eml"))));
        ZuvoMime::Content *deep
            = shown.d->mMessage->content(ZuvoMime::ContentIndex(QStringLiteral("2.2.2")));
        ZuvoMime::Content *shallow = shown.d->mMessage->contents().at(2);
        QVERIFY(deep);
        // Reads the style attribute of a part's element from the page. An element without a style
        // gives an empty string and an element that does not exist gives "missing", so a check for
        // empty also proves that the part is on the page.
        const auto style = [&](const QString &index) {
            return runInPage(shown.view(),
                QStringLiteral("(function(){var e=document.getElementById('attachmentDiv%1');"
                               "return e ? (e.getAttribute('style') || '') : 'missing';})()")
                    .arg(index))
                .toString();
        };
        QCOMPARE(style(QStringLiteral("2.2.2")), QString());
        // The page changes its style through a script, so the mark is waited for. The wait also
        // makes the later check meaningful: there has to be a mark before its removal can be seen.
        shown.d->scrollToAttachment(deep);
        QTRY_VERIFY(style(QStringLiteral("2.2.2")).contains(QStringLiteral("border")));
        shown.d->mAttachments->mCurrentContent = shallow;
        // The same scrolling through the menu's action. The part is contents().at(2), so its
        // element carries the index 3.
        shown.d->mAttachments->slotHandleAttachment(Viewer::ScrollTo);
        QTRY_VERIFY(style(QStringLiteral("3")).contains(QStringLiteral("border")));
        // The earlier mark sits two levels deeper than the new one, so clearing just the elements
        // beside the new part would leave it behind.
        QCOMPARE(style(QStringLiteral("2.2.2")), QString());

        shown.d->mNodeHelper->setNodeDisplayedHidden(deep, true);
        shown.d->scrollToAttachment(deep);
        // The hidden part gets no mark, so there is nothing of its own to wait for. The mark on 3
        // going away shows that the script ran, and only then does the empty style of 2.2.2 mean
        // something.
        QTRY_COMPARE(style(QStringLiteral("3")), QString());
        QCOMPARE(style(QStringLiteral("2.2.2")), QString());
    }

    // --- the header's list ---

    void headerListLinksTheAttachments()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        const QString list = shown.d->attachmentListHtml();
        // Links in the header carry place=header besides the index, so a click there can be told
        // from one on the same part in the body.
        QVERIFY2(list.contains(QStringLiteral("attachment:2?place=header")), qPrintable(list));
        QVERIFY(list.contains(QStringLiteral("notes.txt")));
        QVERIFY(list.contains(QStringLiteral("report.pdf")));
        QVERIFY(list.contains(QStringLiteral("width=\"16\" height=\"16\"")));
        // The list starts with the piece of HTML that the header style supplies, and the entries
        // follow it. digestHeadersShowThePagesList() puts the expected text together in the same
        // order.
        QVERIFY(list.startsWith(shown.d->mPageWriter->headerStylePlugin()->attachmentHtml()));
        // Listed parts have their file, so the links work.
        QVERIFY(!shown.d->mNodeHelper->tempFileUrlFromNode(shown.d->mMessage->contents().at(1))
                     .isEmpty());
        // The header of the page carries it.
        QVERIFY(pageText(shown.view()).contains(QStringLiteral("report.pdf")));
    }

    // A digest's inner messages each have a header, and every header is given the message's
    // list: it is built once a page, and the next page builds its own.
    void digestHeadersShowThePagesList()
    {
        QByteArray digest = "From: list@example.org\nSubject: digest\nMIME-Version: 1.0\n"
                            "Content-Type: multipart/digest; boundary=\"d\"\n\n";
        // In a multipart/digest a part without headers is a message by default. The empty line
        // right after --d therefore ends the part's headers, and the From line belongs to the
        // inner message.
        for (int i = 0; i < 3; ++i) {
            digest += "--d\n\nFrom: member" + QByteArray::number(i)
                + "@example.org\nSubject: inner " + QByteArray::number(i)
                + "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"m\"\n\n"
                  "--m\nContent-Type: text/plain\n\ntext\n--m\nContent-Type: application/pdf\n"
                  "Content-Disposition: attachment; filename=\"inner"
                + QByteArray::number(i) + ".pdf\"\n\n%PDF\n--m--\n";
        }
        digest += "--d--\n";
        ShownViewer shown;
        QVERIFY(shown.show(parsed(digest)));
        // Builds the list anew from the message that is shown now, with the same colours, font and
        // header style as the page. It has to equal the kept list; a list left over from the page
        // before would differ.
        const auto fresh = [&] {
            return shown.d->mPageWriter->headerStylePlugin()->attachmentHtml()
                + shown.d->mAttachmentList->entries(shown.d->mMessage.get(),
                    shown.d->mAttachmentList->background(),
                    QFontMetrics(shown.d->cssHelper()->bodyFont(false, false)),
                    shown.d->mMessage.get(), shown.d->mPageWriter->headerStylePlugin());
        };
        const QString list = shown.d->attachmentListHtml();
        QCOMPARE(list, fresh());
        // 1 is the first message of the digest, 1.1 its multipart body and 1.1.2 the second part
        // in it, the PDF. The list for the outer message therefore reaches into the inner ones.
        QVERIFY2(list.contains(QLatin1String("attachment:1.1.2?place=header")), qPrintable(list));

        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        const QString next = shown.d->attachmentListHtml();
        QVERIFY(next.contains(QLatin1String("report.pdf")));
        QCOMPARE(next, fresh());
        // Without this check, two equal lists could hide that the second page was given the first
        // one's.
        QVERIFY(next != list);
    }

    // Siblings step 50 degrees of hue each from their parent's colour.
    void headerListColours()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("deep.eml"))));
        const QColor start = QColor::fromHsv(100, 200, 200);
        const QString list = shown.d->mAttachmentList->entries(shown.d->mMessage.get(), start,
            QFontMetrics(QApplication::font()), shown.d->mMessage.get(),
            shown.d->mPageWriter->headerStylePlugin());
        // Colours and labels are collected from the same HTML by two searches and matched by
        // position. That works as long as an entry has one border colour and one label; a second
        // colour in an entry would shift the hues against the names.
        QRegularExpression border(QStringLiteral("border-color: (#[0-9a-f]{6})"));
        QList<int> hues;
        QStringList labels;
        auto it = border.globalMatch(list);
        while (it.hasNext()) {
            hues.append(QColor(it.next().captured(1)).hsvHue());
        }
        QRegularExpression label(QStringLiteral("&nbsp;([^<]*)</a>"));
        auto lit = label.globalMatch(list);
        while (lit.hasNext()) {
            labels.append(lit.next().captured(1));
        }
        const int deepAt = labels.indexOf(QStringLiteral("deep.txt"));
        const int shallowAt = labels.indexOf(QStringLiteral("shallow.txt"));
        const int thirdAt = labels.indexOf(QStringLiteral("third.txt"));
        // indexOf() gives -1 for a name that is not listed, and at(-1) must not be reached. The
        // message then shows the labels that were found.
        QVERIFY2(deepAt >= 0 && shallowAt >= 0 && thirdAt >= 0, qPrintable(labels.join(u',')));
        // The top level's first child gets hue 150, each next sibling 50 more: 200 for the
        // multipart (2), 250 and 300 for the two after it; inside 2: 250 (2.1), 300 (2.2), and
        // inside 2.2: 350 (2.2.1) and 40 (2.2.2). HSV rounding may cost a degree.
        const auto near = [](int hue, int expected) { return qAbs(hue - expected) <= 1; };
        QVERIFY2(near(hues.at(shallowAt), 250), qPrintable(QString::number(hues.at(shallowAt))));
        QVERIFY2(near(hues.at(thirdAt), 300), qPrintable(QString::number(hues.at(thirdAt))));
        // Hues run in a circle of 360. Part 2.2 has 300, its first child 350, and the second child
        // 400, which is 400 - 360 = 40.
        QVERIFY2(near(hues.at(deepAt), 40), qPrintable(QString::number(hues.at(deepAt))));
    }

    // The result is empty as a whole: even the header style's leading HTML is left out when there
    // is nothing to list.
    void headerListEmptyWithoutAttachments()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QCOMPARE(shown.d->attachmentListHtml(), QString());
    }

    // --- part menus ---

    void pagePopup_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("storedWritable");
        QTest::addColumn<int>("part");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("deleteEnabled");
        const QString openWith = QStringLiteral("&Open With");
        // Compared with the PDF row, this one has View as well. In all three rows Delete
        // Attachment is listed whether it can be used or not; only its enabled state differs.
        QTest::newRow("text, writable folder")
            << QStringLiteral("openables.eml") << true << 1
            << QStringList { openWith, QStringLiteral("View"), QStringLiteral("Scroll To"),
                   QStringLiteral("Save As..."), QStringLiteral("Copy"),
                   QStringLiteral("Delete Attachment"), QStringLiteral("Properties") }
            << true;
        QTest::newRow("pdf, read-only folder")
            << QStringLiteral("openables.eml") << false << 4
            << QStringList { openWith, QStringLiteral("Scroll To"), QStringLiteral("Save As..."),
                   QStringLiteral("Copy"), QStringLiteral("Delete Attachment"),
                   QStringLiteral("Properties") }
            << false;
        // -1: the part inside the forwarded message.
        QTest::newRow("inside a forwarded message")
            << QStringLiteral("attachments.eml") << true << -1
            << QStringList { openWith, QStringLiteral("View"), QStringLiteral("Scroll To"),
                   QStringLiteral("Save As..."), QStringLiteral("Copy"),
                   QStringLiteral("Delete Attachment"), QStringLiteral("Properties") }
            << false;
    }

    // The message goes through the store here, because whether deleting is offered depends on the
    // rights of the folder that the item lies in. The folder is therefore made by hand with all
    // rights, instead of by stored().
    void pagePopup()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, storedWritable);
        QFETCH(int, part);
        QFETCH(QStringList, entries);
        QFETCH(bool, deleteEnabled);
        Olvenda::Collection wanted;
        wanted.setName(QStringLiteral("inbox"));
        wanted.setParentCollection(Olvenda::Collection::root());
        wanted.setContentMimeTypes({ QString::fromLatin1(ZuvoMime::Message::mimeType()) });
        wanted.setRights(Olvenda::Collection::AllRights);
        const Olvenda::Collection folder = Olvenda::Testing::Store::createCollection(wanted);
        QVERIFY(folder.isValid());
        const Olvenda::Item created
            = Olvenda::Testing::Store::createItem(itemFor(message(fixture)), folder);
        ShownViewer shown;
        QVERIFY(shown.showItem(Olvenda::Testing::Store::item(created.id())));
        if (!storedWritable) {
            // The store lets nobody put a message into a read-only folder; the item is shown as
            // one found there.
            Olvenda::Item inReadOnly = shown.d->mMessageItem;
            // parentCollection() is changed through a copy, so the copy has to be put back into
            // the item and the item back into the viewer for the new rights to count.
            Olvenda::Collection readOnly = inReadOnly.parentCollection();
            readOnly.setRights(Olvenda::Collection::ReadOnly);
            inReadOnly.setParentCollection(readOnly);
            shown.d->mMessageItem = inReadOnly;
            QVERIFY(!shown.d->mMessageItem.parentCollection().rights());
        }
        ZuvoMime::Content *node = part >= 0
            ? shown.d->mMessage->contents().at(part)
            : shown.d->mMessage->contents().at(2)->bodyAsMessage().get();
        // Has to be started before the request, which opens the menu. The watcher closes it while
        // the request is running, so the results can be read right after the call.
        const auto seen = watchNextMenu();
        QVERIFY(URLHandlerDispatcher::instance()->handleContextMenuRequest(
            QUrl(QStringLiteral("attachment:") + shown.d->mNodeHelper->persistentIndex(node)),
            QPoint(10, 10), shown.d->urlHandlerHost()));
        QVERIFY(seen->shown);
        QCOMPARE(shown.d->mAttachments->mCurrentContent, node);
        QCOMPARE(seen->entries, entries);
        // The watcher notes the disabled entries, so enabled means not being in that list. The
        // comparison of the entries above has already made sure that the entry exists, else a
        // missing one would count as enabled.
        QCOMPARE(!seen->disabled.contains(QStringLiteral("Delete Attachment")), deleteEnabled);
        QVERIFY(seen->openWith.contains(QStringLiteral("&Other Application...")));
    }

    // The entries act on the part right-clicked; a removed part has no menu anywhere.
    void pagePopupActs()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        auto seen = watchNextMenu(QStringLiteral("Copy"));
        shown.d->showAttachmentPopup(shown.d->mMessage->contents().at(4), QString(), QPoint(5, 5));
        QVERIFY(seen->shown);
        // Only the part's own type is asked for: contents().at(4) is the PDF, so data of that type
        // shows that the entry worked on the part given to the popup.
        QTRY_VERIFY(QApplication::clipboard()
                        ->mimeData()
                        ->data(QStringLiteral("application/pdf"))
                        .startsWith("%PDF"));

        // The text part's open-with list holds the editor, the script's too (never the shell).
        seen = watchNextMenu();
        shown.d->showAttachmentPopup(shown.d->mMessage->contents().at(2), QString(), QPoint(5, 5));
        QVERIFY(seen->openWith.contains(QStringLiteral("Test Editor")));
        QVERIFY(!seen->openWith.contains(QStringLiteral("Test Shell")));

        // Shown again from the fixture, because the next step changes the message in place.
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        ZuvoMime::Content *pdf = shown.d->mMessage->contents().at(4);
        QVERIFY(Util::deleteAttachment(pdf));
        // Deleting puts another part in place of the PDF, so the placeholder is taken from the
        // message again and the old pointer is not used any more.
        ZuvoMime::Content *placeholder = shown.d->mMessage->contents().constLast();
        QCOMPARE(placeholder->contentType()->mimeType(), QByteArray("text/x-moz-deleted"));
        seen = watchNextMenu();
        shown.d->showAttachmentPopup(placeholder, QString(), QPoint(5, 5));
        // The watcher looks every 10 ms, so it gets about ten chances to find a menu before the
        // check says that there was none.
        QTest::qWait(100);
        QVERIFY(!seen->shown);
    }

    // The tree's menu depends on the row that was clicked and on how many rows are selected. The
    // steps go from the message row to one part, then to two parts, and end with a message that
    // offers nothing.
    void treeMenu()
    {
        const Olvenda::Item item = stored(QStringLiteral("openables.eml"));
        ShownViewer shown;
        QVERIFY(shown.showItem(item));
        MimePartTreeView *tree = treeOf(shown);
        const QModelIndex top = tree->model()->index(0, 0);

        // The message itself: only saving all its attachments.
        tree->selectionModel()->select(
            top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto seen = watchNextMenu();
        // The model keeps the part's pointer in the index, and the cast relies on that. The menu
        // takes the part, not the index, so the selection has to be set separately beforehand.
        shown.d->showContextMenu(
            static_cast<ZuvoMime::Content *>(top.internalPointer()), QPoint(1, 1));
        QVERIFY(seen->shown);
        QCOMPARE(seen->entries, QStringList { QStringLiteral("Save All Attachments...") });

        // One leaf selected: everything, and delete enabled.
        const QModelIndex pdf = tree->model()->index(4, 0, top);
        tree->selectionModel()->select(
            pdf, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        seen = watchNextMenu();
        shown.d->showContextMenu(
            static_cast<ZuvoMime::Content *>(pdf.internalPointer()), QPoint(1, 1));
        // The extra brackets are needed: without them the preprocessor would split the list at its
        // commas and see too many arguments for the macro.
        QCOMPARE(seen->entries,
            (QStringList { QStringLiteral("Save &As..."), QStringLiteral("&Open With"),
                QStringLiteral("View"), QStringLiteral("Save All Attachments..."),
                QStringLiteral("Copy"), QStringLiteral("Delete Attachment"),
                QStringLiteral("Properties") }));
        QVERIFY(seen->disabled.isEmpty());

        // Two selected: no delete; the entries act on the whole selection.
        tree->selectionModel()->select(tree->model()->index(1, 0, top),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        seen = watchNextMenu(QStringLiteral("Copy"));
        shown.d->showContextMenu(
            static_cast<ZuvoMime::Content *>(pdf.internalPointer()), QPoint(1, 1));
        QCOMPARE(seen->disabled, QStringList { QStringLiteral("Delete Attachment") });
        // Two files on the clipboard although the menu was opened on the PDF alone: the entry took
        // the selection, not the clicked part.
        QTRY_COMPARE(QApplication::clipboard()->mimeData()->urls().size(), 2);

        // A multipart message without attachments: its top row offers nothing.
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        // The new message needs a new root. Indexes taken from the old one, such as top and pdf,
        // must not be used after this.
        tree = treeOf(shown);
        seen = watchNextMenu();
        shown.d->showContextMenu(
            static_cast<ZuvoMime::Content *>(tree->model()->index(0, 0).internalPointer()),
            QPoint(1, 1));
        QTest::qWait(100);
        QVERIFY(!seen->shown);
    }

    // The tree's slots act on every selected row.
    void treeSlotsActOnTheSelection()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("openables.eml"))));
        MimePartTreeView *tree = treeOf(shown);
        const QModelIndex top = tree->model()->index(0, 0);
        // The first selection clears what was there and the second adds to it. Using
        // ClearAndSelect twice would leave one row.
        tree->selectionModel()->select(tree->model()->index(1, 0, top),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tree->selectionModel()->select(tree->model()->index(4, 0, top),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(tree->selectedContents().size(), 2);

        QSignalSpy readers(&shown.viewer, &Viewer::showReader);
        shown.d->mAttachments->slotAttachmentView();
        QCOMPARE(readers.size(), 2);

        // The tree's own open goes to the preferred application at once.
        shown.d->mAttachments->slotAttachmentOpen();
        // Two launches, one for each row, and no answer had to be queued, since this way of
        // opening does not ask.
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 2);
        QStringList firstArguments;
        for (const auto &request : ZuvoIO::Testing::launchRequests()) {
            firstArguments.append(request.arguments.value(0));
        }
        // The order in which the two programs start is not fixed by the test, so the arguments are
        // sorted before they are compared.
        firstArguments.sort();
        QCOMPARE(
            firstArguments, (QStringList { QStringLiteral("--edit"), QStringLiteral("--pdf") }));

        // Save as: a folder for several parts.
        QTemporaryDir dir;
        // With one part the dialog asks for a file name, with several for a folder, so the answer
        // here is the path of a folder and the files get the names of their parts.
        Answer folder(ZuvoMessageBox::Ok);
        folder.text = dir.path();
        ZuvoMessageBox::Testing::pushAnswer(folder);
        shown.d->mAttachments->slotAttachmentSaveAs();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("report.pdf"))));
        auto bar = shown.viewer.findChild<Adlet::OpenSavedFileFolderWidget *>(
            QStringLiteral("opensavefilefolderwidget"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->urls().size(), 2);

        // Open with from one chosen application works on one row only.
        QAction chooser;
        // The chosen application travels as the action's data. The action here is made by hand and
        // has the same kind of data that the slot reads from a menu entry.
        chooser.setData(QVariant::fromValue(
            ZuvoApplicationTrader::preferredService(QStringLiteral("application/pdf"))));
        shown.d->mAttachments->slotOpenWithAction(&chooser);
        QTest::qWait(50);
        // Two rows are still selected, so the launch count stays at the 2 from before. Deselecting
        // row 1 leaves the PDF alone, and the same call then raises the count to 3.
        QCOMPARE(ZuvoIO::Testing::launchRequests().size(), 2);
        tree->selectionModel()->select(tree->model()->index(1, 0, top),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        shown.d->mAttachments->slotOpenWithAction(&chooser);
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 3);
        QCOMPARE(ZuvoIO::Testing::launchRequests().constLast().arguments.value(0),
            QStringLiteral("--pdf"));
    }

    // --- saving, properties, external bodies ---

    // A part is written as it is; a forwarded message becomes an mbox that Python's mailbox
    // module reads back; the whole message too.
    void saveActions()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QTemporaryDir dir;

        shown.d->mAttachments->mCurrentContent = shown.d->mMessage->contents().at(1);
        Answer file(ZuvoMessageBox::Ok);
        file.text = dir.filePath(QStringLiteral("minutes.txt"));
        ZuvoMessageBox::Testing::pushAnswer(file);
        shown.d->mAttachments->slotHandleAttachment(Viewer::Save);
        QFile minutes(file.text);
        QVERIFY(minutes.open(QIODevice::ReadOnly));
        QCOMPARE(minutes.readAll(), QByteArray("Item one: nanoseconds."));

        // The current part is the message inside the forwarded one, and that is what makes the
        // save an mbox. The text part above was written as its bare content.
        shown.d->mAttachments->mCurrentContent
            = shown.d->mMessage->contents().at(2)->bodyAsMessage().get();
        Answer mbox(ZuvoMessageBox::Ok);
        mbox.text = dir.filePath(QStringLiteral("note.mbox"));
        ZuvoMessageBox::Testing::pushAnswer(mbox);
        shown.d->mAttachments->slotHandleAttachment(Viewer::Save);
        auto bar = shown.viewer.findChild<Adlet::OpenSavedFileFolderWidget *>(
            QStringLiteral("opensavefilefolderwidget"));
        QVERIFY(bar);
        // The bar lists the last save only: the text file saved before it is not in the list any
        // more.
        QCOMPARE(bar->urls(), QList<QUrl> { QUrl::fromLocalFile(mbox.text) });

        Answer whole(ZuvoMessageBox::Ok);
        whole.text = dir.filePath(QStringLiteral("whole.mbox"));
        ZuvoMessageBox::Testing::pushAnswer(whole);
        shown.d->mAttachments->slotSaveMessage();

        // Prints one subject for each message found. An mbox that Python splits in two or can't
        // read would give another number of lines, so the comparison checks the format as well as
        // the content.
        const QString script = QStringLiteral("import mailbox, sys\n"
                                              "for path in sys.argv[1:]:\n"
                                              "    for m in mailbox.mbox(path):\n"
                                              "        print(m['Subject'])\n");
        QProcess python;
        python.start(
            QStringLiteral("python3"), { QStringLiteral("-c"), script, mbox.text, whole.text });
        // Also false when python3 can't be started, so the test needs it on the machine and fails
        // without it.
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            (QStringList { QStringLiteral("Poetical science"),
                QStringLiteral("The minutes and a forwarded note") }));
    }

    // Uses a Viewer with a main window of its own in place of ShownViewer, because the dialog is
    // looked up among the children of that window.
    void propertiesDialog()
    {
        QWidget mainWindow;
        Viewer viewer(nullptr, &mainWindow);
        auto d = viewer.findChild<ViewerPrivate *>();
        viewer.setMessage(message(QStringLiteral("attachments.eml")), Arborel::UpdateMode::Force);
        QVERIFY(d->mMessage);
        d->mAttachments->mCurrentContent = d->mMessage->contents().at(1);
        d->mAttachments->slotHandleAttachment(Viewer::Properties);
        auto dialogs = mainWindow.findChildren<QDialog *>();
        QCOMPARE(dialogs.size(), 1);
        // The pointer turns null when the dialog is deleted. Closing it only schedules the
        // deletion, which needs the event loop, hence the wait at the end.
        QPointer<QDialog> dialog = dialogs.constFirst();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        dialog->close();
        QTRY_VERIFY(!dialog);
    }

    // An external body opens its address, as a web page, through the platform and asks nothing.
    void externalBodyOpensItsAddress()
    {
        ShownViewer shown;
        QVERIFY(
            shown.show(parsed("From: a@example.org\nSubject: big file\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: "
                              "text/plain\n\nsee link\n--b\n"
                              "Content-Type: message/external-body; access-type=URL; "
                              "url=\"https://files.example.org/big.iso\"\n\n"
                              "Content-Type: application/octet-stream\n\n--b--\n")));
        shown.d->mAttachments->openAttachment(shown.d->mMessage->contents().at(1), QUrl());
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        // The address itself is handed over, not a file made from the part. The part has no
        // content of its own to copy, only the url parameter in its header.
        QCOMPARE(ZuvoIO::Testing::launchRequests().constFirst().urls,
            QList<QUrl> { QUrl(QStringLiteral("https://files.example.org/big.iso")) });
        QVERIFY(openQuestions().isEmpty());
    }

    // A contact card is shown in the viewer instead of an application.
    void contactCardShownInViewer()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("vcard.eml"))));
        ZuvoMime::Content *card = nullptr;
        // Cards come under either of two type names. The loop runs over the direct children only,
        // so the fixture has to hold the card on its first level.
        for (ZuvoMime::Content *c : shown.d->mMessage->contents()) {
            if (c->contentType()->mimeType() == "text/x-vcard"
                || c->contentType()->mimeType() == "text/directory") {
                card = c;
            }
        }
        QVERIFY(card);
        shown.d->mAttachments->attachmentOpen(card);
        // Opening sets the card as the part that the viewer shows, in place of the whole message,
        // and no application is asked for.
        QCOMPARE(shown.d->mMessagePartNode, card);
        QVERIFY(ZuvoIO::Testing::launchRequests().isEmpty());
    }
};

// The .moc file included after this also covers DesktopLaunches, the other class here with
// Q_OBJECT. Its slot open() can be called by name only because of that.
ZUVO_TEST_GUI_MAIN(ViewerAttachmentsTest)

#include "tst_viewerattachments.moc"
