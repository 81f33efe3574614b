/*
 * Gives a plug-in object its defaults: no settings dialog, and one enabled flag that callers set
 * and read. The flag starts false, so NetworkUrlInterceptorManager passes a plug-in over until
 * setIsEnabled(true) has been called.
 */
#include "networkpluginurlinterceptor.h"

namespace Prismar
{
class NetworkPluginUrlInterceptorPrivate
{
public:
    bool mIsEnabled = false;
};

NetworkPluginUrlInterceptor::NetworkPluginUrlInterceptor(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<NetworkPluginUrlInterceptorPrivate>())
{ }

NetworkPluginUrlInterceptor::~NetworkPluginUrlInterceptor() = default;

bool NetworkPluginUrlInterceptor::hasConfigureDialog() const
{
    return false;
}

void NetworkPluginUrlInterceptor::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

void NetworkPluginUrlInterceptor::setIsEnabled(bool enabled)
{
    d->mIsEnabled = enabled;
}

bool NetworkPluginUrlInterceptor::isEnabled() const
{
    return d->mIsEnabled;
}
}
