// Test plug-in declared through the factory macro: one object class.
#include "testplugininterface.h"

#include "zuvocoreaddons/zuvopluginfactory.h"

class AlphaPlugin : public TestPluginInterface
{
    Q_OBJECT
public:
    AlphaPlugin(QObject *parent, const QVariantList &args)
        : TestPluginInterface(parent)
    {
        arguments = args;
    }
    QString greeting() const override { return QStringLiteral("alpha"); }
};

ZUVO_PLUGIN_FACTORY_WITH_JSON(AlphaPluginFactory, "alpha.json", registerPlugin<AlphaPlugin>();)

#include "alpha.moc"
