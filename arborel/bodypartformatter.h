// Builds the message part for one MIME node, or declines it so the next formatter can try.
#pragma once

#include "arborel/arborel_export.h"

#include <QSharedPointer>

namespace Arborel
{
class MessagePart;

namespace Interface
{
class BodyPart;

// One instance serves every node of every message, so a formatter keeps no per-message state.
class ARBOREL_EXPORT BodyPartFormatter
{
public:
    BodyPartFormatter();
    virtual ~BodyPartFormatter();

    // A null part declines the node.
    virtual QSharedPointer<MessagePart> process(BodyPart &part) const = 0;

private:
    Q_DISABLE_COPY(BodyPartFormatter)
};
}
}
