/*
 * Turns one text part into a small tree of sub-jobs and hands on the node that tree produces.
 * doStart() picks the plain text, encodes both texts, builds the tree from the inside out and
 * passes control to the base class; process() then takes the finished node. The private object
 * carries the chosen text and the encoded bytes from step to step, so the order is fixed: choose,
 * encode, create. A text mismatch ends the job before any sub-job exists.
 */
#include "maintextjob.h"

#include "contentjobbase_p.h"
#include "multipartjob.h"
#include "scrivel_debug.h"
#include "singlepartjob.h"
#include "textpart.h"

#include "vexatextedit/richtextcomposerimages.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/headers.h"

#include <QMimeDatabase>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::MainTextJobPrivate : public ContentJobBasePrivate
{
public:
    MainTextJobPrivate(MainTextJob *qq, const TextPart *part)
        : ContentJobBasePrivate(qq)
        , textPart(part)
    { }

    bool chooseSourcePlainText();
    void encodeTexts();
    SinglepartJob *createPlainTextJob();
    SinglepartJob *createHtmlJob();
    SinglepartJob *createImageJob(const QSharedPointer<VexaTextEdit::EmbeddedImage> &image);

    const TextPart *textPart;
    QByteArray chosenCharset;
    QString sourcePlainText;
    QByteArray encodedPlainText;
    QByteArray encodedHtml;

    Q_DECLARE_PUBLIC(MainTextJob)
};

// Takes the wrapped or the clean plain text, as the part's word wrapping setting asks. An empty
// choice is an error only when the other variant has text: with wrapping on, wrapped "" and clean
// "Hi" fail with InternalError, while two empty texts pass and give an empty body. On false the
// error is already set, but the caller still has to emit the result.
bool MainTextJobPrivate::chooseSourcePlainText()
{
    Q_Q(MainTextJob);
    if (textPart->isWordWrappingEnabled()) {
        sourcePlainText = textPart->wrappedPlainText();
        if (sourcePlainText.isEmpty() && !textPart->cleanPlainText().isEmpty()) {
            q->setError(JobBase::InternalError);
            q->setErrorText(
                zuvoi18n("Asked to use word wrapping, but not given wrapped plain text."));
            return false;
        }
    } else {
        sourcePlainText = textPart->cleanPlainText();
        if (sourcePlainText.isEmpty() && !textPart->wrappedPlainText().isEmpty()) {
            q->setError(JobBase::InternalError);
            q->setErrorText(
                zuvoi18n("Asked not to use word wrapping, but not given clean plain text."));
            return false;
        }
    }
    return true;
}

void MainTextJobPrivate::encodeTexts()
{
    // UTF-8 carries every text, so no charset has to be guessed or the user asked.
    chosenCharset = "utf-8";
    encodedPlainText = sourcePlainText.toUtf8();
    // encodedHtml stays empty without HTML, and doStart() reads that as the sign to build
    // text/plain alone.
    if (!textPart->cleanHtml().isEmpty()) {
        encodedHtml = textPart->cleanHtml().toUtf8();
    }
    qCDebug(SCRIVEL_LOG) << "Done.";
}

SinglepartJob *MainTextJobPrivate::createPlainTextJob()
{
    auto *job = new SinglepartJob; // No parent: appended where it belongs.
    job->contentType()->setMimeType("text/plain");
    job->contentType()->setCharset(chosenCharset);
    job->setData(encodedPlainText);
    return job;
}

SinglepartJob *MainTextJobPrivate::createHtmlJob()
{
    auto *job = new SinglepartJob;
    job->contentType()->setMimeType("text/html");
    job->contentType()->setCharset(chosenCharset);
    // The HTML refers to its images by name; the names become content ids here, to match the
    // Content-ID that createImageJob() gives each image part.
    job->setData(VexaTextEdit::RichTextComposerImages::imageNamesToContentIds(
        encodedHtml, textPart->embeddedImages()));
    return job;
}

namespace
{
// The image's type from its bytes, then from its name; a receiver that is told the wrong type may
// refuse to show the image.
QByteArray imageMimeType(const VexaTextEdit::EmbeddedImage &image)
{
    const QMimeDatabase db;
    const QMimeType fromData = db.mimeTypeForData(QByteArray::fromBase64(image.image));
    // A match outside image/ is not accepted, so bytes recognised as, say, text/plain still leave
    // the file name a chance.
    if (fromData.name().startsWith(QLatin1String("image/"))) {
        return fromData.name().toLatin1();
    }
    const QMimeType fromName = db.mimeTypeForFile(image.imageName, QMimeDatabase::MatchExtension);
    if (fromName.name().startsWith(QLatin1String("image/"))) {
        return fromName.name().toLatin1();
    }
    // Neither the bytes nor the name point to an image, so the generic binary type is used, which
    // claims nothing about the data.
    return QByteArrayLiteral("application/octet-stream");
}
}

SinglepartJob *MainTextJobPrivate::createImageJob(
    const QSharedPointer<VexaTextEdit::EmbeddedImage> &image)
{
    auto *job = new SinglepartJob;
    job->contentType()->setMimeType(imageMimeType(*image));
    job->contentType()->setName(image->imageName);
    job->contentTransferEncoding()->setEncoding(Headers::CEbase64);
    // The editor keeps the image as one base64 line; the part's own encoder writes the lines of
    // 76 that relays and signatures survive.
    const QByteArray cid = image->contentID.toLatin1();
    job->contentID()->setIdentifier(cid);
    qCDebug(SCRIVEL_LOG) << "cid" << cid;
    job->setData(QByteArray::fromBase64(image->image));
    return job;
}

MainTextJob::MainTextJob(const TextPart *textPart, QObject *parent)
    : ContentJobBase(*new MainTextJobPrivate(this, textPart), parent)
{ }

MainTextJob::~MainTextJob() = default;

const TextPart *MainTextJob::textPart() const
{
    Q_D(const MainTextJob);
    return d->textPart;
}

void MainTextJob::setTextPart(const TextPart *part)
{
    Q_D(MainTextJob);
    d->textPart = part;
}

void MainTextJob::doStart()
{
    Q_D(MainTextJob);
    Q_ASSERT(d->textPart);
    if (!d->chooseSourcePlainText()) {
        // Returning without a result would leave whoever waits for this job waiting, since the
        // base class has not been started.
        emitResult();
        return;
    }
    d->encodeTexts();

    ContentJobBase *mainJob = d->createPlainTextJob();
    if (d->encodedHtml.isEmpty()) {
        qCDebug(SCRIVEL_LOG) << "Making text/plain";
    } else {
        auto *alternativeJob = new MultipartJob;
        alternativeJob->setMultipartSubtype("alternative");
        // Plain text goes first and HTML second: multipart/alternative lists its parts from
        // plainest to richest, and a reader shows the last one it can handle.
        alternativeJob->appendSubjob(mainJob);
        alternativeJob->appendSubjob(d->createHtmlJob());
        mainJob = alternativeJob;
        // Images are looked at only when there is HTML, because a plain text body has no way to
        // refer to them.
        if (d->textPart->hasEmbeddedImages()) {
            qCDebug(SCRIVEL_LOG) << "Have related images.  Making multipart/related.";
            auto *relatedJob = new MultipartJob;
            relatedJob->setMultipartSubtype("related");
            // The alternative goes in first because it is the root that the images belong to. With
            // HTML and two images the tree is related(alternative(plain, html), image, image).
            relatedJob->appendSubjob(alternativeJob);
            const VexaTextEdit::ImageList images = d->textPart->embeddedImages();
            for (const QSharedPointer<VexaTextEdit::EmbeddedImage> &image : images) {
                if (!image) {
                    continue;
                }
                relatedJob->appendSubjob(d->createImageJob(image));
            }
            mainJob = relatedJob;
        } else {
            qCDebug(SCRIVEL_LOG) << "Have no images.  Making multipart/alternative.";
        }
    }
    // Only the outermost job is appended to this one; the others already sit below it, so
    // process() has a single node to take.
    appendSubjob(mainJob);
    ContentJobBase::doStart();
}

void MainTextJob::process()
{
    Q_D(MainTextJob);
    // Moving the node out leaves a null slot behind, so the slot is erased as well. With nothing
    // collected, producedContent is left as it was and the job still finishes.
    if (!d->collectedContents.empty()) {
        d->producedContent = std::move(d->collectedContents.front());
        d->collectedContents.erase(d->collectedContents.begin());
    }
    emitResult();
}
