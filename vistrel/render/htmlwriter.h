// The sink every renderer writes a page into: a text stream over a device that the concrete
// writer chooses.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class QTextStream;

namespace Vistrel
{
class VISTREL_EXPORT HtmlWriter
{
public:
    HtmlWriter();
    virtual ~HtmlWriter();

    // Binds the stream (made on the first call) to device().
    virtual void begin();
    // Flushes the stream and unbinds it.
    virtual void end();
    // Unbinds the stream without flushing.
    virtual void reset();
    virtual QIODevice *device() const = 0;
    // Registers a part referenced from the page by "cid:".
    virtual void embedPart(const QByteArray &contentId, const QString &url) = 0;
    // Text for the page's head and attribute text for its body tag.
    virtual void setExtraHead(const QString &extraHead) = 0;
    virtual void setStyleBody(const QString &styleBody) = 0;

    // Outside a begin()/end() window the text reaches no device.
    void write(const QString &html);
    // Null before the first begin().
    QTextStream *stream() const;

private:
    Q_DISABLE_COPY(HtmlWriter)
    std::unique_ptr<QTextStream> mStream;
};
}
