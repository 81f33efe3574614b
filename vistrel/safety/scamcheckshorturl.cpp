/*
 * Keeps one list of service host names for the whole process and matches links against it. Every
 * constructed object reloads the list, while the static calls use whatever was loaded last, so
 * isShortUrl answers false until a first load succeeds.
 */
#include "scamcheckshorturl.h"

#include "scamexpandurljob.h"
#include "vistrel/support/vistrel_debug.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

using namespace Vistrel;

QStringList ScamCheckShortUrl::sSupportedServices;

ScamCheckShortUrl::ScamCheckShortUrl(QObject *parent)
    : QObject(parent)
{
    loadLongUrlServices();
}

ScamCheckShortUrl::~ScamCheckShortUrl() = default;

void ScamCheckShortUrl::loadLongUrlServices()
{
    const QString path = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("vistrel/longurlServices.json"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCDebug(VISTREL_LOG) << " json file 'longurlServices.json' not found";
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        qCDebug(VISTREL_LOG) << " Error during read longurlServices.json";
        return;
    }
    // Only the top-level keys count as host names; their values are ignored.
    sSupportedServices = doc.object().keys();
}

bool ScamCheckShortUrl::isShortUrl(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QLatin1String("/")) {
        return false;
    }
    return sSupportedServices.contains(url.host(QUrl::FullyDecoded));
}

QStringList ScamCheckShortUrl::supportedServices()
{
    return sSupportedServices;
}

void ScamCheckShortUrl::expandedUrl(const QUrl &url)
{
    auto *job = new ScamExpandUrlJob(this);
    job->expandedUrl(url);
}
