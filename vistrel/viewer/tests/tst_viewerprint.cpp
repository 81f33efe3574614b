// Printing through the real engine, offscreen: print and preview of a shown message, the viewer
// going away while a print waits, PDF export, and the share and next/previous widgets. Printed
// files are judged by poppler's pdftotext and pdftoppm.
#include "testsupport/testenvironment.h"

#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/printmessage.h"
#include "vistrel/viewer/shownextmessagewidget.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/viewer_p.h"
#include "vistrel/viewer/viewersharefoldmenuwidget.h"
#include "viewertestutil.h"

#include "commora/sharefoldmenumessagewidget.h"
#include "prismar/webengineexportpdfpagejob.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
const QString kSubject = QStringLiteral("Quarterly report 3/4: figures?");

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), { QStringLiteral("-f"), QStringLiteral("1"),
        QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-") });
}

int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
            }
        }
    }
    return count;
}

// The first page turned into a picture.
int inkOnFirstPage(const QString &pdf)
{
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), { QStringLiteral("-png"), QStringLiteral("-r"),
        QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
        QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix });
    const QImage page(prefix + QStringLiteral(".png"));
    if (page.isNull()) {
        return -1;
    }
    return darkPixels(page);
}

ZuvoMessageBox::Answer printInto(const QString &pdf)
{
    ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
    answer.text = pdf;
    return answer;
}

QPrintPreviewDialog *openPreview()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto dialog = qobject_cast<QPrintPreviewDialog *>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

int openPreviewCount()
{
    int count = 0;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto dialog = qobject_cast<QPrintPreviewDialog *>(widget); dialog && dialog->isVisible()) {
            ++count;
        }
    }
    return count;
}
}

class ViewerPrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setHtmlLoadExternal(false);
    }

    void init() { ZuvoMessageBox::Testing::reset(); }

    void documentName_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash and colon") << QStringLiteral("a/b: c?") << QStringLiteral("a-b c");
        QTest::newRow("report") << kSubject << QStringLiteral("Quarterly report 3-4 figures");
        QTest::newRow("all removed")
            << QStringLiteral("x\\y:z*w?\"q\"<a>|b") << QStringLiteral("xyzwqab");
        QTest::newRow("plain") << QStringLiteral("Minutes") << QStringLiteral("Minutes");
        QTest::newRow("empty") << QString() << QString();
    }

    void documentName()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QCOMPARE(ViewerPrivate::printDocumentName(subject), name);
    }

    void printsMessageToPdf()
    {
        ShownViewer shown;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("message.pdf"));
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
        QTRY_VERIFY(!shown.d->findChild<PrintMessage *>());

        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(kSubject), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("café talk tomorrow")), qPrintable(text));
        QVERIFY(inkOnFirstPage(pdf) > 100);
    }

    void printWithoutMessageDoesNothing()
    {
        ShownViewer shown;
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.print();
        shown.viewer.printPreview();
        QTest::qWait(1500);
        QVERIFY(!shown.d->findChild<PrintMessage *>());
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        QCOMPARE(openPreviewCount(), 0);
        QCOMPARE(finished.count(), 0);
    }

    void cancelledPrintPrintsNothing()
    {
        ShownViewer shown;
        QTemporaryDir dir;
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        shown.viewer.print();
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QTRY_VERIFY(!shown.d->findChild<PrintMessage *>());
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
        const QPointer<Viewer> guard(viewer);
        const QPointer<QWebEngineView> view(viewer->mailWebEngineView());
        const QString pdf = dir.filePath(QStringLiteral("gone.pdf"));
        bool printStarted = false;
        ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &) {
            printStarted = true;
            QTimer::singleShot(0, [guard]() { delete guard.data(); });
            return printInto(pdf);
        });
        viewer->setPrinting(true);
        viewer->printMessage(itemFor(message(QStringLiteral("print.eml"))));
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
        QVERIFY(printStarted);
        // The engine cannot lose the view it prints: the view leaves the window and goes once
        // the page is printed, and the print is not lost.
        QVERIFY(view);
        QVERIFY(!view->isVisible());
        QVERIFY(!view->parent());
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 30000);
        QVERIFY(pdfText(pdf).contains(kSubject));

        // Printing still works for the next viewer.
        ZuvoMessageBox::Testing::reset();
        ShownViewer shown;
        const QString next = dir.filePath(QStringLiteral("next.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(printInto(next));
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        shown.viewer.printMessage(itemFor(message(QStringLiteral("print.eml"))));
        QVERIFY(QTest::qWaitFor([&]() { return finished.count() == 1; }, 60000));
        QVERIFY(pdfText(next).contains(kSubject));
    }

    void previewShowsThePage()
    {
        ShownViewer shown;
        QSignalSpy finished(&shown.viewer, &Viewer::printingFinished);
        QSignalSpy requested(shown.view(), &QWebEngineView::printRequested);
        QString title;
        QSize size;
        int ink = -1;
        int previewsAfterRequest = -1;
        bool printerAliveAfterRequest = false;
        int step = 0;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&]() {
            QPrintPreviewDialog *dialog = openPreview();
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
                step = 1;
            } else if (step < 10) {
                ++step;
            } else {
                previewsAfterRequest = openPreviewCount();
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
        QCOMPARE(previewsAfterRequest, 1);
        QVERIFY(printerAliveAfterRequest);
        QCOMPARE(openPreviewCount(), 0);
    }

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
                poll.stop();
                delete guard.data();
            }
        });
        poll.start();
        viewer->printPreviewMessage(itemFor(message(QStringLiteral("print.eml"))));
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
        QTRY_COMPARE(openPreviewCount(), 0);
        QTest::qWait(500);
    }

    // The engine takes one print at a time: a second one is reported failed on its own page
    // instead of waiting for ever.
    void failedPrintSaysSoOnThePage()
    {
        QWebEngineView view;
        view.resize(600, 400);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(QStringLiteral("<html><body><h1>Telemetry window</h1></body></html>"));
        QVERIFY(loaded.wait(30000));

        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.pdf"));
        const QString second = dir.filePath(QStringLiteral("second.pdf"));
        ZuvoMessageBox::Testing::pushAnswer(printInto(first));
        ZuvoMessageBox::Testing::pushAnswer(printInto(second));
        const QPointer<PrintMessage> one = new PrintMessage;
        const QPointer<PrintMessage> two = new PrintMessage;
        one->setView(&view);
        two->setView(&view);
        QSignalSpy oneFinished(one.data(), &PrintMessage::printingFinished);
        QSignalSpy twoFinished(two.data(), &PrintMessage::printingFinished);
        QTimer::singleShot(0, two.data(), &PrintMessage::print);
        one->print();
        QCOMPARE(oneFinished.count(), 1);
        QCOMPARE(twoFinished.count(), 1);
        QTRY_VERIFY(one.isNull() && two.isNull());

        QVERIFY(pdfText(first).contains(QStringLiteral("Telemetry window")));
        const QString failure = pdfText(second);
        QVERIFY2(failure.contains(QStringLiteral("Could not generate print preview.")),
            qPrintable(failure));
    }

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
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        shown.viewer.exportToPdf(pdf);
        auto job = shown.d->findChild<Prismar::WebEngineExportPdfPageJob *>();
        QVERIFY(job);
        QSignalSpy done(job, &Prismar::WebEngineExportPdfPageJob::exportToPdfSuccess);
        QVERIFY(done.wait(60000));
        QVERIFY(pdfText(pdf).contains(kSubject));
        QVERIFY(inkOnFirstPage(pdf) > 100);
    }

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
        QTRY_VERIFY(!shown.view()->selectedText().isEmpty());
        QVERIFY(share.text().contains(QStringLiteral("café talk").toUtf8()));
    }

    void shareMenuReportsOnTopOfThePage()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("print.eml"))));
        QAction *shareAction = shown.actions->action(QStringLiteral("sharefold_share_text_menu"));
        QVERIFY(shareAction && shareAction->menu());
        auto clipboardTarget = shareAction->menu()->findChild<QAction *>(QStringLiteral("shareclipboard"));
        QVERIFY(clipboardTarget);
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
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Re-entry angle checked")));
        QCOMPARE(shown.viewer.findChildren<Commora::SharefoldMenuMessageWidget *>().size(), 1);
        QCOMPARE(bar->messageType(), ZuvoMessageWidget::Information);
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
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(previousClicked.count(), hasPrevious ? 1 : 0);
        QCOMPARE(nextClicked.count(), hasNext ? 1 : 0);
    }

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
        shown.viewer.updateShowMultiMessagesButton(false, true);
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(previousWanted.count(), 1);
        QVERIFY(!next->isEnabled());
    }
};

ZUVO_TEST_GUI_MAIN(ViewerPrintTest)

#include "tst_viewerprint.moc"
