// Private to Vistrel: not installed, not part of its API (tests may include it).
// The page of a message of many parts, written over several turns of the event loop: parsing,
// rendering and handing the page to the engine each take tens of milliseconds for thousands of
// parts, too long for one turn of the GUI thread. Internal to the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Arborel
{
class ObjectTreeParser;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Vistrel
{
class MailViewerSource;

class VISTREL_EXPORT PageSlices : public QObject
{
    Q_OBJECT
public:
    explicit PageSlices(QObject *parent = nullptr);
    ~PageSlices() override;

    // True for a message with so many parts that its page is written in slices; below that a
    // whole page takes a few milliseconds.
    [[nodiscard]] static bool needed(const ZuvoMime::Content *node);

    // Counts the cancellations: a page begun before the latest one is out of date.
    [[nodiscard]] quint64 generation() const;
    // Holds the page whose parse and header are written: the message (the parsed tree points
    // into it), its source and its parser; `begunAt` is the generation() when its parse began.
    // `body` runs on a later turn of the event loop and `end` on the turn after it, unless the
    // page is out of date by then; the page is let go once `end` has run.
    void start(quint64 begunAt, const std::shared_ptr<ZuvoMime::Message> &message,
        std::unique_ptr<MailViewerSource> source, std::unique_ptr<Arborel::ObjectTreeParser> parser,
        const std::function<void()> &body, const std::function<void()> &end);
    // A newer render or another message: the page in progress is dropped and its remaining
    // slices do nothing.
    void cancel();
    [[nodiscard]] bool isWriting() const;

    // The page in progress; null while none is.
    [[nodiscard]] ZuvoMime::Message *message() const;
    [[nodiscard]] MailViewerSource *source() const;
    [[nodiscard]] Arborel::ObjectTreeParser *parser() const;

private:
    struct Page;
    quint64 mGeneration = 0;
    std::unique_ptr<Page> mPage;
};
}
