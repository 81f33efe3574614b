// A debugging writer that puts the page into a file and embedded-part requests into comments.
#pragma once

#include "vistrel/render/htmlwriter.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class FileHtmlWriterPrivate;

class VISTREL_EXPORT FileHtmlWriter : public HtmlWriter
{
public:
    // An empty name means "filehtmlwriter.out" in the working directory.
    explicit FileHtmlWriter(const QString &fileName);
    ~FileHtmlWriter() override;

    void begin() override;
    void end() override;
    void reset() override;
    QIODevice *device() const override;
    void embedPart(const QByteArray &contentId, const QString &url) override;
    void setExtraHead(const QString &extraHead) override;
    void setStyleBody(const QString &styleBody) override;

private:
    std::unique_ptr<FileHtmlWriterPrivate> const d;
};
}
