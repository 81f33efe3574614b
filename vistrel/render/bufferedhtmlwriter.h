// A writer that collects the page in memory.
#pragma once

#include "vistrel/render/htmlwriter.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class BufferedHtmlWriterPrivate;

class VISTREL_EXPORT BufferedHtmlWriter : public HtmlWriter
{
public:
    BufferedHtmlWriter();
    ~BufferedHtmlWriter() override;

    // Does not empty what an earlier page left; reset() and clear() do.
    void begin() override;
    void end() override;
    void reset() override;
    QIODevice *device() const override;
    void embedPart(const QByteArray &contentId, const QString &url) override;
    void setExtraHead(const QString &extraHead) override;
    void setStyleBody(const QString &styleBody) override;

    void clear();
    [[nodiscard]] QByteArray data() const;

protected:
    // The page bytes, for writers that finish the page in place.
    QByteArray &buffer();

private:
    std::unique_ptr<BufferedHtmlWriterPrivate> const d;
};
}
