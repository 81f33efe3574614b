/*
 * Holds the out-of-line constructor and virtual destructor of the plug-in interface.
 */
#include "bodypartformatterplugin.h"

using namespace Arborel::Interface;

BodyPartFormatterPlugin::BodyPartFormatterPlugin() = default;

BodyPartFormatterPlugin::~BodyPartFormatterPlugin() = default;
