/*
 * Gives the abstract sending interface its out-of-line destructor and moc code.
 */
#include "messagesender.h"

using namespace Scrivel;

MessageSender::~MessageSender() = default;

#include "moc_messagesender.cpp"
