// Images embedded in an HTML body being composed, and the rewrite of the body's image references
// into "cid:" references so that the images can travel as MIME parts beside the HTML.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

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

class VEXATEXTEDIT_EXPORT RichTextComposerImages
{
public:
    // Rewrites every src="imageName" (double or single quotes) of an embedded image into
    // src="cid:contentID". References to names that are not in the list stay as they are.
    static QByteArray imageNamesToContentIds(
        const QByteArray &htmlText, const ImageList &imageList);
};
}

Q_DECLARE_METATYPE(VexaTextEdit::ImageList)
