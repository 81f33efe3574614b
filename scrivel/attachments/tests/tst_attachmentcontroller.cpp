// The attachment controller over a real attachment model: action states, the context menu,
// attaching from the file dialog, and the part operations with their temporary files, real
// editor processes (a shell script named in the test's own desktop entries) and scripted dialogs.
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"

#include "sigvard/keyselectiondialog.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvomime/content.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

using namespace Scrivel;
using Ptr = Medulo::AttachmentPart::Ptr;

namespace
{
// Gives the name and the file name the same text and sets neither a URL nor a charset. The rest of
// the tests depend on that: without a URL the part has no source to reload, so a test that wants
// one calls setUrl() or loads a real file.
Ptr makePart(const QString &name, const QByteArray &mimeType, const QByteArray &data)
{
    Ptr part(new Medulo::AttachmentPart);
    part->setName(name);
    part->setFileName(name);
    part->setMimeType(mimeType);
    part->setData(data);
    return part;
}
}

// QtTest runs the private slots in the order of their declaration, with init() and cleanup()
// around each data row. The rows share no model or controller; what carries over between them is
// the process environment and the desktop entries written by initTestCase().
class AttachmentControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init(). The environment has to be in place before anything looks
    // up MIME types or applications, as such lookups may be cached for the life of the process.
    void initTestCase()
    {
        const QString system = ZuvoTest::testRoot() + QStringLiteral("/usr/share");
        QVERIFY(QDir().mkpath(system));
        // Links just the MIME database into the private data directory. Type detection works as on
        // the host, while the applications installed in the host's /usr/share stay out of the
        // search path. Linking fails when the name exists, so the test root has to be fresh.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), system + QStringLiteral("/mime")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
        // Relies on XDG_DATA_HOME being set already; the user-level desktop entries go below it,
        // apart from the system directory prepared above.
        const QString apps
            = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(apps));
        // The editor appends $EDIT_TEXT to the file after $EDIT_SLEEP seconds.
        const QString editor = ZuvoTest::testRoot() + QStringLiteral("/editor.sh");
        // printf with '%s' adds no newline and takes percent signs in the text literally, so
        // "notes" plus " and more" becomes exactly "notes and more". With an empty text the file
        // is opened for appending but its bytes stay the same.
        write(editor, "#!/bin/sh\nsleep \"$EDIT_SLEEP\"\nprintf '%s' \"$EDIT_TEXT\" >> \"$1\"\n");
        // A freshly written file has no execute bit, and the Exec lines below start the script
        // directly, so the owner needs it.
        QFile::setPermissions(editor, QFile::permissions(editor) | QFileDevice::ExeOwner);
        // The %f in the Exec line is replaced by a single local path, which the script receives as
        // $1.
        write(apps + QStringLiteral("/textedit.desktop"),
            "[Desktop Entry]\nType=Application\nName=TextEdit\nExec=" + QFile::encodeName(editor)
                + " %f\nMimeType=text/plain;\n");
        write(apps + QStringLiteral("/pdfview.desktop"),
            "[Desktop Entry]\nType=Application\nName=PdfView\nExec=" + QFile::encodeName(editor)
                + " %f\nMimeType=application/pdf;\n");
    }

    // Builds a fresh window, model and controller for each data row. Resetting the two test back
    // ends first matters because the tests compare absolute counts of questions and launch
    // requests, which have to start at zero.
    void init()
    {
        ZuvoMessageBox::Testing::reset();
        ZuvoIO::Testing::reset();
        // The window is the parent handed to the three objects made next. Owning it is enough to
        // own them, which is why the other members are plain pointers.
        mWindow = std::make_unique<QWidget>();
        mModel = new AttachmentModel(mWindow.get());
        mCollection = new ZuvoActionCollection(mWindow.get());
        mController = new AttachmentControllerBase(mModel, mWindow.get(), mCollection);
        // Has to come before any test body: the tests fetch actions from the collection by name
        // and use the result without a null check.
        mController->createActions();
        // Assigning the new directory destroys the previous one together with its files, so a
        // test's directory outlives its cleanup() and goes when the next init() runs.
        mDir
            = std::make_unique<QTemporaryDir>(ZuvoTest::testRoot() + QStringLiteral("/ctl-XXXXXX"));
        // Child processes inherit these values when they start. A test that wants another text, as
        // edit() does, must set it before the editor is launched; setting the defaults here keeps
        // one row's text from reaching the next.
        qputenv("EDIT_SLEEP", "3.2");
        qputenv("EDIT_TEXT", "");
    }

    // Deleting the window deletes its children too, so mModel, mCollection and mController must
    // not be used again until init() has set them. QtTest calls this after a failed test as well.
    void cleanup() { mWindow.reset(); }

    // The expectations by selection: a single plain file can be edited, a single message or
    // multipart can be saved and removed but not edited, and two parts can be removed together but
    // neither saved nor edited.
    void actionStates_data()
    {
        QTest::addColumn<QList<QByteArray>>("selected");
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("single");

        QTest::newRow("nothing") << QList<QByteArray> {} << false << false << false << false;
        QTest::newRow("one file") << QList<QByteArray> { "text/plain" } << true << true << true
                                  << true;
        QTest::newRow("one message")
            << QList<QByteArray> { "message/rfc822" } << true << false << true << true;
        QTest::newRow("one digest")
            << QList<QByteArray> { "multipart/digest" } << true << false << true << true;
        QTest::newRow("two") << QList<QByteArray> { "text/plain", "image/png" } << true << false
                             << true << false;
    }

    // The parts are handed over as the selection and never added to the model, so what is checked
    // here follows from the selection alone.
    void actionStates()
    {
        QFETCH(QList<QByteArray>, selected);
        QFETCH(bool, view);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(bool, single);
        QList<Ptr> parts;
        for (const QByteArray &type : selected) {
            parts.append(makePart(QStringLiteral("p"), type, "x"));
        }
        mController->setSelectedParts(parts);
        QCOMPARE(mCollection->action(QStringLiteral("remove"))->isEnabled(), remove);
        QCOMPARE(mCollection->action(QStringLiteral("attach_save"))->isEnabled(), single);
        QCOMPARE(mCollection->action(QStringLiteral("attach_properties"))->isEnabled(), single);
        // Attaching and selecting all do not depend on the selection: both stay enabled in all
        // five rows, the empty one included.
        QVERIFY(mCollection->action(QStringLiteral("attach"))->isEnabled());
        QVERIFY(mCollection->action(QStringLiteral("select_all_attachment"))->isEnabled());
        QCOMPARE(mCollection->action(QStringLiteral("attach"))->shortcut(),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        // Editing is judged by whether the menu offers the entry, not by an enabled flag.
        // QStringList::contains() compares whole strings, so "Edit With..." cannot pass for
        // "Edit".
        const QStringList texts = contextMenuTexts(parts);
        QCOMPARE(texts.contains(QStringLiteral("Edit")), edit);
        QCOMPARE(texts.contains(QStringLiteral("Edit With...")), edit);
        Q_UNUSED(view)
    }

    // Both parts are in the model here, unlike in actionStates(), because the offer of "Select
    // All" is checked against selections of one, two and no parts out of two.
    void contextMenu()
    {
        Ptr html = makePart(QStringLiteral("a.html"), "text/html", "<p>hi</p>");
        Ptr pdf = makePart(QStringLiteral("b.pdf"), "application/pdf", "%PDF-1.4\n");
        mController->addAttachment(html);
        mController->addAttachment(pdf);
        QStringList texts = contextMenuTexts({ html });
        // The texts are compared as the actions hold them, mnemonic included, hence the ampersand
        // in "&Open With". QVERIFY2 prints the entry that is missing.
        for (const char *entry : { "View", "&Open With", "Edit With...", "Edit", "Save As...",
                 "Properties", "Remove", "Select All" }) {
            QVERIFY2(texts.contains(QLatin1String(entry)), entry);
        }
        // The part came from memory and has no URL, so there is nothing to reload. "Add
        // Attachment..." belongs to the menu of an empty selection, checked at the end.
        QVERIFY(!texts.contains(QStringLiteral("Reload")));
        QVERIFY(!texts.contains(QStringLiteral("Add Attachment...")));
        texts = contextMenuTexts({ pdf });
        QVERIFY(!texts.contains(QStringLiteral("View")));
        // Setting the URL is enough to bring up "Reload". No file b.pdf is ever written, so the
        // entry does not depend on the source being there.
        pdf->setUrl(QUrl::fromLocalFile(mDir->filePath(QStringLiteral("b.pdf"))));
        QVERIFY(contextMenuTexts({ pdf }).contains(QStringLiteral("Reload")));
        // Two of two parts are selected, and "Select All" is gone; with one of two, as above, or
        // none, as below, it is offered.
        texts = contextMenuTexts({ html, pdf });
        QVERIFY(!texts.contains(QStringLiteral("Select All")));
        QVERIFY(texts.contains(QStringLiteral("Remove")));
        texts = contextMenuTexts({});
        QVERIFY(texts.contains(QStringLiteral("Select All")));
        QVERIFY(texts.contains(QStringLiteral("Add Attachment...")));
        QVERIFY(!texts.contains(QStringLiteral("Remove")));
    }

    // Opening writes the part once to an owner-read-only file, chooses the application by the
    // data, and the file goes when the part leaves the list.
    void openAndRemove()
    {
        // The declared type says text, the bytes start like a PDF, and the name has no suffix that
        // could settle the matter.
        Ptr part = makePart(QStringLiteral("report"), "text/plain", "%PDF-1.4\n%%EOF\n");
        mController->addAttachment(part);
        mController->openAttachment(part);
        mController->openAttachment(part);
        // Launching is asynchronous, so the count is polled. Both requests have to arrive before
        // their arguments can be compared.
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 2);
        const QList<ZuvoIO::Testing::LaunchRequest> r = ZuvoIO::Testing::launchRequests();
        const QString file = r.at(0).arguments.value(0);
        // Equal paths show that the second open reused the temporary file of the first instead of
        // writing another.
        QCOMPARE(r.at(1).arguments.value(0), file);
        QVERIFY(r.at(0).program.endsWith(QLatin1String("editor.sh")));
        QCOMPARE(r.at(0).urls, QList<QUrl> { QUrl::fromLocalFile(file) });
        // The mask 0x7000 keeps the owner's three bits: read 0x4000, write 0x2000, execute 0x1000.
        // Equality with ReadOwner therefore also proves that write and execute are off; the bits
        // of group and others are not looked at.
        QCOMPARE(QFile::permissions(file) & 0x7000, QFileDevice::ReadOwner);
        QCOMPARE(readFile(file), part->data());
        // A failed start is shown once, with the window's caption.
        ZuvoIO::Testing::setLauncher(
            [](const QString &, const QStringList &, const QList<QUrl> &) { return false; });
        // Answers are queued ahead of the call that raises the box, since the scripted box takes
        // its answer from the queue when it is shown.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        mController->openAttachment(part);
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        // QTRY_COMPARE stops as soon as the count reaches 1, so a second box arriving later would
        // go unseen. Another 50 ms in the event loop and a repeated check prove that there is just
        // one.
        QTest::qWait(50);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().first().title,
            QStringLiteral("Unable to open attachment"));

        // The remove action works on the controller's selection, not on an argument, so the
        // selection has to be set first.
        mController->setSelectedParts({ part });
        mCollection->action(QStringLiteral("remove"))->trigger();
        QCOMPARE(mModel->rowCount(), 0);
        // Checked without waiting: the temporary file has to be gone by the time trigger()
        // returns.
        QVERIFY(!QFile::exists(file));
    }

    // The edited file comes back into the part when the editor really changed it.
    void edit_data()
    {
        // An empty text stands for an editor that ran and exited without changing a byte.
        QTest::addColumn<QByteArray>("appended");
        QTest::newRow("changed") << QByteArray(" and more");
        QTest::newRow("unchanged") << QByteArray();
    }

    void edit()
    {
        QFETCH(QByteArray, appended);
        // Replaces the default of init() and must precede editAttachment(), because the editor
        // gets a copy of the environment at its start.
        qputenv("EDIT_TEXT", appended);
        Ptr part = makePart(QStringLiteral("notes.txt"), "text/plain", "notes");
        mController->addAttachment(part);
        // Opened first: the edit works on that same file, which then leaves the open map.
        mController->openAttachment(part);
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        // Remembers the path made by the open. The checks below follow this same file through the
        // edit, from becoming writable to being deleted.
        const QString openedFile = ZuvoIO::Testing::launchRequests().first().arguments.value(0);
        // Created just before the edit, so that it counts what the edit itself announces.
        QSignalSpy rowChanged(mModel, &QAbstractItemModel::dataChanged);
        mController->editAttachment(part);
        // The open left the file read-only for the owner; editAttachment() must have added the
        // write permission before it returns, or the editor could not store its changes.
        QVERIFY(QFile::permissions(openedFile) & QFileDevice::WriteOwner);
        // The file's disappearance marks the end of the edit. The script sleeps 3.2 seconds first,
        // which leaves little of QTRY's default five seconds, hence the longer limit of ten.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(openedFile), 10000);
        QCOMPARE(part->data(), "notes" + appended);
        // One announcement for a real change and none for an unchanged file, so a mere look in the
        // editor does not make the row count as modified.
        QCOMPARE(rowChanged.size(), appended.isEmpty() ? 0 : 1);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    void editWithCancelled()
    {
        Ptr part = makePart(QStringLiteral("notes.txt"), "text/plain", "notes");
        mController->addAttachment(part);
        // Counts the files directly in the temporary directory, without its subdirectories. The
        // comparison at the end holds as long as nothing else creates or deletes files there
        // during the test.
        const int filesBefore = QDir::temp().entryList(QDir::Files).size();
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        mController->editAttachmentWith(part);
        // No waiting here: the question is asked and answered inside editAttachmentWith().
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().first().text, QStringLiteral("Edit with:"));
        // findChildren() searches the whole tree below the controller. Finding no watcher means
        // that no edit was begun, which the unchanged file count below confirms from the other
        // side.
        QCOMPARE(mController->findChildren<EditorWatcher *>().size(), 0);
        QCOMPARE(QDir::temp().entryList(QDir::Files).size(), filesBefore);
        QCOMPARE(part->data(), QByteArray("notes"));
    }

    void saveAs()
    {
        // The name carries directory parts. Of "../../etc/passwd" the dialog may propose just the
        // last component, "passwd", which is checked below in the recorded question.
        Ptr part = makePart(QStringLiteral("../../etc/passwd"), "text/plain", "new content");
        const QString target = mDir->filePath(QStringLiteral("saved.txt"));
        write(target, "old content");
        // In the answer to a file dialog, text holds the path the user picked. The same answer
        // serves both save attempts.
        ZuvoMessageBox::Answer file(ZuvoMessageBox::Ok);
        file.text = target;
        // Exists: asked once; cancel keeps the file.
        ZuvoMessageBox::Testing::pushAnswer(file);
        // Answers are consumed in the order they were pushed: the first goes to the file dialog,
        // this one to the question about the existing file. Swapping them would cancel the save
        // before a target was chosen.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        mController->saveAttachmentAs(part);
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 2);
        QCOMPARE(ZuvoMessageBox::Testing::questions().at(0).directory, QStringLiteral("passwd"));
        QCOMPARE(ZuvoMessageBox::Testing::questions().at(1).title, QStringLiteral("Save to File"));
        QVERIFY(ZuvoMessageBox::Testing::questions().at(1).buttons.contains(
            QStringLiteral("&Replace")));
        // Gives a wrongly started write time to reach the file before its content is compared.
        QTest::qWait(50);
        QCOMPARE(readFile(target), QByteArray("old content"));
        // Replace writes again with overwriting.
        ZuvoMessageBox::Testing::pushAnswer(file);
        // Continue is the code for the affirmative button, the one labelled "&Replace" here.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Continue));
        mController->saveAttachmentAs(part);
        // The write runs as a job after the call has returned, so the content is polled rather
        // than read once.
        QTRY_COMPARE(readFile(target), QByteArray("new content"));
        // An unnamed part is proposed as "unnamed"; a cancelled dialog writes nothing.
        mController->saveAttachmentAs(makePart(QString(), "text/plain", "x"));
        // The list still holds the questions of the two earlier saves, so the newest is taken from
        // its end.
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().constLast().directory, QStringLiteral("unnamed"));
    }

    void compressAndRestore()
    {
        // Too small to gain from compression: the user is asked.
        Ptr part = makePart(QStringLiteral("a.txt"), "text/plain", "a");
        mController->addAttachment(part);
        // A zip archive of one byte is larger than the byte because of its own headers.
        // PrimaryAction declines the compression and leaves the row alone; SecondaryAction, used
        // below, compresses all the same.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::PrimaryAction));
        mController->compressAttachment(part, true);
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QTest::qWait(50);
        // Compares the shared pointers, not the contents: the row must still hold the very same
        // object.
        QCOMPARE(mModel->attachments().first(), part);

        ZuvoMessageBox::Testing::pushAnswer(
            ZuvoMessageBox::Answer(ZuvoMessageBox::SecondaryAction));
        mController->compressAttachment(part, true);
        // Compression ends later, by putting another part object in the row, so the change of
        // pointer is the sign to wait for.
        QTRY_VERIFY(mModel->attachments().first() != part);
        const Ptr zipped = mModel->attachments().first();
        QCOMPARE(zipped->name(), QStringLiteral("a.txt.zip"));
        QCOMPARE(zipped->mimeType(), QByteArray("application/zip"));
        // Restoring is immediate and brings back the original object itself. It has therefore been
        // kept aside while the archive was in the row, not unpacked from it.
        mController->compressAttachment(zipped, false);
        QCOMPARE(mModel->attachments().first(), part);
        // No second restore: nothing known for the part any more, and the row stays.
        mController->compressAttachment(zipped, false);
        QCOMPARE(mModel->attachments().first(), part);
    }

    // Covers a selection that has gone stale: a part leaves the model while the controller still
    // has it selected.
    void removeSelection()
    {
        Ptr a = makePart(QStringLiteral("a"), "text/plain", "a");
        Ptr b = makePart(QStringLiteral("b"), "text/plain", "b");
        mController->addAttachment(a);
        mController->addAttachment(b);
        mController->setSelectedParts({ a, b });
        // Removes the part directly from the model, so the controller's selection of a and b now
        // names a part that is no longer there.
        QVERIFY(mModel->removeAttachment(a));
        // Both expected warnings are registered before the trigger. ignoreMessage() also demands
        // them: QtTest fails the test if one never comes.
        QTest::ignoreMessage(QtWarningMsg, "Attachment not found.");
        QTest::ignoreMessage(QtWarningMsg, "Failed to remove at least 1 attachment part");
        mCollection->action(QStringLiteral("remove"))->trigger();
        // The failure on a must not stop the removal of b: two rows, less one removed directly and
        // one by the action, leaves none.
        QCOMPARE(mModel->rowCount(), 0);
    }

    void attachFromFileDialog()
    {
        const QString plain = mDir->filePath(QStringLiteral("plain.txt"));
        const QString empty = mDir->filePath(QStringLiteral("empty.txt"));
        const QString folder = mDir->filePath(QStringLiteral("folder"));
        write(plain, "hello\n");
        write(empty, "");
        QVERIFY(QDir().mkpath(folder));
        // Puts a file into the directory, so that attaching its contents by mistake would show up
        // as an extra row. It is also the source for the synchronous load further down.
        write(folder + QStringLiteral("/inside.txt"), "x");
        QSignalSpy attached(mController, &AttachmentControllerBase::fileAttached);
        ZuvoMessageBox::Answer files(ZuvoMessageBox::Ok);
        // The directory stands between the two files, so the empty file is reached only if the
        // refusal does not end the whole batch.
        files.values = QStringList { plain, folder, empty };
        ZuvoMessageBox::Testing::pushAnswer(files);
        // The directory is refused, the two files attached.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        mController->showAddAttachmentFileDialog();
        // The spy keeps counting through the test: two signals here, a third for the repeated file
        // below.
        QTRY_COMPARE(attached.size(), 2);
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().at(1).title, QStringLiteral("Attach directory"));
        QCOMPARE(mModel->rowCount(), 2);
        // The empty file gets the same charset as the one with text, though it has no bytes to
        // detect it from.
        for (const Ptr &part : mModel->attachments()) {
            QCOMPARE(part->charset(), QByteArray("UTF-8"));
        }
        // Attaching the same file again adds no row, but still reports.
        ZuvoMessageBox::Answer again(ZuvoMessageBox::Ok);
        again.values = QStringList { plain };
        ZuvoMessageBox::Testing::pushAnswer(again);
        mController->showAddAttachmentFileDialog();
        QTRY_COMPARE(attached.size(), 3);
        QCOMPARE(mModel->rowCount(), 2);
        // The synchronous load has added its part when it returns.
        mController->addAttachmentUrlSync(
            QUrl::fromLocalFile(folder + QStringLiteral("/inside.txt")));
        // Read right after the call, with no event loop in between; a load that was still running
        // would leave the count at 2.
        QCOMPARE(mModel->rowCount(), 3);
        QCOMPARE(mModel->attachments().constLast()->data(), QByteArray("x"));
        // A file that cannot be loaded: one error box.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        mController->addAttachments(
            { QUrl::fromLocalFile(mDir->filePath(QStringLiteral("missing"))) });
        // Loading runs as a job, so the error box comes later. Polling the newest question skips
        // the earlier ones about files and directories.
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().constLast().title,
            QStringLiteral("Failed to attach file"));
    }

    // Viewing renders each selected part to MIME content for the host, in the order the jobs end.
    void viewSelected()
    {
        Ptr a = makePart(QStringLiteral("a.txt"), "text/plain", "first");
        // The bytes are not a real picture. They need to arrive unaltered, whatever the declared
        // type is.
        Ptr b = makePart(QStringLiteral("b.png"), "image/png", "second");
        mController->addAttachment(a);
        mController->addAttachment(b);
        QList<QByteArray> bodies;
        connect(mController, &AttachmentControllerBase::showAttachment, this,
            [&bodies](
                const std::shared_ptr<ZuvoMime::Content> &content, const QByteArray &charset) {
                // A failing check in here leaves the lambda, not the test. The body is then not
                // appended, and the wait for two bodies below runs out as well.
                QVERIFY(content);
                // The charset is empty because makePart() sets none.
                QVERIFY(charset.isEmpty());
                bodies.append(content->decodedBody());
            });
        mController->setSelectedParts({ a, b });
        QAction *view = nullptr;
        // The action is found by its visible text among the controller's descendants, so a renamed
        // entry leaves the pointer null and the check below reports it.
        for (QAction *action : mController->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("View")) {
                view = action;
            }
        }
        // "View" has to be enabled for a selection of two, unlike saving and the properties.
        QVERIFY(view && view->isEnabled());
        view->trigger();
        QTRY_COMPARE(bodies.size(), 2);
        // The jobs may end in either order, so the bodies are looked up rather than compared by
        // position.
        QVERIFY(bodies.contains("first"));
        QVERIFY(bodies.contains("second"));
    }

    // Reloading reads the part's source again and replaces the row; without a source it says so.
    void reload()
    {
        const QString source = mDir->filePath(QStringLiteral("source.txt"));
        write(source, "version 1");
        // Loads from a real file, which gives the part the URL that the reload reads again.
        mController->addAttachmentUrlSync(QUrl::fromLocalFile(source));
        QCOMPARE(mModel->rowCount(), 1);
        const Ptr loaded = mModel->attachments().first();
        // Both versions have nine bytes, so the size cannot reveal the change; the content has to
        // be read anew.
        write(source, "version 2");
        QAction *reloadAction = nullptr;
        for (QAction *action : mController->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("Reload")) {
                reloadAction = action;
            }
        }
        QVERIFY(reloadAction);
        mController->setSelectedParts({ loaded });
        reloadAction->trigger();
        // The model is asked again on each poll, because the reload puts a new part in the row
        // while `loaded` keeps the old one.
        QTRY_COMPARE(mModel->attachments().first()->data(), QByteArray("version 2"));

        Ptr pasted = makePart(QStringLiteral("pasted"), "text/plain", "x");
        mController->addAttachment(pasted);
        mController->setSelectedParts({ pasted });
        // Pushed before the trigger, as the part without a URL leads straight to an error box.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        reloadAction->trigger();
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().first().title,
            QStringLiteral("Failed to reload attachment"));
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().first().text, QStringLiteral("URL is empty."));
    }

    // The properties dialog writes into the part when accepted; the model redraws the row. The
    // encrypt and sign choices follow what the model last announced.
    void properties_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("rejected") << false;
    }

    // The new name is typed in both rows. The rejected one thus shows that the text stays in the
    // dialog until it is accepted.
    void properties()
    {
        QFETCH(bool, accept);
        Ptr part = makePart(QStringLiteral("old name"), "text/plain", "x");
        mController->addAttachment(part);
        // Comes before the dialog is opened, since the dialog shows the state announced so far,
        // and before the spy, so that nothing it causes is counted.
        mModel->setEncryptEnabled(true);
        QSignalSpy rowChanged(mModel, &QAbstractItemModel::dataChanged);
        bool encryptShown = false;
        // attachmentProperties() blocks in the dialog's own event loop. The timer must be armed
        // beforehand; it fires inside that loop, where the dialog is the active modal widget, and
        // closing the dialog lets the call return.
        QTimer::singleShot(0, this, [&]() {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *encrypt = dialog->findChild<QWidget *>(QStringLiteral("encrypt"));
            encryptShown = encrypt && encrypt->isEnabled();
            dialog->findChild<QLineEdit *>(QStringLiteral("name"))
                ->setText(QStringLiteral("new name"));
            accept ? dialog->accept() : dialog->reject();
        });
        mController->attachmentProperties(part);
        QVERIFY(encryptShown);
        QCOMPARE(part->name(), accept ? QStringLiteral("new name") : QStringLiteral("old name"));
        // Accepted means at least one redraw, rejected means none; the number of redraws after an
        // acceptance is left open.
        QCOMPARE(rowChanged.isEmpty(), !accept);
    }

    // Text from the clipboard: a cancelled name question adds nothing and shows nothing.
    void clipboard_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("named") << true;
        QTest::newRow("cancelled") << false;
    }

    void clipboard()
    {
        QFETCH(bool, accept);
        QApplication::clipboard()->setText(QStringLiteral("pasted words"));
        QSignalSpy attached(mController, &AttachmentControllerBase::fileAttached);
        bool asked = false;
        // The job asks from the event loop: answer the question once it is up.
        QTimer answerer;
        // A single shot, enough in properties(), could fire here before the job has put up its
        // question. The timer therefore looks again every 10 ms until there is an input dialog.
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&]() {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (dialog) {
                asked = true;
                // Stopped before the dialog is closed, so that the question is answered once.
                answerer.stop();
                dialog->setTextValue(QStringLiteral("note.txt"));
                accept ? dialog->accept() : dialog->reject();
            }
        });
        answerer.start();
        mController->showAttachClipBoard();
        QTRY_VERIFY(asked);
        // The dialog is answered, but the job still has to finish. The pause lets the part arrive
        // in one row and lets a wrongly added one show up in the other.
        QTest::qWait(100);
        QCOMPARE(attached.size(), accept ? 1 : 0);
        QCOMPARE(mModel->rowCount(), accept ? 1 : 0);
        if (accept) {
            QCOMPARE(mModel->attachments().first()->name(), QStringLiteral("note.txt"));
            QCOMPARE(mModel->attachments().first()->data(), QByteArray("pasted words"));
        }
        // Cancelling the name is the user's choice and no failure, so no error box may appear in
        // that row either.
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    // The key chosen in the key dialog is attached as the real exported key.
    void attachPublicKey()
    {
        auto *fixture = ZuvoTest::GnuPGFixture::instance();
        QVERIFY2(fixture->isValid(), qPrintable(fixture->errorString()));
        const QString fpr = QString::fromLatin1(fixture->signer().fingerprint);
        QString title;
        // The hook stands in for the user: it records the title, selects the key listed for the
        // fixture's fingerprint and returns the dialog's result code.
        Sigvard::KeySelectionDialog::setTestHook([&](Sigvard::KeySelectionDialog *dialog) {
            title = dialog->windowTitle();
            dialog->setSelectedKeys(dialog->listKeys(fpr));
            return int(QDialog::Accepted);
        });
        QSignalSpy attached(mController, &AttachmentControllerBase::fileAttached);
        mCollection->action(QStringLiteral("attach_public_key"))->trigger();
        // The hook refers to local variables and must not outlive this function, so it is cleared
        // as soon as the trigger has returned.
        Sigvard::KeySelectionDialog::setTestHook({});
        QCOMPARE(title, QStringLiteral("Attach Public OpenPGP Key"));
        // The dialog is over by now, but the export of the key runs on as a job.
        QTRY_COMPARE(attached.size(), 1);
        const Ptr key = mModel->attachments().first();
        QCOMPARE(key->mimeType(), QByteArray("application/pgp-keys"));
        bool ok = false;
        // With show-only, gpg lists what it would import without storing it, so the check does not
        // alter the key ring.
        const QByteArray listing
            = fixture->gpg({ QStringLiteral("--with-colons"), QStringLiteral("--import-options"),
                               QStringLiteral("show-only"), QStringLiteral("--import") },
                key->data(), &ok);
        QVERIFY(ok);
        // In gpg's colon format the fingerprint is the tenth field of an "fpr" record, which puts
        // nine colons between the two.
        QVERIFY(listing.contains("fpr:::::::::" + fixture->signer().fingerprint));
    }

    void ownVcardAndKeys()
    {
        QSignalSpy own(mController, &AttachmentControllerBase::addOwnVcard);
        mController->setAttachOwnVcard(true);
        QVERIFY(mController->attachOwnVcard());
        // Setting the flag from code emits nothing; the signal is reserved for the user's click,
        // tested next.
        QCOMPARE(own.size(), 0);
        // Triggering a checkable action flips it. It was set to true above, so the one signal
        // carries false.
        mCollection->action(QStringLiteral("attach_own_vcard"))->trigger();
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.first().first().toBool(), false);
        QTest::ignoreMessage(
            QtWarningMsg, "Tried to export key with empty fingerprint, or no OpenPGP.");
        // Without a fingerprint there is no key to export: the call ends with the warning
        // registered just before it.
        mController->exportPublicKey(QString());
    }

private:
    // Opens the real context menu for the given selection and returns the texts of its top-level
    // entries, in menu order and without separators. Submenus are not entered.
    QStringList contextMenuTexts(const QList<Ptr> &parts)
    {
        QStringList texts;
        // showContextMenu() asks its host for the current selection through this signal, and the
        // helper plays the host. The single-shot connection matters because a test calls the
        // helper several times: a connection left over would set an earlier list again.
        connect(
            mController, &AttachmentControllerBase::refreshSelection, this,
            [this, parts]() { mController->setSelectedParts(parts); }, Qt::SingleShotConnection);
        // Armed before the menu is shown, because showContextMenu() does not return while the menu
        // is open. The lambda runs inside the menu's event loop, so `texts` is still alive.
        QTimer::singleShot(0, this, [&texts]() {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator()) {
                    texts.append(action->text());
                }
            }
            // Ends the menu's event loop, which lets showContextMenu() return with the texts
            // collected.
            menu->close();
        });
        mController->showContextMenu();
        return texts;
    }

    // Replaces any old content, and closes the file on return, so a reader started afterwards sees
    // the whole of it. QVERIFY leaves just this helper when it fails; the caller goes on, with the
    // test marked as failed.
    static void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // A missing file reads the same as an empty one, so an empty result alone does not prove that
    // the file exists.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Parent of the model, the collection and the controller; resetting it ends all three.
    std::unique_ptr<QWidget> mWindow;
    AttachmentModel *mModel = nullptr;
    ZuvoActionCollection *mCollection = nullptr;
    AttachmentControllerBase *mController = nullptr;
    // Replaced in init(), not in cleanup(), so the files are still there while the window and its
    // children are destroyed.
    std::unique_ptr<QTemporaryDir> mDir;
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
ZUVO_TEST_GUI_MAIN(AttachmentControllerTest)
#include "tst_attachmentcontroller.moc"
