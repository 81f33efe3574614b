// The body editor of a composer window: the platform's rich-text composer with auto-correction,
// the quick-format bar, identity signatures, a cleaned HTML export and the filling of the text
// part that message assembly turns into the body.
#pragma once

#include "scrivel/scrivel_export.h"

#include "vexatextedit/richtextcomposer.h"
#include "zuvoidentitymanagement/signature.h"

#include <memory>

namespace Amendo
{
class AutoCorrection;
}

namespace Scrivel
{
class RichTextComposerSignatures;
class RichTextComposerNgPrivate;
class TextPart;

class SCRIVEL_EXPORT RichTextComposerNg : public VexaTextEdit::RichTextComposer
{
    Q_OBJECT
public:
    explicit RichTextComposerNg(QWidget *parent = nullptr);
    ~RichTextComposerNg() override;

    // Never null; lives as long as the editor.
    [[nodiscard]] RichTextComposerSignatures *composerSignature() const;

    // The engine is not owned; it must outlive the editor or be reset to null first.
    [[nodiscard]] Amendo::AutoCorrection *autocorrection() const;
    void setAutocorrection(Amendo::AutoCorrection *autoCorrection);
    void setAutocorrectionLanguage(const QString &language);

    void forceAutoCorrection(bool selectedText = false) override;

    // Clean, wrapped and (with formatting) HTML text and inline images of the editor.
    void fillComposerTextPart(TextPart *textPart);
    // The editor's HTML with empty paragraphs given a non-breaking space and zero margins, and
    // lists without their zero left margin.
    [[nodiscard]] QString toCleanHtml() const;
    // Takes out of a loaded message what must not be sent on from it: images that are not
    // among the editor's loaded images (remote ones that were never fetched, broken ones) and
    // links to script; a link's text stays.
    void removeUnloadedContent();
    // Rewrites point font sizes of spans as em (12pt being 1em).
    void fixHtmlFontSize(QString &html) const;

    void insertSignature(const ZuvoIdentityManagementCore::Signature &signature,
        ZuvoIdentityManagementCore::Signature::Placement placement,
        ZuvoIdentityManagementCore::Signature::AddedText extraText);

protected:
    bool processModifyText(QKeyEvent *event) override;
    // A subclass may fill the plain-text fields of the part itself and return true; the part
    // then gets no HTML.
    virtual bool convertPlainText(TextPart *textPart);

private:
    std::unique_ptr<RichTextComposerNgPrivate> const d;
};
}
