/*
 * Holds the out-of-line constructor and virtual destructor of the abstract node view.
 */
#include "bodypart.h"

using namespace Arborel::Interface;

BodyPart::BodyPart() = default;

BodyPart::~BodyPart() = default;
