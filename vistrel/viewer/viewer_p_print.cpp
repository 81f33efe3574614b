// Printing, PDF export and the next/previous bar of the viewer.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/printmessage.h"
#include "vistrel/viewer/shownextmessagewidget.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "prismar/webengineexportpdfpagejob.h"

#include "zuvomime/message.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineSettings>

using namespace Vistrel;

void ViewerPrivate::printMessage(const Olvenda::Item &item)
{
    // Once per render, however often asked meanwhile.
    disconnect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintMessage);
    connect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintMessage);
    showMessageItem(item, Arborel::UpdateMode::Force, mHtmlLoadExtOverride);
}

void ViewerPrivate::printPreviewMessage(const Olvenda::Item &item)
{
    disconnect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintPreview);
    connect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintPreview);
    showMessageItem(item, Arborel::UpdateMode::Force, mHtmlLoadExtOverride);
}

QString ViewerPrivate::printDocumentName(const QString &subject)
{
    QString name = subject;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QRegularExpression(QStringLiteral("[\\\\:*?\"<>|]")));
    return name;
}

void ViewerPrivate::slotPrintMessage()
{
    disconnect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintMessage);
    if (!mMessage) {
        return;
    }
    auto printMessage = new PrintMessage(this);
    connect(printMessage, &PrintMessage::printingFinished, q, &Viewer::printingFinished);
    printMessage->setParentWidget(q);
    printMessage->setView(mViewer);
    const auto *subject = mMessage->subject(false);
    printMessage->setDocumentName(
        printDocumentName(subject ? subject->asUnicodeString() : QString()));
    // The writer has only handed the page over: printing now would print the page before it. And
    // the print waits with events running, during which the viewer may go; it starts from the
    // event loop, so that no frame of the viewer lies beneath the wait.
    const QPointer<PrintMessage> guard(printMessage);
    const auto start = [guard]() {
        if (guard) {
            guard->print();
        }
    };
    // Called by the writer, the page has just been handed to the view and is still loading.
    if (sender() == mHtmlWriter || mViewer->page()->isLoading()) {
        connect(
            mViewer, &QWebEngineView::loadFinished, printMessage,
            [start]() { QTimer::singleShot(0, start); }, Qt::SingleShotConnection);
    } else {
        QTimer::singleShot(0, printMessage, start);
    }
}

void ViewerPrivate::slotPrintPreview()
{
    disconnect(
        mHtmlWriter, &WebEnginePartHtmlWriter::finished, this, &ViewerPrivate::slotPrintPreview);
    if (!mMessage) {
        return;
    }
    QTimer::singleShot(1000, Qt::PreciseTimer, this, [this]() {
        auto printMessage = new PrintMessage(this);
        printMessage->setParentWidget(q);
        printMessage->setView(mViewer);
        // Connected first: the preview reports while it is open. Nothing of the viewer is
        // touched after it, since the viewer may be gone by then.
        connect(printMessage, &PrintMessage::printingFinished, q, &Viewer::printingFinished);
        printMessage->printPreview();
    });
}

void ViewerPrivate::exportToPdf(const QString &path)
{
    auto job = new Prismar::WebEngineExportPdfPageJob(this);
    connect(job, &Prismar::WebEngineExportPdfPageJob::exportToPdfSuccess, this, [this, path]() {
        mAttachments->showSavedFileFolderWidget(
            { QUrl::fromLocalFile(path) }, Adlet::OpenSavedFileFolderWidget::Pdf);
    });
    job->setEngineView(mViewer);
    job->setPdfPath(path);
    job->start();
}

void ViewerPrivate::hasMultiMessages(bool multiMessages)
{
    if (!mShowNextMessageWidget) {
        mShowNextMessageWidget = new ShowNextMessageWidget(mReaderBox);
        mShowNextMessageWidget->setObjectName(QStringLiteral("shownextmessagewidget"));
        connect(mShowNextMessageWidget, &ShowNextMessageWidget::showPreviousMessage, q,
            &Viewer::showPreviousMessage);
        connect(mShowNextMessageWidget, &ShowNextMessageWidget::showNextMessage, q,
            &Viewer::showNextMessage);
        mReaderBoxLayout->insertWidget(0, mShowNextMessageWidget);
    }
    mShowNextMessageWidget->setVisible(multiMessages);
}

void ViewerPrivate::updateShowMultiMessagesButton(bool enableNext, bool enablePrevious)
{
    if (mShowNextMessageWidget) {
        mShowNextMessageWidget->updateButton(enablePrevious, enableNext);
    }
}

void Viewer::print()
{
    d_ptr->slotPrintMessage();
}

void Viewer::printPreview()
{
    d_ptr->slotPrintPreview();
}

void Viewer::printMessage(const Olvenda::Item &item)
{
    d_ptr->printMessage(item);
}

void Viewer::printPreviewMessage(const Olvenda::Item &item)
{
    d_ptr->printPreviewMessage(item);
}

void Viewer::setPrintElementBackground(bool printElementBackground)
{
    d_ptr->mViewer->setPrintElementBackground(printElementBackground);
}

void Viewer::exportToPdf(const QString &path)
{
    d_ptr->exportToPdf(path);
}

void Viewer::hasMultiMessages(bool multiMessages)
{
    d_ptr->hasMultiMessages(multiMessages);
}

void Viewer::updateShowMultiMessagesButton(bool enableNext, bool enablePrevious)
{
    d_ptr->updateShowMultiMessagesButton(enableNext, enablePrevious);
}
