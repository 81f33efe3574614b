// Writing the page of a message of many parts over several turns of the event loop: parsing,
// rendering and handing the page to the engine each take tens of milliseconds for thousands of
// parts, too long for one turn of the GUI thread.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/viewercommandlink.h"

#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/viewer/mailviewersource.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"

#include "zuvomime/message.h"

#include <QTimer>

using namespace Vistrel;

namespace
{
// Below this many parts a page is written at once; the whole page then takes a few
// milliseconds.
constexpr int kPartsForSlices = 200;

int countParts(const ZuvoMime::Content *node, int limit)
{
    int count = 1;
    const auto children = node->contents();
    for (const ZuvoMime::Content *child : children) {
        count += countParts(child, limit - count);
        if (count >= limit) {
            break;
        }
    }
    return count;
}
}

struct ViewerPrivate::PageInSlices
{
    // The message is held here too: the parsed tree points into it.
    std::shared_ptr<ZuvoMime::Message> message;
    std::unique_ptr<MailViewerSource> source;
    std::unique_ptr<Arborel::ObjectTreeParser> parser;
    quint64 generation = 0;
};

void ViewerPrivate::PageInSlicesDeleter::operator()(PageInSlices *page) const
{
    delete page;
}

bool ViewerPrivate::writesInSlices(ZuvoMime::Content *node) const
{
    return node && countParts(node, kPartsForSlices) >= kPartsForSlices;
}

void ViewerPrivate::cancelPageInSlices()
{
    ++mPageGeneration;
    mPageInSlices.reset();
}

void ViewerPrivate::writeMessagePageInSlices()
{
    std::unique_ptr<PageInSlices, PageInSlicesDeleter> page(new PageInSlices);
    page->message = mMessage;
    page->generation = mPageGeneration;
    ZuvoMime::Content *node = mMessage.get();
    ZuvoMime::Content *vCardNode = prepareParse(node);
    page->source = std::make_unique<MailViewerSource>(this);
    page->parser = std::make_unique<Arborel::ObjectTreeParser>(page->source.get(), mNodeHelper);
    page->parser->setAllowAsync(!mPrinting);
    page->parser->parseObjectTree(node, false);
    mHtmlWriter->write(writeMessageHeader(mMessage.get(), vCardNode, true));
    mPageInSlices = std::move(page);

    const quint64 generation = mPageGeneration;
    QTimer::singleShot(0, this, [this, generation]() {
        if (!mPageInSlices || mPageInSlices->generation != generation) {
            return;
        }
        ++mRecursionCount;
        const ViewerCommandLink::TokenScope tokenScope(mCommandToken);
        mPageInSlices->source->render(mPageInSlices->parser->parsedPart(), false);
        finishParse(mPageInSlices->message.get());
        --mRecursionCount;
        QTimer::singleShot(0, this, [this, generation]() {
            if (!mPageInSlices || mPageInSlices->generation != generation) {
                return;
            }
            ++mRecursionCount;
            const ViewerCommandLink::TokenScope tokenScope(mCommandToken);
            finishMessagePage();
            --mRecursionCount;
            mPageInSlices.reset();
        });
    });
}
