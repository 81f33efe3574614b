/*
 * Offers the working TestInterceptorPlugin through a factory whose metadata come from
 * prismar_test_badversion.json; the code itself adds no special behaviour.
 */
#include "testinterceptorplugin.h"

#include "zuvocoreaddons/zuvopluginfactory.h"

class TestPluginFactory_badversion : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE "prismar_test_badversion.json")
    Q_INTERFACES(ZuvoPluginFactory)
public:
    TestPluginFactory_badversion() { registerPlugin<TestInterceptorPlugin>(); }
};

#include "prismar_test_badversion.moc"
