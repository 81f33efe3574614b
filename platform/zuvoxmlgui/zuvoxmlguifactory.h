// Builds a window's menus from its clients. Containers are registered by name (a window, or a
// test, supplies them) and handed to the clients that ask for them.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoXMLGUIClient;
class ZuvoXMLGUIFactoryPrivate;

class ZUVOXMLGUI_EXPORT ZuvoXMLGUIFactory : public QObject
{
    Q_OBJECT
public:
    explicit ZuvoXMLGUIFactory(QObject *parent = nullptr);
    ~ZuvoXMLGUIFactory() override;

    void addClient(ZuvoXMLGUIClient *client);
    void removeClient(ZuvoXMLGUIClient *client);
    [[nodiscard]] QList<ZuvoXMLGUIClient *> clients() const;

    // The container (usually a QMenu) registered under `name`, or null.
    QWidget *container(
        const QString &containerName, ZuvoXMLGUIClient *client, bool useTagName = false);
    void setContainer(const QString &containerName, QWidget *container);

Q_SIGNALS:
    void clientAdded(ZuvoXMLGUIClient *client);
    void clientRemoved(ZuvoXMLGUIClient *client);

private:
    std::unique_ptr<ZuvoXMLGUIFactoryPrivate> const d;
};
