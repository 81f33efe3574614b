// The rich-text editor of the mail composer: plain and rich modes, quoted lines, and the key
// handling a derived composer can step into before the editor handles a key itself.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include "vexatextedit/richtextcomposerimages.h"

#include "plumeq/richtexteditor.h"

#include <memory>

namespace VexaTextEdit
{
class RichTextComposerControler;
class RichTextComposerImages;
class RichTextComposerPrivate;

class VEXATEXTEDIT_EXPORT RichTextComposer : public Plumeq::RichTextEditor
{
    Q_OBJECT
public:
    enum Mode
    {
        Plain = 0,
        Rich = 1,
    };
    Q_ENUM(Mode)

    explicit RichTextComposer(QWidget *parent = nullptr);
    ~RichTextComposer() override;

    [[nodiscard]] Mode textMode() const;
    // Switches to rich mode; the text and its formatting stay.
    void activateRichText();
    // Switches to plain mode and drops all formatting, keeping the text.
    void switchToPlainText();

    [[nodiscard]] RichTextComposerControler *composerControler() const;
    [[nodiscard]] RichTextComposerImages *composerImages() const;

    // A line starting with the quote prefix or with ">" (after leading blanks) is quoted.
    [[nodiscard]] bool isLineQuoted(const QString &line) const;
    [[nodiscard]] QString quotePrefixName() const;
    void setQuotePrefixName(const QString &prefix);

    void setCursorPositionFromStart(unsigned int pos);

    // Runs auto-correction over the selection or the whole text; nothing here.
    virtual void forceAutoCorrection(bool selectedText = false);

Q_SIGNALS:
    void textModeChanged(VexaTextEdit::RichTextComposer::Mode mode);
    // The switch to plain text took these images out of the text.
    void embeddedImagesRemoved(const VexaTextEdit::ImageList &images);

protected:
    // Consulted for every key press before the editor handles it; true means handled.
    virtual bool processModifyText(QKeyEvent *event);
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<RichTextComposerPrivate> const d;
};
}
