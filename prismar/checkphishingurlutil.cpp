/*
 * Holds the process-wide service settings and the small calculations on durations, expiry times
 * and retry delays. serviceMethodUrl() joins the stored address and key into a request address. A
 * duration from an answer goes through convertToSecond() and refreshingCacheAfterThisTime() to
 * become an expiry time, which cachedValueStillValid() later tests. Zero and negative results
 * stand for "no usable duration" along that path.
 */
#include "checkphishingurlutil.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

using namespace Prismar;

namespace
{
struct ServiceSettings
{
    QUrl url = QUrl(QStringLiteral("https://safebrowsing.googleapis.com"));
    QString apiKey;
};

ServiceSettings &serviceSettings()
{
    // Built on first use, so a setter called during static initialisation elsewhere still finds a
    // constructed object.
    static ServiceSettings settings;
    return settings;
}

// The constant exists for its initialiser, which registers the enum under its full name when the
// library is loaded.
const int statusTypeId = [] {
    return qRegisterMetaType<CheckPhishingUrlUtil::UrlStatus>(
        "Prismar::CheckPhishingUrlUtil::UrlStatus");
}();
}

QString CheckPhishingUrlUtil::versionApps()
{
    return QStringLiteral("6.9.0");
}

// Version 1 kept prefixes as 0-terminated strings, which cut every prefix at its first 0 byte;
// files of that version are replaced by a new download.
int CheckPhishingUrlUtil::majorVersion()
{
    return 2;
}

int CheckPhishingUrlUtil::minorVersion()
{
    return 0;
}

QString CheckPhishingUrlUtil::configFileName()
{
    return QStringLiteral("phishingurlrc");
}

QString CheckPhishingUrlUtil::localDataBaseFileName()
{
    return QStringLiteral("malware.db");
}

void CheckPhishingUrlUtil::setServiceUrl(const QUrl &url)
{
    serviceSettings().url = url;
}

QUrl CheckPhishingUrlUtil::serviceUrl()
{
    return serviceSettings().url;
}

void CheckPhishingUrlUtil::setServiceApiKey(const QString &key)
{
    serviceSettings().apiKey = key;
}

QString CheckPhishingUrlUtil::serviceApiKey()
{
    return serviceSettings().apiKey;
}

QUrl CheckPhishingUrlUtil::serviceMethodUrl(const QString &method)
{
    const ServiceSettings &settings = serviceSettings();
    if (settings.apiKey.isEmpty() || !settings.url.isValid() || settings.url.isRelative()) {
        return {};
    }
    QUrl url = settings.url;
    QString path = url.path();
    // Trailing slashes go so that the join gives no double slash: "/proxy/" becomes "/proxy/v4/"
    // plus the method.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/v4/") + method);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), settings.apiKey);
    url.setQuery(query);
    return url;
}

double CheckPhishingUrlUtil::convertToSecond(const QString &str)
{
    if (str.isEmpty()) {
        return -1.0;
    }
    QString number = str;
    // "300.5s" and "300.5" both give 300.5; "s" alone leaves an empty text, which fails to convert
    // and gives -1.
    if (number.endsWith(QLatin1Char('s'))) {
        number.chop(1);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : -1.0;
}

uint CheckPhishingUrlUtil::refreshingCacheAfterThisTime(double seconds)
{
    // Written as a negation so that NaN is caught too. The 0 returned counts as expired in
    // cachedValueStillValid().
    if (!(seconds > 0)) {
        return 0;
    }
    const qint64 msecs = static_cast<qint64>(seconds * 1000);
    return static_cast<uint>(QDateTime::currentDateTime().addMSecs(msecs).toSecsSinceEpoch());
}

bool CheckPhishingUrlUtil::cachedValueStillValid(uint seconds)
{
    return QDateTime::currentSecsSinceEpoch() < static_cast<qint64>(seconds);
}

int CheckPhishingUrlUtil::generateRandomSecondValue(int numberOfFailures)
{
    // Drawn first whatever the count, so every call consumes the same amount of randomness.
    const double random = QRandomGenerator::global()->generateDouble();
    if (numberOfFailures <= 0) {
        return 0;
    }
    if (numberOfFailures >= 9) {
        return 86400;
    }
    // The base doubles from 900 seconds with each failure and is stretched by a factor from 1 to
    // just under 2. Three failures give 3600, so a random value of 0.5 yields 5400. The cap
    // already applies at eight failures, where the base is 115200.
    const double base = (1 << (numberOfFailures - 1)) * 900;
    const double value = std::min(base * (random + 1.0), 86400.0);
    return static_cast<int>(value);
}

QDataStream &operator<<(QDataStream &stream, CheckPhishingUrlUtil::UrlStatus status)
{
    return stream << static_cast<qint8>(status);
}

QDataStream &operator>>(QDataStream &stream, CheckPhishingUrlUtil::UrlStatus &status)
{
    qint8 value = 0;
    stream >> value;
    status = static_cast<CheckPhishingUrlUtil::UrlStatus>(value);
    return stream;
}

QDebug operator<<(QDebug debug, CheckPhishingUrlUtil::UrlStatus status)
{
    // Restores the caller's spacing on return; nospace() would otherwise carry over to the rest of
    // its output.
    QDebugStateSaver saver(debug);
    debug.nospace() << static_cast<int>(status);
    return debug;
}
