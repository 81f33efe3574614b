// A component that contributes actions to a window's menus and tool bars.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <memory>

class ZuvoActionCollection;
class ZuvoXMLGUIFactory;
class ZuvoXMLGUIClientPrivate;

class ZUVOXMLGUI_EXPORT ZuvoXMLGUIClient
{
public:
    ZuvoXMLGUIClient();
    ZuvoXMLGUIClient(const ZuvoXMLGUIClient &) = delete;
    ZuvoXMLGUIClient &operator=(const ZuvoXMLGUIClient &) = delete;
    virtual ~ZuvoXMLGUIClient();

    [[nodiscard]] virtual ZuvoActionCollection *actionCollection() const;
    // The factory that built the client's containers; null while the client is not in a window.
    [[nodiscard]] ZuvoXMLGUIFactory *factory() const;
    void setFactory(ZuvoXMLGUIFactory *factory);

private:
    std::unique_ptr<ZuvoXMLGUIClientPrivate> const d;
};
