// A leaf of the composer's job tree: bytes and a handful of MIME headers become one leaf part,
// with a transfer encoding that is checked to carry the bytes. 8bit is never used for a leaf.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include <QByteArray>

namespace ZuvoMime::Headers
{
class ContentDescription;
class ContentDisposition;
class ContentID;
class ContentTransferEncoding;
class ContentType;
}

namespace Scrivel
{
class SinglepartJobPrivate;

class SCRIVEL_EXPORT SinglepartJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit SinglepartJob(QObject *parent = nullptr);
    ~SinglepartJob() override;

    QByteArray data() const;
    void setData(const QByteArray &data);
    // The data is already in the form of the preset transfer encoding (base64 text, for example)
    // and is stored as the encoded body unchanged.
    void setDataIsEncoded(bool encoded);

    // The header of that kind, to be filled by the caller: the job's own one (created on first
    // call) until the part exists, then the part's own one (created there when missing). A header
    // nobody asked for is absent from the part.
    ZuvoMime::Headers::ContentDescription *contentDescription();
    ZuvoMime::Headers::ContentDisposition *contentDisposition();
    ZuvoMime::Headers::ContentID *contentID();
    // A preset encoding must carry the data, else the job fails with InternalError.
    ZuvoMime::Headers::ContentTransferEncoding *contentTransferEncoding();
    ZuvoMime::Headers::ContentType *contentType();

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(SinglepartJob)
};
}
