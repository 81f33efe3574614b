#include "attachmentclipboardjob.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>

using namespace Scrivel;

AttachmentClipBoardJob::AttachmentClipBoardJob(QObject *parent)
    : Medulo::AttachmentLoadJob(parent)
{ }

AttachmentClipBoardJob::~AttachmentClipBoardJob() = default;

void AttachmentClipBoardJob::doStart()
{
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty()) {
        setError(UserDefinedError);
        setErrorText(zuvoi18n("No text found in Clipboard"));
        emitResult();
        return;
    }
    bool ok = false;
    QString name
        = QInputDialog::getText(nullptr, zuvoi18nc("@title:window", "Define Attachment Name"),
            zuvoi18n("Attachment Name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok) {
        // A cancelled question still ends the job, so the caller is not left waiting and the job
        // goes away; the cancellation is reported as the job being killed.
        setError(KilledJobError);
        emitResult();
        return;
    }
    if (name.isEmpty()) {
        name = zuvoi18n("Clipboard Text");
    }
    auto part = Medulo::AttachmentPart::Ptr::create();
    part->setName(name);
    part->setFileName(name);
    part->setData(text.toUtf8());
    part->setMimeType("text/plain");
    setAttachmentPart(part);
    emitResult();
}
