#include "richtextcomposercontroler.h"

#include "richtextcomposer.h"
#include "richtextcomposerimages.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QInputDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

using namespace VexaTextEdit;

class VexaTextEdit::RichTextComposerControlerPrivate
{
public:
    RichTextComposer *composer = nullptr;
    RichTextComposerImages *images = nullptr;

    // The selection, else the word at the cursor (the cursor stays where it is when there is
    // none, so the format applies to what is typed next).
    QTextCursor wordCursor() const
    {
        QTextCursor cursor = composer->textCursor();
        if (!cursor.hasSelection()) {
            cursor.select(QTextCursor::WordUnderCursor);
        }
        return cursor;
    }

    void mergeFormat(const QTextCharFormat &format)
    {
        composer->activateRichText();
        QTextCursor cursor = wordCursor();
        if (cursor.hasSelection()) {
            cursor.mergeCharFormat(format);
        }
        composer->mergeCurrentCharFormat(format);
    }
};

RichTextComposerControler::RichTextComposerControler(RichTextComposer *composer, QObject *parent)
    : QObject(parent)
    , d(new RichTextComposerControlerPrivate)
{
    d->composer = composer;
    d->images = new RichTextComposerImages(composer, this);
}

RichTextComposerControler::~RichTextComposerControler() = default;

RichTextComposer *RichTextComposerControler::richTextComposer() const
{
    return d->composer;
}

RichTextComposerImages *RichTextComposerControler::composerImages() const
{
    return d->images;
}

namespace
{
bool charFormatUsed(const QTextCharFormat &format, const QTextCharFormat &base)
{
    if (format.isImageFormat() || format.isAnchor() || !format.anchorHref().isEmpty()) {
        return true;
    }
    if (format.fontWeight() != base.fontWeight() || format.fontItalic() != base.fontItalic()
        || format.fontUnderline() != base.fontUnderline()
        || format.fontStrikeOut() != base.fontStrikeOut()
        || format.verticalAlignment() != base.verticalAlignment()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground() != base.foreground()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background() != base.background()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != base.fontPointSize()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::FontFamilies) && format.fontFamilies() != base.fontFamilies()) {
        return true;
    }
    return false;
}

bool blockFormatUsed(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (block.textList() || format.headingLevel() > 0 || format.indent() > 0
        || format.textIndent() != 0
        || format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        return true;
    }
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (format.hasProperty(QTextFormat::BlockAlignment) && horizontal != Qt::AlignLeft
        && horizontal != (Qt::AlignLeft | Qt::AlignAbsolute) && horizontal != Qt::AlignLeading) {
        return true;
    }
    return format.hasProperty(QTextFormat::BackgroundBrush);
}
}

bool RichTextComposerControler::isFormattingUsed() const
{
    if (d->composer->textMode() == RichTextComposer::Plain) {
        return false;
    }
    QTextDocument *document = d->composer->document();
    if (!document->rootFrame()->childFrames().isEmpty()) {
        return true; // tables
    }
    const QTextCharFormat base;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (blockFormatUsed(block)) {
            return true;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && charFormatUsed(fragment.charFormat(), base)) {
                return true;
            }
        }
    }
    return false;
}

namespace
{
QString cleaned(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.remove(QChar(0x00ad));
    text.remove(QChar(0x200b));
    // Images have no plain form.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}
}

QString RichTextComposerControler::toCleanPlainText(const QString &text) const
{
    return cleaned(text.isEmpty() ? d->composer->toPlainText() : text);
}

QString RichTextComposerControler::toWrappedPlainText(QTextDocument *document) const
{
    QTextDocument *doc = document ? document : d->composer->document();
    QString result;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin()) {
            result += QLatin1Char('\n');
        }
        const QString text = block.text();
        QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() <= 1) {
            result += text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            if (i + 1 < layout->lineCount()) {
                // The blank at a wrapping point belongs to no line of the wrapped text.
                while (part.endsWith(QLatin1Char(' '))) {
                    part.chop(1);
                }
                part += QLatin1Char('\n');
            }
            result += part;
        }
    }
    return cleaned(result);
}

void RichTextComposerControler::manageLink()
{
    const QTextCursor cursor = d->wordCursor();
    auto *dialog = new QInputDialog(d->composer);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("linkdialog"));
    dialog->setWindowTitle(zuvoi18n("Manage Link"));
    dialog->setLabelText(zuvoi18n("Link URL:"));
    dialog->setTextValue(cursor.charFormat().anchorHref());
    const QString selected = cursor.selectedText();
    connect(dialog, &QInputDialog::textValueSelected, this, [this, selected](const QString &url) {
        updateLink(url, selected);
    });
    dialog->open();
}

void RichTextComposerControler::updateLink(const QString &url, const QString &text)
{
    d->composer->activateRichText();
    QTextCursor cursor = d->wordCursor();
    cursor.beginEditBlock();
    QTextCharFormat format = cursor.charFormat();
    if (url.isEmpty()) {
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setFontUnderline(false);
        format.clearForeground();
    } else {
        format.setAnchor(true);
        format.setAnchorHref(url);
        format.setFontUnderline(true);
        format.setForeground(d->composer->palette().link());
    }
    const QString shown = text.isEmpty() ? (cursor.hasSelection() ? cursor.selectedText() : url) : text;
    cursor.insertText(shown, format);
    cursor.endEditBlock();
    // What is typed after the link is no part of it.
    d->composer->setCurrentCharFormat(QTextCharFormat());
}

void RichTextComposerControler::setTextBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    d->mergeFormat(format);
}

void RichTextComposerControler::setTextItalic(bool italic)
{
    QTextCharFormat format;
    format.setFontItalic(italic);
    d->mergeFormat(format);
}

void RichTextComposerControler::setTextStrikeOut(bool strikeOut)
{
    QTextCharFormat format;
    format.setFontStrikeOut(strikeOut);
    d->mergeFormat(format);
}

void RichTextComposerControler::setTextUnderline(bool underline)
{
    QTextCharFormat format;
    format.setFontUnderline(underline);
    d->mergeFormat(format);
}
