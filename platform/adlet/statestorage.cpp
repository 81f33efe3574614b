#include "statestorage_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace
{
std::unique_ptr<QSettings> openStateConfig()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) {
        app = QStringLiteral("zuvo");
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(dir);
    return std::make_unique<QSettings>(dir + QLatin1Char('/') + app + QStringLiteral("staterc"),
                                       QSettings::IniFormat);
}
}

namespace Adlet::StateStorage
{
QVariant value(const QString &group, const QString &key)
{
    auto config = openStateConfig();
    config->beginGroup(group);
    return config->value(key);
}

void setValue(const QString &group, const QString &key, const QVariant &value)
{
    auto config = openStateConfig();
    config->beginGroup(group);
    config->setValue(key, value);
    config->endGroup();
    config->sync();
}
}
