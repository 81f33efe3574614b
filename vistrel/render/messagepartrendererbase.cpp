/*
 * Holds the out-of-line constructor and destructor of the renderer interface.
 */
#include "messagepartrendererbase.h"

using namespace Vistrel;

MessagePartRendererBase::MessagePartRendererBase() = default;

MessagePartRendererBase::~MessagePartRendererBase() = default;
