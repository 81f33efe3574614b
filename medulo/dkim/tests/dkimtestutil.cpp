#include "dkimtestutil.h"

#include "testsupport/testenvironment.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>

QByteArray DKIMTest::readData(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "missing fixture" << name;
        return {};
    }
    return file.readAll();
}

std::shared_ptr<ZuvoMime::Message> DKIMTest::messageFrom(const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

QString DKIMTest::settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/dkimsettingsrc");
}

void DKIMTest::removeSettings()
{
    ZuvoTest::resetSingletons();
    QFile::remove(settingsPath());
    ZuvoTest::resetSingletons();
}
