// Inserting a text file into an editor in a chosen encoding, and the two-state status label.
#include "scrivel/editor/inserttextfilejob.h"
#include "scrivel/editor/statusbarlabeltoggledstate.h"

#include "testsupport/testenvironment.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace Scrivel;

namespace
{
// Runs the job to its end; the error code, or -1 when it never reported.
int runJob(InsertTextFileJob *job)
{
    // wait() counts only results that arrive while it runs the event loop, and callers read
    // errorText() later still, so the job has to outlive its own result signal.
    QSignalSpy spy(job, &ZuvoJob::result);
    job->start();
    if (!spy.wait(10000)) {
        return -1;
    }
    return job->error();
}
}

class InsertTextFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The file's content lands between x and y, so each expected text also shows that it went in
    // at the cursor.
    void insert_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-8 by default")
            << QStringLiteral("utf8.txt") << QString() << QStringLiteral("xGrüße aus Köln\ny");
        QTest::newRow("utf-8 named") << QStringLiteral("utf8.txt") << QStringLiteral("UTF-8")
                                     << QStringLiteral("xGrüße aus Köln\ny");
        // Same text as utf8.txt in other bytes, so this row passes only if the named encoding is
        // really used.
        QTest::newRow("latin-1 named")
            << QStringLiteral("latin1.txt") << QStringLiteral("ISO-8859-1")
            << QStringLiteral("xGrüße aus Köln\ny");
        QTest::newRow("unknown name falls back")
            << QStringLiteral("utf8.txt") << QStringLiteral("no-such-charset")
            << QStringLiteral("xGrüße aus Köln\ny");
        // Decoding stops at the nul byte without an error: x, then "before", then y.
        QTest::newRow("up to the first nul")
            << QStringLiteral("nul.txt") << QString() << QStringLiteral("xbeforey");
    }

    void insert()
    {
        QFETCH(QString, file);
        QFETCH(QString, encoding);
        QFETCH(QString, expected);
        QTextEdit editor;
        editor.setPlainText(QStringLiteral("xy"));
        // textCursor() hands out a copy; the new position counts only after setTextCursor().
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(1);
        editor.setTextCursor(cursor);
        auto *job = new InsertTextFileJob(&editor,
            QUrl::fromLocalFile(QStringLiteral(ZUVO_TEST_DATA_DIR) + QLatin1Char('/') + file));
        // The editor owns the job, which is why no test deletes one.
        QCOMPARE(job->parent(), &editor);
        job->setEncoding(encoding);
        QCOMPARE(runJob(job), 0);
        QCOMPARE(editor.toPlainText(), expected);
    }

    void notTextIsReported()
    {
        // Latin-1 bytes are no UTF-8: the user is told instead of getting garbage.
        QTextEdit editor;
        editor.setPlainText(QStringLiteral("xy"));
        auto *job
            = new InsertTextFileJob(&editor, QUrl::fromLocalFile(ZUVO_TEST_DATA("latin1.txt")));
        job->setEncoding(QStringLiteral("UTF-8"));
        QCOMPARE(runJob(job), int(InsertTextFileJob::DecodingError));
        QVERIFY(job->errorText().contains(QLatin1String("latin1.txt")));
        // A failed decoding leaves the editor untouched, with no partly inserted text.
        QCOMPARE(editor.toPlainText(), QStringLiteral("xy"));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        QTextEdit editor;
        editor.setPlainText(QStringLiteral("xy"));
        auto *job = new InsertTextFileJob(
            &editor, QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))));
        const int error = runJob(job);
        // Above zero rules out both success (0) and runJob()'s timeout value (-1).
        QVERIFY(error > 0);
        QVERIFY(!job->errorText().isEmpty() || !job->errorString().isEmpty());
        QCOMPARE(editor.toPlainText(), QStringLiteral("xy"));
    }

    void editorGoneFirst()
    {
        auto *editor = new QTextEdit;
        // QPointer turns null when the job is destroyed, so it can be tested after the editor has
        // taken the job with it.
        QPointer<InsertTextFileJob> job
            = new InsertTextFileJob(editor, QUrl::fromLocalFile(ZUVO_TEST_DATA("utf8.txt")));
        job->start();
        // No event loop runs between start() and this, so the job dies before it could report.
        delete editor;
        QVERIFY(!job);
        // The transfer still ends on its own.
        QTest::qWait(50);
    }

    void labelStates()
    {
        StatusBarLabelToggledState label;
        // Because of the plain text format the tags in "<b>On</b>" below are shown as typed, not
        // rendered as bold.
        QCOMPARE(label.textFormat(), Qt::PlainText);
        // Has to be registered before the call that warns, and must match the message exactly,
        // leading blank included.
        QTest::ignoreMessage(QtWarningMsg, " State string is empty. Need to fix it");
        label.setStateString(QString(), QString());
        // The first string belongs to the toggled state, the second to the untoggled one the label
        // starts in.
        label.setStateString(QStringLiteral("<b>On</b>"), QStringLiteral("Off"));
        QCOMPARE(label.text(), QStringLiteral("Off"));
        QSignalSpy spy(&label, &StatusBarLabelToggledState::toggleModeChanged);
        // Setting the mode it already has emits nothing.
        label.setToggleMode(false);
        QCOMPARE(spy.count(), 0);
        label.setToggleMode(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().first().toBool(), true);
        QCOMPARE(label.text(), QStringLiteral("<b>On</b>"));

        // mouseClick() without a position hits the centre of the widget, here (50, 10).
        label.resize(100, 20);
        // Only the left button toggles; the count and mode stay as they were.
        QTest::mouseClick(&label, Qt::RightButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(label.toggleMode());
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().first().toBool(), false);
        QCOMPARE(label.text(), QStringLiteral("Off"));
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(spy.count(), 3);
        QVERIFY(label.toggleMode());
    }
};

ZUVO_TEST_GUI_MAIN(InsertTextFileTest)
#include "tst_inserttextfile.moc"
