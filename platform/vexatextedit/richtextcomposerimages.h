// Images embedded in an HTML body being composed, and the rewrite of the body's image references
// into "cid:" references so that the images can travel as MIME parts beside the HTML.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

class QImage;
class QTextEdit;

namespace VexaTextEdit
{
struct VEXATEXTEDIT_EXPORT EmbeddedImage
{
    // The image file's bytes, already in base64 form.
    QByteArray image;
    // The identifier the HTML refers to ("cid:<contentID>") and the image part carries.
    QString contentID;
    // The name the editor's document uses for the image before the rewrite.
    QString imageName;
};

// Two lists are equal when they hold the same image objects in the same order.
using ImageList = QList<QSharedPointer<EmbeddedImage>>;

class RichTextComposerImagesPrivate;

// The image store of one editor: the images put into its document, each with a content id
// that is unique per image.
class VEXATEXTEDIT_EXPORT RichTextComposerImages : public QObject
{
    Q_OBJECT
public:
    explicit RichTextComposerImages(QTextEdit *editor = nullptr, QObject *parent = nullptr);
    ~RichTextComposerImages() override;

    void setTextEditor(QTextEdit *editor);

    // Makes the image a resource of the editor's document under resourceName and points every
    // image of the document named matchName at it. An image already loaded under that resource
    // name is not loaded again.
    void loadImage(const QImage &image, const QString &matchName, const QString &resourceName);
    // The loaded images that the document still shows, in loading order.
    [[nodiscard]] ImageList embeddedImages() const;
    // Every loaded image, shown or not.
    [[nodiscard]] ImageList loadedImages() const;

    // Rewrites every src="imageName" (double or single quotes) of an embedded image into
    // src="cid:contentID". References to names that are not in the list stay as they are.
    static QByteArray imageNamesToContentIds(
        const QByteArray &htmlText, const ImageList &imageList);

private:
    std::unique_ptr<RichTextComposerImagesPrivate> const d;
};
}

Q_DECLARE_METATYPE(VexaTextEdit::ImageList)
