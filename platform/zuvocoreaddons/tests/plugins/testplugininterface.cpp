/*
 * Keeps the constructor and virtual destructor out of line, in one library.
 */
#include "testplugininterface.h"

TestPluginInterface::TestPluginInterface(QObject *parent)
    : QObject(parent)
{ }

TestPluginInterface::~TestPluginInterface() = default;
