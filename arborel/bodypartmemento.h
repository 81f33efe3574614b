// State that one MIME node keeps across the repeated parses of its message.
#pragma once

#include "arborel/arborel_export.h"

#include <QObject>

namespace Arborel
{
namespace Interface
{
// The node helper owns stored mementos and deletes them; crypto mementos and the mementos of
// header styles derive from this.
class ARBOREL_EXPORT BodyPartMemento
{
public:
    BodyPartMemento();
    virtual ~BodyPartMemento();

    // Cut every connection through which the memento would notify anybody. The node helper calls
    // it before it deletes mementos in bulk.
    virtual void detach() = 0;

private:
    Q_DISABLE_COPY(BodyPartMemento)
};
}
}

// Lets code that holds a QObject memento reach the interface through qobject_cast.
Q_DECLARE_INTERFACE(Arborel::Interface::BodyPartMemento, "Interface::BodyPartMemento")
