/*
 * Writes a large page through two queued callbacks, so that other events get a turn between them.
 * start() takes over the page's objects and queues the body, which in turn queues the end; both
 * first compare the page's number with the counter that cancel() raises. Pointers from the
 * accessors should be used only while the page is held.
 */
#include "vistrel/viewer/pageslices_p.h"

#include "vistrel/viewer/mailviewersource.h"

#include "arborel/objecttreeparser.h"

#include "zuvomime/message.h"

#include <QTimer>

using namespace Vistrel;

namespace
{
constexpr int kPartsForSlices = 200;

// Counts the node itself too, and stops early once the limit is reached: with limit 200, a root
// with 198 leaves gives 199, one with 199 leaves gives 200. The result may exceed the limit, so
// compare with >=.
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

struct PageSlices::Page
{
    // Members are destroyed in reverse order: the parser and source go before this hold on the
    // message is released.
    std::shared_ptr<ZuvoMime::Message> message;
    std::unique_ptr<MailViewerSource> source;
    std::unique_ptr<Arborel::ObjectTreeParser> parser;
    quint64 generation = 0;
};

PageSlices::PageSlices(QObject *parent)
    : QObject(parent)
{ }

PageSlices::~PageSlices() = default;

bool PageSlices::needed(const ZuvoMime::Content *node)
{
    return node && countParts(node, kPartsForSlices) >= kPartsForSlices;
}

quint64 PageSlices::generation() const
{
    return mGeneration;
}

void PageSlices::start(quint64 begunAt, const std::shared_ptr<ZuvoMime::Message> &message,
    std::unique_ptr<MailViewerSource> source, std::unique_ptr<Arborel::ObjectTreeParser> parser,
    const std::function<void()> &body, const std::function<void()> &end)
{
    auto page = std::make_unique<Page>();
    page->message = message;
    page->source = std::move(source);
    page->parser = std::move(parser);
    page->generation = begunAt;
    mPage = std::move(page);

    const quint64 generation = mGeneration;
    QTimer::singleShot(0, this, [this, generation, body, end]() {
        // If the parse began at 3 and a cancel has since made the counter 4, 3 is compared with 4
        // and the body is skipped.
        if (!mPage || mPage->generation != generation) {
            return;
        }
        body();
        QTimer::singleShot(0, this, [this, generation, end]() {
            if (!mPage || mPage->generation != generation) {
                return;
            }
            end();
            mPage.reset();
        });
    });
}

void PageSlices::cancel()
{
    ++mGeneration;
    mPage.reset();
}

bool PageSlices::isWriting() const
{
    return mPage != nullptr;
}

ZuvoMime::Message *PageSlices::message() const
{
    return mPage ? mPage->message.get() : nullptr;
}

MailViewerSource *PageSlices::source() const
{
    return mPage ? mPage->source.get() : nullptr;
}

Arborel::ObjectTreeParser *PageSlices::parser() const
{
    return mPage ? mPage->parser.get() : nullptr;
}
