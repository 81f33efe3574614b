// Test plug-in with a hand-written factory: a widget class and an object class.
#include "testplugininterface.h"

#include "zuvocoreaddons/zuvopluginfactory.h"

#include <QLabel>

class BetaWidget : public QLabel
{
    Q_OBJECT
public:
    BetaWidget(QWidget *parent, const QVariantList &args)
        : QLabel(parent)
    {
        // An empty argument list is fine: value(0) then gives an invalid QVariant, which converts
        // to an empty text.
        setText(args.value(0).toString());
    }
};

// Its constructor takes no argument list, unlike that of BetaWidget, so this factory registers
// both constructor shapes.
class BetaPlugin : public TestPluginInterface
{
    Q_OBJECT
public:
    explicit BetaPlugin(QObject *parent)
        : TestPluginInterface(parent)
    { }
    QString greeting() const override { return QStringLiteral("beta"); }
};

class BetaPluginFactory : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE "beta.json")
    Q_INTERFACES(ZuvoPluginFactory)
public:
    BetaPluginFactory()
    {
        // The two classes also differ in parent type, QWidget here and QObject below.
        registerPlugin<BetaWidget>();
        registerPlugin<BetaPlugin>();
    }
};

#include "beta.moc"
