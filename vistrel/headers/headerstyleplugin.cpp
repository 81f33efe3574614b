#include "headerstyleplugin.h"

using namespace Vistrel;

HeaderStylePlugin::HeaderStylePlugin(QObject *parent)
    : QObject(parent)
{ }

HeaderStylePlugin::~HeaderStylePlugin() = default;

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
