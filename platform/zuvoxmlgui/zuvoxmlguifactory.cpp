/*
 * Keeps a window's clients and named containers, and keeps the back pointer of its clients in step
 * with its list: set on adding, cleared on removal and when the factory goes away. Neither clients
 * nor containers are owned here.
 */
#include "zuvoxmlguifactory.h"

#include "zuvoxmlguiclient.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ZuvoXMLGUIFactoryPrivate
{
public:
    QList<ZuvoXMLGUIClient *> mClients;
    // Guarded pointers: once a registered widget is destroyed its entry reads as null, so
    // container() returns null instead of a dangling pointer.
    QHash<QString, QPointer<QWidget>> mContainers;
};

ZuvoXMLGUIFactory::ZuvoXMLGUIFactory(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZuvoXMLGUIFactoryPrivate>())
{ }

ZuvoXMLGUIFactory::~ZuvoXMLGUIFactory()
{
    for (ZuvoXMLGUIClient *client : std::as_const(d->mClients)) {
        client->setFactory(nullptr);
    }
}

void ZuvoXMLGUIFactory::addClient(ZuvoXMLGUIClient *client)
{
    // A second add is ignored, so clientAdded is not emitted twice for one client.
    if (!client || d->mClients.contains(client)) {
        return;
    }
    d->mClients.append(client);
    client->setFactory(this);
    Q_EMIT clientAdded(client);
}

void ZuvoXMLGUIFactory::removeClient(ZuvoXMLGUIClient *client)
{
    if (d->mClients.removeAll(client) > 0) {
        client->setFactory(nullptr);
        Q_EMIT clientRemoved(client);
    }
}

QList<ZuvoXMLGUIClient *> ZuvoXMLGUIFactory::clients() const
{
    return d->mClients;
}

QWidget *ZuvoXMLGUIFactory::container(
    const QString &containerName, ZuvoXMLGUIClient *client, bool useTagName)
{
    Q_UNUSED(client)
    Q_UNUSED(useTagName)
    return d->mContainers.value(containerName);
}

void ZuvoXMLGUIFactory::setContainer(const QString &containerName, QWidget *container)
{
    d->mContainers.insert(containerName, container);
}
