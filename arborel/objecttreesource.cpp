/*
 * Defines the interface's constructor and virtual destructor out of line.
 */
#include "objecttreesource.h"

using namespace Arborel::Interface;

ObjectTreeSource::ObjectTreeSource() = default;

ObjectTreeSource::~ObjectTreeSource() = default;
