/*
 * Owns the text stream between renderers and the device a concrete writer supplies. The stream is
 * made once and kept across pages; its device shows whether a page is open, and write() ignores
 * text while there is none.
 */
#include "htmlwriter.h"

#include <QTextStream>

using namespace Vistrel;

HtmlWriter::HtmlWriter() = default;

HtmlWriter::~HtmlWriter() = default;

void HtmlWriter::begin()
{
    if (!mStream) {
        mStream = std::make_unique<QTextStream>();
    }
    mStream->setDevice(device());
}

void HtmlWriter::end()
{
    if (mStream) {
        mStream->flush();
        mStream->setDevice(nullptr);
    }
}

void HtmlWriter::reset()
{
    if (mStream) {
        // Dropping the buffered text is the point: the page is thrown away.
        mStream->setDevice(nullptr);
        mStream->reset();
    }
}

void HtmlWriter::write(const QString &html)
{
    if (mStream && mStream->device()) {
        *mStream << html;
    }
}

QTextStream *HtmlWriter::stream() const
{
    return mStream.get();
}
