// The body part the parser builds for every formatter call; the viewer builds one too when it hands
// a node to a plug-in's URL handler.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/bodypart.h"

#include <memory>

namespace Arborel
{
class PartNodeBodyPartPrivate;

class ARBOREL_EXPORT PartNodeBodyPart : public Interface::BodyPart
{
public:
    // Parser and process result may be null.
    PartNodeBodyPart(ObjectTreeParser *parser, ProcessResult *result,
        ZuvoMime::Content *topLevelContent, ZuvoMime::Content *content, NodeHelper *nodeHelper);
    ~PartNodeBodyPart() override;

    Interface::BodyPartMemento *memento() const override;
    ZuvoMime::Content *content() const override;
    ZuvoMime::Content *topLevelContent() const override;
    NodeHelper *nodeHelper() const override;
    ObjectTreeParser *objectTreeParser() const override;
    Interface::ObjectTreeSource *source() const override;
    ProcessResult *processResult() const override;

private:
    std::unique_ptr<PartNodeBodyPartPrivate> const d;
};
}
