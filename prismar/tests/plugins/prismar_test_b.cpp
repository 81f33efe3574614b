/*
 * Offers TestInterceptorPlugin through a factory of its own; the behaviour comes from that class,
 * the metadata from prismar_test_b.json.
 */
#include "testinterceptorplugin.h"

#include "zuvocoreaddons/zuvopluginfactory.h"

class TestPluginFactory_b : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE "prismar_test_b.json")
    Q_INTERFACES(ZuvoPluginFactory)
public:
    TestPluginFactory_b() { registerPlugin<TestInterceptorPlugin>(); }
};

#include "prismar_test_b.moc"
