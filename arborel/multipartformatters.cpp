// Formatters for multipart/mixed (also the fallback of every multipart) and multipart/alternative.
#include "bodypartformatters_p.h"

#include "alternativemessagepart.h"
#include "bodypart.h"
#include "mimemessagepart.h"
#include "nodehelper.h"
#include "objecttreesource.h"

#include "zuvomime/content.h"

using namespace Arborel;

// A multipart without children gives a null part, as there is nothing to build one from.
QSharedPointer<MessagePart> MultiPartMixedBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    const auto children = part.content()->contents();
    if (children.isEmpty()) {
        return {};
    }
    // The first child's walk goes on over its following siblings, so this takes all of them.
    return QSharedPointer<MimeMessagePart>::create(
        part.objectTreeParser(), children.first(), false);
}

QSharedPointer<MessagePart> MultiPartAlternativeBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const auto children = node->contents();
    if (children.isEmpty()) {
        return {};
    }
    Interface::ObjectTreeSource *source = part.source();
    // Without a source no preference is known, and Normal ends in the plain-text branch below
    // unless a calendar, or HTML beside an empty plain text, comes first.
    Util::HtmlMode mode = source ? source->preferredMode() : Util::Normal;
    auto mp = QSharedPointer<AlternativeMessagePart>::create(part.objectTreeParser(), node, mode);
    const auto childParts = mp->childParts();
    // With no alternative to choose from, the children are shown one after another as in
    // multipart/mixed.
    if (childParts.isEmpty()) {
        return QSharedPointer<MimeMessagePart>::create(
            part.objectTreeParser(), children.first(), false);
    }

    auto nodeOf = [&childParts](Util::HtmlMode m) -> ZuvoMime::Content * {
        const auto child = childParts.value(m);
        return child ? child->content() : nullptr;
    };
    ZuvoMime::Content *calendarNode = nodeOf(Util::MultipartIcal);
    ZuvoMime::Content *htmlNode = nodeOf(Util::MultipartHtml);
    ZuvoMime::Content *plainNode = nodeOf(Util::MultipartPlain);
    NodeHelper *helper = part.nodeHelper();

    // A calendar wins unless plain text or HTML was asked for by name. The losing nodes are marked
    // processed so that they count as dealt with; either may be null, which setNodeProcessed
    // ignores.
    if (calendarNode && mode != Util::MultipartPlain && mode != Util::MultipartHtml) {
        helper->setNodeProcessed(htmlNode, false);
        helper->setNodeProcessed(plainNode, false);
        mode = Util::MultipartIcal;
    } else if (htmlNode && (mode == Util::Html || mode == Util::MultipartHtml)) {
        helper->setNodeProcessed(plainNode, false);
        // Reached when HTML was not preferred: an empty plain text would show a blank message, so
        // HTML is taken after all.
        mode = Util::MultipartHtml;
    } else if (htmlNode && plainNode && plainNode->body().isEmpty()) {
        helper->setNodeProcessed(plainNode, false);
        mode = Util::MultipartHtml;
    } else if (mode == Util::MultipartHtml) {
        // No HTML child: the mode stays, and the renderer shows what there is.
    } else if (plainNode) {
        // With mode Normal, an HTML child and a plain child holding "Hi", the plain text is shown
        // and the mode becomes MultipartPlain.
        helper->setNodeProcessed(htmlNode, false);
        mode = Util::MultipartPlain;
    }

    if (source) {
        source->setHtmlMode(mode, mp->availableModes());
    }
    mp->setPreferredMode(mode);
    return mp;
}
