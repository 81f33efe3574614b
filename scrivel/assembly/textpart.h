// The body text of a composition: plain text with and without the editor's wrapping, the HTML
// body and the images it embeds.
#pragma once

#include "scrivel/assembly/messagepart.h"
#include "scrivel/scrivel_export.h"

#include "vexatextedit/richtextcomposerimages.h"

#include <QString>

#include <memory>

namespace Scrivel
{
class TextPartPrivate;

class SCRIVEL_EXPORT TextPart : public MessagePart
{
    Q_OBJECT
    Q_PROPERTY(bool isWordWrappingEnabled READ isWordWrappingEnabled WRITE setWordWrappingEnabled
            NOTIFY wordWrappingChanged)
    Q_PROPERTY(bool warnBadCharset READ warnBadCharset WRITE setWarnBadCharset NOTIFY
            warnBadCharsetChanged)
    Q_PROPERTY(QString cleanPlainText READ cleanPlainText WRITE setCleanPlainText NOTIFY
            cleanPlainTextChanged)
    Q_PROPERTY(QString wrappedPlainText READ wrappedPlainText WRITE setWrappedPlainText NOTIFY
            wrappedPlainTextChanged)
    Q_PROPERTY(QString cleanHtml READ cleanHtml WRITE setCleanHtml NOTIFY cleanHtmlChanged)
    Q_PROPERTY(bool isHtmlUsed READ isHtmlUsed NOTIFY cleanHtmlChanged)
    Q_PROPERTY(bool hasEmbeddedImages READ hasEmbeddedImages NOTIFY embeddedImagesChanged)
    Q_PROPERTY(VexaTextEdit::ImageList embeddedImages READ embeddedImages WRITE setEmbeddedImages
            NOTIFY embeddedImagesChanged)
public:
    explicit TextPart(QObject *parent = nullptr);
    ~TextPart() override;

    // The main text job takes the wrapped text when wrapping is on and the clean text otherwise.
    bool isWordWrappingEnabled() const;
    void setWordWrappingEnabled(bool enabled);
    // Stored only: the body is always sent as UTF-8.
    bool warnBadCharset() const;
    void setWarnBadCharset(bool warn);
    // The plain body without the editor's wrapping line breaks.
    QString cleanPlainText() const;
    void setCleanPlainText(const QString &text);
    // The plain body with the line breaks of the editor's wrapping.
    QString wrappedPlainText() const;
    void setWrappedPlainText(const QString &text);
    // A non-empty HTML body adds an HTML alternative.
    QString cleanHtml() const;
    void setCleanHtml(const QString &text);
    bool isHtmlUsed() const;
    // The images the HTML body refers to; compared by identity of the image objects.
    VexaTextEdit::ImageList embeddedImages() const;
    void setEmbeddedImages(const VexaTextEdit::ImageList &images);
    bool hasEmbeddedImages() const;

Q_SIGNALS:
    void wordWrappingChanged();
    void warnBadCharsetChanged();
    void cleanPlainTextChanged();
    void wrappedPlainTextChanged();
    void cleanHtmlChanged();
    void embeddedImagesChanged();

private:
    std::unique_ptr<TextPartPrivate> const d;
};
}
