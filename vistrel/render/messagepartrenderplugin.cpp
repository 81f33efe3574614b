/*
 * By default a plug-in has no URL handlers: null at index 0 ends the registry's loop.
 */
#include "messagepartrenderplugin.h"

using namespace Vistrel;

MessagePartRenderPlugin::~MessagePartRenderPlugin() = default;

const BodyPartURLHandler *MessagePartRenderPlugin::urlHandler(int) const
{
    return nullptr;
}
