// Printing through the real engine, offscreen: print and preview of a shown message, the viewer
// going away while a print waits, PDF export, and the share and next/previous widgets. Printed
// files are judged by poppler's pdftotext and pdftoppm.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/printmessage.h"
#include "vistrel/viewer/shownextmessagewidget.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/viewer_p.h"
#include "vistrel/viewer/viewersharefoldmenuwidget.h"

#include "commora/sharefoldmenumessagewidget.h"
#include "commora/shareserviceurlmanager.h"
#include "prismar/webengineexportpdfpagejob.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
// The slash, colon and question mark make this subject unfit for a file name, so the print tests
// can tell the two forms apart: the dialog is offered "Quarterly report 3-4 figures", while the
// printed page still has to show the subject unchanged.
const QString kSubject = QStringLiteral("Quarterly report 3/4: figures?");

// Counts pixels whose green is above 120 while red and blue are both below 80. A pure green of (0,
// 128, 0) counts; white paper at (255, 255, 255) and black text at (0, 0, 0) do not. An image
// without pixels gives 0, so a caller that expects 0 has to prove by other means that a page was
// printed.
int greenPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.green() > 120 && colour.red() < 80 && colour.blue() < 80) {
                ++count;
            }
        }
    }
    return count;
}

// Builds the answer of a user who accepts the print dialog with this file as the target. Queue it,
// or return it from an answerer, before the print reaches its dialog.
ZuvoMessageBox::Answer printInto(const QString &pdf)
{
    ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
    answer.text = pdf;
    return answer;
}

// A preview being set up paints before it shows.
QPrintPreviewDialog *openPreview(bool shownOnly = true)
{
    // The viewer makes the dialog itself and hands out no pointer, so it is searched for among the
    // application's top-level windows. The first match wins, and nullptr means none yet, which
    // lets a timer call this again until the dialog turns up.
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto dialog = qobject_cast<QPrintPreviewDialog *>(widget);
            dialog && (dialog->isVisible() || !shownOnly)) {
            return dialog;
        }
    }
    return nullptr;
}

// Counts visible previews only. A dialog that is still being set up is not included, so 0 means
// that none is on screen, not that none exists.
int openPreviewCount()
{
    int count = 0;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto dialog = qobject_cast<QPrintPreviewDialog *>(widget);
            dialog && dialog->isVisible()) {
            ++count;
        }
    }
    return count;
}
}

// Runs the viewer's printing, export, sharing and message-switching against real widgets, with
// message box answers supplied by the test. The settings and the message box hooks are shared by
// the whole process, so a test that changes a setting has to put it back, while init() clears the
// hooks before each run. Most checks poll or wait on a signal, because loading, selecting and
// printing finish in later passes of the event loop.
class ViewerPrintTest : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // The desktop's URL handler, for the share services.
    void captureUrl(const QUrl &url) { mOpenedUrls.append(url); }

private:
    // Filled by captureUrl() while a test has it registered as URL handler. Nothing empties it
    // between data rows, so a test clears it before it triggers anything.
    QList<QUrl> mOpenedUrls;

private Q_SLOTS:
    // Plain text without external content is the starting point for the tests. One that needs HTML
    // switches it on itself and restores this value.
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setHtmlLoadExternal(false);
    }

    // Runs before each test function and again for each data row. Answerers set by the tests
    // capture local variables by reference, so one left in place would reach into a finished test;
    // the counts of questions also have to start from zero.
    void init() { ZuvoMessageBox::Testing::reset(); }

    // The rows fix two different rules: a slash turns into a dash, while the other unfit
    // characters vanish without a substitute. So "a/b: c?" becomes "a-b c", with the space after
    // the colon kept.
    void documentName_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash and colon") << QStringLiteral("a/b: c?") << QStringLiteral("a-b c");
        QTest::newRow("report") << kSubject << QStringLiteral("Quarterly report 3-4 figures");
        // Unescaped, the subject reads x\y:z*w?"q"<a>|b. Dropping the backslash, colon, star,
        // question mark, quotes, angle brackets and bar leaves the seven letters.
        QTest::newRow("all removed")
            << QStringLiteral("x\\y:z*w?\"q\"<a>|b") << QStringLiteral("xyzwqab");
        QTest::newRow("plain") << QStringLiteral("Minutes") << QStringLiteral("Minutes");
        // An empty subject stays empty; no substitute name is made up at this level.
        QTest::newRow("empty") << QString() << QString();
    }

    void documentName()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QCOMPARE(ViewerPrivate::printDocumentName(subject), name);
    }

    // Prints a message that the viewer has not shown before: printMessage() takes the item, loads
    // it and prints it without further calls from the test.
    void printsMessageToPdf()
    {
        ShownViewer shown;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("message.pdf"));
        // The answer is queued before the print starts, since the dialog comes up from inside the
        // print and the test cannot step in at that point.
        ZuvoMessageBox::Testing::pushAnswer(printInto(pdf));
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.setPrinting(true);
        shown.viewer.printMessage(itemFor(message(QStringLiteral("print.eml"))));
        QVERIFY(QTest::qWaitFor([&]() { return finished.count() == 1; }, 60000));

        // One print dialog, told the subject made fit for a file name.
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.at(0).type, ZuvoMessageBox::QuestionType::Custom);
        QCOMPARE(questions.at(0).value, QStringLiteral("Quarterly report 3-4 figures"));
        // The printer object may outlive the finished signal for a moment, so its removal is
        // polled for. One that stayed behind as a child of the viewer's private object would fail
        // here.
        QTRY_VERIFY(!shown.d->findChild<PrintMessage *>());

        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(kSubject), qPrintable(text));
        // The accented letter shows that the text passes through decoding, page and PDF without
        // losing characters outside ASCII.
        QVERIFY2(text.contains(QStringLiteral("café talk tomorrow")), qPrintable(text));
        // Text can be extracted even from a page that looks blank, so the rendered first page is
        // checked for ink as well.
        QVERIFY(inkOnFirstPage(pdf) > 100);
    }

    // On screen a recent date reads "Yesterday"; on paper it is the full date with its year.
    void printoutsShowFullDates()
    {
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        // The mail is put together here because its date has to move with the day of the run; one
        // stored in a file would stop being yesterday's.
        const QByteArray mail = "From: Ada <ada@example.org>\nTo: bob@example.org\n"
                                "Subject: Notes from the meeting\nDate: "
            + yesterday.toString(Qt::RFC2822Date).toLatin1()
            + "\nContent-Type: text/plain\n\nThe notes.\n";
        ShownViewer shown;
        QVERIFY(shown.show(parsed(mail)));
        // Shows first that the screen really uses the relative word for this mail. Without this,
        // its absence from the printout would prove nothing.
        QVERIFY2(pageText(shown.view()).contains(QLatin1String("Yesterday")),
            qPrintable(pageText(shown.view())));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("dated.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(printInto(pdf));
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.printMessage(itemFor(parsed(mail)));
        QVERIFY(QTest::qWaitFor([&]() { return finished.count() == 1; }, 60000));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("Notes from the meeting")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Yesterday")), qPrintable(text));
        // Only the last two digits of the year are looked for, so a short and a long date format
        // both pass: for 2031 the remainder is 31, which is found in "31" and in "2031".
        QVERIFY2(text.contains(QString::number(yesterday.date().year() % 100)), qPrintable(text));
    }

    void printElementBackground_data()
    {
        QTest::addColumn<bool>("backgrounds");
        QTest::newRow("with backgrounds") << true;
        QTest::newRow("without backgrounds") << false;
    }

    void printElementBackground()
    {
        QFETCH(bool, backgrounds);
        VistrelSettings::setHtmlMail(true);
        // A failing QVERIFY returns from the function at once. The guard still switches HTML off
        // then, so later tests do not inherit the changed setting.
        const auto restore = qScopeGuard([]() { VistrelSettings::setHtmlMail(false); });
        ShownViewer shown;
        shown.viewer.setPrintElementBackground(backgrounds);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("background.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(printInto(pdf));
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.printMessage(itemFor(message(QStringLiteral("background.eml"))));
        QVERIFY(QTest::qWaitFor([&]() { return finished.count() == 1; }, 60000));
        // A blank page would also have no green pixels, so the text is checked first to show that
        // the message was printed in both rows.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Priority displays stay green.")));
        const int green = greenPixels(firstPage(pdf));
        if (backgrounds) {
            // A filled background covers far more than the 1000 pixels asked for here, while the
            // other row accepts not even one.
            QVERIFY2(green > 1000, qPrintable(QString::number(green)));
        } else {
            QCOMPARE(green, 0);
        }
    }

    // The viewer is open but was given no message. Neither call may create a printer, ask a
    // question, open a preview or report an end.
    void printWithoutMessageDoesNothing()
    {
        ShownViewer shown;
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.print();
        shown.viewer.printPreview();
        // Something that must not happen sends no signal to wait for, so the events get a fixed
        // time to run before the checks.
        QTest::qWait(1500);
        QVERIFY(!shown.d->findChild<PrintMessage *>());
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        QCOMPARE(openPreviewCount(), 0);
        QCOMPARE(finished.count(), 0);
    }

    // After a cancel the printer object still has to go away, but printingFinished stays silent. A
    // host therefore cannot count on that signal after each print() call.
    void cancelledPrintPrintsNothing()
    {
        ShownViewer shown;
        QTemporaryDir dir;
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        shown.viewer.print();
        // The question is polled for, because the dialog need not have come up by the time print()
        // returns.
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QTRY_VERIFY(!shown.d->findChild<PrintMessage *>());
        // Leaves time for a late finished signal, which would otherwise arrive after the count was
        // taken.
        QTest::qWait(500);
        QCOMPARE(finished.count(), 0);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The print waits with events running; the host may close the viewer meanwhile.
    void viewerDestroyedWhilePrinting()
    {
        QTemporaryDir dir;
        auto viewer = new Viewer(nullptr);
        viewer->resize(800, 600);
        viewer->show();
        // Both pointers turn null when their object is deleted, which is how the test tells the
        // end of the viewer from the later end of its web view.
        const QPointer<Viewer> guard(viewer);
        const QPointer<QWebEngineView> view(viewer->mailWebEngineView());
        const QString pdf = dir.filePath(QStringLiteral("gone.pdf"));
        bool printStarted = false;
        ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &) {
            printStarted = true;
            // The deletion is put off to the next pass of the event loop, so the dialog has
            // returned its answer and the print is under way when the viewer goes. Deleting here
            // directly would be the case of viewerDestroyedInThePrintDialog().
            QTimer::singleShot(0, [guard]() { delete guard.data(); });
            return printInto(pdf);
        });
        viewer->setPrinting(true);
        viewer->printMessage(itemFor(message(QStringLiteral("print.eml"))));
        // The local viewer pointer dangles once this holds; from here on only the guarded pointers
        // may be used.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
        QVERIFY(printStarted);
        // The engine cannot lose the view it prints: the view leaves the window and goes once
        // the page is printed, and the print is not lost.
        QVERIFY(view);
        QVERIFY(!view->isVisible());
        QVERIFY(!view->parent());
        // The file is read only after the view is gone. Since the view lives until its page is
        // printed, this wait also stands in for the finished signal, which went away with the
        // viewer.
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 30000);
        QVERIFY(pdfText(pdf).contains(kSubject));

        // Printing still works for the next viewer.
        ZuvoMessageBox::Testing::reset();
        // The hooks were reset just before, because the earlier answerer would otherwise still
        // reply with the path of the first file.
        ShownViewer shown;
        const QString next = dir.filePath(QStringLiteral("next.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(printInto(next));
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.printMessage(itemFor(message(QStringLiteral("print.eml"))));
        QVERIFY(QTest::qWaitFor([&]() { return finished.count() == 1; }, 60000));
        QVERIFY(pdfText(next).contains(kSubject));
    }

    // Here the viewer dies inside the dialog, before the engine has begun to print. The accepted
    // answer must then lead to nothing, unlike in viewerDestroyedWhilePrinting(), where the print
    // is completed.
    void viewerDestroyedInThePrintDialog()
    {
        QTemporaryDir dir;
        auto viewer = new Viewer(nullptr);
        viewer->show();
        const QPointer<Viewer> guard(viewer);
        const QPointer<QWebEngineView> view(viewer->mailWebEngineView());
        // The view's first page has to finish loading before the message is set, so that the two
        // loads do not overlap.
        QVERIFY(
            QTest::qWaitFor([&]() { return !viewer->mailWebEngineView()->page()->isLoading(); }));
        viewer->setMessage(message(QStringLiteral("print.eml")), Arborel::UpdateMode::Force);
        const QString pdf = dir.filePath(QStringLiteral("never.pdf"));
        // The host closes the viewer while the dialog is open, then the user accepts.
        ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &) {
            // Deletes the viewer while its own print() call is still waiting for this answer, so
            // the code that resumes afterwards must not touch the viewer or the printer.
            delete guard.data();
            return printInto(pdf);
        });
        QTest::qWait(500);
        viewer->print();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
        // With no print running nothing keeps the view alive, so it has to be gone together with
        // the viewer, without polling.
        QVERIFY(view.isNull());
        QTest::qWait(500);
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // Hits the short time in which the preview dialog exists but its page is not yet painted. The
    // viewer is deleted there, and both the dialog and the view still have to end.
    void viewerDestroyedWhilePreviewPaints()
    {
        auto viewer = new Viewer(nullptr);
        viewer->resize(800, 600);
        viewer->show();
        const QPointer<Viewer> guard(viewer);
        const QPointer<QWebEngineView> view(viewer->mailWebEngineView());
        QSignalSpy finished(viewer, &Viewer::printingFinished);
        bool paintedFirst = false;
        QTimer poll;
        // An interval of 0 fires on each pass of the event loop. A slower timer could miss the
        // moment between the dialog's creation and the end of its painting.
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&]() {
            // The dialog is searched for with hidden ones included, as it is not on screen yet.
            // The pointer is guarded because deleting the viewer may take the dialog with it,
            // hence the second check before reject().
            if (const QPointer<QPrintPreviewDialog> dialog = openPreview(false)) {
                poll.stop();
                // Noted before the deletion and checked at the end. If painting had already
                // finished, the test would have missed the case it is meant for.
                paintedFirst = !finished.isEmpty();
                delete guard.data();
                if (dialog) {
                    dialog->reject();
                }
            }
        });
        poll.start();
        viewer->printPreviewMessage(itemFor(message(QStringLiteral("print.eml"))));
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
        QVERIFY(!paintedFirst);
        QTRY_COMPARE(openPreviewCount(), 0);
        // The view may go later than the viewer, since the engine can still be busy with its page.
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 30000);
    }

    // Reads the open preview from a timer, as the dialog stays up until something closes it. The
    // values are only collected there and compared after the dialog is closed: a failed check
    // inside the lambda would leave just the lambda, with the dialog still open.
    void previewShowsThePage()
    {
        ShownViewer shown;
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        QSignalSpy requested(shown.view(), &QWebEngineView::printRequested);
        QString title;
        QSize size;
        // Starts at -1, so a preview widget that is never found fails the check for more than 20
        // dark pixels. The preview count below uses the same start value.
        int ink = -1;
        int previewsAfterRequest = -1;
        bool printerAliveAfterRequest = false;
        int step = 0;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&]() {
            QPrintPreviewDialog *dialog = openPreview();
            // Waits for the finished signal as well as the visible dialog; a grab taken earlier
            // could catch an empty page.
            if (!dialog || finished.isEmpty()) {
                return;
            }
            if (step == 0) {
                title = dialog->windowTitle();
                size = dialog->size();
                if (auto widget = dialog->findChild<QPrintPreviewWidget *>()) {
                    ink = darkPixels(widget->grab().toImage());
                }
                // The page asks to print while its preview is open.
                Q_EMIT shown.view()->printRequested();
                // This step is taken once, so the request is sent only once. The next nine ticks
                // raise the step from 1 to 10, and the tenth reads the results, about 500 ms after
                // the request at 50 ms a tick.
                step = 1;
            } else if (step < 10) {
                ++step;
            } else {
                previewsAfterRequest = openPreviewCount();
                // A second request must not replace or delete the printer that the open preview
                // still depends on.
                printerAliveAfterRequest = shown.d->findChild<PrintMessage *>() != nullptr;
                dialog->reject();
                poll.stop();
            }
        });
        poll.start();
        QVERIFY(shown.showItem(itemFor(message(QStringLiteral("print.eml")))));
        shown.viewer.printPreviewMessage(itemFor(message(QStringLiteral("print.eml"))));
        QTRY_VERIFY_WITH_TIMEOUT(!poll.isActive(), 60000);
        QTRY_VERIFY(!shown.d->findChild<PrintMessage *>());

        QCOMPARE(title, QStringLiteral("Print Document"));
        QCOMPARE(size, QSize(800, 750));
        QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
        QCOMPARE(requested.count(), 1);
        // The request made while the preview was up opened no second one beside it.
        QCOMPARE(previewsAfterRequest, 1);
        QVERIFY(printerAliveAfterRequest);
        QCOMPARE(openPreviewCount(), 0);
    }

    // The counterpart of viewerDestroyedWhilePreviewPaints(): the page is painted and the dialog
    // is visible when the viewer goes. The dialog has to close by itself, as nothing here rejects
    // it.
    void viewerDestroyedWhilePreviewOpen()
    {
        auto viewer = new Viewer(nullptr);
        viewer->resize(800, 600);
        viewer->show();
        const QPointer<Viewer> guard(viewer);
        QSignalSpy finished(viewer, &Viewer::printingFinished);
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&]() {
            if (openPreview() && !finished.isEmpty()) {
                // Stopped before the deletion, so that events handled during it cannot run this
                // lambda a second time.
                poll.stop();
                delete guard.data();
            }
        });
        poll.start();
        viewer->printPreviewMessage(itemFor(message(QStringLiteral("print.eml"))));
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
        QTRY_COMPARE(openPreviewCount(), 0);
        // Keeps events running for a while after the viewer's end, so that anything still queued
        // by the preview is handled inside this test.
        QTest::qWait(500);
    }

    // The engine takes one print at a time: a second one is reported failed on its own page
    // instead of waiting for ever.
    void failedPrintSaysSoOnThePage()
    {
        // A bare web view is enough here, because PrintMessage needs only a view. Leaving out the
        // viewer lets two printers share one page.
        QWebEngineView view;
        view.resize(600, 400);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(QStringLiteral("<html><body><h1>Telemetry window</h1></body></html>"));
        QVERIFY(loaded.wait(30000));

        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.pdf"));
        const QString second = dir.filePath(QStringLiteral("second.pdf"));
        // Answers are handed out in the order they were queued: the print that asks first gets
        // first.pdf, the other one second.pdf.
        ZuvoMessageBox::Testing::pushAnswer(printInto(first));
        ZuvoMessageBox::Testing::pushAnswer(printInto(second));
        // The printers delete themselves when done, so they are held by guarded pointers and never
        // deleted by the test.
        const QPointer<PrintMessage> one = new PrintMessage;
        const QPointer<PrintMessage> two = new PrintMessage;
        one->setView(&view);
        two->setView(&view);
        QSignalSpy oneFinished(one.data(), &PrintMessage::printingFinished);
        QSignalSpy twoFinished(two.data(), &PrintMessage::printingFinished);
        // The timer fires as soon as one->print() lets events run, which starts the second print
        // while the first is still in progress. Calling both in turn would run them one after the
        // other and never make them clash.
        QTimer::singleShot(0, two.data(), &PrintMessage::print);
        one->print();
        // Both signals are already in when the outer print() returns, because the second print ran
        // inside the wait of the first. The failed print reports its end too, so callers do not
        // hang.
        QCOMPARE(oneFinished.count(), 1);
        QCOMPARE(twoFinished.count(), 1);
        QTRY_VERIFY(one.isNull() && two.isNull());

        QVERIFY(pdfText(first).contains(QStringLiteral("Telemetry window")));
        const QString failure = pdfText(second);
        QVERIFY2(failure.contains(QStringLiteral("Could not generate print preview.")),
            qPrintable(failure));
        // One line in 20-pixel type (15 points at screen resolution) at the top left.
        const QString boxes = runTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), second, QStringLiteral("-") });
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                           "yMax=\"([0-9.]+)\">Could</word>"));
        // The groups hold the left edge, the top and the bottom of the word "Could", in points
        // from the top left of the page. The right edge is matched but not captured.
        const QRegularExpressionMatch match = word.match(boxes);
        QVERIFY2(match.hasMatch(), qPrintable(boxes));
        const double left = match.captured(1).toDouble();
        const double top = match.captured(2).toDouble();
        const double height = match.captured(3).toDouble() - top;
        QVERIFY2(left < 80 && top < 80, qPrintable(boxes));
        // 20 pixels at 96 per inch are 20 * 72 / 96 = 15 points. The limits of 12 and 20 leave
        // room for the font's own line height, yet reject type that was scaled by mistake.
        QVERIFY2(height > 12 && height < 20, qPrintable(boxes));
    }

    // Without setView() there is nothing to preview: no dialog opens, and the printer still
    // deletes itself, so a caller need not treat this case apart.
    void previewWithoutViewEnds()
    {
        const QPointer<PrintMessage> print = new PrintMessage;
        QCOMPARE(print->documentName(), QString());
        print->setDocumentName(QStringLiteral("Minutes"));
        QCOMPARE(print->documentName(), QStringLiteral("Minutes"));
        print->printPreview();
        QCOMPARE(openPreviewCount(), 0);
        QTRY_VERIFY(print.isNull());
    }

    void exportsPdf()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
        // The answer carries no path, as the target file goes straight to exportToPdf().
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        shown.viewer.exportToPdf(pdf);
        auto job = shown.d->findChild<Prismar::WebEngineExportPdfPageJob *>();
        QVERIFY(job);
        // The spy can be attached after the export was started, because the success signal arrives
        // in a later pass of the event loop, which wait() runs.
        QSignalSpy done(job, &Prismar::WebEngineExportPdfPageJob::exportToPdfSuccess);
        QVERIFY(done.wait(60000));
        QVERIFY(pdfText(pdf).contains(kSubject));
        QVERIFY(inkOnFirstPage(pdf) > 100);
    }

    void cancelledExportWritesNothing()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        shown.viewer.exportToPdf(pdf);
        // Checked without polling, so the question has to be asked before exportToPdf() returns.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QTRY_VERIFY(!shown.d->findChild<Prismar::WebEngineExportPdfPageJob *>());
        QTest::qWait(500);
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // The text offered for sharing follows the view's selection at the time of the call. It is
    // empty without a view and with nothing selected.
    void shareOffersTheSelection()
    {
        ViewerSharefoldMenuWidget noView(nullptr);
        QVERIFY(noView.text().isEmpty());

        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        ViewerSharefoldMenuWidget share(shown.view());
        share.setViewer(shown.view());
        QVERIFY(share.text().isEmpty());
        shown.viewer.selectAll();
        // The selection is made in the page and reported back to the view later, so the test waits
        // until the view knows of it before asking for the text.
        QTRY_VERIFY(!shown.view()->selectedText().isEmpty());
        // text() returns bytes, so the expected words are encoded as UTF-8 before the comparison.
        QVERIFY(share.text().contains(QStringLiteral("café talk").toUtf8()));
    }

    // Uses the same menu entry twice, without and then with a selection, to show that one bar
    // serves both the error and the success report.
    void shareMenuReportsOnTopOfThePage()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        QAction *shareAction = shown.actions->action(QStringLiteral("sharefold_share_text_menu"));
        QVERIFY(shareAction && shareAction->menu());
        auto clipboardTarget
            = shareAction->menu()->findChild<QAction *>(QStringLiteral("shareclipboard"));
        QVERIFY(clipboardTarget);
        // The bar does not exist until there is something to report; the first trigger creates it.
        QVERIFY(!shown.viewer.findChild<Commora::SharefoldMenuMessageWidget *>());

        // Nothing selected: the error shows in a bar at the top of the page area.
        clipboardTarget->trigger();
        auto bar = shown.viewer.findChild<Commora::SharefoldMenuMessageWidget *>(
            QStringLiteral("mSharefoldMenuMessageWidget"));
        QVERIFY(bar);
        QCOMPARE(shown.d->mReaderBoxLayout->indexOf(bar), 0);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->messageType(), ZuvoMessageWidget::Error);

        shown.viewer.selectAll();
        QTRY_VERIFY(!shown.view()->selectedText().isEmpty());
        clipboardTarget->trigger();
        QVERIFY(
            QApplication::clipboard()->text().contains(QStringLiteral("Re-entry angle checked")));
        // The second report reuses the bar. A new one for each report would pile up above the
        // page.
        QCOMPARE(shown.viewer.findChildren<Commora::SharefoldMenuMessageWidget *>().size(), 1);
        QCOMPARE(bar->messageType(), ZuvoMessageWidget::Information);
    }

    // The key names the query item in which the link has to arrive: the body of a mail, or the url
    // parameter of the web service.
    void shareServiceGetsTheClickedLink_data()
    {
        QTest::addColumn<int>("service");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("key");
        QTest::newRow("mail") << int(Commora::ShareServiceUrlManager::Mail)
                              << QStringLiteral("mailto") << QStringLiteral("body");
        QTest::newRow("pocket") << int(Commora::ShareServiceUrlManager::Pocket)
                                << QStringLiteral("https") << QStringLiteral("url");
    }

    void shareServiceGetsTheClickedLink()
    {
        QFETCH(int, service);
        QFETCH(QString, scheme);
        QFETCH(QString, key);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        // The link has a query of its own on purpose. Put into the service URL unescaped, its
        // "&part=4" would become a separate item and the value would end at "quarter=3".
        const QUrl link(QStringLiteral("https://example.org/report?quarter=3&part=4"));
        // Stands in for a click on the link: the share service takes the URL from this state, not
        // from the page.
        shown.d->mLinks->setClickedUrl(link);
        mOpenedUrls.clear();
        // Qt calls the handler by its name, which is why captureUrl() has to be a slot. Without it
        // the trigger would start the desktop's mail program or browser.
        QDesktopServices::setUrlHandler(scheme, this, "captureUrl");
        QAction *menuAction = shown.actions->action(QStringLiteral("shareservice_menu"));
        QVERIFY(menuAction && menuAction->menu());
        QAction *target = nullptr;
        const auto entries = menuAction->menu()->actions();
        for (QAction *entry : entries) {
            // The entries are told apart by the service number they carry as data, which does not
            // depend on their translated texts or their order.
            if (entry->data().toInt() == service) {
                target = entry;
            }
        }
        QVERIFY(target);
        target->trigger();
        // Unregistered before the comparisons, since a failing one would return early and leave
        // the handler pointing at this object.
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(mOpenedUrls.size(), 1);
        QCOMPARE(mOpenedUrls.at(0).scheme(), scheme);
        // The link's own query stays inside its value.
        QCOMPARE(
            QUrlQuery(mOpenedUrls.at(0)).queryItemValue(key, QUrl::FullyDecoded), link.toString());
    }

    void nextMessageRowStartsDisabled()
    {
        ShowNextMessageWidget row;
        auto previous = row.findChild<QPushButton *>(QStringLiteral("previous_message"));
        auto next = row.findChild<QPushButton *>(QStringLiteral("next_message"));
        QVERIFY(previous && next);
        QCOMPARE(previous->text(), QStringLiteral("Previous Message"));
        QCOMPARE(next->text(), QStringLiteral("Next Message"));
        QVERIFY(!previous->isEnabled());
        QVERIFY(!next->isEnabled());
        auto layout = qobject_cast<QHBoxLayout *>(row.layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QStringLiteral("mainlayout"));
        QCOMPARE(layout->indexOf(previous), 0);
        // Position 2, not 1: one more layout item lies between the two buttons.
        QCOMPARE(layout->indexOf(next), 2);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(row.maximumHeight(), next->height() + 4);
    }

    void nextMessageButtons_data()
    {
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<bool>("hasNext");
        QTest::newRow("neither") << false << false;
        QTest::newRow("next only") << false << true;
        QTest::newRow("previous only") << true << false;
        QTest::newRow("both") << true << true;
    }

    void nextMessageButtons()
    {
        QFETCH(bool, hasPrevious);
        QFETCH(bool, hasNext);
        ShowNextMessageWidget row;
        row.show();
        QSignalSpy previousClicked(&row, &ShowNextMessageWidget::showPreviousMessage);
        QSignalSpy nextClicked(&row, &ShowNextMessageWidget::showNextMessage);
        row.updateButton(hasPrevious, hasNext);
        auto previous = row.findChild<QPushButton *>(QStringLiteral("previous_message"));
        auto next = row.findChild<QPushButton *>(QStringLiteral("next_message"));
        QCOMPARE(previous->isEnabled(), hasPrevious);
        QCOMPARE(next->isEnabled(), hasNext);
        // Both buttons are clicked in every row. Qt ignores a click on a disabled button, so the
        // counts show that the signal depends on the enabled state.
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(previousClicked.count(), hasPrevious ? 1 : 0);
        QCOMPARE(nextClicked.count(), hasNext ? 1 : 0);
    }

    // Follows the bar from its absence through hiding and showing to its buttons. The first
    // hasMultiMessages() call creates it, even when the argument is false; later calls only change
    // its visibility.
    void viewerBarFollowsTheLatestCall()
    {
        ShownViewer shown;
        QVERIFY(!shown.viewer.findChild<ShowNextMessageWidget *>());
        shown.viewer.updateShowMultiMessagesButton(true, true); // no bar yet: nothing happens
        QVERIFY(!shown.viewer.findChild<ShowNextMessageWidget *>());

        shown.viewer.hasMultiMessages(false);
        auto bar = shown.viewer.findChild<ShowNextMessageWidget *>(
            QStringLiteral("shownextmessagewidget"));
        QVERIFY(bar);
        QCOMPARE(shown.d->mReaderBoxLayout->indexOf(bar), 0);
        // isVisibleTo() asks whether the bar would show along with the viewer, so the result does
        // not depend on the viewer's window being on screen.
        QVERIFY(!bar->isVisibleTo(&shown.viewer));
        shown.viewer.hasMultiMessages(true);
        QVERIFY(bar->isVisibleTo(&shown.viewer));
        shown.viewer.hasMultiMessages(false);
        QVERIFY(!bar->isVisibleTo(&shown.viewer));
        shown.viewer.hasMultiMessages(true);
        QCOMPARE(shown.viewer.findChildren<ShowNextMessageWidget *>().size(), 1);

        // Next exists, previous does not.
        shown.viewer.updateShowMultiMessagesButton(true, false);
        auto previous = bar->findChild<QPushButton *>(QStringLiteral("previous_message"));
        auto next = bar->findChild<QPushButton *>(QStringLiteral("next_message"));
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());
        QSignalSpy nextWanted(&shown.viewer, &Viewer::showNextMessage);
        QSignalSpy previousWanted(&shown.viewer, &Viewer::showPreviousMessage);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(nextWanted.count(), 1);
        // The order here is next, then previous, the reverse of
        // ShowNextMessageWidget::updateButton(). Swapped arguments would compile and enable the
        // wrong button.
        shown.viewer.updateShowMultiMessagesButton(false, true);
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(previousWanted.count(), 1);
        QVERIFY(!next->isEnabled());
    }
};

ZUVO_TEST_GUI_MAIN(ViewerPrintTest)

#include "tst_viewerprint.moc"
