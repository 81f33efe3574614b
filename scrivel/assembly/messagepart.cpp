/*
 * Gives the part records their shared QObject base and destructor.
 */
#include "messagepart.h"

using namespace Scrivel;

MessagePart::MessagePart(QObject *parent)
    : QObject(parent)
{ }

MessagePart::~MessagePart() = default;
