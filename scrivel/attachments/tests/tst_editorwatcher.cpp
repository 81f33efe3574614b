// The outside editor watcher on real files with real editor processes (small shell scripts named
// in desktop entries of the test's own XDG folders) and scripted open-with dialogs.
#include "scrivel/attachments/editorwatcher.h"

#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Scrivel;

// Each test writes a file into a fresh folder, starts an EditorWatcher on it and waits for its
// signals. The working editors are one script under several ids; it appends its id to the file, so
// the content shows which application was chosen. EDIT_SLEEP and EDIT_WRITE steer the script and
// must be set before startEditor(), because a process gets its environment when it starts. A
// watcher deletes itself after editDone; one that is still watching has to be deleted by the test.
class EditorWatcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString system = ZuvoTest::testRoot() + QStringLiteral("/usr/share");
        QVERIFY(QDir().mkpath(system));
        // Detecting types needs the shared MIME database. Linking just that folder keeps the
        // applications installed on the machine out of the choice, which would otherwise differ
        // from one machine to the next.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), system + QStringLiteral("/mime")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
        const QString apps
            = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(apps));

        // The editor: waits $EDIT_SLEEP seconds, then appends its own name to the file when
        // $EDIT_WRITE is 1.
        mEditor = ZuvoTest::testRoot() + QStringLiteral("/editor.sh");
        // $1 is the id from the desktop entry and $2 the file. For "textedit" a file "notes" ends
        // up as "notes+textedit".
        write(mEditor,
            "#!/bin/sh\nsleep \"$EDIT_SLEEP\"\n[ \"$EDIT_WRITE\" = 1 ] && printf '+%s' \"$1\" >> "
            "\"$2\"\nexit 0\n");
        // Without the execute permission the desktop entries could not start the script.
        QFile::setPermissions(mEditor, QFile::permissions(mEditor) | QFileDevice::ExeOwner);
        // The id is used three times: as the name of the desktop file, as the shown name and as
        // the first argument of the script, where it identifies the editor.
        auto app = [&](const QString &id, const QByteArray &types) {
            write(apps + QLatin1Char('/') + id + QStringLiteral(".desktop"),
                "[Desktop Entry]\nType=Application\nName=" + id.toUtf8()
                    + "\nExec=" + QFile::encodeName(mEditor) + " " + id.toUtf8()
                    + " %f\nMimeType=" + types + "\n");
        };
        app(QStringLiteral("textedit"), "text/plain;");
        app(QStringLiteral("pdfedit"), "application/pdf;");
        // Would run what it opens: must never be chosen for a script.
        app(QStringLiteral("runner"), "application/x-shellscript;application/x-executable;");
        // The one entry for image/png names a program that does not exist; editorDoesNotStart()
        // relies on that.
        write(apps + QStringLiteral("/broken.desktop"),
            "[Desktop Entry]\nType=Application\nName=Broken\nExec=/no/such/editor "
            "%f\nMimeType=image/png;\n");
    }

    void init()
    {
        // Runs before each test function and each data row, so scripted answers, recorded
        // questions and changed environment values do not carry over.
        ZuvoMessageBox::Testing::reset();
        // Assigning a new folder destroys the previous QTemporaryDir, which deletes the files of
        // the test before.
        mDir = std::make_unique<QTemporaryDir>(
            ZuvoTest::testRoot() + QStringLiteral("/edit-XXXXXX"));
        QVERIFY(mDir->isValid());
        qputenv("EDIT_SLEEP", "0");
        qputenv("EDIT_WRITE", "1");
    }

    // The application follows the data, not the declared type.
    void chosenByData_data()
    {
        // Each row has the bytes, the type the caller claims, the type that must be found and the
        // id the script must append. In two rows the claim contradicts the bytes, and the bytes
        // have to win.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QByteArray>("editor");

        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%%EOF\n") << "application/pdf"
                             << "application/pdf" << QByteArray("pdfedit");
        QTest::newRow("text declared pdf") << QByteArray("just words\n") << "application/pdf"
                                           << "text/plain" << QByteArray("textedit");
        QTest::newRow("pdf declared text") << QByteArray("%PDF-1.4\n%%EOF\n") << "text/plain"
                                           << "application/pdf" << QByteArray("pdfedit");
        QTest::newRow("script edited as text")
            << QByteArray("#!/bin/sh\nrm -rf ~\n") << "text/plain"
            << "text/plain" << QByteArray("textedit");
    }

    void chosenByData()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, declared);
        QFETCH(QString, detected);
        QFETCH(QByteArray, editor);
        // The name has no extension, so it gives no hint about the type.
        const QString path = mDir->filePath(QStringLiteral("part"));
        write(path, content);

        // The quiet pdf type is taken back at once; text is watched after a quick return.
        auto *watcher = new EditorWatcher(QUrl::fromLocalFile(path), declared,
            EditorWatcher::UsePreferredApplication, this, nullptr);
        QSignalSpy done(watcher, &EditorWatcher::editDone);
        QSignalSpy changed(watcher, &EditorWatcher::fileChanged);
        QCOMPARE(watcher->startEditor(), EditorWatcher::EditorStartOk);
        QCOMPARE(watcher->detectedMimeType(), detected);
        // The script runs in its own process, so the file is polled. "just words\n" must become
        // "just words\n+textedit"; a script opened by the wrong entry would end in "+runner".
        QTRY_COMPARE(readFile(path), content + "+" + editor);
        if (detected == QLatin1String("application/pdf")) {
            QTRY_COMPARE(done.size(), 1);
        } else {
            QTRY_COMPARE(changed.size(), 1);
            // The text watcher goes on watching after its first report and would not go away by
            // itself.
            delete watcher;
        }
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    // An editor that really edits: one editDone, after its exit, with the watcher itself; the
    // watcher is gone afterwards. A file left as it was counts as unchanged.
    void slowEditor_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::newRow("changed") << QByteArray("1");
        QTest::newRow("unchanged") << QByteArray("0");
    }

    void slowEditor()
    {
        QFETCH(QByteArray, write);
        // Long enough for the watcher to take the exit as the end of the edit and not as a quick
        // return.
        qputenv("EDIT_SLEEP", "3.2");
        qputenv("EDIT_WRITE", write);
        const QString path = mDir->filePath(QStringLiteral("notes.txt"));
        // The local variable write hides the helper of the same name, hence this->.
        this->write(path, "notes\n");
        // The QPointer becomes null when the watcher is deleted, which is how the test notices the
        // deletion without touching a dead object.
        QPointer<EditorWatcher> watcher = new EditorWatcher(QUrl::fromLocalFile(path),
            QStringLiteral("text/plain"), EditorWatcher::UsePreferredApplication, this, nullptr);
        // What the owner sees when the edit ends; the watcher is gone soon after.
        struct Seen
        {
            int count = 0;
            EditorWatcher *sender = nullptr;
            bool changed = false;
            // Starts as true, so the check for false below proves that the handler really filled
            // it in.
            bool watching = true;
            QUrl url;
        } seen;
        connect(watcher, &EditorWatcher::editDone, this, [&seen](EditorWatcher *w) {
            ++seen.count;
            seen.sender = w;
            seen.changed = w->hasChangedFile();
            seen.watching = w->isWatchingFile();
            seen.url = w->fileUrl();
        });
        // Kept for comparing addresses only, as the QPointer is cleared once the watcher is gone.
        EditorWatcher *const raw = watcher.data();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(watcher->startEditor(), EditorWatcher::EditorStartOk);
        // Starting never waits for the editor.
        QVERIFY(clock.elapsed() < 1000);
        QTRY_COMPARE_WITH_TIMEOUT(seen.count, 1, 10000);
        // An edit that was declared finished before the script had slept its 3.2 seconds would
        // fail here.
        QVERIFY(clock.elapsed() >= 3200);
        QCOMPARE(seen.sender, raw);
        QCOMPARE(seen.changed, write == "1");
        QCOMPARE(seen.url, QUrl::fromLocalFile(path));
        QVERIFY(!seen.watching);
        QTRY_VERIFY(watcher.isNull());
        // Checked again after the deletion, since going away must not send a second editDone.
        QCOMPARE(seen.count, 1);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    // An editor that returns at once (it handed the file to a running instance): the file is
    // watched and every save reported; nothing is aborted and no box is shown.
    void quickReturnWatchesTheFile()
    {
        // The script neither waits nor writes, so the changes seen below come from the test
        // itself.
        qputenv("EDIT_WRITE", "0");
        const QString path = mDir->filePath(QStringLiteral("notes.txt"));
        write(path, "notes\n");
        auto *watcher = new EditorWatcher(QUrl::fromLocalFile(path), QStringLiteral("text/plain"),
            EditorWatcher::UsePreferredApplication, this, nullptr);
        QSignalSpy done(watcher, &EditorWatcher::editDone);
        QSignalSpy changed(watcher, &EditorWatcher::fileChanged);
        QCOMPARE(watcher->startEditor(), EditorWatcher::EditorStartOk);
        QTRY_VERIFY(watcher->isWatchingFile());
        QVERIFY(!watcher->hasChangedFile());
        // Leaves time for a false report: starting to watch must not count as a change.
        QTest::qWait(700);
        QCOMPARE(changed.size(), 0);

        for (const QByteArray &text : { QByteArray("first save\n"), QByteArray("second save\n") }) {
            // Taken before the write, so the new report cannot be missed. Waiting for it before
            // the next save keeps the two saves from being merged into one report.
            const int before = changed.size();
            write(path, text);
            QTRY_COMPARE(changed.size(), before + 1);
            QVERIFY(watcher->hasChangedFile());
        }
        // Rewriting the same bytes is no change.
        write(path, "second save\n");
        // No signal is expected, so there is nothing to wait for but time. The count stays at 2,
        // one for each save with new content.
        QTest::qWait(900);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(done.size(), 0);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        delete watcher;
    }

    void dialog_data()
    {
        // An answer of 0 means that no dialog is expected and none is scripted. An empty chosen
        // means that the test does not look at the file afterwards.
        QTest::addColumn<int>("option");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("questions");

        QTest::newRow("preferred, no dialog")
            << int(EditorWatcher::UsePreferredApplication) << QByteArray("text\n") << 0 << ""
            << int(EditorWatcher::EditorStartOk) << 0;
        // The preferred editor for text is textedit, so picking pdfedit makes the dialog's choice
        // visible in the file.
        QTest::newRow("ask even with a preferred one")
            << int(EditorWatcher::AskForApplication) << QByteArray("text\n")
            << int(ZuvoMessageBox::Ok) << "pdfedit.desktop" << int(EditorWatcher::EditorStartOk)
            << 1;
        // These bytes match none of the installed entries, so a dialog appears although the
        // preferred application was asked for.
        QTest::newRow("no preferred, asked, cancelled")
            << int(EditorWatcher::UsePreferredApplication) << QByteArray("\x01\x02\xff", 3)
            << int(ZuvoMessageBox::Cancel) << "" << int(EditorWatcher::EditorStartCancelled) << 1;
        QTest::newRow("accepted without application")
            << int(EditorWatcher::AskForApplication) << QByteArray("text\n")
            << int(ZuvoMessageBox::Ok) << "" << int(EditorWatcher::EditorStartNoApplication) << 1;
    }

    void dialog()
    {
        QFETCH(int, option);
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(int, expected);
        QFETCH(int, questions);
        const QString path = mDir->filePath(QStringLiteral("part"));
        write(path, content);
        if (answer) {
            ZuvoMessageBox::Answer a(answer);
            if (!chosen.isEmpty()) {
                a.values = QStringList { chosen };
            }
            // Queued before startEditor(), because the dialog is answered while that call is
            // running.
            ZuvoMessageBox::Testing::pushAnswer(a);
        }
        auto *watcher = new EditorWatcher(QUrl::fromLocalFile(path), QStringLiteral("text/plain"),
            EditorWatcher::OpenWithOption(option), this, nullptr);
        QCOMPARE(int(watcher->startEditor()), expected);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), questions);
        if (questions) {
            QCOMPARE(
                ZuvoMessageBox::Testing::questions().first().text, QStringLiteral("Edit with:"));
        }
        if (!chosen.isEmpty()) {
            // For "text\n" the file must read "text\n+pdfedit": the choice in the dialog beats the
            // type of the data.
            QTRY_COMPARE(readFile(path), content + "+pdfedit");
        }
        delete watcher;
    }

    void editorDoesNotStart()
    {
        const QString path = mDir->filePath(QStringLiteral("image"));
        // A real image is saved, because the type is taken from the content and has to come out as
        // image/png.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "PNG"));
        auto *watcher = new EditorWatcher(QUrl::fromLocalFile(path), QStringLiteral("image/png"),
            EditorWatcher::UsePreferredApplication, this, nullptr);
        // The type is detected in startEditor(); until then it is empty.
        QCOMPARE(watcher->detectedMimeType(), QString());
        int done = 0;
        QString error;
        // Starts as true, so the later check for false shows that the handler has run.
        bool changed = true;
        // Connected before the start, because the failure may be reported through editDone. The
        // values are copied inside the handler, while the watcher still exists.
        connect(watcher, &EditorWatcher::editDone, this, [&](EditorWatcher *w) {
            ++done;
            error = w->errorString();
            changed = w->hasChangedFile();
        });
        const EditorWatcher::EditorStartResult result = watcher->startEditor();
        QCOMPARE(watcher->detectedMimeType(), QStringLiteral("image/png"));
        // The missing program may be noticed during the call or only afterwards, and both are
        // accepted. In the first case no edit has begun and the test deletes the watcher itself.
        if (result == EditorWatcher::EditorStartOk) {
            // The failure came from the event loop: the edit ends with the file unchanged.
            QTRY_COMPARE(done, 1);
            QVERIFY(!error.isEmpty());
            QVERIFY(!changed);
        } else {
            QCOMPARE(result, EditorWatcher::EditorStartFailed);
            delete watcher;
        }
    }

private:
    // Truncating makes the new content replace the old one completely, even when it is shorter.
    // The file is closed when f goes out of scope, so the data is written out before the caller
    // goes on.
    static void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Returns an empty array when the file cannot be opened, so a polling comparison simply tries
    // again.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Path of the editor script, set once in initTestCase() and built into the desktop entries
    // there.
    QString mEditor;
    // Folder of the running test, replaced in init(); paths taken from it are not valid in the
    // next test.
    std::unique_ptr<QTemporaryDir> mDir;
};

ZUVO_TEST_GUI_MAIN(EditorWatcherTest)
#include "tst_editorwatcher.moc"
