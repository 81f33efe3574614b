/*
 * A text editor with a plain and a rich mode. Going to rich mode only lifts the limit on pasted
 * text, while going back rewrites the document: the markup director walks it, the plain text
 * builder writes it, and the controler cleans the result before it replaces the content. Mode
 * changes are signalled only when the mode really changes.
 */
#include "richtextcomposer.h"

#include "markupdirector.h"
#include "plaintextmarkupbuilder.h"
#include "richtextcomposercontroler.h"
#include "richtextcomposerimages.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

using namespace VexaTextEdit;

class VexaTextEdit::RichTextComposerPrivate
{
public:
    RichTextComposerControler *controler = nullptr;
    QString quotePrefix = QStringLiteral("> ");
    // Has to agree with the setAcceptRichText(false) of the constructor.
    RichTextComposer::Mode mode = RichTextComposer::Plain;
};

RichTextComposer::RichTextComposer(QWidget *parent)
    : Plumeq::RichTextEditor(parent)
    , d(new RichTextComposerPrivate)
{
    d->controler = new RichTextComposerControler(this, this);
    // Plain mode takes pasted text without its formatting.
    setAcceptRichText(false);
}

RichTextComposer::~RichTextComposer() = default;

RichTextComposer::Mode RichTextComposer::textMode() const
{
    return d->mode;
}

void RichTextComposer::activateRichText()
{
    if (d->mode == Rich) {
        return;
    }
    d->mode = Rich;
    setAcceptRichText(true);
    Q_EMIT textModeChanged(Rich);
}

void RichTextComposer::switchToPlainText()
{
    if (d->mode == Plain) {
        return;
    }
    d->mode = Plain;
    // Replacing the text resets the modified flag, so it is saved here and put back afterwards; a
    // mere change of mode does not count as an edit.
    const bool modified = document()->isModified();
    const int position = textCursor().position();
    // The same text the plain alternative of an HTML message carries: link addresses, list
    // marks, quotes and table rows stay. Images have no plain form; whoever keeps them is told.
    const ImageList shownImages = composerImages()->embeddedImages();
    PlainTextMarkupBuilder builder;
    MarkupDirector director(&builder);
    // Must run before setPlainText, which throws away the formatting that the director reads.
    director.processDocument(document());
    setPlainText(d->controler->toCleanPlainText(builder.getResult()));
    document()->setModified(modified);
    QTextCursor cursor = textCursor();
    // The new text can be shorter. characterCount includes the final block end, so the last valid
    // position is one less: 0 in an empty document.
    cursor.setPosition(qMin(position, document()->characterCount() - 1));
    setTextCursor(cursor);
    setAcceptRichText(false);
    // Signalled after the change, so that receivers find the plain text and the new mode in place.
    if (!shownImages.isEmpty()) {
        Q_EMIT embeddedImagesRemoved(shownImages);
    }
    Q_EMIT textModeChanged(Plain);
}

RichTextComposerControler *RichTextComposer::composerControler() const
{
    return d->controler;
}

RichTextComposerImages *RichTextComposer::composerImages() const
{
    return d->controler->composerImages();
}

bool RichTextComposer::isLineQuoted(const QString &line) const
{
    int i = 0;
    while (i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    // Leading blanks do not matter: "  > text" counts as quoted whatever the prefix is.
    const QStringView rest = QStringView(line).mid(i);
    if (rest.startsWith(QLatin1Char('>'))) {
        return true;
    }
    const QString prefix = d->quotePrefix.trimmed();
    // Every string starts with an empty one, so without the first test a blank prefix would make
    // each line quoted.
    return !prefix.isEmpty() && rest.startsWith(prefix);
}

QString RichTextComposer::quotePrefixName() const
{
    return d->quotePrefix;
}

void RichTextComposer::setQuotePrefixName(const QString &prefix)
{
    d->quotePrefix = prefix;
}

void RichTextComposer::setCursorPositionFromStart(unsigned int pos)
{
    QTextCursor cursor = textCursor();
    // Limited to INT_MAX first, as a larger value could turn negative in the cast; then to the end
    // of the text, so 50 becomes 10 when characterCount is 11.
    cursor.setPosition(
        qMin<int>(int(qMin<unsigned int>(pos, INT_MAX)), document()->characterCount() - 1));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void RichTextComposer::forceAutoCorrection(bool selectedText)
{
    Q_UNUSED(selectedText)
}

bool RichTextComposer::processModifyText(QKeyEvent *event)
{
    Q_UNUSED(event)
    return false;
}

void RichTextComposer::keyPressEvent(QKeyEvent *event)
{
    // A key reported as handled stops here; the others reach the base editor.
    if (processModifyText(event)) {
        event->accept();
        return;
    }
    Plumeq::RichTextEditor::keyPressEvent(event);
}
