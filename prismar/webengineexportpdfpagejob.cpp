/*
 * Asks for the page setup of a PDF printer and passes the chosen layout to the view's page, which
 * writes the file. The view and the path must be set before start(), and the job must live on the
 * heap because it ends itself with deleteLater(). The result arrives later through
 * pdfPrintingFinished, so start() returns before the file is finished.
 */
#include "webengineexportpdfpagejob.h"

#include "prismar_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QWebEngineView>

namespace Prismar
{
class WebEngineExportPdfPageJobPrivate
{
public:
    QPointer<QWebEngineView> mWebEngineView;
    QString mPdfPath;
};

WebEngineExportPdfPageJob::WebEngineExportPdfPageJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebEngineExportPdfPageJobPrivate>())
{ }

WebEngineExportPdfPageJob::~WebEngineExportPdfPageJob() = default;

bool WebEngineExportPdfPageJob::canStart() const
{
    return d->mWebEngineView && !d->mPdfPath.isEmpty();
}

void WebEngineExportPdfPageJob::start()
{
    if (!canStart()) {
        qCWarning(PRISMAR_LOG) << "webengineview not defined or path is not defined.! It's a bug";
        Q_EMIT exportPdfFailed();
        deleteLater();
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(d->mPdfPath);
    // The dialog works on the printer through a pointer; declared after it, the dialog is
    // destroyed first.
    auto dialog = std::make_unique<QPageSetupDialog>(printer.get(), d->mWebEngineView);

    connect(d->mWebEngineView->page(), &QWebEnginePage::pdfPrintingFinished, this,
        &WebEngineExportPdfPageJob::slotExportPdfFinished);

    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.parent = d->mWebEngineView;
    question.title = zuvoi18nc("@title:window", "Page Setup");
    question.value = d->mPdfPath;
    QPageSetupDialog *dialogPtr = dialog.get();
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [dialogPtr]() {
        return ZuvoMessageBox::Answer(
            dialogPtr->exec() == QDialog::Accepted ? ZuvoMessageBox::Ok : ZuvoMessageBox::Cancel);
    });
    // The dialog runs an event loop of its own, in which the view can be destroyed, so the pointer
    // is checked again.
    if (answer.code == ZuvoMessageBox::Ok && printer->outputFormat() == QPrinter::PdfFormat
        && d->mWebEngineView) {
        // Only the file name and the layout are taken from the printer, which is gone once start()
        // returns. The empty QPageRanges stands for all pages.
        d->mWebEngineView->page()->printToPdf(
            printer->outputFileName(), printer->pageLayout(), QPageRanges());
        return;
    }
    // Cancelled: nothing will report, so the job ends here.
    deleteLater();
}

void WebEngineExportPdfPageJob::slotExportPdfFinished(const QString &filePath, bool success)
{
    if (!success) {
        qCWarning(PRISMAR_LOG) << "Failed to export to pdf to " << filePath;
        Q_EMIT exportPdfFailed();
    } else {
        Q_EMIT exportToPdfSuccess();
    }
    // Deletion is deferred because this slot still runs inside the page's signal.
    deleteLater();
}

QWebEngineView *WebEngineExportPdfPageJob::engineView() const
{
    return d->mWebEngineView;
}

void WebEngineExportPdfPageJob::setEngineView(QWebEngineView *engineView)
{
    d->mWebEngineView = engineView;
}

QString WebEngineExportPdfPageJob::pdfPath() const
{
    return d->mPdfPath;
}

void WebEngineExportPdfPageJob::setPdfPath(const QString &pdfPath)
{
    d->mPdfPath = pdfPath;
}
}
