/*
 * Gives each new incidence a random UUID, without braces, as uid.
 */
#include "incidence.h"

#include <QUuid>

using namespace ZuvoCalendarCore;

Incidence::Incidence()
    : mUid(QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

Incidence::~Incidence() = default;
