// Builds one viewer's "Headers" menu from the enabled header-style plug-ins, restores the chosen
// style from the settings (reading the settings of older versions once), stores a new choice and
// tells the viewer which plug-in to use.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class ZuvoActionCollection;
class ZuvoActionMenu;

namespace Vistrel
{
class HeaderStylePlugin;
class HeaderStyleMenuManagerPrivate;

class VISTREL_EXPORT HeaderStyleMenuManager : public QObject
{
    Q_OBJECT
public:
    // The action collection may be null.
    explicit HeaderStyleMenuManager(ZuvoActionCollection *ac, QObject *parent = nullptr);
    ~HeaderStyleMenuManager() override;

    [[nodiscard]] ZuvoActionMenu *menu() const;
    // Makes the named style current; an unknown name gives the first entry. Stores nothing.
    void setPluginName(const QString &pluginName);
    void readConfig();

Q_SIGNALS:
    void styleChanged(Vistrel::HeaderStylePlugin *plugin);
    void styleUpdated();

public Q_SLOTS:
    void slotStyleChanged(Vistrel::HeaderStylePlugin *plugin);

private:
    std::unique_ptr<HeaderStyleMenuManagerPrivate> const d;
};
}
