// Private to Vistrel: not installed, not part of its API (tests may include it).
// The render context of a DefaultRenderer, with the per-class renderings the dispatch falls back
// to.
#pragma once

#include "vistrel/render/rendercontext.h"

#include <QSharedPointer>
#include <QString>

#include <functional>

namespace Arborel
{
class AlternativeMessagePart;
class CertMessagePart;
class EncapsulatedRfc822MessagePart;
class EncryptedMessagePart;
class SignedMessagePart;
class HtmlMessagePart;
class MessagePart;
class MessagePartList;
class MimeMessagePart;
}

namespace ZuvoMime
{
class Message;
}

namespace ZuvoTextTemplate
{
class Context;
}

namespace Vistrel
{
class AttachmentStrategy;
class MessagePartRendererRegistry;

class DefaultRendererPrivate : public RenderContext
{
public:
    DefaultRendererPrivate(CSSHelperBase *cssHelper, MessagePartRendererRegistry *registry);
    ~DefaultRendererPrivate() override;

    CSSHelperBase *cssHelper() const override;
    void renderSubParts(
        const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter) override;
    bool isHiddenHint(const QSharedPointer<Arborel::MessagePart> &msgPart) override;
    PartIconHint displayHint(const QSharedPointer<Arborel::MessagePart> &msgPart) override;
    bool showEmoticons() const override;
    bool isPrinting() const override;
    bool htmlLoadExternal() const override;
    bool showExpandQuotesMark() const override;
    bool showOnlyOneMimePart() const override;
    bool showSignatureDetails() const override;
    bool showEncryptionDetails() const override;
    int levelQuote() const override;
    bool renderWithFactory(const QMetaObject *mo,
        const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *writer) override;
    using RenderContext::renderWithFactory;

    void renderPart(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter);

    void render(const QSharedPointer<Arborel::MessagePartList> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::MimeMessagePart> &mp, HtmlWriter *htmlWriter);
    void render(
        const QSharedPointer<Arborel::EncapsulatedRfc822MessagePart> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::HtmlMessagePart> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::AlternativeMessagePart> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::SignedMessagePart> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::EncryptedMessagePart> &mp, HtmlWriter *htmlWriter);
    void render(const QSharedPointer<Arborel::CertMessagePart> &mp, HtmlWriter *htmlWriter);
    // The "content" of a signed or encrypted part's template: its sub-parts (in the root frame
    // for a root part with a node), or without them the plug-ins' rendering of the part itself;
    // none while the part is still being worked on.
    void insertCryptoContent(ZuvoTextTemplate::Context *c,
        const QSharedPointer<Arborel::MessagePart> &part, bool showSubParts, bool inProgress,
        HtmlWriter *htmlWriter);
    void renderSigned(const QSharedPointer<Arborel::SignedMessagePart> &mp, HtmlWriter *htmlWriter);
    void renderEncrypted(
        const QSharedPointer<Arborel::EncryptedMessagePart> &mp, HtmlWriter *htmlWriter);

    QSharedPointer<Arborel::MessagePart> mMsgPart;
    CSSHelperBase *mCSSHelper = nullptr;
    MessagePartRendererRegistry *mRendererFactory = nullptr;
    const AttachmentStrategy *mAttachmentStrategy = nullptr;
    std::function<QString(ZuvoMime::Message *)> mCreateMessageHeader;
    int mLevelQuote = 1;
    bool mShowEmoticons = false;
    bool mIsPrinting = false;
    bool mHtmlLoadExternal = false;
    bool mShowExpandQuotesMark = false;
    bool mShowOnlyOneMimePart = false;
    bool mShowSignatureDetails = false;
    bool mShowEncryptionDetails = false;

private:
    bool isHtmlPreferred() const;
    // Renders the part with the fallback for T when its class is exactly T.
    template <typename T>
    bool renderAs(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter);
};
}
