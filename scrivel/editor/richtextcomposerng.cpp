/*
 * Extends the rich text composer with autocorrection, quick formatting, signatures and the export
 * of its text into a message part. Typed keys go through processModifyText(), which corrects the
 * word before the cursor and inserts the blank or line break itself. fillComposerTextPart() turns
 * the document into clean text, wrapped text and, when formatting is used, HTML with its images.
 * Cursor edits that belong together are grouped into one edit block, so a single undo takes them
 * back. The corrector is optional, and without one the correction methods do nothing.
 */
#include "richtextcomposerng.h"

#include "richtextcomposersignatures.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/textpart.h"

#include "adlet/richtextquicktextformat.h"
#include "amendo/autocorrection.h"
#include "amendo/autocorrectionsettings.h"
#include "vexatextedit/markupdirector.h"
#include "vexatextedit/plaintextmarkupbuilder.h"
#include "vexatextedit/richtextcomposercontroler.h"
#include "vexatextedit/richtextcomposerimages.h"
#include "vexatextedit/texthtmlbuilder.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>

using namespace Scrivel;
using ZuvoIdentityManagementCore::Signature;
using QuickType = Adlet::RichTextQuickTextFormat::QuickTextFormatType;

class Scrivel::RichTextComposerNgPrivate
{
public:
    // Runs while the composer itself is still being built: its base class is ready but its d
    // pointer is not set yet. The signatures object must therefore not call back into composer
    // methods that use d from its constructor.
    explicit RichTextComposerNgPrivate(RichTextComposerNg *qq)
        : q(qq)
        , richTextComposerSignatures(new RichTextComposerSignatures(qq, qq))
    { }

    void fixHtmlFontSize(QString &html) const;
    void handleQuickTextFormat(QuickType type);
    void wrapSelection(const QString &marker);

    // Not deleted by this class. Null until setAutocorrection() is called, so each use tests it
    // first.
    Amendo::AutoCorrection *autoCorrection = nullptr;
    RichTextComposerNg *const q;
    RichTextComposerSignatures *const richTextComposerSignatures;
};

namespace
{
// number / 12 with two significant digits, written as a plain decimal: CSS has no exponent
// form, so 1200pt must give "100", not "1e+02".
QString emSize(double points)
{
    // Takes 12pt as 1em, so 18pt gives 1.5.
    const double em = points / 12.0;
    // The logarithm below has no finite value for zero, and casting an infinite one to int is
    // undefined.
    if (em == 0.0 || !std::isfinite(em)) {
        return QStringLiteral("0");
    }
    const int magnitude = int(std::floor(std::log10(std::fabs(em))));
    // Scales so that two digits stand before the point, rounds, and scales back. For 10pt, em is
    // 0.8333 and the magnitude -1, so the scale is 100 and the result 0.83. For 1200pt the
    // magnitude is 2 and the scale 0.1, which gives 100.
    const double scale = std::pow(10.0, 1 - magnitude);
    const double rounded = std::round(em * scale) / scale;
    // Rounding may carry into the next power of ten (9.96 → 10), which needs one decimal less.
    const int roundedMagnitude = int(std::floor(std::log10(std::fabs(rounded))));
    QString text = QString::number(rounded, 'f', qMax(0, 1 - roundedMagnitude));
    // Without this test the zeros of a whole number would be cut too, and "100" would become "1".
    // With it, "1.0" loses its zero, then its point, and ends as "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

// Formats a typed blank must not carry: those of frames, images, lists, tables and cells.
bool isSpecialFormat(const QTextCharFormat &format)
{
    if (format.isFrameFormat() || format.isListFormat() || format.isTableFormat()
        || format.isTableCellFormat()) {
        return true;
    }
    // An image sits in the text as a character format and differs just by its object type, so the
    // format tests above do not catch it.
    if (format.objectType() == QTextFormat::ImageObject
        || format.objectType() == QTextFormat::TableCellObject
        || format.objectType() == QTextFormat::TableObject) {
        return true;
    }
    return false;
}
}

void RichTextComposerNgPrivate::fixHtmlFontSize(QString &html) const
{
    // The quantifiers are lazy, so a match ends at the first closing span tag and not at the last
    // one in the document. Group 1 is the number alone, without its unit.
    static const QRegularExpression pattern(
        QStringLiteral("<span style=\".*?font-size:(.*?)pt;.*?</span>"));
    qsizetype offset = 0;
    while (true) {
        const QRegularExpressionMatch match = pattern.match(html, offset);
        if (!match.hasMatch()) {
            break;
        }
        bool ok = false;
        const double size = match.captured(1).toDouble(&ok);
        if (!ok) {
            // A size that is no number stays as it is. The offset must still move past the match,
            // or the loop would find the same one for ever.
            offset = match.capturedEnd(0);
            continue;
        }
        const QString replacement = emSize(size) + QStringLiteral("em");
        // The 2 covers the letters "pt", which are replaced together with the number.
        const qsizetype oldLength = match.capturedLength(1) + 2;
        html.replace(match.capturedStart(1), oldLength, replacement);
        // The match still counts in the old string, so its end is shifted by the change in length.
        // "10pt" becomes "0.83em", 4 characters become 6, and the search goes on 2 further.
        offset = match.capturedEnd(0) + (replacement.size() - oldLength);
    }
}

void RichTextComposerNgPrivate::wrapSelection(const QString &marker)
{
    QTextCursor cursor = q->textCursor();
    if (cursor.hasSelection()) {
        const QString selected = cursor.selectedText();
        // Inserting replaces the selection, so "word" becomes "*word*" with the cursor after the
        // closing marker.
        cursor.insertText(marker + selected + marker);
    } else {
        const int position = cursor.position();
        cursor.insertText(marker + marker);
        // Puts the cursor between the two markers, ready for typing: at position 5 the markers
        // take 5 and 6, and the cursor goes to 6. The step of 1 relies on markers of a single
        // character.
        cursor.setPosition(position + 1);
    }
    q->setTextCursor(cursor);
}

// In rich mode the controller changes the format itself, and in plain mode the text gets marker
// characters instead. The format is set to true rather than toggled, so asking for bold twice
// leaves it bold.
void RichTextComposerNgPrivate::handleQuickTextFormat(QuickType type)
{
    const bool rich = q->textMode() == VexaTextEdit::RichTextComposer::Rich;
    VexaTextEdit::RichTextComposerControler *controler = q->composerControler();
    switch (type) {
    case QuickType::Bold:
        rich ? controler->setTextBold(true) : wrapSelection(QStringLiteral("*"));
        break;
    case QuickType::Italic:
        rich ? controler->setTextItalic(true) : wrapSelection(QStringLiteral("/"));
        break;
    case QuickType::StrikeOut:
        rich ? controler->setTextStrikeOut(true) : wrapSelection(QStringLiteral("_"));
        break;
    case QuickType::Underline:
        rich ? controler->setTextUnderline(true) : wrapSelection(QStringLiteral("~"));
        break;
    case QuickType::Link:
        if (rich) {
            controler->manageLink();
        } else {
            qCWarning(SCRIVEL_LOG)
                << "VexaTextEdit::RichTextComposer::Plain + plaintext not implemented yet";
        }
        break;
    default:
        break;
    }
}

RichTextComposerNg::RichTextComposerNg(QWidget *parent)
    : VexaTextEdit::RichTextComposer(parent)
    , d(new RichTextComposerNgPrivate(this))
{
    auto *quickFormat = new Adlet::RichTextQuickTextFormat(this, this);
    quickFormat->setObjectName(QStringLiteral("quicktextformat"));
    // These are the five types that handleQuickTextFormat() has a case for; another one would
    // reach its default branch and do nothing.
    quickFormat->setFormatTypes(QuickType::Bold | QuickType::Italic | QuickType::StrikeOut
        | QuickType::Link | QuickType::Underline);
    // The setting is read once, when the composer is built.
    quickFormat->setEnabled(ScrivelSettings::self()->activateQuickTextFormat());
    connect(quickFormat, &Adlet::RichTextQuickTextFormat::quickTextFormatRequested, this,
        [this](QuickType type) { d->handleQuickTextFormat(type); });
}

RichTextComposerNg::~RichTextComposerNg() = default;

RichTextComposerSignatures *RichTextComposerNg::composerSignature() const
{
    return d->richTextComposerSignatures;
}

Amendo::AutoCorrection *RichTextComposerNg::autocorrection() const
{
    return d->autoCorrection;
}

void RichTextComposerNg::setAutocorrection(Amendo::AutoCorrection *autoCorrection)
{
    d->autoCorrection = autoCorrection;
}

// Needs the corrector to be set first: a language given before setAutocorrection() is dropped, not
// remembered.
void RichTextComposerNg::setAutocorrectionLanguage(const QString &language)
{
    if (!d->autoCorrection) {
        return;
    }
    Amendo::AutoCorrectionSettings *settings = d->autoCorrection->autoCorrectionSettings();
    settings->setLanguage(language, false);
    d->autoCorrection->setAutoCorrectionSettings(settings);
}

// Returns true when the key has been dealt with here, including its blank or line break, so the
// caller must not insert it a second time. False leaves the key to the normal handling.
bool RichTextComposerNg::processModifyText(QKeyEvent *event)
{
    if (!d->autoCorrection
        || !d->autoCorrection->autoCorrectionSettings()->isEnabledAutoCorrection()) {
        return false;
    }
    const int key = event->key();
    // These keys end a word, which is the moment to correct it.
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    QTextCursor cursor = textCursor();
    // Quoted text is someone else's and stays uncorrected. With a selection, the key is meant to
    // replace the selected text, which the normal handling does.
    if (isLineQuoted(cursor.block().text()) || cursor.hasSelection()) {
        return false;
    }
    // Read before autocorrect() edits the document, so the blank gets the format the user was
    // typing in and not one left by the correction.
    const QTextCharFormat initialFormat = cursor.charFormat();
    const bool richText = textMode() == VexaTextEdit::RichTextComposer::Rich;
    int position = cursor.position();
    // The position is passed in and comes back adjusted, since a correction can change the length
    // of the text: if it takes away two characters, 10 comes back as 8. The working cursor is
    // placed from the new value.
    const bool addSpace = d->autoCorrection->autocorrect(richText, *document(), position);
    QTextCursor working = textCursor();
    working.setPosition(position);

    // Qt turns an inserted line feed into a new text block, so Return and Enter start a new
    // paragraph.
    const QString insert = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\n");
    const bool withFormat = richText && !isSpecialFormat(initialFormat);
    auto insertCharacter = [&] {
        if (withFormat) {
            working.insertText(insert, initialFormat);
        } else {
            working.insertText(insert);
        }
    };
    if (overwriteMode() && key == Qt::Key_Space) {
        if (addSpace) {
            // Overwriting selects the next character so that the blank replaces it: a blank typed
            // between "ab" and "cd" gives "ab d". At the end of a block nothing is selected,
            // because the next character is the block break and replacing it would join two lines.
            if (!working.atBlockEnd()) {
                working.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            }
            insertCharacter();
            setTextCursor(working);
        }
    } else {
        // A line break is inserted whatever autocorrect() returned; its result decides about the
        // blank alone.
        if (key != Qt::Key_Space || addSpace) {
            insertCharacter();
        }
        setTextCursor(working);
    }
    return true;
}

void RichTextComposerNg::forceAutoCorrection(bool selectedText)
{
    if (document()->isEmpty() || !d->autoCorrection
        || !d->autoCorrection->autoCorrectionSettings()->isEnabledAutoCorrection()) {
        return;
    }
    const bool richText = textMode() == VexaTextEdit::RichTextComposer::Rich;
    const int initialPosition = textCursor().position();
    QTextCursor cursor = textCursor();
    // The whole pass becomes one undo step, however many words it corrects.
    cursor.beginEditBlock();
    // One correction step: quoted lines are skipped whole, other text word by word. A step
    // that cannot move (a quoted last line) goes to the end, so the walk always ends.
    auto step = [&](int &position) {
        const int before = cursor.position();
        const bool quoted = isLineQuoted(cursor.block().text());
        cursor.movePosition(quoted ? QTextCursor::NextBlock : QTextCursor::NextWord);
        // An unquoted last word still goes on to autocorrect() after the jump to the end, so it is
        // not missed. A quoted one returns before that.
        if (cursor.position() <= before) {
            cursor.movePosition(QTextCursor::End);
            if (quoted) {
                position = cursor.position();
                return;
            }
        }
        position = cursor.position();
        const int walked = position;
        d->autoCorrection->autocorrect(richText, *document(), position);
        if (position != walked) {
            cursor.setPosition(position);
        }
    };
    if (selectedText && cursor.hasSelection()) {
        const int start = qMin(cursor.selectionStart(), cursor.selectionEnd());
        const int end = qMax(cursor.selectionStart(), cursor.selectionEnd());
        cursor.setPosition(start);
        int position = start;
        // The stop moves with the text as corrections change its length.
        const int fromEnd = document()->characterCount() - end;
        // Measured from the end, so edits inside the selection move the stop. With 8 characters
        // counted and the selection ending at 7, fromEnd is 1; if corrections add 2 characters,
        // the count is 10 and the stop becomes 9.
        while (position < document()->characterCount() - fromEnd && !cursor.atEnd()) {
            step(position);
        }
    } else {
        cursor.movePosition(QTextCursor::Start);
        while (!cursor.atEnd()) {
            int position = cursor.position();
            step(position);
        }
    }
    cursor.endEditBlock();
    if (cursor.position() != initialPosition) {
        // characterCount() includes the final block separator, so the last valid position is one
        // less. If the text shrank to a count of 18, an old position of 20 becomes 17; Qt refuses
        // a position past the end and would leave the cursor where the pass stopped.
        cursor.setPosition(qMin(initialPosition, document()->characterCount() - 1));
        setTextCursor(cursor);
    }
}

// A true result means that textPart has been filled already: fillComposerTextPart() then sets
// neither plain text nor HTML on it.
bool RichTextComposerNg::convertPlainText(TextPart *textPart)
{
    Q_UNUSED(textPart)
    return false;
}

namespace
{
// The document's text as the editor wraps it, given its clean text. An editor that was never
// shown has no page (Qt lays nothing out on a null page size), so its text has no wrap points:
// the wrapped text is its blocks' text, read here without asking each block for its lines,
// which would leave a layout object behind for every line of a big quote. When that is the
// clean text already, the one string serves both.
QString wrappedPlainText(const VexaTextEdit::RichTextComposerControler *controler,
    QTextEdit *editor, const QString &clean)
{
    QTextDocument *doc = editor->document();
    // With a fixed column or a page size there are real line breaks to read, so the controller
    // collects them from the layout.
    if (editor->lineWrapMode() == QTextEdit::FixedColumnWidth || !doc->pageSize().isNull()) {
        const QString wrapped = controler->toWrappedPlainText();
        return wrapped == clean ? clean : wrapped;
    }
    // The blocks joined by line feeds are the document's plain text unless a block holds one
    // of the characters that QTextDocument::toPlainText() replaces; then the wrapped text is
    // the clean one, and no second copy of a big text is made to find that out.
    const auto replacedInPlainText = [](QChar c) {
        switch (c.unicode()) {
        case 0xfdd0: // frame start
        case 0xfdd1: // frame end
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case QChar::Nbsp:
            return true;
        default:
            return false;
        }
    };
    bool asPlainText = true;
    // Stops at the first block with such a character. Ordinary text is read through once and not
    // copied into a second string.
    for (QTextBlock block = doc->begin(); asPlainText && block.isValid(); block = block.next()) {
        const QString text = block.text();
        asPlainText = std::none_of(text.cbegin(), text.cend(), replacedInPlainText);
    }
    if (asPlainText) {
        return clean;
    }
    QString text;
    // The count includes one separator for each block, so it is enough for the joined text and the
    // string does not have to grow while it is filled.
    text.reserve(doc->characterCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin()) {
            text += QLatin1Char('\n');
        }
        text += block.text();
    }
    const QString wrapped = text.isEmpty() ? text : controler->toCleanPlainText(text);
    return wrapped == clean ? clean : wrapped;
}
}

void RichTextComposerNg::fillComposerTextPart(TextPart *textPart)
{
    if (!textPart) {
        return;
    }
    const bool wasConverted = convertPlainText(textPart);
    VexaTextEdit::RichTextComposerControler *controler = composerControler();
    // HTML is made just when the document uses formatting and no conversion has taken over. Each
    // path that sets plain text sets both forms, clean and wrapped.
    const bool useHtml = controler->isFormattingUsed() && !wasConverted;
    if (useHtml) {
        // The plain text is rebuilt from the formatted document with markup characters that stand
        // for the formatting, instead of dropping it.
        if (ScrivelSettings::self()->improvePlainTextOfHtmlMessage()) {
            VexaTextEdit::PlainTextMarkupBuilder builder;
            VexaTextEdit::MarkupDirector director(&builder);
            director.processDocument(document());
            const QString plain = builder.getResult();
            textPart->setCleanPlainText(controler->toCleanPlainText(plain));
            QTextDocument wrapped;
            wrapped.setPlainText(plain);
            // Lays the temporary document out. Qt breaks no lines on a document without a page
            // size, so toWrappedPlainText() would have no wrap points to read.
            wrapped.adjustSize();
            textPart->setWrappedPlainText(controler->toWrappedPlainText(&wrapped));
        } else {
            const QString clean = controler->toCleanPlainText(QString());
            textPart->setCleanPlainText(clean);
            textPart->setWrappedPlainText(wrappedPlainText(controler, this, clean));
        }
    } else if (!wasConverted) {
        const QString clean = controler->toCleanPlainText(QString());
        textPart->setCleanPlainText(clean);
        textPart->setWrappedPlainText(wrappedPlainText(controler, this, clean));
    }
    textPart->setWordWrappingEnabled(lineWrapMode() == QTextEdit::FixedColumnWidth);
    if (useHtml) {
        VexaTextEdit::TextHTMLBuilder builder;
        VexaTextEdit::MarkupDirector director(&builder);
        director.processDocument(document());
        QString html = QStringLiteral(
            "<html>\n<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
            "charset=UTF-8\">\n</head>\n<body>%1</body>\n</html>")
                           .arg(builder.getResult());
        // Point sizes become em sizes, which scale with the reader's own font: 12pt turns into
        // 1em. This has to come before the HTML is stored in the part.
        d->fixHtmlFontSize(html);
        textPart->setCleanHtml(html);
        textPart->setEmbeddedImages(controler->composerImages()->embeddedImages());
    }
}

namespace
{
bool isScriptLink(const QString &href)
{
    // Browsers drop blanks and control characters before the scheme ("java\tscript:" runs too).
    QString scheme;
    // Collects the lower-case scheme up to the first colon, so "JavaScript:" is recognised
    // whatever its case.
    for (const QChar c : href) {
        if (c == QLatin1Char(':')) {
            break;
        }
        if (c.unicode() > 0x20) {
            scheme += c.toLower();
        }
    }
    // A data link is refused as well, because it can carry a whole page of its own, script
    // included.
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
        || scheme == QLatin1String("livescript") || scheme == QLatin1String("data");
}

bool isKeptImage(const QString &name, const QSet<QString> &loaded)
{
    // An image carried in its own src is no request to anybody.
    return loaded.contains(name)
        || name.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive);
}
}

// Works in two passes: the first collects the positions of images that are not loaded and of
// script links, the second edits. Editing during the walk would disturb the block and fragment
// iterators.
void RichTextComposerNg::removeUnloadedContent()
{
    QSet<QString> loaded;
    const VexaTextEdit::ImageList images = composerImages()->loadedImages();
    for (const auto &image : images) {
        loaded.insert(image->imageName);
    }
    QList<std::pair<int, int>> doomedImages;
    QList<std::pair<int, int>> scriptLinks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            const QTextCharFormat format = fragment.charFormat();
            // An image that is to be removed is not listed as a link too. An image that is kept
            // but carries a script link goes to the second branch and loses just the link.
            if (format.isImageFormat() && !isKeptImage(format.toImageFormat().name(), loaded)) {
                // The length is stored because equal images side by side share a fragment, which
                // then spans more than one character.
                doomedImages.append({ fragment.position(), fragment.length() });
            } else if (!format.anchorHref().isEmpty() && isScriptLink(format.anchorHref())) {
                scriptLinks.append({ fragment.position(), fragment.length() });
            }
        }
    }
    // With nothing to remove, the document is not touched and gets no empty undo step.
    if (doomedImages.isEmpty() && scriptLinks.isEmpty()) {
        return;
    }
    // This clean-up is no edit by the user, so the flag is put back at the end and an unchanged
    // message does not ask to be saved.
    const bool modified = document()->isModified();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Links come first: changing a format moves no text, so the image positions collected above
    // still hold afterwards.
    for (const auto &[position, length] : std::as_const(scriptLinks)) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        // setCharFormat() replaces the whole format, so it starts from the present one. Bold, size
        // and the like survive, while the anchor, the underline and the link colour go.
        QTextCharFormat format = cursor.charFormat();
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setAnchorNames({});
        format.setFontUnderline(false);
        format.clearForeground();
        cursor.setCharFormat(format);
    }
    // From the end, so the positions of the ones before stay right.
    for (auto it = doomedImages.crbegin(); it != doomedImages.crend(); ++it) {
        // With images of length 1 at 5 and 9, removing 9 first leaves 5 right; the other way
        // round, the second would have moved to 8.
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    document()->setModified(modified);
}

void RichTextComposerNg::fixHtmlFontSize(QString &html) const
{
    d->fixHtmlFontSize(html);
}

QString RichTextComposerNg::toCleanHtml() const
{
    // Used as a regular expression, unlike the list heads below, which are compared as plain text.
    // The lazy part stops at the first closing tag, so one match covers one paragraph.
    static const QString emptyParagraph
        = QStringLiteral("<p style=\"-qt-paragraph-type:empty;(?:.*?)</p>");
    // The non-breaking space gives the paragraph content. HTML viewers collapse an empty one, and
    // the blank line would vanish.
    static const QString emptyParagraphReplacement = QStringLiteral(
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
        "margin-right:0px; -qt-block-indent:0; text-indent:0px; \">&nbsp;</p>");
    // The text stops in the middle of the style attribute, so what follows the left margin stays
    // in place after the replacement. A head that differs in a single character is left alone.
    static const QString orderedListHead
        = QStringLiteral("<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    static const QString orderedListHeadWithoutLeftMargin
        = QStringLiteral("<ol style=\"margin-top: 0px; margin-bottom: 0px;");
    static const QString unorderedListHead
        = QStringLiteral("<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    static const QString unorderedListHeadWithoutLeftMargin
        = QStringLiteral("<ul style=\"margin-top: 0px; margin-bottom: 0px;");

    QString html = toHtml();
    const QRegularExpression emptyLine(emptyParagraph);
    html.replace(emptyLine, emptyParagraphReplacement);
    html.replace(orderedListHead, orderedListHeadWithoutLeftMargin);
    html.replace(unorderedListHead, unorderedListHeadWithoutLeftMargin);
    return html;
}

void RichTextComposerNg::insertSignature(
    const Signature &signature, Signature::Placement placement, Signature::AddedText extraText)
{
    if (!signature.isEnabledSignature()) {
        return;
    }
    bool ok = false;
    QString errorMessage;
    const QString text = extraText.testFlag(Signature::AddSeparator)
        ? signature.withSeparator(&ok, &errorMessage)
        : signature.rawText(&ok, &errorMessage);
    // An error is reported but does not end the method; whether something is inserted depends on
    // the text alone.
    if (!ok && !errorMessage.isEmpty()) {
        ZuvoMessageBox::error(nullptr, errorMessage);
    }
    // The HTML flag counts for an inlined signature alone. Text of another type is inserted as
    // plain text even when the flag is set.
    const bool isHtml = signature.isInlinedHtml() && signature.type() == Signature::Inlined;
    if (!text.isEmpty()) {
        // Adding a signature does not count as a change by the user, so the flag is restored after
        // the insertion.
        const bool modified = document()->isModified();
        QTextCursor cursor = textCursor();
        // Copied before the move below, so that the user's place can be restored. Qt shifts this
        // copy along when text is inserted before it.
        QTextCursor oldCursor = cursor;
        cursor.beginEditBlock();
        switch (placement) {
        case Signature::End:
            cursor.movePosition(QTextCursor::End);
            break;
        case Signature::Start:
            cursor.movePosition(QTextCursor::Start);
            break;
        case Signature::AtCursor:
            // Goes to the start of the line, so the signature never splits a line in the middle.
            cursor.movePosition(QTextCursor::StartOfLine);
            break;
        }
        // The insertion below works on the editor's own cursor, which therefore has to be moved to
        // the chosen place first.
        setTextCursor(cursor);

        // Stays empty without AddNewLines, which makes prefix and suffix empty as well.
        QString lineSeparator;
        if (extraText.testFlag(Signature::AddNewLines)) {
            lineSeparator = isHtml ? QStringLiteral("<br>") : QStringLiteral("\n");
        }
        auto lineHasText = [&] {
            // Probes with a copy, so the insertion point stays where it is. The cursor must be at
            // the start of its line for the answer to cover the whole line.
            QTextCursor probe = cursor;
            probe.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
            return probe.hasSelection();
        };
        QString prefix;
        QString suffix;
        int newCursorPosition = -1;
        switch (placement) {
        case Signature::End:
            prefix = lineSeparator;
            // A cursor at the very end sits where the signature goes in and would be pushed behind
            // it. With 5 characters and the cursor at 5, it is set back to 5, so typing goes on
            // above the signature.
            if (oldCursor.position() == toPlainText().length()) {
                newCursorPosition = oldCursor.position();
            }
            break;
        case Signature::Start:
            // With line breaks asked for, two empty lines stay above the signature, and the cursor
            // is put on the first. Text already on the line is pushed below by the suffix.
            prefix = lineSeparator + lineSeparator;
            if (lineHasText()) {
                suffix = lineSeparator;
            }
            newCursorPosition = 0;
            break;
        case Signature::AtCursor:
            if (lineHasText()) {
                suffix = lineSeparator;
            }
            break;
        }
        const QString full = prefix + text + suffix;
        if (isHtml) {
            textCursor().insertHtml(full);
        } else {
            textCursor().insertText(full);
        }
        cursor.endEditBlock();
        if (newCursorPosition != -1) {
            oldCursor.setPosition(newCursorPosition);
        }
        setTextCursor(oldCursor);
        ensureCursorVisible();
        document()->setModified(modified);
        if (isHtml) {
            activateRichText();
        }
    }
    // Stands outside the test for empty text, so the images are loaded even when no text was
    // inserted.
    if (signature.isInlinedHtml()) {
        const auto images = signature.embeddedImages();
        for (const Signature::EmbeddedImagePtr &image : images) {
            composerImages()->loadImage(image->image, image->name, image->name);
        }
    }
}
