/*
 * Defines the handler interface's virtual destructor, so subclasses are destroyed properly through
 * it.
 */
#include "bodyparturlhandler.h"

using namespace Vistrel;

BodyPartURLHandler::~BodyPartURLHandler() = default;
