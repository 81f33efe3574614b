// The formatting commands and text exports of one rich-text composer.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QTextDocument;

namespace VexaTextEdit
{
class RichTextComposer;
class RichTextComposerImages;
class RichTextComposerControlerPrivate;

class VEXATEXTEDIT_EXPORT RichTextComposerControler : public QObject
{
    Q_OBJECT
public:
    explicit RichTextComposerControler(RichTextComposer *composer, QObject *parent = nullptr);
    ~RichTextComposerControler() override;

    [[nodiscard]] RichTextComposer *richTextComposer() const;
    [[nodiscard]] RichTextComposerImages *composerImages() const;

    // Whether the text carries anything a plain-text message cannot say: character or block
    // formatting, lists, tables, images, rules or links. Always false in plain mode.
    [[nodiscard]] bool isFormattingUsed() const;

    // The text (the editor's own when empty) with line separators as line breaks, non-breaking
    // spaces as blanks and soft hyphens, zero-width spaces and images removed.
    [[nodiscard]] QString toCleanPlainText(const QString &text = QString()) const;
    // The document's text (the editor's own when null) with the editor's line wrap as hard line
    // breaks: at blanks by the fixed column when the editor wraps at one, else the lines of the
    // document's layout. Blanks at a wrapping point are dropped.
    [[nodiscard]] QString toWrappedPlainText(QTextDocument *document = nullptr) const;
    // Each line of text broken at blanks into lines of at most column characters; a word longer
    // than that stays whole, and a quoted line's marks (">") start each of its pieces.
    [[nodiscard]] static QString wrapText(const QString &text, int column);

    // Asks for the link of the selection (or the word at the cursor) without blocking; the
    // answer goes through updateLink().
    void manageLink();
    // Makes the selection (or the word at the cursor, or the new text) a link to url; an empty
    // url removes the link. An empty text keeps the selected text.
    void updateLink(const QString &url, const QString &text);

    // Applied to the selection, or the word at the cursor, and to what is typed next; switch
    // the editor to rich mode.
    void setTextBold(bool bold);
    void setTextItalic(bool italic);
    void setTextStrikeOut(bool strikeOut);
    void setTextUnderline(bool underline);

private:
    std::unique_ptr<RichTextComposerControlerPrivate> const d;
};
}
