// The viewer library's object-tree source with fixed answers, and the one way from a parsed part
// tree to page HTML: render() builds a renderer from what the source answers. The viewer's own
// source derives from it and answers from the viewer's state.
#pragma once

#include "vistrel/vistrel_export.h"

#include "arborel/objecttreesource.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Arborel
{
class MessagePart;
}

namespace ZuvoMime
{
class Message;
}

namespace Vistrel
{
class AttachmentStrategy;
class CSSHelperBase;
class EmptySourcePrivate;
class HtmlWriter;

class VISTREL_EXPORT EmptySource : public Arborel::Interface::ObjectTreeSource
{
public:
    EmptySource();
    ~EmptySource() override;

    void setHtmlMode(Arborel::Util::HtmlMode mode,
        const QList<Arborel::Util::HtmlMode> &availableModes) override;
    [[nodiscard]] Arborel::Util::HtmlMode preferredMode() const override;
    [[nodiscard]] bool decryptMessage() const override;
    [[nodiscard]] QByteArray overrideCodecName() const override;
    [[nodiscard]] bool autoImportKeys() const override;
    Arborel::BodyPartFormatterFactory *bodyPartFormatterFactory() override;

    // The header block of an encapsulated message; none here.
    virtual QString createMessageHeader(ZuvoMime::Message *message);
    [[nodiscard]] virtual const AttachmentStrategy *attachmentStrategy() const;
    // Not owned; none here.
    [[nodiscard]] virtual HtmlWriter *htmlWriter() const;
    // Not owned; none here.
    [[nodiscard]] virtual CSSHelperBase *cssHelper() const;
    [[nodiscard]] virtual bool htmlLoadExternal() const;
    [[nodiscard]] virtual bool showSignatureDetails() const;
    [[nodiscard]] virtual bool showEncryptionDetails() const;
    [[nodiscard]] virtual bool showEmoticons() const;
    [[nodiscard]] virtual bool showExpandQuotesMark() const;
    [[nodiscard]] virtual bool isPrinting() const;
    [[nodiscard]] virtual int levelQuote() const;

    void setAllowDecryption(bool allowDecryption);
    // Renders the tree under `part` into htmlWriter(); without a writer nothing is written.
    void render(const QSharedPointer<Arborel::MessagePart> &part, bool showOnlyOneMimePart);

private:
    std::unique_ptr<EmptySourcePrivate> const d;
};
}
