// Offers one formatter more than its metadata describes; the registry must drop the surplus one.
#include "testformatterplugin.h"

#include "arborel/bodypartformatterplugin.h"

#include <QObject>

class TestFormatterPlugin : public QObject, public Arborel::Interface::BodyPartFormatterPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zuvo.vistrel.bodypartformatter/1.1" FILE "testformatterplugin.json")
    Q_INTERFACES(Arborel::Interface::BodyPartFormatterPlugin)

public:
    std::unique_ptr<const Arborel::Interface::BodyPartFormatter> bodyPartFormatter(
        int index) override
    {
        if (index < 0 || index > 4) {
            return nullptr;
        }
        return std::make_unique<NamedTestFormatter>(QStringLiteral("a%1").arg(index));
    }
};

#include "testformatterplugin.moc"
