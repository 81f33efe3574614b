/*
 * Gives a client its own action collection and remembers the factory it belongs to, so that
 * destruction can deregister it.
 */
#include "zuvoxmlguiclient.h"

#include "zuvoactioncollection.h"
#include "zuvoxmlguifactory.h"

#include <QPointer>

class ZuvoXMLGUIClientPrivate
{
public:
    std::unique_ptr<ZuvoActionCollection> mCollection = std::make_unique<ZuvoActionCollection>();
    // Becomes null if the factory is deleted first.
    QPointer<ZuvoXMLGUIFactory> mFactory;
};

ZuvoXMLGUIClient::ZuvoXMLGUIClient()
    : d(std::make_unique<ZuvoXMLGUIClientPrivate>())
{ }

ZuvoXMLGUIClient::~ZuvoXMLGUIClient()
{
    if (d->mFactory) {
        // Called while d still exists, so actionCollection() still works during the call.
        d->mFactory->removeClient(this);
    }
}

ZuvoActionCollection *ZuvoXMLGUIClient::actionCollection() const
{
    return d->mCollection.get();
}

ZuvoXMLGUIFactory *ZuvoXMLGUIClient::factory() const
{
    return d->mFactory;
}

void ZuvoXMLGUIClient::setFactory(ZuvoXMLGUIFactory *factory)
{
    d->mFactory = factory;
}
