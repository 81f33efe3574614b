#include "objecttreeparser.h"
#include "objecttreeparser_p.h"

#include "alternativemessagepart.h"
#include "arborel_debug.h"
#include "attachmentmessagepart.h"
#include "bodypartformatter.h"
#include "bodypartformatterfactory.h"
#include "decodedbody_p.h"
#include "messagepart_p.h"
#include "messagepartlist.h"
#include "nodehelper.h"
#include "objecttreesource.h"
#include "partnodebodypart.h"
#include "processresult.h"
#include "textcontent_p.h"
#include "textmessagepart.h"
#include "textmessagepart_p.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

#include <QHash>
#include <QVarLengthArray>

using namespace Arborel;

namespace
{
constexpr int maximumNestingDepth = 100;

// Whether a node given a type by sniffing may now be its message's text content, which it was not
// as application/octet-stream: a text, multipart or message node that is no attachment, or any
// child of an alternative, whose text child is taken attachment or not.
bool mayBeTextContent(const ZuvoMime::Content *node)
{
    const auto ct = node->contentType(false);
    if (!ct) {
        return true;
    }
    if (!ct->isText() && !ct->isMultipart() && !ct->isMediatype("message")) {
        return false;
    }
    if (const ZuvoMime::Content *parent = node->parent()) {
        if (const auto parentType = parent->contentType(false);
            parentType && parentType->isMultipart() && parentType->isSubtype("alternative")) {
            return true;
        }
    }
    return !ZuvoMime::isAttachment(node);
}
}

ObjectTreeParser::ObjectTreeParser(Interface::ObjectTreeSource *source, NodeHelper *nodeHelper)
    : d(std::make_unique<ObjectTreeParserPrivate>())
{
    d->mSource = source;
    d->mNodeHelper = nodeHelper;
    if (!d->mNodeHelper) {
        d->mNodeHelper = new NodeHelper;
        d->mDeleteNodeHelper = true;
    }
}

ObjectTreeParser::ObjectTreeParser(const ObjectTreeParser *topLevelParser)
    : d(std::make_unique<ObjectTreeParserPrivate>())
{
    d->mSource = topLevelParser->d->mSource;
    d->mNodeHelper = topLevelParser->d->mNodeHelper;
    d->mTopLevelContent = topLevelParser->d->mTopLevelContent;
    d->mAllowAsync = topLevelParser->d->mAllowAsync;
    if (!d->mNodeHelper) {
        d->mNodeHelper = new NodeHelper;
        d->mDeleteNodeHelper = true;
    }
}

ObjectTreeParser::ObjectTreeParser(const ObjectTreeParser &other)
    : d(std::make_unique<ObjectTreeParserPrivate>())
{
    d->mSource = other.d->mSource;
    d->mNodeHelper = other.d->mNodeHelper;
    d->mTopLevelContent = other.d->mTopLevelContent;
    d->mHasPendingAsyncJobs = other.d->mHasPendingAsyncJobs;
    d->mAllowAsync = other.d->mAllowAsync;
}

ObjectTreeParser::~ObjectTreeParser()
{
    // The parts may still be referenced elsewhere; they must not reach a dead node helper through
    // this parser, so the tree goes first.
    d->mParsedPart.reset();
    if (d->mDeleteNodeHelper) {
        delete d->mNodeHelper;
        d->mNodeHelper = nullptr;
    }
}

void ObjectTreeParser::parseObjectTree(ZuvoMime::Content *node, bool onlyThisNode)
{
    const TextContentScope textContentScope(node ? node->topLevel() : nullptr);
    d->mTopLevelContent = node;
    d->mParsedPart = buildPartTree(node, onlyThisNode);
    if (!d->mParsedPart) {
        return;
    }
    d->mParsedPart->fix();
    settleFirstTextParts(d->mParsedPart);
    if (const auto textPart = topLevelTextPart(d->mParsedPart)) {
        d->mPlainTextContent = textPart->text();
    }
}

void ObjectTreeParser::settleFirstTextParts(const QSharedPointer<MessagePart> &root)
{
    // Nearly every text part has the first one's top-level node; the table holds only the others
    // (decrypted or digest contents), so most messages never fill it.
    const ZuvoMime::Content *firstTop = nullptr;
    const ZuvoMime::Content *firstTextContent = nullptr;
    QHash<const ZuvoMime::Content *, const ZuvoMime::Content *> textContents;
    QVarLengthArray<MessagePart *, 32> pending { root.data() };
    while (!pending.isEmpty()) {
        MessagePart *part = pending.last();
        pending.removeLast();
        if (auto *text = qobject_cast<TextMessagePart *>(part)) {
            if (const ZuvoMime::Content *node = text->content()) {
                const ZuvoMime::Content *top = node->topLevel();
                if (!firstTop) {
                    firstTop = top;
                    firstTextContent = textContentOf(top);
                }
                const ZuvoMime::Content *textContent = firstTextContent;
                if (top != firstTop) {
                    auto it = textContents.constFind(top);
                    if (it == textContents.cend()) {
                        it = textContents.insert(top, textContentOf(top));
                    }
                    textContent = it.value();
                }
                text->d->mFirstTextPart = textContent == node;
            }
        }
        // The alternatives of a multipart/alternative are no sub-parts of it.
        if (const auto *alternative = qobject_cast<AlternativeMessagePart *>(part)) {
            const auto children = alternative->childParts();
            for (const auto &child : children) {
                pending.append(child.data());
            }
        }
        for (const auto &child : part->subParts()) {
            pending.append(child.data());
        }
    }
}

std::optional<QString> ObjectTreeParserPrivate::walkIndexOf(const ZuvoMime::Content *node) const
{
    if (!node->parent()) {
        return QString();
    }
    for (auto it = mWalk.crbegin(); it != mWalk.crend(); ++it) {
        if (it->node == node) {
            // Empty for a node that has a parent: one of its ancestors is not held by its own.
            return it->index.isEmpty() ? std::nullopt : std::optional<QString>(it->index);
        }
    }
    const QString index = node->index().toString();
    if (index.isEmpty()) {
        return std::nullopt;
    }
    return index;
}

QSharedPointer<MessagePart> ObjectTreeParser::parsedPart() const
{
    return d->mParsedPart;
}

QString ObjectTreeParser::plainTextContent() const
{
    return d->mPlainTextContent;
}

QString ObjectTreeParser::htmlContent() const
{
    return d->mHtmlContent;
}

NodeHelper *ObjectTreeParser::nodeHelper() const
{
    return d->mNodeHelper;
}

Interface::ObjectTreeSource *ObjectTreeParser::source() const
{
    return d->mSource;
}

ZuvoMime::Content *ObjectTreeParser::topLevelContent() const
{
    return d->mTopLevelContent;
}

void ObjectTreeParser::setAllowAsync(bool allow)
{
    d->mAllowAsync = allow;
}

bool ObjectTreeParser::allowAsync() const
{
    return d->mAllowAsync;
}

bool ObjectTreeParser::hasPendingAsyncJobs() const
{
    return d->mHasPendingAsyncJobs;
}

void ObjectTreeParser::setHasPendingAsyncJobs(bool pending)
{
    d->mHasPendingAsyncJobs = pending;
}

ObjectTreeParser::SignedPartTurn ObjectTreeParser::takeSignedPartTurn()
{
    ++d->mSignedParts;
    if (d->mSignedParts <= ObjectTreeParserPrivate::maxSignedParts) {
        return SignedPartTurn::Verify;
    }
    return d->mSignedParts == ObjectTreeParserPrivate::maxSignedParts + 1
        ? SignedPartTurn::FirstUnverified
        : SignedPartTurn::Unverified;
}

QString ObjectTreeParser::signedPartsNotice()
{
    return zuvoi18n("[This message holds more than %1 signed parts; the rest are shown as they "
                    "were sent, not verified.]",
        ObjectTreeParserPrivate::maxSignedParts);
}

void ObjectTreeParser::appendHtmlContent(const QString &html)
{
    d->mHtmlContent += html;
}

QSharedPointer<MessagePart> ObjectTreeParser::buildPartTree(
    ZuvoMime::Content *node, bool onlyThisNode)
{
    if (!node) {
        return {};
    }
    if (d->mDepth >= maximumNestingDepth) {
        qCWarning(ARBOREL_LOG) << "MIME structure nested too deeply, not parsing below"
                               << node->index().toString();
        return {};
    }
    struct DepthGuard
    {
        int &depth;
        explicit DepthGuard(int &d)
            : depth(d)
        {
            ++depth;
        }
        ~DepthGuard() { --depth; }
    } guard(d->mDepth);

    // Only a parse's own walk starts afresh: the walks that parts run for their children must
    // not forget a job that an earlier part of the same parse left running, nor the headers of
    // a part decrypted earlier in it.
    if (d->mDepth == 1) {
        d->mHasPendingAsyncJobs = false;
        d->mInlineCryptoBlocks = 0;
        d->mSignedParts = 0;
        d->mNodeHelper->clearOverrideHeaders();
    }

    if (onlyThisNode) {
        d->mNodeHelper->setNodeUnprocessed(node, false);
        if (!node->contents().isEmpty()) {
            d->mNodeHelper->setNodeUnprocessed(node, true);
        }
    } else if (!node->parent()) {
        d->mNodeHelper->setNodeUnprocessed(node, true);
    }

    const auto result = QSharedPointer<MessagePartList>::create(this);
    if (node->isTopLevel()) {
        result->setIsRoot(true);
        // Past its limit on header fields the MIME layer read only the fields a message is read
        // by (sender, recipients, subject, date, structure): the reader is told, above the text.
        if (const qsizetype unread = node->unreadHeaderFields(); unread > 0) {
            result->appendSubPart(QSharedPointer<MessagePart>::create(this,
                zuvoi18np("[The head of this message was cut: %1 header field past the first "
                          "5000 was not read.]\n",
                    "[The head of this message was cut: %1 header fields past the first 5000 "
                    "were not read.]\n",
                    int(unread))));
        }
    }

    QList<ZuvoMime::Content *> nodes;
    ZuvoMime::Content *parent = node->parent();
    if (parent) {
        nodes = parent->contents();
    }
    // The positions below are the nodes' own only when the parent holds them.
    std::optional<QString> parentIndex;
    if (nodes.isEmpty()) {
        nodes = { node };
        parent = nullptr;
    } else {
        parentIndex = d->walkIndexOf(parent);
    }

    for (qsizetype i = nodes.indexOf(node); i >= 0 && i < nodes.size(); ++i) {
        ZuvoMime::Content *current = nodes.at(i);
        if (d->mNodeHelper->nodeProcessed(current)) {
            continue;
        }
        ProcessResult processResult(d->mNodeHelper);
        const DecodedBodyScope decodedBodyScope(current);

        QByteArray mimeType = QByteArrayLiteral("text/plain");
        if (auto ct = current->contentType(false)) {
            mimeType = ct->mimeType();
            if (mimeType == "application/octet-stream") {
                NodeHelper::magicSetType(current, true);
                mimeType = current->contentType(false)->mimeType();
                if (mayBeTextContent(current)) {
                    TextContentScope::invalidate(current);
                }
            }
        }

        if (NodeHelper::isUnparsedContainer(current)) {
            mimeType = "application/octet-stream";
        }

        QString index;
        if (!parent) {
            index = current->index().toString();
        } else if (parentIndex) {
            index = parentIndex->isEmpty()
                ? QString::number(i + 1)
                : *parentIndex + QLatin1Char('.') + QString::number(i + 1);
        }
        d->mWalk.append({ current, index });
        const auto part = formatNode(current, &processResult, QString::fromLatin1(mimeType));
        d->mWalk.removeLast();
        // Only a multipart without children and without bytes is refused by every formatter; it
        // yields no part.
        result->appendSubPart(part);
        d->mNodeHelper->setNodeProcessed(current, false);
        processResult.adjustCryptoStatesOfNode(current);
        if (onlyThisNode) {
            break;
        }
    }
    return result;
}

QSharedPointer<MessagePart> ObjectTreeParser::formatNode(
    ZuvoMime::Content *node, ProcessResult *processResult, const QString &mimeType)
{
    if (!d->mSource) {
        return {};
    }
    BodyPartFormatterFactory *factory = d->mSource->bodyPartFormatterFactory();
    if (!factory) {
        return {};
    }
    const auto formatters = factory->formattersForType(mimeType);
    // The part only tells a formatter where it is; it has nothing a formatter could change, so
    // each formatter tried gets the same one.
    PartNodeBodyPart part(this, processResult, d->mTopLevelContent, node, d->mNodeHelper);
    for (const Interface::BodyPartFormatter *formatter : formatters) {
        d->mNodeHelper->setNodeDisplayedEmbedded(node, true);
        const QSharedPointer<MessagePart> result = formatter->process(part);
        if (result) {
            result->setAttachmentContent(node);
            if (!d->mWalk.isEmpty() && d->mWalk.constLast().node == node) {
                result->d->mAttachmentIndex = d->mWalk.constLast().index;
            }
            return result;
        }
    }
    return {};
}

QByteArray ObjectTreeParser::codecNameForNode(const ZuvoMime::Content *node) const
{
    if (d->mSource) {
        const QByteArray overrideCodec = d->mSource->overrideCodecName();
        if (!overrideCodec.isEmpty()) {
            return overrideCodec;
        }
    }
    return d->mNodeHelper->codecName(node);
}

QSharedPointer<MessagePart> ObjectTreeParser::topLevelTextPart(
    const QSharedPointer<MessagePart> &root)
{
    if (!root) {
        return {};
    }
    const auto children = root->subParts();
    for (const auto &child : children) {
        if (child.dynamicCast<TextMessagePart>() && !child.dynamicCast<AttachmentMessagePart>()) {
            return child;
        }
        if (child.dynamicCast<AlternativeMessagePart>()) {
            return child;
        }
        if (auto hit = topLevelTextPart(child)) {
            return hit;
        }
    }
    return {};
}
