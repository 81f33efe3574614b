/*
 * Sends the page stream of the base writer to a file on disk. begin() opens the file before the
 * base class binds its stream to it, and end() flushes that stream before the file closes.
 * Requests to embed a part become HTML comments in the output, while extra head and body style
 * text is dropped.
 */
#include "filehtmlwriter.h"

#include "vistrel/support/vistrel_debug.h"

#include <QFile>
#include <QTextStream>

using namespace Vistrel;

namespace Vistrel
{
class FileHtmlWriterPrivate
{
public:
    QFile mFile;
};
}

FileHtmlWriter::FileHtmlWriter(const QString &fileName)
    : d(new FileHtmlWriterPrivate)
{
    d->mFile.setFileName(fileName.isEmpty() ? QStringLiteral("filehtmlwriter.out") : fileName);
}

FileHtmlWriter::~FileHtmlWriter()
{
    if (d->mFile.isOpen()) {
        qCWarning(VISTREL_LOG) << "FileHtmlWriter: file still open!";
        // The stream may still hold text, and the file member is destroyed before the base class's
        // stream, so flush and unbind it here while the file is open.
        HtmlWriter::end();
        d->mFile.close();
    }
}

void FileHtmlWriter::begin()
{
    if (d->mFile.isOpen()) {
        qCWarning(VISTREL_LOG) << "FileHtmlWriter: file still open!";
        d->mFile.close();
    }
    if (!d->mFile.open(QIODevice::WriteOnly)) {
        qCWarning(VISTREL_LOG) << "FileHtmlWriter: Cannot open file" << d->mFile.fileName();
    }
    HtmlWriter::begin();
}

void FileHtmlWriter::end()
{
    HtmlWriter::end();
    d->mFile.close();
}

void FileHtmlWriter::reset()
{
    HtmlWriter::reset();
    if (d->mFile.isOpen()) {
        d->mFile.close();
    }
}

QIODevice *FileHtmlWriter::device() const
{
    return &d->mFile;
}

void FileHtmlWriter::embedPart(const QByteArray &contentId, const QString &url)
{
    QTextStream *s = stream();
    // The stream is null before the first begin() and has no device after end() or reset(); both
    // cases drop the request.
    if (!s || !s->device()) {
        return;
    }
    *s << "<!-- embedPart(contentID=" << contentId << ", url=" << url << ") -->" << Qt::endl;
}

void FileHtmlWriter::setExtraHead(const QString &) { }

void FileHtmlWriter::setStyleBody(const QString &) { }
