/*
 * Keeps the text bodies and embedded images of a composition behind a private object, where word
 * wrapping and the charset warning start out as true. Each setter passes the stored member, the
 * new value and the matching change signal to assign(), so storing and notifying are handled in
 * one place. The plain, wrapped and HTML texts are independent: setting one does not derive or
 * clear another.
 */
#include "textpart.h"

#include "partsetter_p.h"

using namespace Scrivel;
using Scrivel::PartSetter::assign;

class Scrivel::TextPartPrivate
{
public:
    // A list of shared pointers to the image objects, so copies of the list refer to the same
    // images.
    VexaTextEdit::ImageList embeddedImages;
    QString cleanPlainText;
    QString wrappedPlainText;
    QString cleanHtml;
    bool isWordWrappingEnabled = true;
    bool warnBadCharset = true;
};

TextPart::TextPart(QObject *parent)
    : MessagePart(parent)
    , d(std::make_unique<TextPartPrivate>())
{ }

TextPart::~TextPart() = default;

bool TextPart::isWordWrappingEnabled() const
{
    return d->isWordWrappingEnabled;
}

void TextPart::setWordWrappingEnabled(bool enabled)
{
    assign(this, d->isWordWrappingEnabled, enabled, &TextPart::wordWrappingChanged);
}

bool TextPart::warnBadCharset() const
{
    return d->warnBadCharset;
}

void TextPart::setWarnBadCharset(bool warn)
{
    assign(this, d->warnBadCharset, warn, &TextPart::warnBadCharsetChanged);
}

QString TextPart::cleanPlainText() const
{
    return d->cleanPlainText;
}

void TextPart::setCleanPlainText(const QString &text)
{
    assign(this, d->cleanPlainText, text, &TextPart::cleanPlainTextChanged);
}

QString TextPart::wrappedPlainText() const
{
    return d->wrappedPlainText;
}

void TextPart::setWrappedPlainText(const QString &text)
{
    assign(this, d->wrappedPlainText, text, &TextPart::wrappedPlainTextChanged);
}

QString TextPart::cleanHtml() const
{
    return d->cleanHtml;
}

void TextPart::setCleanHtml(const QString &text)
{
    assign(this, d->cleanHtml, text, &TextPart::cleanHtmlChanged);
}

bool TextPart::isHtmlUsed() const
{
    // Derived from the HTML text instead of a flag of its own, so clearing the text turns HTML
    // off.
    return !d->cleanHtml.isEmpty();
}

VexaTextEdit::ImageList TextPart::embeddedImages() const
{
    return d->embeddedImages;
}

void TextPart::setEmbeddedImages(const VexaTextEdit::ImageList &images)
{
    // QSharedPointer compares by the object pointed to, which is the identity rule wanted here.
    assign(this, d->embeddedImages, images, &TextPart::embeddedImagesChanged);
}

bool TextPart::hasEmbeddedImages() const
{
    return !d->embeddedImages.isEmpty();
}
