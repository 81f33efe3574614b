/*
 * Anchors the localizer interface's virtual destructor in this translation unit.
 */
#include "abstractlocalizer.h"

ZuvoTextTemplate::AbstractLocalizer::~AbstractLocalizer() = default;
