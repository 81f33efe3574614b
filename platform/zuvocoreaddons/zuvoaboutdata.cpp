/*
 * Holds a component name, a display name and a version in a shared record, so copying a
 * ZuvoAboutData only adds a reference.
 */
#include "zuvoaboutdata.h"

#include <QCoreApplication>
#include <QGuiApplication>

class ZuvoAboutDataPrivate : public QSharedData
{
public:
    QString componentName;
    QString displayName;
    QString version;
};

ZuvoAboutData::ZuvoAboutData(
    const QString &componentName, const QString &displayName, const QString &version)
    : d(new ZuvoAboutDataPrivate)
{
    d->componentName = componentName;
    // With "pelorin" and no display name, both names read "pelorin".
    d->displayName = displayName.isEmpty() ? componentName : displayName;
    d->version = version;
}

// Defaulted here, where the private class is complete, because QSharedDataPointer needs its full
// definition to copy or delete it.
ZuvoAboutData::ZuvoAboutData(const ZuvoAboutData &other) = default;
ZuvoAboutData &ZuvoAboutData::operator=(const ZuvoAboutData &other) = default;
ZuvoAboutData::~ZuvoAboutData() = default;

ZuvoAboutData ZuvoAboutData::applicationData()
{
    // A snapshot: names set on the application later do not reach an object already returned.
    return ZuvoAboutData(QCoreApplication::applicationName(),
        QGuiApplication::applicationDisplayName(), QCoreApplication::applicationVersion());
}

QString ZuvoAboutData::componentName() const
{
    return d->componentName;
}

QString ZuvoAboutData::displayName() const
{
    return d->displayName;
}

QString ZuvoAboutData::version() const
{
    return d->version;
}
