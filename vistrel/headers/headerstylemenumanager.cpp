/*
 * Builds the Headers menu from the enabled plug-ins and turns a menu choice or a stored name into
 * styleChanged() with the plug-in to use. A menu choice arrives in slotStyleChanged(), which saves
 * the name and passes the choice on. readConfig() goes the other way: it finds the stored name and
 * calls setPluginName(), which activates the entry and emits the signal. The constructor selects
 * no style, so a caller connects to the signal first and then calls readConfig().
 */
#include "headerstylemenumanager.h"

#include "headerstyleinterface.h"
#include "headerstyleplugin.h"
#include "headerstylepluginmanager.h"

#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QActionGroup>
#include <QHash>

using namespace Vistrel;

class Vistrel::HeaderStyleMenuManagerPrivate
{
public:
    // Keyed by plug-in name, the same string that is stored in the settings.
    QHash<QString, HeaderStyleInterface *> mHeaderStyleInterfaces;
    QActionGroup *mGroup = nullptr;
    ZuvoActionMenu *mHeaderMenu = nullptr;
};

HeaderStyleMenuManager::HeaderStyleMenuManager(ZuvoActionCollection *ac, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HeaderStyleMenuManagerPrivate>())
{
    // The viewer may take the choice over a queued connection.
    qRegisterMetaType<Vistrel::HeaderStylePlugin *>();
    d->mHeaderMenu = new ZuvoActionMenu(zuvoi18nc("View->", "&Headers"), this);
    // The action collection may be null; the menu then works without being registered there.
    if (ac) {
        ac->addAction(QStringLiteral("view_headers"), d->mHeaderMenu);
    }
    Util::addHelpTextAction(d->mHeaderMenu, zuvoi18n("Choose display style of message headers"));
    d->mGroup = new QActionGroup(this);
    const QList<HeaderStylePlugin *> plugins = HeaderStylePluginManager::self()->pluginsList();
    for (HeaderStylePlugin *plugin : plugins) {
        if (!plugin->isEnabled()) {
            continue;
        }
        HeaderStyleInterface *interface = plugin->createView(d->mHeaderMenu, d->mGroup, ac, this);
        // A plug-in may return no interface; it then has no entry and cannot be chosen by name.
        if (!interface) {
            continue;
        }
        // A second plug-in with the same name replaces the first in this table, though the signals
        // of both stay connected.
        d->mHeaderStyleInterfaces.insert(plugin->name(), interface);
        connect(interface, &HeaderStyleInterface::styleChanged, this,
            &HeaderStyleMenuManager::slotStyleChanged);
        connect(interface, &HeaderStyleInterface::styleUpdated, this,
            &HeaderStyleMenuManager::styleUpdated);
    }
}

HeaderStyleMenuManager::~HeaderStyleMenuManager() = default;

ZuvoActionMenu *HeaderStyleMenuManager::menu() const
{
    return d->mHeaderMenu;
}

void HeaderStyleMenuManager::setPluginName(const QString &pluginName)
{
    // Returns without a signal, and guards the cbegin() below, which must not be dereferenced on
    // an empty table.
    if (d->mHeaderStyleInterfaces.isEmpty()) {
        qCCritical(VISTREL_LOG) << "No Header Style plugin found !";
        return;
    }
    HeaderStyleInterface *interface = d->mHeaderStyleInterfaces.value(pluginName);
    if (!interface) {
        // An unknown name, say of a disabled plug-in, falls back to some entry of the table; QHash
        // has no fixed order, so which one is not defined.
        interface = d->mHeaderStyleInterfaces.cbegin().value();
    }
    if (!interface->action().isEmpty()) {
        interface->activateAction();
    }
    // Sent for an interface without actions too. The fallback is not written to the settings, so
    // the stored name stays.
    Q_EMIT styleChanged(interface->headerStylePlugin());
}

void HeaderStyleMenuManager::readConfig()
{
    // Called for its effect: it makes sure the settings object exists for the static calls below.
    VistrelSettings::self();
    QString headerStyleName = VistrelSettings::headerPluginStyleName();
    // Without a stored plug-in name, the name is derived from a pair of settings: "plain" with
    // "rich" gives "long-header", for example. A pair that is not listed, such as "plain" with
    // "brief", leaves the name empty.
    if (headerStyleName.isEmpty()) {
        const QString headerStyle = VistrelSettings::headerStyle();
        const QString headerSetDisplayed = VistrelSettings::headerSetDisplayed();
        if (headerStyle == QLatin1String("plain") && headerSetDisplayed == QLatin1String("all")) {
            headerStyleName = QStringLiteral("all-headers");
        } else if (headerStyle == QLatin1String("brief")
            && headerSetDisplayed == QLatin1String("brief")) {
            headerStyleName = QStringLiteral("brief");
        } else if (headerStyle == QLatin1String("fancy")
            && headerSetDisplayed == QLatin1String("rich")) {
            headerStyleName = QStringLiteral("fancy");
        } else if (headerStyle == QLatin1String("plain")
            && headerSetDisplayed == QLatin1String("rich")) {
            headerStyleName = QStringLiteral("long-header");
        } else if (headerStyle == QLatin1String("plain")
            && headerSetDisplayed == QLatin1String("standard")) {
            headerStyleName = QStringLiteral("standards-header");
        } else if (headerStyle == QLatin1String("tessaly")
            && headerSetDisplayed == QLatin1String("tessaly")) {
            headerStyleName = QStringLiteral("tessaly");
        } else if (headerStyle == QLatin1String("custom")
            && headerSetDisplayed == QLatin1String("custom")) {
            headerStyleName = QStringLiteral("custom");
        } else {
            qCDebug(VISTREL_LOG).nospace() << "unknown style : headerstyle " << headerStyle
                                           << " headerstrategy :" << headerSetDisplayed;
        }
        // A locked entry is left alone. Otherwise the derived name is set in the settings object,
        // but not saved to disk here.
        if (!VistrelSettings::isHeaderPluginStyleNameImmutable()) {
            VistrelSettings::setHeaderPluginStyleName(headerStyleName);
        }
    }
    // Applied after the setter, so the default "fancy" is used but not stored, and the next call
    // derives the name again.
    if (headerStyleName.isEmpty()) {
        headerStyleName = QStringLiteral("fancy");
    }
    setPluginName(headerStyleName);
}

void HeaderStyleMenuManager::slotStyleChanged(HeaderStylePlugin *plugin)
{
    // The static setters work on the registered settings object; make sure it is the one saved.
    VistrelSettings *settings = VistrelSettings::self();
    // With a locked entry the choice still takes effect in the viewer, but its name is not
    // recorded.
    if (!VistrelSettings::isHeaderPluginStyleNameImmutable()) {
        VistrelSettings::setHeaderPluginStyleName(plugin->name());
    }
    // Saved before the signal, so a receiver that reads the settings finds the new name.
    settings->save();
    Q_EMIT styleChanged(plugin);
}
