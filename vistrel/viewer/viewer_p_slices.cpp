// Writing the page of a message of many parts in slices: the controller parses the message and
// writes its header at once; the page's slices render the body and hand the page over on later
// turns of the event loop.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/viewer/mailviewersource.h"
#include "vistrel/viewer/pageslices_p.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"

#include "zuvomime/message.h"

using namespace Vistrel;

void ViewerPrivate::writeMessagePageInSlices()
{
    // The page holds the message too: the parsed tree points into it.
    const std::shared_ptr<ZuvoMime::Message> message = mMessage;
    const quint64 begunAt = mPageSlices->generation();
    ZuvoMime::Content *node = message.get();
    ZuvoMime::Content *vCardNode = prepareParse(node);
    auto source = std::make_unique<MailViewerSource>(this);
    auto parser = std::make_unique<Arborel::ObjectTreeParser>(source.get(), mNodeHelper);
    parser->setAllowAsync(!mPrinting);
    parser->parseObjectTree(node, false);
    mHtmlWriter->write(mPageWriter->writeMessageHeader(message.get(), vCardNode, true));

    const auto body = [this]() {
        ++mRecursionCount;
        const ViewerCommandLink::TokenScope tokenScope(mLinks->commandToken());
        mPageSlices->source()->render(mPageSlices->parser()->parsedPart(), false);
        finishParse(mPageSlices->message());
        --mRecursionCount;
    };
    const auto end = [this]() {
        ++mRecursionCount;
        const ViewerCommandLink::TokenScope tokenScope(mLinks->commandToken());
        mPageWriter->finishMessagePage();
        --mRecursionCount;
    };
    mPageSlices->start(begunAt, message, std::move(source), std::move(parser), body, end);
}
