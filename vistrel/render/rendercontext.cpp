/*
 * Holds the abstract context's destructor, defined out of line in the library.
 */
#include "rendercontext.h"

using namespace Vistrel;

RenderContext::~RenderContext() = default;
