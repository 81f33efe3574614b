/*
 * Loads fixture and settings files for the tests and turns raw mail text into parsed messages.
 * Both readers answer a failed open with an empty array, so the value alone does not tell an
 * unreadable file from an empty one.
 */
#include "dkimtestutil.h"

#include "testsupport/testenvironment.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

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

void DKIMTest::writeFile(const QString &path, const QByteArray &text)
{
    // QFile::open does not create missing folders, so the path has to exist before the file is
    // opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // By default a failing QVERIFY returns from this helper alone; the test that called it is
    // marked as failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray DKIMTest::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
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
