// The writer the viewer shows its pages with: collects the page, finishes its head and body tag,
// and hands it to the web view, inline up to 1,000,000 bytes and through a temporary file above.
#pragma once

#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/vistrel_export.h"

#include <QObject>

class QWebEngineView;

namespace Vistrel
{
class WebEnginePartHtmlWriterPrivate;

class VISTREL_EXPORT WebEnginePartHtmlWriter : public QObject, public BufferedHtmlWriter
{
    Q_OBJECT
public:
    // The view is not owned and must outlive the writer.
    explicit WebEnginePartHtmlWriter(QWebEngineView *view, QObject *parent = nullptr);
    ~WebEnginePartHtmlWriter() override;

    void begin() override;
    void end() override;
    void reset() override;
    void embedPart(const QByteArray &contentId, const QString &url) override;
    // The last call wins.
    void setExtraHead(const QString &extraHead) override;
    void setStyleBody(const QString &styleBody) override;

    // The file the last page over the size limit went through; empty when it went inline.
    [[nodiscard]] QString temporaryFileName() const;

Q_SIGNALS:
    void finished();

private:
    std::unique_ptr<WebEnginePartHtmlWriterPrivate> const d;
};
}
