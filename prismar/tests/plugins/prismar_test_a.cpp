/*
 * Wraps TestInterceptorPlugin in a factory with its own class name and metadata, so that it loads
 * as a separate plug-in.
 */
#include "testinterceptorplugin.h"

#include "zuvocoreaddons/zuvopluginfactory.h"

class TestPluginFactory_a : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE "prismar_test_a.json")
    Q_INTERFACES(ZuvoPluginFactory)
public:
    TestPluginFactory_a() { registerPlugin<TestInterceptorPlugin>(); }
};

#include "prismar_test_a.moc"
