#include "richtextcomposerimages.h"

namespace VexaTextEdit
{
QByteArray RichTextComposerImages::imageNamesToContentIds(
    const QByteArray &htmlText, const ImageList &imageList)
{
    QByteArray result = htmlText;
    for (const QSharedPointer<EmbeddedImage> &image : imageList) {
        if (!image || image->imageName.isEmpty()) {
            continue;
        }
        const QByteArray name = image->imageName.toUtf8();
        const QByteArray cid = QByteArrayLiteral("cid:") + image->contentID.toUtf8();
        // Only whole attribute values are rewritten, so an image named "a.png" leaves a
        // reference to "data.png" alone.
        for (const char quote : { '"', '\'' }) {
            const QByteArray from = QByteArrayLiteral("src=") + quote + name + quote;
            const QByteArray to = QByteArrayLiteral("src=") + quote + cid + quote;
            result.replace(from, to);
        }
    }
    return result;
}
}
