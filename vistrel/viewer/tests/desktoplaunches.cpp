/*
 * Takes over the desktop's URL opening for a list of schemes while the object lives, keeping each
 * URL received in order.
 */
#include "desktoplaunches.h"

#include <QDesktopServices>

DesktopLaunches::DesktopLaunches(const QStringList &schemes)
    : mSchemes(schemes)
{
    for (const QString &scheme : schemes) {
        // Qt finds the slot by this string, so it must match the name of open().
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

DesktopLaunches::~DesktopLaunches()
{
    for (const QString &scheme : std::as_const(mSchemes)) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

void DesktopLaunches::open(const QUrl &url)
{
    urls.append(url);
}
