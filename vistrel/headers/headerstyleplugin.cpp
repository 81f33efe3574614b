/*
 * Gives the answers a header-style plug-in has when it overrides nothing: no style, no strategy,
 * no menu entry, no extra CSS. The one thing stored here is the enabled flag.
 */
#include "headerstyleplugin.h"

using namespace Vistrel;

class Vistrel::HeaderStylePluginPrivate
{
public:
    // Off until setIsEnabled() is called; the plug-in manager does so while loading, with the
    // state from the user's settings.
    bool enabled = false;
};

HeaderStylePlugin::HeaderStylePlugin(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HeaderStylePluginPrivate>())
{ }

HeaderStylePlugin::~HeaderStylePlugin() = default;

HeaderStyle *HeaderStylePlugin::headerStyle() const
{
    return nullptr;
}

HeaderStrategy *HeaderStylePlugin::headerStrategy() const
{
    return nullptr;
}

HeaderStyleInterface *HeaderStylePlugin::createView(
    ZuvoActionMenu *, QActionGroup *, ZuvoActionCollection *, QObject *)
{
    return nullptr;
}

QString HeaderStylePlugin::name() const
{
    return QString();
}

bool HeaderStylePlugin::hasMargin() const
{
    return true;
}

QString HeaderStylePlugin::alignment() const
{
    // Goes into the page as a CSS value, so an override has to return a valid one.
    return QStringLiteral("left");
}

int HeaderStylePlugin::elidedTextSize() const
{
    return -1;
}

QString HeaderStylePlugin::attachmentHtml() const
{
    return QString();
}

bool HeaderStylePlugin::hasConfigureDialog() const
{
    return false;
}

void HeaderStylePlugin::showConfigureDialog(QWidget *) { }

QString HeaderStylePlugin::extraScreenCss(const QString &) const
{
    return QString();
}

QString HeaderStylePlugin::extraPrintCss(const QString &) const
{
    return QString();
}

QString HeaderStylePlugin::extraCommonCss(const QString &) const
{
    return QString();
}

// Just records the flag: no signal goes out, so a menu built earlier does not learn of it here.
void HeaderStylePlugin::setIsEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool HeaderStylePlugin::isEnabled() const
{
    return d->enabled;
}
