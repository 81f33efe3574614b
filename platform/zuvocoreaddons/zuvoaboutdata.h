// What the running application says about itself.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QSharedDataPointer>
#include <QString>

class ZuvoAboutDataPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoAboutData
{
public:
    ZuvoAboutData(const QString &componentName = QString(), const QString &displayName = QString(),
        const QString &version = QString());
    ZuvoAboutData(const ZuvoAboutData &other);
    ZuvoAboutData &operator=(const ZuvoAboutData &other);
    ~ZuvoAboutData();

    // Taken from QCoreApplication's application name, display name and version.
    static ZuvoAboutData applicationData();

    QString componentName() const;
    QString displayName() const;
    QString version() const;

private:
    QSharedDataPointer<ZuvoAboutDataPrivate> d;
};
