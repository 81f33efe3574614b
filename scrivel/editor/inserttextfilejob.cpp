/*
 * Collects the bytes of a URL piece by piece, decodes them once the transfer is over and inserts
 * the text into the editor. start() connects the transfer's data and result signals to the two
 * slots, which share the buffer in the private class. slotFileFetched() ends the job with one
 * emitResult() on each path, after any error has been set.
 */
#include "inserttextfilejob.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/transferjob.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextEdit>

using namespace Scrivel;

class Scrivel::InsertTextFileJobPrivate
{
public:
    // Becomes null when the editor is deleted, which slotFileFetched() tests before it inserts.
    QPointer<QTextEdit> textEdit;
    QUrl url;
    QString encoding;
    // Decoded only when complete, because a multi-byte character may be split between two pieces.
    QByteArray data;
};

InsertTextFileJob::InsertTextFileJob(QTextEdit *editor, const QUrl &url)
    : ZuvoJob(editor)
    , d(new InsertTextFileJobPrivate)
{
    d->textEdit = editor;
    d->url = url;
}

InsertTextFileJob::~InsertTextFileJob() = default;

void InsertTextFileJob::setEncoding(const QString &encoding)
{
    d->encoding = encoding;
}

void InsertTextFileJob::start()
{
    ZuvoIO::TransferJob *job = ZuvoIO::get(d->url, ZuvoIO::NoReload, ZuvoIO::DefaultFlags);
    connect(job, &ZuvoIO::TransferJob::data, this, &InsertTextFileJob::slotDataReceived);
    connect(job, &ZuvoJob::result, this, &InsertTextFileJob::slotFileFetched);
    job->start();
}

void InsertTextFileJob::slotDataReceived(ZuvoIO::Job *job, const QByteArray &data)
{
    Q_UNUSED(job)
    d->data += data;
}

namespace
{
// Decodes strictly, so that bytes that are no text in the encoding are noticed.
bool decode(QStringDecoder &decoder, const QByteArray &bytes, QString &text)
{
    text = decoder.decode(bytes);
    return !decoder.hasError();
}
}

void InsertTextFileJob::slotFileFetched(ZuvoJob *job)
{
    // A failed transfer passes on its code and text; what arrived before the failure is not
    // inserted.
    if (job->error()) {
        qCWarning(SCRIVEL_LOG) << job->errorString();
        setError(job->error());
        setErrorText(job->errorText());
        emitResult();
        return;
    }
    if (d->textEdit) {
        const qsizetype nul = d->data.indexOf('\0');
        const QByteArray bytes = nul >= 0 ? d->data.left(nul) : d->data;
        QString text;
        bool ok = false;
        QString tried;
        if (!d->encoding.isEmpty()) {
            QStringDecoder decoder(d->encoding.toLatin1().constData());
            if (decoder.isValid()) {
                ok = decode(decoder, bytes, text);
                tried = d->encoding;
            }
        }
        // Also the second chance after the chosen encoding failed; decode() overwrites text, so
        // nothing of the first attempt remains.
        if (!ok) {
            QStringDecoder local(QStringDecoder::System);
            ok = decode(local, bytes, text);
            // An error names the chosen encoding if it was really tried, otherwise the local one.
            tried = tried.isEmpty() ? QStringLiteral("the local encoding") : tried;
        }
        if (ok) {
            // This copy of the editor's cursor includes its selection, so selected text is
            // replaced.
            QTextCursor cursor = d->textEdit->textCursor();
            cursor.insertText(text);
        } else {
            // Garbage in the message would go out unnoticed; the user picks another encoding.
            setError(DecodingError);
            setErrorText(
                zuvoi18n("The file %1 is no text in %2.", d->url.toDisplayString(), tried));
        }
    }
    emitResult();
}
