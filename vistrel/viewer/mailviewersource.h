// The object-tree source of a viewer: the parser and the renderer ask the viewer's controller for
// the presentation of the message it shows.
#pragma once

#include "vistrel/viewer/emptysource.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class ViewerPrivate;

class VISTREL_EXPORT MailViewerSource : public EmptySource
{
public:
    // The controller is not owned and must outlive the source.
    explicit MailViewerSource(ViewerPrivate *viewer);
    ~MailViewerSource() override;

    void setHtmlMode(Arborel::Util::HtmlMode mode,
        const QList<Arborel::Util::HtmlMode> &availableModes) override;
    [[nodiscard]] Arborel::Util::HtmlMode preferredMode() const override;
    [[nodiscard]] bool decryptMessage() const override;
    [[nodiscard]] QByteArray overrideCodecName() const override;
    [[nodiscard]] bool autoImportKeys() const override;

    QString createMessageHeader(ZuvoMime::Message *message) override;
    [[nodiscard]] const AttachmentStrategy *attachmentStrategy() const override;
    [[nodiscard]] HtmlWriter *htmlWriter() const override;
    [[nodiscard]] CSSHelperBase *cssHelper() const override;
    [[nodiscard]] bool htmlLoadExternal() const override;
    [[nodiscard]] bool showSignatureDetails() const override;
    [[nodiscard]] bool showEncryptionDetails() const override;
    [[nodiscard]] bool showEmoticons() const override;
    [[nodiscard]] bool showExpandQuotesMark() const override;
    [[nodiscard]] bool isPrinting() const override;
    [[nodiscard]] int levelQuote() const override;

    // What the last parse reported: the mode it showed and the modes the message offers.
    [[nodiscard]] Arborel::Util::HtmlMode shownMode() const;
    [[nodiscard]] QList<Arborel::Util::HtmlMode> availableModes() const;

private:
    ViewerPrivate *const mViewer;
    Arborel::Util::HtmlMode mShownMode = Arborel::Util::Normal;
    QList<Arborel::Util::HtmlMode> mAvailableModes;
};
}
