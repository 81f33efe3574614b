#include "vistrel/viewer/printmessage.h"
#include "vistrel/viewer/printmessage_p.h"

#include "vistrel/support/vistrel_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Vistrel;

namespace
{
// Set on a view while the engine prints it for one of us: the engine takes one print at a time
// and ignores another silently, which would leave its caller waiting for a report that never
// comes.
constexpr char kPrintingProperty[] = "_vistrel_printing";

// The engine answers either way: printFinished for a print into a printer, pdfPrintingFinished
// for a PDF file it writes itself.
void clearPrintingOnReport(QWebEngineView *view)
{
    QObject::connect(
        view, &QWebEngineView::printFinished, view,
        [view]() { view->setProperty(kPrintingProperty, false); }, Qt::SingleShotConnection);
    QObject::connect(
        view, &QWebEngineView::pdfPrintingFinished, view,
        [view]() { view->setProperty(kPrintingProperty, false); }, Qt::SingleShotConnection);
}

bool isPrinting(const QWebEngineView *view)
{
    return view && view->property(kPrintingProperty).toBool();
}

void setPrinting(QWebEngineView *view, bool printing)
{
    if (view) {
        view->setProperty(kPrintingProperty, printing);
    }
}

// Holds a printer that somebody still paints into after its PrintMessage has gone: the engine
// paints from a thread of its own until it reports, and an open preview dialog draws from it
// until it closes. A view destroyed before reporting leaves its painting thread behind, so then
// the printer stays until the application ends.
class PrinterKeeper : public QObject
{
public:
    PrinterKeeper(std::unique_ptr<QPrinter> printer, QPrintPreviewDialog *dialog,
        QWebEngineView *printingView, bool engineMayPaint)
        : QObject(QCoreApplication::instance())
        , mPrinter(std::move(printer))
    {
        if (dialog) {
            ++mWaits;
            connect(dialog, &QObject::destroyed, this, &PrinterKeeper::release);
        }
        if (engineMayPaint) {
            ++mWaits;
            if (printingView) {
                connect(printingView, &QWebEngineView::printFinished, this, &PrinterKeeper::release,
                    Qt::SingleShotConnection);
            }
        }
        if (mWaits == 0) {
            deleteLater();
        }
    }

private:
    void release()
    {
        if (--mWaits == 0) {
            deleteLater();
        }
    }
    std::unique_ptr<QPrinter> mPrinter;
    int mWaits = 0;
};
}

namespace Vistrel
{
bool deferViewDeletionWhilePrinting(QWebEngineView *view)
{
    if (!isPrinting(view)) {
        return false;
    }
    view->hide();
    view->setParent(nullptr);
    const auto release = [view]() { view->deleteLater(); };
    QObject::connect(view, &QWebEngineView::printFinished, view, release, Qt::SingleShotConnection);
    QObject::connect(
        view, &QWebEngineView::pdfPrintingFinished, view, release, Qt::SingleShotConnection);
    return true;
}

class PrintMessagePrivate
{
public:
    QString documentName;
    std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    // The wait of the running print; it lives on the stack of the waiting call.
    QEventLoop *waitLoop = nullptr;
    QPointer<QWidget> parentWidget;
    QPointer<QWebEngineView> view;
    bool previewOpen = false;
    QPointer<QPrintPreviewDialog> previewDialog;
    // The printer the engine paints into for us now, and whether it does.
    QPrinter *currentPrinter = nullptr;
    bool printing = false;
    // Set while the engine writes a PDF file of its own for us.
    QString pdfFile;
};
}

PrintMessage::PrintMessage(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PrintMessagePrivate>())
{ }

PrintMessage::~PrintMessage()
{
    if (d->waitLoop) {
        d->waitLoop->quit();
    }
    if (d->previewDialog) {
        // The dialog may be asking us for its pages right now, and its parent may be about to
        // delete it (a viewer going deletes this object first): it leaves its parent and goes
        // once it has returned.
        disconnect(d->previewDialog, nullptr, this, nullptr);
        d->previewDialog->hide();
        d->previewDialog->setParent(nullptr);
        d->previewDialog->deleteLater();
    }
    const bool enginePaints = d->printing && d->pdfFile.isEmpty();
    if (d->previewDialog || enginePaints) {
        new PrinterKeeper(std::move(d->printer), d->previewDialog, d->view, enginePaints);
    }
}

void PrintMessage::setView(QWebEngineView *view)
{
    if (d->view) {
        disconnect(d->view, nullptr, this, nullptr);
    }
    d->view = view;
    if (!view) {
        return;
    }
    connect(view, &QWebEngineView::printRequested, this, &PrintMessage::printPreview);
    connect(view, &QWebEngineView::printFinished, this, [this](bool success) {
        if (d->pdfFile.isEmpty()) {
            handlePrintFinished(success);
        }
    });
    connect(view, &QWebEngineView::pdfPrintingFinished, this,
        [this](const QString &filePath, bool success) {
            if (!d->pdfFile.isEmpty() && filePath == d->pdfFile) {
                handlePrintFinished(success);
            }
        });
    // A view that goes while it prints for us never reports; the wait must not outlast it.
    connect(view, &QObject::destroyed, this, [this]() {
        if (d->waitLoop) {
            d->waitLoop->quit();
        }
    });
}

QWebEngineView *PrintMessage::view() const
{
    return d->view;
}

void PrintMessage::setParentWidget(QWidget *parentWidget)
{
    d->parentWidget = parentWidget;
}

QWidget *PrintMessage::parentWidget() const
{
    return d->parentWidget;
}

void PrintMessage::setDocumentName(const QString &name)
{
    d->documentName = name;
}

QString PrintMessage::documentName() const
{
    return d->documentName;
}

void PrintMessage::print()
{
    if (!d->view) {
        deleteLater();
        return;
    }
    QPointer<PrintMessage> self(this);
    // On the heap: the view, its parent, may go while the dialog is open.
    QPointer<QPrintDialog> dialog = new QPrintDialog(d->printer.get(), d->view);
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.parent = d->view.data();
    question.title = dialog->windowTitle();
    question.value = d->documentName;
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [dialog]() {
        return ZuvoMessageBox::Answer(dialog && dialog->exec() == QDialog::Accepted
                ? ZuvoMessageBox::Ok
                : ZuvoMessageBox::Cancel);
    });
    delete dialog.data();
    if (!self) {
        return;
    }
    if (answer.code != ZuvoMessageBox::Ok || !d->view) {
        deleteLater();
        return;
    }
    // An answer without the dialog (a script) names the file to print into.
    if (!answer.text.isEmpty()) {
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        d->printer->setOutputFileName(answer.text);
    }
    if (!printAndWait(d->printer.get())) {
        return;
    }
    deleteLater();
}

void PrintMessage::printPreview()
{
    if (!d->view) {
        deleteLater();
        return;
    }
    if (d->previewOpen) {
        return;
    }
    QPointer<PrintMessage> self(this);
    d->previewOpen = true;
    d->previewDialog = new QPrintPreviewDialog(d->printer.get(), d->parentWidget);
    d->previewDialog->setWindowTitle(zuvoi18n("Print Document"));
    d->previewDialog->resize(800, 750);
    connect(
        d->previewDialog, &QPrintPreviewDialog::paintRequested, this, &PrintMessage::printDocument);
    d->previewDialog->exec();
    if (!self) {
        return;
    }
    delete d->previewDialog.data();
    d->previewOpen = false;
    deleteLater();
}

void PrintMessage::printDocument(QPrinter *printer)
{
    // The preview draws its pages once this returns, so it returns only with the page printed.
    (void)printAndWait(printer);
}

bool PrintMessage::printAndWait(QPrinter *printer)
{
    QPointer<PrintMessage> self(this);
    d->currentPrinter = printer;
    d->printing = true;
    if (!d->view || isPrinting(d->view)) {
        qCWarning(VISTREL_LOG) << "The page is already being printed";
        handlePrintFinished(false);
        return !self.isNull();
    }
    setPrinting(d->view, true);
    clearPrintingOnReport(d->view);
    QEventLoop loop;
    d->waitLoop = &loop;
    // Into a PDF file the engine writes the pages itself, with their text; into a printer it
    // can only paint pictures of them.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        d->pdfFile = printer->outputFileName();
        d->view->page()->printToPdf(d->pdfFile, printer->pageLayout(), printer->pageRanges());
    } else {
        d->pdfFile.clear();
        d->view->print(printer);
    }
    if (d->printing) {
        loop.exec();
    }
    if (!self) {
        return false;
    }
    d->waitLoop = nullptr;
    return true;
}

void PrintMessage::handlePrintFinished(bool success)
{
    if (!d->printing) {
        // Another print of the same view.
        return;
    }
    d->printing = false;
    d->pdfFile.clear();
    setPrinting(d->view, false);
    if (!success) {
        QPainter painter;
        if (d->currentPrinter && painter.begin(d->currentPrinter)) {
            QFont font = painter.font();
            font.setPixelSize(20);
            painter.setFont(font);
            painter.drawText(QPointF(10, 25), zuvoi18n("Could not generate print preview."));
            painter.end();
        }
    }
    d->currentPrinter = nullptr;
    if (d->waitLoop) {
        d->waitLoop->quit();
    }
    // Last: a receiver may destroy this object.
    Q_EMIT printingFinished();
}
