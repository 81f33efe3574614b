// The interface a renderer plug-in's root object implements.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QtPlugin>

namespace Vistrel
{
class BodyPartURLHandler;
class MessagePartRendererBase;

class VISTREL_EXPORT MessagePartRenderPlugin
{
public:
    virtual ~MessagePartRenderPlugin();
    // A new renderer owned by the caller; null after the last.
    virtual MessagePartRendererBase *renderer(int index) = 0;
    // Not owned by the caller; null after the last.
    virtual const BodyPartURLHandler *urlHandler(int index) const;
};
}

#define VistrelMessagePartRenderPlugin_iid "org.zuvo.vistrel.messagepartrenderer/1.1"
Q_DECLARE_INTERFACE(Vistrel::MessagePartRenderPlugin, VistrelMessagePartRenderPlugin_iid)
