// Its second metadata entry has no MIME type: only the first formatter may be registered.
#include "testformatterplugin.h"

#include "arborel/bodypartformatterplugin.h"

#include <QObject>

class TestBrokenFormatterPlugin : public QObject, public Arborel::Interface::BodyPartFormatterPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(
        IID "org.zuvo.vistrel.bodypartformatter/1.1" FILE "testbrokenformatterplugin.json")
    Q_INTERFACES(Arborel::Interface::BodyPartFormatterPlugin)

public:
    std::unique_ptr<const Arborel::Interface::BodyPartFormatter> bodyPartFormatter(
        int index) override
    {
        if (index < 0 || index > 2) {
            return nullptr;
        }
        return std::make_unique<NamedTestFormatter>(QStringLiteral("b%1").arg(index));
    }
};

#include "testbrokenformatterplugin.moc"
