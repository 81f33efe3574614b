/*
 * Stores the images put into one editor's document and ties them to the content ids their HTML
 * references get. loadImage() encodes a new image as base64 PNG, registers it as a document
 * resource and redirects matching image fragments to it. embeddedImages() walks the document
 * afterwards and returns the stored records whose names are still shown, a list that
 * imageNamesToContentIds() can use to rewrite the HTML. The resource name links record, resource
 * and fragment, so it has to be identical in the three places.
 */
#include "richtextcomposerimages.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace VexaTextEdit
{
class RichTextComposerImagesPrivate
{
public:
    // Becomes null when the editor is destroyed, so loadImage() and embeddedImages() return early
    // instead of touching a dead widget.
    QPointer<QTextEdit> editor;
    ImageList images;
};

namespace
{
QString newContentId()
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) {
        host = QStringLiteral("localhost");
    }
    // The random 64-bit number, up to 13 characters in base 36, is what tells two images apart;
    // the host part is the same for images made on one machine.
    return QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1Char('@') + host;
}

// The names of the images the document shows, with the fragments that show them.
template <typename Visit> void forEachImageFragment(QTextDocument *document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                visit(fragment);
            }
        }
    }
}
}

RichTextComposerImages::RichTextComposerImages(QTextEdit *editor, QObject *parent)
    : QObject(parent)
    , d(new RichTextComposerImagesPrivate)
{
    d->editor = editor;
}

RichTextComposerImages::~RichTextComposerImages() = default;

void RichTextComposerImages::setTextEditor(QTextEdit *editor)
{
    d->editor = editor;
}

void RichTextComposerImages::loadImage(
    const QImage &image, const QString &matchName, const QString &resourceName)
{
    if (!d->editor || image.isNull() || resourceName.isEmpty()) {
        return;
    }
    QTextDocument *document = d->editor->document();
    bool known = false;
    for (const QSharedPointer<EmbeddedImage> &loaded : std::as_const(d->images)) {
        // The resource name alone decides: a different picture under a known name is not stored,
        // and the first one stays.
        known = known || loaded->imageName == resourceName;
    }
    if (!known) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto embedded = QSharedPointer<EmbeddedImage>::create();
        embedded->image = png.toBase64();
        embedded->contentID = newContentId();
        embedded->imageName = resourceName;
        d->images.append(embedded);
        document->addResource(QTextDocument::ImageResource, QUrl(resourceName), image);
    }
    if (matchName == resourceName) {
        // The document already refers to it by that name; a relayout shows the resource.
        document->markContentsDirty(0, document->characterCount());
        return;
    }
    // Positions are collected first and changed afterwards, because merging a format can split or
    // join fragments while the block iterators are still walking them.
    QList<std::pair<int, int>> ranges;
    forEachImageFragment(document, [&](const QTextFragment &fragment) {
        if (fragment.charFormat().toImageFormat().name() == matchName) {
            ranges.append({ fragment.position(), fragment.length() });
        }
    });
    for (const auto &[position, length] : std::as_const(ranges)) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        // Starting from the fragment's present format keeps its other properties, such as width
        // and height, when the name changes.
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        format.setName(resourceName);
        cursor.mergeCharFormat(format);
    }
}

ImageList RichTextComposerImages::embeddedImages() const
{
    if (!d->editor) {
        return {};
    }
    QSet<QString> shown;
    forEachImageFragment(d->editor->document(), [&](const QTextFragment &fragment) {
        shown.insert(fragment.charFormat().toImageFormat().name());
    });
    ImageList result;
    // Walking the store rather than the set of names keeps loading order and lists an image once
    // even if the document shows it several times.
    for (const QSharedPointer<EmbeddedImage> &image : std::as_const(d->images)) {
        if (shown.contains(image->imageName)) {
            result.append(image);
        }
    }
    return result;
}

ImageList RichTextComposerImages::loadedImages() const
{
    return d->images;
}

QByteArray RichTextComposerImages::imageNamesToContentIds(
    const QByteArray &htmlText, const ImageList &imageList)
{
    QByteArray result = htmlText;
    for (const QSharedPointer<EmbeddedImage> &image : imageList) {
        // An empty name would otherwise match src="" and give such a reference this image's id.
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
