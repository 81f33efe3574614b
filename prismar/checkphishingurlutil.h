// Identity, fixed request values, settings and time arithmetic shared by every part of the
// Safe Browsing v4 client, and the verdict that all its checks report.
#pragma once

#include "prismar/prismar_export.h"

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace Prismar
{
class PRISMAR_EXPORT CheckPhishingUrlUtil
{
public:
    enum UrlStatus : qint8
    {
        Ok = 0,
        MalWare = 1,
        BrokenNetwork = 2,
        InvalidUrl = 3,
        Unknown = 4,
    };

    [[nodiscard]] static QString versionApps();
    [[nodiscard]] static int majorVersion();
    [[nodiscard]] static int minorVersion();
    [[nodiscard]] static QString configFileName();
    [[nodiscard]] static QString localDataBaseFileName();

    // The service is configured by the host: no key ships with the library, and without one no
    // request is sent. Both values live for the process.
    static void setServiceUrl(const QUrl &url);
    [[nodiscard]] static QUrl serviceUrl();
    static void setServiceApiKey(const QString &key);
    [[nodiscard]] static QString serviceApiKey();
    // The address of one method of the service with the key as its query, or an invalid URL when
    // the service is not configured.
    [[nodiscard]] static QUrl serviceMethodUrl(const QString &method);

    [[nodiscard]] static double convertToSecond(const QString &str);
    [[nodiscard]] static uint refreshingCacheAfterThisTime(double seconds);
    [[nodiscard]] static bool cachedValueStillValid(uint seconds);
    [[nodiscard]] static int generateRandomSecondValue(int numberOfFailures);
};
}

Q_DECLARE_METATYPE(Prismar::CheckPhishingUrlUtil::UrlStatus)

PRISMAR_EXPORT QDataStream &operator<<(
    QDataStream &stream, Prismar::CheckPhishingUrlUtil::UrlStatus status);
PRISMAR_EXPORT QDataStream &operator>>(
    QDataStream &stream, Prismar::CheckPhishingUrlUtil::UrlStatus &status);
PRISMAR_EXPORT QDebug operator<<(QDebug debug, Prismar::CheckPhishingUrlUtil::UrlStatus status);
