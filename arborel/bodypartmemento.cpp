/*
 * Anchors the memento interface's defaulted constructor and virtual destructor in one translation
 * unit.
 */
#include "bodypartmemento.h"

using namespace Arborel::Interface;

BodyPartMemento::BodyPartMemento() = default;

BodyPartMemento::~BodyPartMemento() = default;
