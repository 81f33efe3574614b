/*
 * Holds the plain pointers that one formatter call needs and hands them back through accessors. It
 * owns none of them, so they must outlive it. The two lookups that go through another object,
 * memento() and source(), test that object's pointer first and yield null without it.
 */
#include "partnodebodypart.h"
#include "partnodebodypart_p.h"

#include "nodehelper.h"
#include "objecttreeparser.h"

using namespace Arborel;

PartNodeBodyPart::PartNodeBodyPart(ObjectTreeParser *parser, ProcessResult *result,
    ZuvoMime::Content *topLevelContent, ZuvoMime::Content *content, NodeHelper *nodeHelper)
    : d(std::make_unique<PartNodeBodyPartPrivate>())
{
    d->mParser = parser;
    d->mProcessResult = result;
    d->mTopLevelContent = topLevelContent;
    d->mContent = content;
    d->mNodeHelper = nodeHelper;
}

PartNodeBodyPart::~PartNodeBodyPart() = default;

// The key is the same fixed one for every node, so callers asking about the same content make the
// same lookup.
Interface::BodyPartMemento *PartNodeBodyPart::memento() const
{
    if (!d->mNodeHelper) {
        return nullptr;
    }
    return d->mNodeHelper->bodyPartMemento(d->mContent, "__plugin__");
}

ZuvoMime::Content *PartNodeBodyPart::content() const
{
    return d->mContent;
}

ZuvoMime::Content *PartNodeBodyPart::topLevelContent() const
{
    return d->mTopLevelContent;
}

NodeHelper *PartNodeBodyPart::nodeHelper() const
{
    return d->mNodeHelper;
}

ObjectTreeParser *PartNodeBodyPart::objectTreeParser() const
{
    return d->mParser;
}

Interface::ObjectTreeSource *PartNodeBodyPart::source() const
{
    return d->mParser ? d->mParser->source() : nullptr;
}

ProcessResult *PartNodeBodyPart::processResult() const
{
    return d->mProcessResult;
}
