// The view of one MIME node that the parser hands to a body-part formatter.
#pragma once

#include "arborel/arborel_export.h"

#include <QtGlobal>

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
class NodeHelper;
class ObjectTreeParser;
class ProcessResult;

namespace Interface
{
class BodyPartMemento;
class ObjectTreeSource;

class ARBOREL_EXPORT BodyPart
{
public:
    BodyPart();
    virtual ~BodyPart();

    // The memento stored for this node by a formatter plug-in or its part; owned by the node
    // helper.
    virtual BodyPartMemento *memento() const = 0;
    virtual ZuvoMime::Content *content() const = 0;
    virtual ZuvoMime::Content *topLevelContent() const = 0;
    virtual NodeHelper *nodeHelper() const = 0;
    virtual ObjectTreeParser *objectTreeParser() const = 0;
    virtual ObjectTreeSource *source() const = 0;
    virtual ProcessResult *processResult() const = 0;

private:
    Q_DISABLE_COPY(BodyPart)
};
}
}
