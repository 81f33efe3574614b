/*
 * Turns bytes and optional headers into one leaf part. Until process() runs, the headers a caller
 * fills in are objects held by the job; process() settles the transfer encoding, moves them into
 * the new part and then sets the body. The header accessors follow that move by looking at
 * producedContent. Success and failure both end in emitResult().
 */
#include "singlepartjob.h"

#include "contentjobbase_p.h"
#include "scrivel_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/util.h"

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::SinglepartJobPrivate : public ContentJobBasePrivate
{
public:
    explicit SinglepartJobPrivate(SinglepartJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    // False with the error set when a preset encoding cannot carry the data.
    bool chooseCTE();

    QByteArray data;
    // A null pointer means that nobody asked for this header. A successful process() leaves these
    // pointers null again, because the part takes the objects over.
    std::unique_ptr<Headers::ContentDescription> contentDescription;
    std::unique_ptr<Headers::ContentDisposition> contentDisposition;
    std::unique_ptr<Headers::ContentID> contentID;
    std::unique_ptr<Headers::ContentTransferEncoding> contentTransferEncoding;
    std::unique_ptr<Headers::ContentType> contentType;
    bool dataIsEncoded = false;

    Q_DECLARE_PUBLIC(SinglepartJob)
};

bool SinglepartJobPrivate::chooseCTE()
{
    Q_Q(SinglepartJob);
    // The order of this list matters: without a preset, the first entry left is the one used.
    QList<Headers::contentEncoding> allowed = encodingsForData(data);
    // 8bit would need every relay on the way to announce 8BITMIME; quoted-printable or base64
    // always get through.
    allowed.removeAll(Headers::CE8Bit);

    // Calling contentTransferEncoding() before the start is enough to create this object, so
    // whatever encoding it then holds counts as a preset and is checked.
    if (contentTransferEncoding) {
        const Headers::contentEncoding preset = contentTransferEncoding->encoding();
        // Since 8bit was taken off the list above, a preset of 8bit fails here whatever the data
        // is.
        if (!contentTransferEncoding->isKnown() || !allowed.contains(preset)) {
            q->setError(JobBase::InternalError);
            q->setErrorText(
                zuvoi18n("%1 Content-Transfer-Encoding cannot correctly encode this message.",
                    nameForEncoding(preset)));
            return false;
        }
    } else {
        contentTransferEncoding = std::make_unique<Headers::ContentTransferEncoding>();
        // The list always holds base64, which carries any bytes.
        contentTransferEncoding->setEncoding(
            allowed.isEmpty() ? Headers::CEbase64 : allowed.first());
    }
    qCDebug(SCRIVEL_LOG) << "Settled on encoding"
                         << nameForEncoding(contentTransferEncoding->encoding());
    return true;
}

SinglepartJob::SinglepartJob(QObject *parent)
    : ContentJobBase(*new SinglepartJobPrivate(this), parent)
{ }

SinglepartJob::~SinglepartJob() = default;

QByteArray SinglepartJob::data() const
{
    Q_D(const SinglepartJob);
    return d->data;
}

void SinglepartJob::setData(const QByteArray &data)
{
    Q_D(SinglepartJob);
    d->data = data;
}

void SinglepartJob::setDataIsEncoded(bool encoded)
{
    Q_D(SinglepartJob);
    // The flag says that the data is encoded but not how. chooseCTE() does not look at it, so
    // without a preset it would pick an encoding for the encoded text as if that were raw data.
    d->dataIsEncoded = encoded;
}

namespace
{
template <typename Header>
Header *ownOrContentHeader(Content *content, std::unique_ptr<Header> &own)
{
    // Once the part exists, the job's own pointer may have been released into it; creating a new
    // object there would give the caller a header that never reaches the part.
    if (content) {
        return content->header<Header>(true);
    }
    if (!own) {
        own = std::make_unique<Header>();
    }
    return own.get();
}
}

Headers::ContentDescription *SinglepartJob::contentDescription()
{
    Q_D(SinglepartJob);
    return ownOrContentHeader(d->producedContent.get(), d->contentDescription);
}

Headers::ContentDisposition *SinglepartJob::contentDisposition()
{
    Q_D(SinglepartJob);
    return ownOrContentHeader(d->producedContent.get(), d->contentDisposition);
}

Headers::ContentID *SinglepartJob::contentID()
{
    Q_D(SinglepartJob);
    return ownOrContentHeader(d->producedContent.get(), d->contentID);
}

Headers::ContentTransferEncoding *SinglepartJob::contentTransferEncoding()
{
    Q_D(SinglepartJob);
    return ownOrContentHeader(d->producedContent.get(), d->contentTransferEncoding);
}

Headers::ContentType *SinglepartJob::contentType()
{
    Q_D(SinglepartJob);
    return ownOrContentHeader(d->producedContent.get(), d->contentType);
}

void SinglepartJob::process()
{
    Q_D(SinglepartJob);
    // From here on the public accessors reach into this still empty part, which is why chooseCTE()
    // reads the preset from the private field instead.
    d->producedContent = std::make_unique<Content>();
    if (!d->chooseCTE()) {
        emitResult();
        return;
    }

    Content *content = d->producedContent.get();
    // release() gives the object up to the part and leaves the field null, so it is not deleted
    // twice.
    if (d->contentDescription) {
        content->appendHeader(d->contentDescription.release());
    }
    if (d->contentDisposition) {
        content->appendHeader(d->contentDisposition.release());
    }
    if (d->contentID) {
        content->appendHeader(d->contentID.release());
    }
    // Needs no null check: chooseCTE() has returned true, so the header was either preset or
    // created there.
    content->appendHeader(d->contentTransferEncoding.release());
    if (d->contentType) {
        content->appendHeader(d->contentType.release());
    }

    // The accessor is needed here because the private field is null after the release above. As an
    // example, one line of 1200 base64 characters without padding decodes to 900 bytes, which at
    // 57 bytes per line of 76 characters become 16 lines. Line breaks in the input do no harm, as
    // fromBase64() skips them by default.
    if (d->dataIsEncoded && contentTransferEncoding()->encoding() == Headers::CEbase64) {
        // Base64 handed over in one line (or lines of any length) would pass RFC 5322's 998
        // characters; it is written again in lines of 76.
        content->setBody(QByteArray::fromBase64(d->data));
    } else if (d->dataIsEncoded) {
        // Other encodings are kept as handed over, so here the line lengths remain the caller's
        // responsibility.
        content->setEncodedBody(d->data);
    } else {
        content->setBody(d->data);
    }
    emitResult();
}
