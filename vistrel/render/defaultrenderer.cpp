#include "defaultrenderer.h"
#include "defaultrenderer_p.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/htmlblock.h"
#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrenderermanager.h"
#include "vistrel/render/messagepartrendererregistry.h"
#include "vistrel/render/zuvotexttemplatecallback.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/encapsulatedrfc822messagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepartlist.h"
#include "arborel/mimemessagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreesource.h"
#include "arborel/textmessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvotexttemplate/outputstream.h"

#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

using namespace Vistrel;

namespace
{
QString treeDump(const QSharedPointer<Arborel::MessagePart> &messagePart, const QString &indent)
{
    QString result = indent + QLatin1String(" * ")
        + QLatin1String(messagePart->metaObject()->className()) + QLatin1Char('\n');
    const QString childIndent = indent + QLatin1Char(' ');
    for (const auto &subPart : messagePart->subParts()) {
        result += treeDump(subPart, childIndent);
    }
    return result;
}

// The media type, "text" unless the node has a full Content-Type.
bool hasTextMedia(const Arborel::MessagePart *part)
{
    const auto *ct = part->content()->contentType(false);
    if (ct && !ct->mediaType().isEmpty() && !ct->subType().isEmpty()) {
        return ct->mediaType() == "text";
    }
    return true;
}

bool parentIsRelated(const ZuvoMime::Content *node)
{
    const ZuvoMime::Content *parent = node->parent();
    if (!parent) {
        return false;
    }
    const auto *ct = parent->contentType(false);
    return ct && ct->subType() == "related";
}

QString plainTextOfHtml(const QString &html)
{
    if (html.isEmpty()) {
        return QString();
    }
    QTextDocument document;
    document.setHtml(html);
    QString text = document.toPlainText();
    text.remove(QChar(0x2028));
    text.remove(QChar(0xFFFC));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

void renderTemplate(const QString &name, ZuvoTextTemplate::Context *context, HtmlWriter *htmlWriter)
{
    const ZuvoTextTemplate::Template t = MessagePartRendererManager::self()->loadByName(name);
    ZuvoTextTemplate::OutputStream s(htmlWriter->stream());
    t->render(&s, context);
}
}

DefaultRendererPrivate::DefaultRendererPrivate(CSSHelperBase *cssHelper, MessagePartRendererRegistry *registry)
    : mCSSHelper(cssHelper)
    , mRendererFactory(registry)
{
}

DefaultRendererPrivate::~DefaultRendererPrivate() = default;

CSSHelperBase *DefaultRendererPrivate::cssHelper() const
{
    return mCSSHelper;
}

void DefaultRendererPrivate::renderSubParts(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter)
{
    for (const auto &m : msgPart->subParts()) {
        renderPart(m, htmlWriter);
    }
}

bool DefaultRendererPrivate::isHtmlPreferred() const
{
    if (!mMsgPart || !mMsgPart->source()) {
        return false;
    }
    const Arborel::Util::HtmlMode mode = mMsgPart->source()->preferredMode();
    return mode == Arborel::Util::Html || mode == Arborel::Util::MultipartHtml;
}

bool DefaultRendererPrivate::isHiddenHint(const QSharedPointer<Arborel::MessagePart> &msgPart)
{
    ZuvoMime::Content *node = msgPart->content();
    if (!node) {
        return false;
    }
    if (mShowOnlyOneMimePart && mMsgPart && msgPart->parentPart() == mMsgPart.data()
        && !mMsgPart->subParts().isEmpty() && mMsgPart->subParts().constFirst() == msgPart) {
        return false;
    }
    Arborel::NodeHelper *nodeHelper = msgPart->nodeHelper();
    if (nodeHelper && nodeHelper->isNodeDisplayedHidden(node)) {
        return true;
    }
    const bool defaultHidden
        = mAttachmentStrategy && mAttachmentStrategy->defaultDisplay(node) == AttachmentStrategy::None;
    bool defaultAsIcon = true;
    if (!msgPart->neverDisplayInline() && mAttachmentStrategy) {
        defaultAsIcon = mAttachmentStrategy->defaultDisplay(node) == AttachmentStrategy::AsIcon;
    }

    bool hidden;
    if (hasTextMedia(msgPart.data())) {
        hidden = defaultHidden;
    } else if (msgPart->isImage() && isHtmlPreferred() && parentIsRelated(node)) {
        hidden = true;
    } else {
        hidden = defaultHidden && (!msgPart->isImage() || defaultAsIcon || node->parent());
    }
    if (nodeHelper) {
        nodeHelper->setNodeDisplayedHidden(node, hidden);
    }
    return hidden;
}

PartIconHint DefaultRendererPrivate::displayHint(const QSharedPointer<Arborel::MessagePart> &msgPart)
{
    ZuvoMime::Content *node = msgPart->content();
    if (!node || !qobject_cast<Arborel::TextMessagePart *>(msgPart.data())) {
        return ShowContent;
    }
    AttachmentStrategy::Display display = AttachmentStrategy::None;
    if (mAttachmentStrategy) {
        display = mAttachmentStrategy->defaultDisplay(node);
    }
    bool asIcon = !mAttachmentStrategy || msgPart->neverDisplayInline() || display == AttachmentStrategy::AsIcon;
    if (msgPart->isImage() && mShowOnlyOneMimePart) {
        asIcon = msgPart->neverDisplayInline();
    }
    if (hasTextMedia(msgPart.data())) {
        return (mAttachmentStrategy && display != AttachmentStrategy::Inline) ? ShowIcon : ShowContent;
    }
    if (msgPart->isImage() && isHtmlPreferred() && parentIsRelated(node)) {
        return ShowImage;
    }
    if (mAttachmentStrategy && display == AttachmentStrategy::None && !mShowOnlyOneMimePart && node->parent()) {
        return ShowImage;
    }
    if (!msgPart->isImage() || asIcon) {
        return ShowIcon;
    }
    return ShowImage;
}

bool DefaultRendererPrivate::showEmoticons() const
{
    return mShowEmoticons;
}

bool DefaultRendererPrivate::isPrinting() const
{
    return mIsPrinting;
}

bool DefaultRendererPrivate::htmlLoadExternal() const
{
    return mHtmlLoadExternal;
}

bool DefaultRendererPrivate::showExpandQuotesMark() const
{
    return mShowExpandQuotesMark;
}

bool DefaultRendererPrivate::showOnlyOneMimePart() const
{
    return mShowOnlyOneMimePart;
}

bool DefaultRendererPrivate::showSignatureDetails() const
{
    return mShowSignatureDetails;
}

bool DefaultRendererPrivate::showEncryptionDetails() const
{
    return mShowEncryptionDetails;
}

int DefaultRendererPrivate::levelQuote() const
{
    return mLevelQuote;
}

bool DefaultRendererPrivate::renderWithFactory(
    const QMetaObject *mo, const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *writer)
{
    if (!mRendererFactory) {
        return false;
    }
    const auto renderers = mRendererFactory->renderersFor(mo, msgPart);
    for (const MessagePartRendererBase *renderer : renderers) {
        if (renderer->render(msgPart, writer, this)) {
            return true;
        }
    }
    return false;
}

void DefaultRendererPrivate::renderPart(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter)
{
    const QString className = QString::fromLatin1(msgPart->metaObject()->className());

    if (isHiddenHint(msgPart)) {
        const auto *cid = msgPart->content()->contentID(false);
        if (cid && !cid->identifier().isEmpty()) {
            if (auto *textPart = qobject_cast<Arborel::TextMessagePart *>(msgPart.data())) {
                const QString path = textPart->temporaryFilePath();
                if (!path.isEmpty()) {
                    htmlWriter->embedPart(cid->identifier(), QUrl::fromLocalFile(path).url());
                }
            }
        }
    }

    if (renderWithFactory(msgPart->metaObject(), msgPart, htmlWriter)) {
        return;
    }

    if (className == QLatin1String("Arborel::MessagePartList")) {
        if (auto mp = msgPart.dynamicCast<Arborel::MessagePartList>()) {
            render(mp, htmlWriter);
        }
    } else if (className == QLatin1String("Arborel::MimeMessagePart")) {
        if (auto mp = msgPart.dynamicCast<Arborel::MimeMessagePart>()) {
            render(mp, htmlWriter);
        }
    } else if (className == QLatin1String("Arborel::EncapsulatedRfc822MessagePart")) {
        if (auto mp = msgPart.dynamicCast<Arborel::EncapsulatedRfc822MessagePart>()) {
            render(mp, htmlWriter);
        }
    } else if (className == QLatin1String("Arborel::HtmlMessagePart")) {
        if (auto mp = msgPart.dynamicCast<Arborel::HtmlMessagePart>()) {
            render(mp, htmlWriter);
        }
    } else if (className == QLatin1String("Arborel::AlternativeMessagePart")) {
        if (auto mp = msgPart.dynamicCast<Arborel::AlternativeMessagePart>()) {
            render(mp, htmlWriter);
        }
    } else {
        qCWarning(VISTREL_LOG) << "We got a unknown classname, using default behaviour for " << className;
    }
}

void DefaultRendererPrivate::render(const QSharedPointer<Arborel::MessagePartList> &mp, HtmlWriter *htmlWriter)
{
    std::unique_ptr<RootBlock> rootBlock;
    if (mp->isRoot()) {
        rootBlock = std::make_unique<RootBlock>(htmlWriter);
    }
    std::unique_ptr<AttachmentMarkBlock> attachmentBlock;
    if (mp->isAttachment()) {
        attachmentBlock = std::make_unique<AttachmentMarkBlock>(htmlWriter, mp->attachmentContent());
    }
    renderSubParts(mp, htmlWriter);
    attachmentBlock.reset();
    rootBlock.reset();
}

void DefaultRendererPrivate::render(const QSharedPointer<Arborel::MimeMessagePart> &mp, HtmlWriter *htmlWriter)
{
    std::unique_ptr<AttachmentMarkBlock> attachmentBlock;
    if (mp->isAttachment()) {
        attachmentBlock = std::make_unique<AttachmentMarkBlock>(htmlWriter, mp->attachmentContent());
    }
    std::unique_ptr<RootBlock> rootBlock;
    if (mp->isRoot()) {
        rootBlock = std::make_unique<RootBlock>(htmlWriter);
    }
    renderSubParts(mp, htmlWriter);
    rootBlock.reset();
    attachmentBlock.reset();
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::EncapsulatedRfc822MessagePart> &mp, HtmlWriter *htmlWriter)
{
    if (!mp->hasSubParts()) {
        return;
    }
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);
    const std::shared_ptr<ZuvoMime::Message> message = mp->message();
    if (mp->nodeHelper() && message) {
        block.setProperty("link", mp->nodeHelper()->asHREF(message.get(), QStringLiteral("body")));
    }
    QString header;
    if (mCreateMessageHeader && message) {
        header = mCreateMessageHeader(message.get());
    }
    c.insert(QStringLiteral("msgHeader"), header);
    const QSharedPointer<Arborel::MessagePart> part = mp;
    c.insert(QStringLiteral("content"),
        QVariant::fromValue<ZuvoTextTemplateCallback>([this, part, htmlWriter](ZuvoTextTemplate::OutputStream *) {
            renderSubParts(part, htmlWriter);
        }));
    std::unique_ptr<AttachmentMarkBlock> attachmentBlock;
    if (mp->isAttachment()) {
        attachmentBlock = std::make_unique<AttachmentMarkBlock>(htmlWriter, mp->attachmentContent());
    }
    renderTemplate(QStringLiteral("encapsulatedrfc822messagepart.html"), &c, htmlWriter);
}

void DefaultRendererPrivate::render(const QSharedPointer<Arborel::HtmlMessagePart> &mp, HtmlWriter *htmlWriter)
{
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);

    const Arborel::Util::HtmlMode mode
        = mp->source() ? mp->source()->preferredMode() : Arborel::Util::Normal;
    const bool htmlMail = mode == Arborel::Util::Html || mode == Arborel::Util::MultipartHtml;
    block.setProperty("htmlMail", htmlMail);
    block.setProperty("loadExternal", htmlLoadExternal());
    block.setProperty("isPrinting", isPrinting());

    const Util::HtmlMessageInfo messageInfo = Util::processHtml(mp->bodyHtml());
    if (htmlMail) {
        if (mp->nodeHelper() && mp->content()) {
            mp->nodeHelper()->setNodeDisplayedEmbedded(mp->content(), true);
        }
        // The message's head goes into the viewer page's head: only its style sheets may.
        htmlWriter->setExtraHead(Util::sanitizeExtraHead(messageInfo.extraHead));
        htmlWriter->setStyleBody(Util::parseBodyStyle(messageInfo.bodyStyle));
    }
    block.setProperty("containsExternalReferences",
        Util::containsExternalReferences(messageInfo.htmlSource, messageInfo.extraHead));
    c.insert(QStringLiteral("content"), messageInfo.htmlSource);

    QString plaintext = plainTextOfHtml(mp->bodyHtml()).toHtmlEscaped();
    plaintext.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    c.insert(QStringLiteral("plaintext"), plaintext);

    if (mp->source()) {
        mp->source()->setHtmlMode(Arborel::Util::Html, { Arborel::Util::Html, Arborel::Util::Normal });
    }

    std::unique_ptr<AttachmentMarkBlock> attachmentBlock;
    if (mp->isAttachment()) {
        attachmentBlock = std::make_unique<AttachmentMarkBlock>(htmlWriter, mp->attachmentContent());
    }
    renderTemplate(QStringLiteral("htmlmessagepart.html"), &c, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::AlternativeMessagePart> &mp, HtmlWriter *htmlWriter)
{
    std::unique_ptr<AttachmentMarkBlock> attachmentBlock;
    if (mp->isAttachment()) {
        attachmentBlock = std::make_unique<AttachmentMarkBlock>(htmlWriter, mp->attachmentContent());
    }
    Arborel::Util::HtmlMode mode = mp->preferredMode();
    const QList<Arborel::Util::HtmlMode> availableModes = mp->availableModes();
    if (mode == Arborel::Util::MultipartPlain && mp->text().trimmed().isEmpty()) {
        for (const Arborel::Util::HtmlMode m : availableModes) {
            if (m != Arborel::Util::MultipartPlain) {
                mode = m;
                break;
            }
        }
    }
    const auto childParts = mp->childParts();
    // An alternative without children has nothing to show.
    if (childParts.isEmpty()) {
        return;
    }
    auto it = childParts.constFind(mode);
    const QSharedPointer<Arborel::MimeMessagePart> child
        = it != childParts.cend() ? it.value() : childParts.cbegin().value();
    if (child) {
        render(child, htmlWriter);
    }
}

DefaultRenderer::DefaultRenderer(CSSHelperBase *cssHelper)
    : d(new DefaultRendererPrivate(cssHelper, MessagePartRendererRegistry::instance()))
{
}

DefaultRenderer::~DefaultRenderer() = default;

void DefaultRenderer::setShowOnlyOneMimePart(bool onlyOneMimePart)
{
    d->mShowOnlyOneMimePart = onlyOneMimePart;
}

void DefaultRenderer::setAttachmentStrategy(const AttachmentStrategy *strategy)
{
    d->mAttachmentStrategy = strategy;
}

void DefaultRenderer::setShowEmoticons(bool showEmoticons)
{
    d->mShowEmoticons = showEmoticons;
}

void DefaultRenderer::setIsPrinting(bool isPrinting)
{
    d->mIsPrinting = isPrinting;
}

void DefaultRenderer::setShowExpandQuotesMark(bool showExpandQuotesMark)
{
    d->mShowExpandQuotesMark = showExpandQuotesMark;
}

void DefaultRenderer::setShowEncryptionDetails(bool showEncryptionDetails)
{
    d->mShowEncryptionDetails = showEncryptionDetails;
}

void DefaultRenderer::setShowSignatureDetails(bool showSignatureDetails)
{
    d->mShowSignatureDetails = showSignatureDetails;
}

void DefaultRenderer::setLevelQuote(int levelQuote)
{
    d->mLevelQuote = levelQuote;
}

void DefaultRenderer::setHtmlLoadExternal(bool htmlLoadExternal)
{
    d->mHtmlLoadExternal = htmlLoadExternal;
}

void DefaultRenderer::setCreateMessageHeader(const std::function<QString(ZuvoMime::Message *)> &createMessageHeader)
{
    d->mCreateMessageHeader = createMessageHeader;
}

void DefaultRenderer::render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *writer)
{
    if (!msgPart || !writer) {
        return;
    }
    if (VISTREL_LOG().isDebugEnabled()) {
        qCDebug(VISTREL_LOG) << "Arborel structure:";
        qCDebug(VISTREL_LOG).noquote() << treeDump(msgPart, QString());
    }
    d->mMsgPart = msgPart;
    d->renderPart(d->mMsgPart, writer);
}
