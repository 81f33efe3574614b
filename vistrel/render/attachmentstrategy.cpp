/*
 * Decides for a MIME node whether the message body shows it inline, as an icon or not at all. Each
 * policy is a stateless subclass kept as one shared instance; create() maps an enum value or a
 * name to it, and callers then ask defaultDisplay() per node. The smart rules sit in a free
 * function because the header-only policy falls back on them. Some policies look up headers with
 * creation allowed and so may change the node they judge, whereas the smart rules only read.
 */
#include "attachmentstrategy.h"

#include "vistrel/support/vistrel_debug.h"

#include "arborel/nodehelper.h"
#include "arborel/util.h"

#include "zuvocolorscheme/zuvoiconloader.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

using namespace Vistrel;

namespace
{
// The trimmed name parameter, empty when there is no Content-Type. The const_cast serves the
// creating lookup, which may add a missing header to the node; with create false the node is left
// alone.
QString contentTypeName(const ZuvoMime::Content *node, bool create)
{
    const auto *ct = create ? const_cast<ZuvoMime::Content *>(node)->contentType(true)
                            : node->contentType(false);
    return ct ? ct->name().trimmed() : QString();
}

QString dispositionFileName(const ZuvoMime::Content *node, bool create)
{
    const auto *cd = create ? const_cast<ZuvoMime::Content *>(node)->contentDisposition(true)
                            : node->contentDisposition(false);
    return cd ? cd->filename().trimmed() : QString();
}

// The sender's disposition wins over type and name: a text part named log.txt and marked inline is
// Inline, while the same part without a disposition reaches the name test and becomes AsIcon. Any
// other disposition value falls through to the type and name tests.
AttachmentStrategy::Display smartDisplay(ZuvoMime::Content *node)
{
    const auto *cd = node->contentDisposition(false);
    if (cd) {
        if (cd->disposition() == ZuvoMime::Headers::CDinline) {
            return AttachmentStrategy::Inline;
        }
        if (cd->disposition() == ZuvoMime::Headers::CDattachment) {
            return AttachmentStrategy::AsIcon;
        }
    }
    // A part without a Content-Type is plain text (RFC 2045 5.2): most mail written before MIME,
    // and much written by scripts, has none, and its body is the message, not an attachment.
    const auto *ct = node->contentType(false);
    if (ct && !ct->isText()) {
        return AttachmentStrategy::AsIcon;
    }
    const QString name = ct ? ct->name().trimmed() : QString();
    // Names are trimmed, so one made of blanks alone counts as none.
    if (name.isEmpty() && (!cd || cd->filename().trimmed().isEmpty())) {
        return AttachmentStrategy::Inline;
    }
    return AttachmentStrategy::AsIcon;
}

class IconicAttachmentStrategy : public AttachmentStrategy
{
public:
    const char *name() const override { return "iconic"; }
    bool inlineNestedMessages() const override { return false; }
    Display defaultDisplay(ZuvoMime::Content *node) const override
    {
        if (!node->contentType(true)->isText()) {
            return AsIcon;
        }
        // A text root is the message body itself and shows even when it has a name.
        if (!node->parent()) {
            return Inline;
        }
        if (dispositionFileName(node, true).isEmpty() && contentTypeName(node, true).isEmpty()) {
            return Inline;
        }
        return AsIcon;
    }
};

class SmartAttachmentStrategy : public AttachmentStrategy
{
public:
    const char *name() const override { return "smart"; }
    bool inlineNestedMessages() const override { return true; }
    Display defaultDisplay(ZuvoMime::Content *node) const override { return smartDisplay(node); }
};

class InlinedAttachmentStrategy : public AttachmentStrategy
{
public:
    const char *name() const override { return "inlined"; }
    bool inlineNestedMessages() const override { return true; }
    Display defaultDisplay(ZuvoMime::Content *) const override { return Inline; }
};

class HiddenAttachmentStrategy : public AttachmentStrategy
{
public:
    const char *name() const override { return "hidden"; }
    bool inlineNestedMessages() const override { return false; }
    Display defaultDisplay(ZuvoMime::Content *node) const override
    {
        if (node->contentType(true)->isText() && dispositionFileName(node, true).isEmpty()
            && contentTypeName(node, true).isEmpty()) {
            return Inline;
        }
        // A part without a parent is the whole message, so hiding it would leave the body empty.
        ZuvoMime::Content *parent = node->parent();
        if (!parent) {
            return Inline;
        }
        // Parts of a multipart/related belong to a page beside them: a named image/png in one is
        // Inline, in a multipart/mixed it is None.
        const auto *parentType = parent->contentType(true);
        if (parentType->isMultipart() && parentType->subType() == "related") {
            return Inline;
        }
        return None;
    }
};

class HeaderOnlyAttachmentStrategy : public AttachmentStrategy
{
public:
    const char *name() const override { return "headerOnly"; }
    bool inlineNestedMessages() const override { return true; }
    Display defaultDisplay(ZuvoMime::Content *node) const override
    {
        if (Arborel::NodeHelper::isInEncapsulatedMessage(node)) {
            return smartDisplay(node);
        }
        // Left out of the body only if it has a label, an icon and a type that is not blacklisted;
        // failing one of these, the part stays visible by the smart rules.
        if (!Arborel::Util::labelForContent(node).isEmpty()
            && !ZuvoIconLoader::global()
                    ->iconPath(Arborel::Util::iconNameForContent(node), ZuvoIconLoader::Small, true)
                    .isEmpty()
            && !Arborel::Util::isTypeBlacklisted(node)) {
            return None;
        }
        return smartDisplay(node);
    }
    bool requiresAttachmentListInHeader() const override { return true; }
};
}

AttachmentStrategy::AttachmentStrategy() = default;

AttachmentStrategy::~AttachmentStrategy() = default;

bool AttachmentStrategy::requiresAttachmentListInHeader() const
{
    return false;
}

const AttachmentStrategy *AttachmentStrategy::create(Type type)
{
    // There is no default label, so a compiler can warn when a new Type has no case; a value
    // outside the enum falls out of the switch to the null return, which callers must expect.
    switch (type) {
    case Iconic:
        return iconic();
    case Smart:
        return smart();
    case Inlined:
        return inlined();
    case Hidden:
        return hidden();
    case HeaderOnly:
        return headerOnly();
    }
    qCCritical(VISTREL_LOG) << "Unknown attachment strategy ( type ==" << static_cast<int>(type)
                            << ") requested!";
    return nullptr;
}

const AttachmentStrategy *AttachmentStrategy::create(const QString &type)
{
    // Lowering makes the result of name() usable here: "headerOnly" matches "headeronly".
    const QString lowerType = type.toLower();
    if (lowerType == QLatin1String("headeronly")) {
        return headerOnly();
    }
    if (lowerType == QLatin1String("inlined")) {
        return inlined();
    }
    if (lowerType == QLatin1String("iconic")) {
        return iconic();
    }
    if (lowerType == QLatin1String("hidden")) {
        return hidden();
    }
    return smart();
}

const AttachmentStrategy *AttachmentStrategy::iconic()
{
    // A function-local static is initialised once even under concurrent first calls, and as
    // nothing deletes the object, its address stays valid during shutdown.
    static const IconicAttachmentStrategy *const instance = new IconicAttachmentStrategy;
    return instance;
}

const AttachmentStrategy *AttachmentStrategy::smart()
{
    static const SmartAttachmentStrategy *const instance = new SmartAttachmentStrategy;
    return instance;
}

const AttachmentStrategy *AttachmentStrategy::inlined()
{
    static const InlinedAttachmentStrategy *const instance = new InlinedAttachmentStrategy;
    return instance;
}

const AttachmentStrategy *AttachmentStrategy::hidden()
{
    static const HiddenAttachmentStrategy *const instance = new HiddenAttachmentStrategy;
    return instance;
}

const AttachmentStrategy *AttachmentStrategy::headerOnly()
{
    static const HeaderOnlyAttachmentStrategy *const instance = new HeaderOnlyAttachmentStrategy;
    return instance;
}
