/*
 * Writes a parsed message tree to an HtmlWriter as HTML, one part at a time.
 * DefaultRenderer::render() stores the root part and passes it to renderPart(), which offers a
 * part to the registered renderers first and falls back to the built-in render() overload for its
 * exact class. The overloads go down the tree through renderSubParts(); those that use a template
 * put the children behind a callback, so the descent happens while the template is being printed.
 * The settings and the root are shared state read throughout the walk, so the setters have to be
 * called before render(). The hidden state of a node is kept in the NodeHelper, outside this
 * class, and influences later walks.
 */
#include "defaultrenderer.h"
#include "defaultrenderer_p.h"

#include "medulo/core/htmltoplaintext.h"
#include "medulo/core/stringutil.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/htmlblock.h"
#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/render/messagepartrenderermanager.h"
#include "vistrel/render/messagepartrendererregistry.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/zuvotexttemplatecallback.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/certmessagepart.h"
#include "arborel/encapsulatedrfc822messagepart.h"
#include "arborel/encryptedmessagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepartlist.h"
#include "arborel/mimemessagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreesource.h"
#include "arborel/partmetadata.h"
#include "arborel/signedmessagepart.h"
#include "arborel/textmessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvotexttemplate/outputstream.h"

#include "qgpgme/protocol.h"
#include "sigvard/formatting.h"
#include "vistrel/support/iconnamecache.h"

#include <gpgme++/importresult.h>

#include <QLocale>

#include <QTextStream>
#include <QUrl>

using namespace Vistrel;

namespace
{
// Every level adds one space to the indent: the root prints as " * Class" and its child as "  *
// Class".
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
    // The node is used unchecked: both callers return early when content() is null.
    const auto *ct = part->content()->contentType(false);
    if (ct && !ct->mediaType().isEmpty() && !ct->subType().isEmpty()) {
        return ct->mediaType() == "text";
    }
    return true;
}

// Looks at the direct parent and its subtype only: an image in a multipart/mixed that itself sits
// in a multipart/related gives false. A root node has no parent and gives false as well.
bool parentIsRelated(const ZuvoMime::Content *node)
{
    const ZuvoMime::Content *parent = node->parent();
    if (!parent) {
        return false;
    }
    const auto *ct = parent->contentType(false);
    return ct && ct->subType() == "related";
}

// Error texts may quote what the message or a key carries; only the line breaks the crypto layer
// puts between its sentences stay markup.
QString escapedErrorText(const QString &errorText)
{
    // Everything is escaped first and then just these two spellings are turned back, so
    // "a<br/><b>" becomes "a<br/>&lt;b&gt;". Text that already read "&lt;br/&gt;" has its
    // ampersands escaped, does not match, and stays text.
    QString escaped = errorText.toHtmlEscaped();
    escaped.replace(QLatin1String("&lt;br /&gt;"), QLatin1String("<br />"));
    escaped.replace(QLatin1String("&lt;br/&gt;"), QLatin1String("<br/>"));
    return escaped;
}

// The frame of the root part, written around what the part writes while the block lives; none
// for a part that is no root.
std::unique_ptr<RootBlock> rootFrame(bool isRoot, HtmlWriter *htmlWriter)
{
    // The caller has to bind the result to a local variable: a discarded temporary would close the
    // frame before the part has written anything.
    return isRoot ? std::make_unique<RootBlock>(htmlWriter) : nullptr;
}

// The anchor and frame of an attachment, likewise.
std::unique_ptr<AttachmentMarkBlock> attachmentMark(
    const Arborel::MessagePart &part, HtmlWriter *htmlWriter)
{
    if (!part.isAttachment()) {
        return nullptr;
    }
    return std::make_unique<AttachmentMarkBlock>(htmlWriter, part.attachmentContent());
}

// The context holds bare pointers to the callers' stack objects, and the callbacks in it run
// inside render() here. Callers therefore call this last, while their block object and blocks for
// frames still live.
void renderTemplate(const QString &name, ZuvoTextTemplate::Context *context, HtmlWriter *htmlWriter)
{
    const ZuvoTextTemplate::Template t = MessagePartRendererManager::self()->loadByName(name);
    // Wraps the writer's own stream instead of a buffer, because content callbacks write through
    // the same HtmlWriter in the middle of the template.
    ZuvoTextTemplate::OutputStream s(htmlWriter->stream());
    t->render(&s, context);
}
}

// A null registry is accepted: renderWithFactory() then reports false and the built-in overloads
// do the work.
DefaultRendererPrivate::DefaultRendererPrivate(
    CSSHelperBase *cssHelper, MessagePartRendererRegistry *registry)
    : mCSSHelper(cssHelper)
    , mRendererFactory(registry)
{ }

DefaultRendererPrivate::~DefaultRendererPrivate() = default;

CSSHelperBase *DefaultRendererPrivate::cssHelper() const
{
    return mCSSHelper;
}

// Goes back through renderPart() for each child, so the hidden check and the registered renderers
// apply at every level reached this way.
void DefaultRendererPrivate::renderSubParts(
    const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter)
{
    for (const auto &m : msgPart->subParts()) {
        renderPart(m, htmlWriter);
    }
}

// Asks the source of the root part, not of the part at hand, so one answer holds for the whole
// tree. It is false until render() has set a root.
bool DefaultRendererPrivate::isHtmlPreferred() const
{
    if (!mMsgPart || !mMsgPart->source()) {
        return false;
    }
    const Arborel::Util::HtmlMode mode = mMsgPart->source()->preferredMode();
    return mode == Arborel::Util::Html || mode == Arborel::Util::MultipartHtml;
}

// Decides whether a part is hidden and also records the answer in the NodeHelper, so a call can
// change what later calls return. A part without a node is never hidden, which lets renderPart()
// use content() unchecked after a true result.
bool DefaultRendererPrivate::isHiddenHint(const QSharedPointer<Arborel::MessagePart> &msgPart)
{
    ZuvoMime::Content *node = msgPart->content();
    if (!node) {
        return false;
    }
    // In single-part mode the first child of the root is always visible. This has to come before
    // the look at the stored flag, or a part hidden in an earlier walk would stay hidden when it
    // is shown alone.
    if (mShowOnlyOneMimePart && mMsgPart && msgPart->parentPart() == mMsgPart.data()
        && !mMsgPart->subParts().isEmpty() && mMsgPart->subParts().constFirst() == msgPart) {
        return false;
    }
    Arborel::NodeHelper *nodeHelper = msgPart->nodeHelper();
    // Only a stored true is final here. A stored false is worked out again, so a changed strategy
    // can hide a part that was visible before, but does not by itself bring back a hidden one.
    if (nodeHelper && nodeHelper->isNodeDisplayedHidden(node)) {
        return true;
    }
    const AttachmentStrategy::Display display = mAttachmentStrategy
        ? mAttachmentStrategy->defaultDisplay(node)
        : AttachmentStrategy::None;
    // Without a strategy display is None too, so the pointer is tested as well: a missing strategy
    // must not hide parts by default.
    const bool defaultHidden = mAttachmentStrategy && display == AttachmentStrategy::None;
    const bool defaultAsIcon = !mAttachmentStrategy || msgPart->neverDisplayInline()
        || display == AttachmentStrategy::AsIcon;

    bool hidden;
    if (hasTextMedia(msgPart.data())) {
        hidden = defaultHidden;
    } else if (msgPart->isImage() && isHtmlPreferred() && parentIsRelated(node)) {
        // With HTML preferred, an image beside the HTML body in a multipart/related belongs inside
        // that body; listing it again as a part of its own would show it twice.
        hidden = true;
    } else {
        // Reached by non-text parts. Under the None strategy an image stays visible only if it is
        // the top node and may be displayed inline; with a parent, or with neverDisplayInline()
        // set, it is hidden. Other media are hidden whenever the strategy says None.
        hidden = defaultHidden && (!msgPart->isImage() || defaultAsIcon || node->parent());
    }
    if (nodeHelper) {
        nodeHelper->setNodeDisplayedHidden(node, hidden);
    }
    return hidden;
}

// Chooses between content, icon and image for text message parts; other classes and parts without
// a node get ShowContent. Unlike isHiddenHint() it stores nothing, so it can be called repeatedly
// without side effects.
PartIconHint DefaultRendererPrivate::displayHint(
    const QSharedPointer<Arborel::MessagePart> &msgPart)
{
    ZuvoMime::Content *node = msgPart->content();
    if (!node || !qobject_cast<Arborel::TextMessagePart *>(msgPart.data())) {
        return ShowContent;
    }
    AttachmentStrategy::Display display = AttachmentStrategy::None;
    if (mAttachmentStrategy) {
        display = mAttachmentStrategy->defaultDisplay(node);
    }
    bool asIcon = !mAttachmentStrategy || msgPart->neverDisplayInline()
        || display == AttachmentStrategy::AsIcon;
    if (msgPart->isImage() && mShowOnlyOneMimePart) {
        // An image opened on its own overrules the strategy, even AsIcon or a missing one; only
        // neverDisplayInline() still makes it an icon.
        asIcon = msgPart->neverDisplayInline();
    }
    if (hasTextMedia(msgPart.data())) {
        // For text, None leads to an icon just as AsIcon does. Without a strategy text is shown as
        // content.
        return (mAttachmentStrategy && display != AttachmentStrategy::Inline) ? ShowIcon
                                                                              : ShowContent;
    }
    if (msgPart->isImage() && isHtmlPreferred() && parentIsRelated(node)) {
        return ShowImage;
    }
    // These are non-text parts that isHiddenHint() hides: strategy None and a parent node.
    if (mAttachmentStrategy && display == AttachmentStrategy::None && !mShowOnlyOneMimePart
        && node->parent()) {
        return ShowImage;
    }
    // What is left is an icon unless it is an image that may be inline. With the strategy Inline,
    // an application/pdf part gives ShowIcon, while an image/png part gives ShowImage unless it
    // must never be displayed inline.
    if (!msgPart->isImage() || asIcon) {
        return ShowIcon;
    }
    return ShowImage;
}

// This and the following getters give registered renderers read access to the settings, since
// renderWithFactory() passes them this object.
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

// Tries the renderers in the order the registry returns them and stops at the first that reports
// true. One that returns false should not have written anything, because the next renderer, or the
// built-in overload, continues on the same writer.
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

// Compares meta objects by address, so a subclass of T does not match and the static cast is
// exact. T needs its own Q_OBJECT, otherwise it would share the meta object of its base. The
// result says that the class matched, not that something was written: an overload that returns
// early still counts as handled.
template <typename T>
bool DefaultRendererPrivate::renderAs(
    const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter)
{
    if (msgPart->metaObject() != &T::staticMetaObject) {
        return false;
    }
    render(msgPart.staticCast<T>(), htmlWriter);
    return true;
}

// A hidden part is not skipped: it gets the extra embedding step and then goes to the renderers
// like any other.
void DefaultRendererPrivate::renderPart(
    const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter)
{
    if (isHiddenHint(msgPart)) {
        const auto *cid = msgPart->content()->contentID(false);
        if (cid && !cid->identifier().isEmpty()) {
            if (auto *textPart = qobject_cast<Arborel::TextMessagePart *>(msgPart.data())) {
                const QString path = textPart->temporaryFilePath();
                if (!path.isEmpty()) {
                    // Hands over the Content-ID with the URL of the local copy, so that a "cid:"
                    // reference in the HTML body can be tied to the file although the part itself
                    // is hidden.
                    htmlWriter->embedPart(
                        cid->identifier(), Vistrel::Util::localFileUrlForPage(path));
                }
            }
        }
    }

    // Registered renderers come first, so they can replace the built-in output of the classes
    // below.
    if (renderWithFactory(msgPart->metaObject(), msgPart, htmlWriter)) {
        return;
    }

    // Only the part's own class counts, not a base: a text part is a part list too, yet must not
    // be rendered as one.
    if (!(renderAs<Arborel::MessagePartList>(msgPart, htmlWriter)
            || renderAs<Arborel::MimeMessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::EncapsulatedRfc822MessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::HtmlMessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::AlternativeMessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::SignedMessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::EncryptedMessagePart>(msgPart, htmlWriter)
            || renderAs<Arborel::CertMessagePart>(msgPart, htmlWriter))) {
        // Nothing is written for such a part. A plain text part has no overload here either, so it
        // depends on a registered renderer.
        qCWarning(VISTREL_LOG) << "We got a unknown classname, using default behaviour for "
                               << QString::fromLatin1(msgPart->metaObject()->className());
    }
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::MessagePartList> &mp, HtmlWriter *htmlWriter)
{
    // Locals are destroyed in reverse order, so the root frame declared first encloses the
    // attachment mark and closes last.
    const auto rootBlock = rootFrame(mp->isRoot(), htmlWriter);
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    renderSubParts(mp, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::MimeMessagePart> &mp, HtmlWriter *htmlWriter)
{
    // Here the attachment mark is the outer block and the root frame the inner one, the reverse of
    // the part list above.
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    const auto rootBlock = rootFrame(mp->isRoot(), htmlWriter);
    renderSubParts(mp, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::EncapsulatedRfc822MessagePart> &mp, HtmlWriter *htmlWriter)
{
    // Without children nothing is written, not even the attachment mark, which is opened further
    // down.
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
    // The header stays empty when no callback was set or the part has no message; the template is
    // rendered all the same.
    if (mCreateMessageHeader && message) {
        header = mCreateMessageHeader(message.get());
    }
    c.insert(QStringLiteral("msgHeader"), header);
    // The copy captured by the callback keeps the part alive and has the base type that
    // renderSubParts() takes.
    const QSharedPointer<Arborel::MessagePart> part = mp;
    c.insert(QStringLiteral("content"),
        QVariant::fromValue<ZuvoTextTemplateCallback>(
            [this, part, htmlWriter](
                ZuvoTextTemplate::OutputStream *) { renderSubParts(part, htmlWriter); }));
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    renderTemplate(QStringLiteral("encapsulatedrfc822messagepart.html"), &c, htmlWriter);
}

// Gives the template both an HTML and a plain text form of the body, with htmlMail telling which
// mode is preferred.
void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::HtmlMessagePart> &mp, HtmlWriter *htmlWriter)
{
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);

    // Uses the part's own source, whereas isHtmlPreferred() asks that of the root; a part without
    // one counts as Normal.
    const Arborel::Util::HtmlMode mode
        = mp->source() ? mp->source()->preferredMode() : Arborel::Util::Normal;
    const bool htmlMail = mode == Arborel::Util::Html || mode == Arborel::Util::MultipartHtml;
    block.setProperty("htmlMail", htmlMail);
    block.setProperty("loadExternal", htmlLoadExternal());
    block.setProperty("isPrinting", isPrinting());

    const Util::HtmlMessageInfo messageInfo = Util::processHtml(mp->bodyHtml());
    // Head and body style affect the whole viewer page, so they are passed on only when HTML is
    // shown. In plain text mode the message's styling must not reach the page.
    if (htmlMail) {
        if (mp->nodeHelper() && mp->content()) {
            mp->nodeHelper()->setNodeDisplayedEmbedded(mp->content(), true);
        }
        // The message's head goes into the viewer page's head: only its style sheets may.
        htmlWriter->setExtraHead(Util::sanitizeExtraHead(messageInfo.extraHead));
        htmlWriter->setStyleBody(Util::parseBodyStyle(messageInfo.bodyStyle));
    }
    // Checks the head as well as the body, because a style sheet can also refer to outside
    // resources. It is set in both modes.
    block.setProperty("containsExternalReferences",
        Util::containsExternalReferences(messageInfo.htmlSource, messageInfo.extraHead));
    // A base or http-equiv tag acts on the whole viewer page wherever it stands, also in a head
    // that processHtml() left in the body source.
    c.insert(QStringLiteral("content"), Util::removePageChangingTags(messageInfo.htmlSource));

    // The conversion has to come before the escaping: a body with "&lt;b&gt;" may turn into the
    // characters "<b>", which must be escaped again before they go into the page.
    c.insert(QStringLiteral("plaintext"),
        Util::withBreakOpportunities(
            Medulo::StringUtil::quoteHtmlChars(Medulo::htmlToPlainText(mp->bodyHtml()), false)));

    // The source is told that both Html and Normal are on offer, whichever was used here. This
    // comes after preferredMode() has been read above.
    if (mp->source()) {
        mp->source()->setHtmlMode(
            Arborel::Util::Html, { Arborel::Util::Html, Arborel::Util::Normal });
    }

    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    renderTemplate(QStringLiteral("htmlmessagepart.html"), &c, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::AlternativeMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    Arborel::Util::HtmlMode mode = mp->preferredMode();
    const QList<Arborel::Util::HtmlMode> availableModes = mp->availableModes();
    // When plain text is preferred but blank, the first other available mode is taken: with
    // MultipartPlain and MultipartHtml available, the HTML is shown. If there is no other mode,
    // plain text stays chosen.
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
    // A mode without a child falls back to the first entry of the map. Taking cbegin() is valid
    // only because the empty map was ruled out above.
    auto it = childParts.constFind(mode);
    const QSharedPointer<Arborel::MimeMessagePart> child
        = it != childParts.cend() ? it.value() : childParts.cbegin().value();
    if (child) {
        // Calls the overload directly instead of renderPart(), so the chosen child itself gets no
        // hidden check and is not offered to registered renderers; its own children are.
        render(child, htmlWriter);
    }
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::SignedMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const Arborel::PartMetaData metaData = *mp->partMetaData();
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    // A verification still running counts as signed, so the signature frame already appears while
    // the result is pending.
    if (metaData.isSigned || metaData.inProgress) {
        renderSigned(mp, htmlWriter);
    } else if (mp->hasSubParts()) {
        renderSubParts(mp, htmlWriter);
    } else {
        // Asks for the renderers of the base class MessagePart. Going through renderPart() could
        // lead straight back to this overload.
        renderWithFactory<Arborel::MessagePart>(mp, htmlWriter);
    }
}

// Puts the inner content of a signed or encrypted part into the context. While an operation is in
// progress and there are no sub parts to show, "content" is not inserted at all, so the templates
// must cope with its absence.
void DefaultRendererPrivate::insertCryptoContent(ZuvoTextTemplate::Context *c,
    const QSharedPointer<Arborel::MessagePart> &part, bool showSubParts, bool inProgress,
    HtmlWriter *htmlWriter)
{
    if (showSubParts) {
        c->insert(QStringLiteral("content"),
            QVariant::fromValue<ZuvoTextTemplateCallback>(
                [this, part, htmlWriter](ZuvoTextTemplate::OutputStream *) {
                    // Opened inside the callback, so the root frame surrounds only the content and
                    // lies within what the template draws around it.
                    const auto rootBlock = rootFrame(part->content() && part->isRoot(), htmlWriter);
                    renderSubParts(part, htmlWriter);
                }));
    } else if (!inProgress) {
        c->insert(QStringLiteral("content"),
            QVariant::fromValue<ZuvoTextTemplateCallback>(
                [this, part, htmlWriter](ZuvoTextTemplate::OutputStream *) {
                    renderWithFactory<Arborel::MessagePart>(part, htmlWriter);
                }));
    }
}

void DefaultRendererPrivate::renderSigned(
    const QSharedPointer<Arborel::SignedMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const Arborel::PartMetaData metaData = *mp->partMetaData();
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);

    const QGpgME::Protocol *cryptoProto = mp->cryptoProto();
    // Compares the protocol pointer with the S/MIME backend object; a null protocol gives false.
    const bool isSMIME = cryptoProto && cryptoProto == QGpgME::smime();
    insertCryptoContent(&c, mp, mp->content() != nullptr, metaData.inProgress, htmlWriter);
    c.insert(QStringLiteral("cryptoProto"), QVariant::fromValue(cryptoProto));

    block.setProperty("inProgress", metaData.inProgress);
    // Given as HTML like the encrypted part's, which themes print unescaped.
    block.setProperty("errorText", escapedErrorText(metaData.errorText));
    block.setProperty("detailHeader", showSignatureDetails());
    block.setProperty("isPrinting", isPrinting());
    block.setProperty("technicalProblem", metaData.technicalProblem);
    block.setProperty("keyId", metaData.keyId);
    // Without a valid time the property stays unset, so the template sees no creation time instead
    // of an empty or wrong date.
    if (metaData.creationTime.isValid()) {
        block.setProperty(
            "creationTime", QLocale().toString(metaData.creationTime, QLocale::ShortFormat));
    }
    block.setProperty("isGoodSignature", metaData.isGoodSignature);
    block.setProperty("isCompliant", metaData.isCompliant);
    block.setProperty("compliance", metaData.compliance);
    block.setProperty("isSMIME", isSMIME);

    // The key id comes from the message's signature, so it is escaped like any sender text.
    QString keyWithWithoutURL;
    if (cryptoProto) {
        const QString keyId = QString::fromLatin1(metaData.keyId).toHtmlEscaped();
        // Both values are filled in by a single arg() call, so a "%2" inside the key id would not
        // be replaced. The id ABCD gives a link to "key:ABCD" plus the suffix, with the text
        // 0xABCD. Without a protocol the same text appears unlinked.
        keyWithWithoutURL = QStringLiteral("<a href=\"key:%1%2\">0x%1</a>")
                                .arg(keyId, ViewerCommandLink::suffix());
    } else {
        keyWithWithoutURL = QLatin1String("0x") + QString::fromUtf8(metaData.keyId).toHtmlEscaped();
    }
    block.setProperty("keyWithWithoutURL", keyWithWithoutURL);

    QString statusStr;
    QString signClass;
    // There is no result to describe yet, so the status text stays empty.
    if (metaData.inProgress) {
        signClass = QStringLiteral("signInProgress");
    } else {
        const std::vector<GpgME::Signature> signatures = metaData.verificationResult.signatures();
        if (signatures.empty()) {
            // Signed data without any signature verified nothing.
            signClass = QStringLiteral("signErr");
            statusStr = escapedErrorText(metaData.errorText);
        } else {
            // Only the first signature decides the status text and the frame class, even if the
            // result holds several.
            const GpgME::Signature &signature = signatures.front();
            const int summary = signature.summary();
            statusStr = Sigvard::Formatting::prettySignature(signature, QString());
            // Red is tested first, so a summary with both Red and Valid counts as an error.
            // Anything with neither flag, such as 0 or Green alone, becomes signWarn.
            if (summary & GpgME::Signature::Red) {
                signClass = QStringLiteral("signErr");
            } else if (summary & GpgME::Signature::Valid) {
                signClass = QStringLiteral("signOkKeyOk");
            } else {
                signClass = QStringLiteral("signWarn");
            }
        }
    }
    block.setProperty("statusStr", statusStr);
    block.setProperty("signClass", signClass);
    renderTemplate(QStringLiteral("signedmessagepart.html"), &c, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::EncryptedMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const Arborel::PartMetaData metaData = *mp->partMetaData();
    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    // Makes the same three-way choice as for signed parts: the crypto frame when encrypted or in
    // progress, else the children, else the generic renderers.
    if (metaData.isEncrypted || metaData.inProgress) {
        renderEncrypted(mp, htmlWriter);
    } else if (mp->hasSubParts()) {
        renderSubParts(mp, htmlWriter);
    } else {
        renderWithFactory<Arborel::MessagePart>(mp, htmlWriter);
    }
}

void DefaultRendererPrivate::renderEncrypted(
    const QSharedPointer<Arborel::EncryptedMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const Arborel::PartMetaData metaData = *mp->partMetaData();
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);

    // Sub parts count here even when the part has no node of its own, which the signed variant
    // does not accept.
    insertCryptoContent(
        &c, mp, mp->content() || mp->hasSubParts(), metaData.inProgress, htmlWriter);
    c.insert(QStringLiteral("cryptoProto"), QVariant::fromValue(mp->cryptoProto()));
    // Left out of the context when there are none. The lambda is called on the spot, so capturing
    // mp by reference is fine.
    if (!mp->decryptRecipients().empty()) {
        c.insert(QStringLiteral("decryptedRecipients"), [&mp]() {
            QVariantList recipients;
            for (const Arborel::EncryptedMessagePart::Recipient &recipient :
                mp->decryptRecipients()) {
                recipients.append(QVariant::fromValue(recipient));
            }
            return recipients;
        }());
    }

    block.setProperty("isPrinting", isPrinting());
    block.setProperty("detailHeader", showEncryptionDetails());
    block.setProperty("inProgress", metaData.inProgress);
    block.setProperty("isDecrypted", mp->decryptMessage());
    block.setProperty("isDecryptable", metaData.isDecryptable);
    // A compiled-in icon already comes as a "qrc:" URL.
    const QString decryptIcon
        = IconNameCache::instance()->iconPath(QStringLiteral("document-decrypt"), 3);
    block.setProperty("decryptIcon",
        decryptIcon.startsWith(QLatin1String("qrc:")) ? decryptIcon
                                                      : QUrl::fromLocalFile(decryptIcon).url());
    block.setProperty("errorText", escapedErrorText(metaData.errorText));
    block.setProperty("noSecKey", mp->isNoSecKey());
    block.setProperty("isCompliant", metaData.isCompliant);
    block.setProperty("compliance", metaData.compliance);
    renderTemplate(QStringLiteral("encryptedmessagepart.html"), &c, htmlWriter);
}

void DefaultRendererPrivate::render(
    const QSharedPointer<Arborel::CertMessagePart> &mp, HtmlWriter *htmlWriter)
{
    const GpgME::ImportResult &importResult = mp->importResult();
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    QObject block;
    c.insert(QStringLiteral("block"), &block);
    block.setProperty("importError", Sigvard::Formatting::errorAsString(importResult.error()));
    block.setProperty("nImp", importResult.numImported());
    block.setProperty("nUnc", importResult.numUnchanged());
    block.setProperty("nSKImp", importResult.numSecretKeysImported());
    block.setProperty("nSKUnc", importResult.numSecretKeysUnchanged());

    QVariantList imports;
    for (const GpgME::Import &import : importResult.imports()) {
        // The block owns the entries and deletes them when this method returns; the list carries
        // bare pointers, which is enough because the template is rendered before that.
        auto *entry = new QObject(&block);
        entry->setProperty("error", Sigvard::Formatting::errorAsString(import.error()));
        entry->setProperty("status", static_cast<int>(import.status()));
        entry->setProperty("fingerprint", QString::fromLatin1(import.fingerprint()));
        imports.append(QVariant::fromValue(entry));
    }
    // setProperty() stores a copy of the list, so this has to follow the loop: entries appended
    // later would not reach the template.
    block.setProperty("imports", imports);

    const auto attachmentBlock = attachmentMark(*mp, htmlWriter);
    renderTemplate(QStringLiteral("certmessagepart.html"), &c, htmlWriter);
}

// Uses the shared renderer registry, so renderers registered there apply to every DefaultRenderer.
DefaultRenderer::DefaultRenderer(CSSHelperBase *cssHelper)
    : d(new DefaultRendererPrivate(cssHelper, MessagePartRendererRegistry::instance()))
{ }

DefaultRenderer::~DefaultRenderer() = default;

// Like the other setters it only stores the value. Output already written is unchanged; the next
// render() picks it up.
void DefaultRenderer::setShowOnlyOneMimePart(bool onlyOneMimePart)
{
    d->mShowOnlyOneMimePart = onlyOneMimePart;
}

// Null is allowed. The strategy then hides nothing, text is shown as content, and other media in
// text message parts mostly become icons.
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

// Called once for each embedded message that has sub parts; the returned string goes to the
// template as "msgHeader". An empty function leaves that header blank.
void DefaultRenderer::setCreateMessageHeader(
    const std::function<QString(ZuvoMime::Message *)> &createMessageHeader)
{
    d->mCreateMessageHeader = createMessageHeader;
}

// Entry point of a walk. A null part or writer makes it return without output and without
// replacing the stored root.
void DefaultRenderer::render(
    const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *writer)
{
    if (!msgPart || !writer) {
        return;
    }
    // The test avoids walking the whole tree for a dump that would be thrown away. noquote() keeps
    // the line breaks of the dump instead of printing them as escapes.
    if (VISTREL_LOG().isDebugEnabled()) {
        qCDebug(VISTREL_LOG) << "Arborel structure:";
        qCDebug(VISTREL_LOG).noquote() << treeDump(msgPart, QString());
    }
    // Has to be set before the walk, since isHtmlPreferred() and isHiddenHint() read it. The tree
    // stays referenced afterwards, until the next render() or the end of this object.
    d->mMsgPart = msgPart;
    d->renderPart(d->mMsgPart, writer);
}
