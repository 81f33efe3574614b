/*
 * Produces the opening and closing markup that frames a part or the whole page. The base class
 * pairs the calls through one flag, and the derived classes supply the strings. A block with a
 * writer opens its frame on construction and closes it on destruction, so its scope must enclose
 * everything written inside, and the writer must outlive it.
 */
#include "htmlblock.h"

#include "vistrel/render/htmlwriter.h"

#include "zuvomime/content.h"
#include "zuvomime/contentindex.h"

#include <QGuiApplication>

using namespace Vistrel;

HTMLBlock::HTMLBlock() = default;

HTMLBlock::~HTMLBlock() = default;

QString HTMLBlock::enter()
{
    if (mEntered) {
        return QString();
    }
    mEntered = true;
    return enterString();
}

QString HTMLBlock::exit()
{
    if (!mEntered) {
        return QString();
    }
    mEntered = false;
    return exitString();
}

QString HTMLBlock::dir()
{
    return QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

AttachmentMarkBlock::AttachmentMarkBlock(HtmlWriter *writer, ZuvoMime::Content *node)
    : mNode(node)
    , mWriter(writer)
{
    // The base constructor could not do this, because the virtual enterString() does not reach the
    // derived class until that class is being constructed.
    if (mWriter) {
        mWriter->write(enter());
    }
}

AttachmentMarkBlock::~AttachmentMarkBlock()
{
    if (mWriter) {
        mWriter->write(exit());
    }
}

QString AttachmentMarkBlock::enterString() const
{
    // An index string of 1.2 gives the anchor att1.2 and the frame attachmentDiv1.2; without a
    // node both names end without an index.
    const QString index = mNode ? mNode->index().toString() : QString();
    const QLatin1String anchor("<a name=\"att");
    const QLatin1String frame("\"></a><div id=\"attachmentDiv");
    const QLatin1String end("\">\n");
    QString html;
    html.reserve(anchor.size() + frame.size() + end.size() + 2 * index.size());
    html.append(anchor).append(index).append(frame).append(index).append(end);
    return html;
}

QString AttachmentMarkBlock::exitString() const
{
    return QStringLiteral("</div>");
}

RootBlock::RootBlock(HtmlWriter *writer)
    : mWriter(writer)
{
    if (mWriter) {
        mWriter->write(enter());
    }
}

RootBlock::~RootBlock()
{
    if (mWriter) {
        mWriter->write(exit());
    }
}

QString RootBlock::enterString() const
{
    return QStringLiteral("<div style=\"position: relative; word-wrap: break-word\">\n");
}

QString RootBlock::exitString() const
{
    return QStringLiteral("</div>\n");
}
