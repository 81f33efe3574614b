// Where don't-ask-again answers live: group "Notification Messages" of the application's main
// configuration file, written through at once so a crash loses no answer.
#include "zuvomessagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace
{
const QString groupName()
{
    return QStringLiteral("Notification Messages");
}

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

namespace ZuvoMessageBox
{
bool storedAnswer(const QString &dontAskAgainName, int *code)
{
    if (dontAskAgainName.isEmpty()) {
        return false;
    }
    auto config = openMainConfig();
    config->beginGroup(groupName());
    if (!config->contains(dontAskAgainName)) {
        return false;
    }
    bool ok = false;
    const int value = config->value(dontAskAgainName).toInt(&ok);
    if (code) {
        *code = ok ? value : 0;
    }
    return true;
}

void storeAnswer(const QString &dontAskAgainName, int code)
{
    if (dontAskAgainName.isEmpty() || code == Cancel) {
        return;
    }
    auto config = openMainConfig();
    config->beginGroup(groupName());
    config->setValue(dontAskAgainName, code);
    config->endGroup();
    config->sync();
}

void forgetAnswer(const QString &dontAskAgainName)
{
    auto config = openMainConfig();
    config->beginGroup(groupName());
    config->remove(dontAskAgainName);
    config->endGroup();
    config->sync();
}

void forgetAllAnswers()
{
    auto config = openMainConfig();
    config->remove(groupName());
    config->sync();
}
}
