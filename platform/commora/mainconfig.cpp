#include "mainconfig_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace
{
std::unique_ptr<QSettings> openMainConfig()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) {
        app = QStringLiteral("zuvo");
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(dir);
    return std::make_unique<QSettings>(dir + QLatin1Char('/') + app + QStringLiteral("rc"), QSettings::IniFormat);
}
}

namespace Commora::MainConfig
{
QVariant value(const QString &group, const QString &key)
{
    auto config = openMainConfig();
    config->beginGroup(group);
    return config->value(key);
}

void setValue(const QString &group, const QString &key, const QVariant &value)
{
    auto config = openMainConfig();
    config->beginGroup(group);
    config->setValue(key, value);
    config->endGroup();
    config->sync();
}
}
