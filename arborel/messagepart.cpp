/*
 * Forms the tree of parts a message is rendered from: a part shares ownership of its children, and
 * each child points back to its parent. parseInternal() has the parser build a tree and adopts its
 * children; fix() and renderInternalText() then walk them. The parser and its node helper may both
 * be null, and the methods that use them check for that. Children can be held elsewhere and
 * outlive their parent, so a parent clears their back pointers before it lets go of them.
 */
#include "messagepart.h"
#include "messagepart_p.h"

#include "bodypartmemento.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "partmetadata.h"

#include "zuvomime/content.h"
#include "zuvomime/contentindex.h"

using namespace Arborel;

namespace
{
// One counter for the whole process: a link never repeats while the viewer lives.
int sLinkSerial = 0;
}

MessagePart::MessagePart(ObjectTreeParser *otp, const QString &text)
    : d(std::make_unique<MessagePartPrivate>())
{
    d->mOtp = otp;
    d->mText = text;
}

MessagePart::~MessagePart()
{
    for (const auto &part : std::as_const(d->mSubParts)) {
        // A child adopted by another part since then points to that part, and this link must
        // survive.
        if (part->parentPart() == this) {
            part->setParentPart(nullptr);
        }
    }
}

QString MessagePart::text() const
{
    return d->mText;
}

QString MessagePart::plaintextContent() const
{
    // Goes through the virtual text(), so a subclass that overrides text() changes this result
    // too.
    return text();
}

QString MessagePart::htmlContent() const
{
    return text();
}

bool MessagePart::isHtml() const
{
    return false;
}

void MessagePart::fix() const
{
    for (const auto &part : std::as_const(d->mSubParts)) {
        part->fix();
    }
}

bool MessagePart::hasHeader(const char *headerType) const
{
    Q_UNUSED(headerType)
    return false;
}

ZuvoMime::Headers::Base *MessagePart::header(const char *headerType) const
{
    Q_UNUSED(headerType)
    return nullptr;
}

QList<ZuvoMime::Headers::Base *> MessagePart::headers(const char *headerType) const
{
    Q_UNUSED(headerType)
    return {};
}

void MessagePart::setText(const QString &text)
{
    d->mText = text;
}

MessagePart *MessagePart::parentPart() const
{
    return d->mParentPart;
}

void MessagePart::setParentPart(MessagePart *parentPart)
{
    d->mParentPart = parentPart;
}

ZuvoMime::Content *MessagePart::content() const
{
    return d->mNode;
}

void MessagePart::setContent(ZuvoMime::Content *node)
{
    d->mNode = node;
}

ZuvoMime::Content *MessagePart::attachmentContent() const
{
    return d->mAttachmentNode;
}

void MessagePart::setAttachmentContent(ZuvoMime::Content *node)
{
    d->mAttachmentNode = node;
    // A stored index belongs to the previous node and would be returned for the new one.
    d->mAttachmentIndex.reset();
}

bool MessagePart::isAttachment() const
{
    return d->mAttachmentNode;
}

QString MessagePart::attachmentIndex() const
{
    if (!d->mAttachmentNode) {
        return QString();
    }
    // Finding the index looks the node up among its siblings at every level: asked for every part
    // of a message of many parts, that is the square of their number.
    if (d->mAttachmentIndex) {
        return *d->mAttachmentIndex;
    }
    return d->mAttachmentNode->index().toString();
}

QString MessagePart::attachmentLink() const
{
    NodeHelper *helper = nodeHelper();
    return helper ? helper->asHREF(content(), QStringLiteral("body")) : QString();
}

QString MessagePart::makeLink(const QString &path) const
{
    if (path.isEmpty()) {
        return QString();
    }
    NodeHelper *helper = nodeHelper();
    const QString href = helper ? helper->asHREF(content()) : QString();
    const QString secret = helper ? helper->linkSecret() : QString();
    // The path "a b/c" becomes "a%20b/c": slashes stay, other special characters are encoded. All
    // three values go into one arg() call, so a percent sign inside one of them is not taken for a
    // place marker. The secret follows a "#", and both are left out when it is empty.
    return QStringLiteral("x-pelorin:/bodypart/%1/%2/%3")
               .arg(QString::number(sLinkSerial++), href,
                   QString::fromLatin1(path.toLatin1().toPercentEncoding("/")))
        + (secret.isEmpty() ? QString() : QLatin1Char('#') + secret);
}

bool MessagePart::isRoot() const
{
    return d->mRoot;
}

void MessagePart::setIsRoot(bool root)
{
    d->mRoot = root;
}

bool MessagePart::isImage() const
{
    return d->mIsImage;
}

void MessagePart::setIsImage(bool image)
{
    d->mIsImage = image;
}

bool MessagePart::neverDisplayInline() const
{
    return d->mNeverDisplayInline;
}

void MessagePart::setNeverDisplayInline(bool neverDisplayInline)
{
    d->mNeverDisplayInline = neverDisplayInline;
}

Interface::ObjectTreeSource *MessagePart::source() const
{
    return d->mOtp ? d->mOtp->source() : nullptr;
}

NodeHelper *MessagePart::nodeHelper() const
{
    return d->mOtp ? d->mOtp->nodeHelper() : nullptr;
}

ObjectTreeParser *MessagePart::objectTreeParser() const
{
    return d->mOtp;
}

PartMetaData *MessagePart::partMetaData() const
{
    // Points into this part, so callers change the metadata in place, even through a const part,
    // and must not keep the pointer longer than the part.
    return &d->mMetaData;
}

Interface::BodyPartMemento *MessagePart::memento() const
{
    NodeHelper *helper = nodeHelper();
    return helper ? helper->bodyPartMemento(content(), "__plugin__") : nullptr;
}

void MessagePart::setMemento(Interface::BodyPartMemento *memento)
{
    if (NodeHelper *helper = nodeHelper()) {
        helper->setBodyPartMemento(content(), "__plugin__", memento);
    } else {
        // The memento is handed over in either case: with no helper to store it, it is deleted
        // here, and the caller must not use it afterwards.
        delete memento;
    }
}

const QList<MessagePart::Ptr> &MessagePart::subParts() const
{
    return d->mSubParts;
}

bool MessagePart::hasSubParts() const
{
    return !d->mSubParts.isEmpty();
}

void MessagePart::clearSubParts()
{
    for (const auto &part : std::as_const(d->mSubParts)) {
        if (part->parentPart() == this) {
            part->setParentPart(nullptr);
        }
    }
    d->mSubParts.clear();
}

void MessagePart::appendSubPart(const Ptr &messagePart)
{
    if (!messagePart) {
        return;
    }
    // Moves only the back pointer; a former parent still has the part in its own list.
    messagePart->setParentPart(this);
    d->mSubParts.append(messagePart);
}

void MessagePart::parseInternal(ZuvoMime::Content *node, bool onlyThisNode)
{
    if (!d->mOtp) {
        return;
    }
    const Ptr list = d->mOtp->buildPartTree(node, onlyThisNode);
    if (!list) {
        return;
    }
    d->mRoot = list->isRoot();
    const QList<Ptr> children = list->subParts();
    // Only the children are kept, not the list that carried them. Each is given this part as its
    // parent, so when the list is destroyed on return, its destructor finds a different parent and
    // leaves them alone.
    for (const auto &part : children) {
        appendSubPart(part);
    }
}

QString MessagePart::renderInternalText() const
{
    QString text;
    // Joins the texts in order with nothing in between: "a" and "b" give "ab". No children give an
    // empty string.
    for (const auto &part : std::as_const(d->mSubParts)) {
        text += part->text();
    }
    return text;
}
