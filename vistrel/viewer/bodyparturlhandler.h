// The URL handlers that renderer plug-ins supply for links in the parts they render.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

class QPoint;

namespace Arborel
{
namespace Interface
{
class BodyPart;
}
}

namespace Vistrel
{
class Viewer;

class VISTREL_EXPORT BodyPartURLHandler
{
public:
    virtual ~BodyPartURLHandler();

    // True when the click on `path` of the part was handled.
    virtual bool handleClick(
        Viewer *viewer, Arborel::Interface::BodyPart *part, const QString &path) const = 0;
    virtual bool handleContextMenuRequest(
        Arborel::Interface::BodyPart *part, const QString &path, const QPoint &point) const = 0;
    // Empty when the handler has nothing to say about `path`.
    virtual QString statusBarMessage(
        Arborel::Interface::BodyPart *part, const QString &path) const = 0;
    virtual QString name() const = 0;
};
}
