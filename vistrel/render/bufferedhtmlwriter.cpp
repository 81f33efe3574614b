/*
 * Gathers the written page in a byte array: begin() opens a QBuffer over it, the base class
 * streams into that device, and the bytes stay readable after end().
 */
#include "bufferedhtmlwriter.h"

#include <QBuffer>

using namespace Vistrel;

namespace Vistrel
{
class BufferedHtmlWriterPrivate
{
public:
    // Declared before mBuffer, which takes its address and must be destroyed first.
    QByteArray mHtml;
    QBuffer mBuffer { &mHtml };
};
}

BufferedHtmlWriter::BufferedHtmlWriter()
    : d(new BufferedHtmlWriterPrivate)
{ }

BufferedHtmlWriter::~BufferedHtmlWriter()
{
    // Pending stream text belongs in the buffer before it goes.
    HtmlWriter::end();
}

void BufferedHtmlWriter::begin()
{
    d->mBuffer.open(QIODevice::WriteOnly);
    HtmlWriter::begin();
}

void BufferedHtmlWriter::end()
{
    // The base class goes first, while the device it writes to is still open.
    HtmlWriter::end();
    d->mBuffer.close();
}

void BufferedHtmlWriter::reset()
{
    HtmlWriter::reset();
    d->mBuffer.close();
    d->mHtml.clear();
}

QIODevice *BufferedHtmlWriter::device() const
{
    return &d->mBuffer;
}

void BufferedHtmlWriter::embedPart(const QByteArray &, const QString &) { }

void BufferedHtmlWriter::setExtraHead(const QString &) { }

void BufferedHtmlWriter::setStyleBody(const QString &) { }

void BufferedHtmlWriter::clear()
{
    d->mHtml.clear();
}

QByteArray BufferedHtmlWriter::data() const
{
    return d->mHtml;
}

QByteArray &BufferedHtmlWriter::buffer()
{
    return d->mHtml;
}
