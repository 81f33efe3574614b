/*
 * Holds the out-of-line constructor and virtual destructor of the formatter interface.
 */
#include "bodypartformatter.h"

using namespace Arborel::Interface;

BodyPartFormatter::BodyPartFormatter() = default;

BodyPartFormatter::~BodyPartFormatter() = default;
