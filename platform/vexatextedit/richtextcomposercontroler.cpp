#include "richtextcomposercontroler.h"

#include "richtextcomposer.h"
#include "richtextcomposerimages.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QInputDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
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
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground() != base.foreground()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)
        && format.background() != base.background()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::FontPointSize)
        && format.fontPointSize() != base.fontPointSize()) {
        return true;
    }
    if (format.hasProperty(QTextFormat::FontFamilies)
        && format.fontFamilies() != base.fontFamilies()) {
        return true;
    }
    return false;
}

bool blockFormatUsed(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // A quote is formatting too: sent as plain text from the editor's own text, it would lose
    // what marks it as quoted.
    if (block.textList() || format.headingLevel() > 0 || format.indent() > 0
        || format.textIndent() != 0 || format.leftMargin() > 0
        || format.intProperty(QTextFormat::BlockQuoteLevel) > 0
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

namespace
{
// The quote marks (">" and the blanks between them) a line starts with; a wrapped quoted line
// carries them on every piece, so what was quoted does not read as the answer.
QStringView quoteMarks(QStringView line)
{
    if (!line.startsWith(QLatin1Char('>'))) {
        return {};
    }
    qsizetype end = 0;
    while (end < line.size()
        && (line.at(end) == QLatin1Char('>') || line.at(end) == QLatin1Char(' '))) {
        ++end;
    }
    return line.first(end);
}

// One line broken at blanks so that no piece is longer than column, as far as the words allow:
// a word longer than the column (a long URL) stays whole on a line of its own, since a break
// inside it would change the word. The line's indent stays on its first piece.
void appendWrappedLine(QString &out, QStringView line, int column)
{
    const QStringView marks = quoteMarks(line);
    QStringView rest = line.mid(marks.size());
    const qsizetype room = qMax<qsizetype>(column - marks.size(), 1);
    out += marks;
    qsizetype indent = 0;
    while (indent < rest.size() && rest.at(indent) == QLatin1Char(' ')) {
        ++indent;
    }
    while (rest.size() > room) {
        // The last blank that leaves the piece within the room; failing that, the first after.
        qsizetype cut = -1;
        for (qsizetype i = room; i > indent; --i) {
            if (rest.at(i) == QLatin1Char(' ')) {
                cut = i;
                break;
            }
        }
        if (cut < 0) {
            cut = rest.indexOf(QLatin1Char(' '), qMax(room, indent));
            if (cut < 0) {
                break;
            }
        }
        qsizetype pieceEnd = cut;
        while (pieceEnd > indent && rest.at(pieceEnd - 1) == QLatin1Char(' ')) {
            --pieceEnd;
        }
        qsizetype next = cut;
        while (next < rest.size() && rest.at(next) == QLatin1Char(' ')) {
            ++next;
        }
        out += rest.first(pieceEnd);
        rest = rest.mid(next);
        indent = 0;
        if (rest.isEmpty()) {
            return;
        }
        out += QLatin1Char('\n');
        out += marks;
    }
    out += rest;
}
}

QString RichTextComposerControler::wrapText(const QString &text, int column)
{
    if (column <= 0) {
        return text;
    }
    QString result;
    result.reserve(text.size() + text.size() / qMax(column, 1) + 1);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        if (start > 0) {
            result += QLatin1Char('\n');
        }
        appendWrappedLine(result, QStringView(text).mid(start, end - start), column);
        start = end + 1;
    }
    return result;
}

QString RichTextComposerControler::toWrappedPlainText(QTextDocument *document) const
{
    QTextDocument *doc = document ? document : d->composer->document();
    if (d->composer->lineWrapMode() == QTextEdit::FixedColumnWidth) {
        // Wrapping at a fixed column is a matter of characters, not of the pixels of a layout
        // (which breaks inside words once the line has no room, and depends on the font).
        QString text;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block != doc->begin()) {
                text += QLatin1Char('\n');
            }
            text += block.text();
        }
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return cleaned(wrapText(text, d->composer->lineWrapColumnOrWidth()));
    }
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
    connect(dialog, &QInputDialog::textValueSelected, this,
        [this, selected](const QString &url) { updateLink(url, selected); });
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
    const QString shown
        = text.isEmpty() ? (cursor.hasSelection() ? cursor.selectedText() : url) : text;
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
