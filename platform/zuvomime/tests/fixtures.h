// The message files under this folder's data/, read the same way by every test here.
#pragma once

#include "testsupport/testenvironment.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace ZuvoMimeTest
{
// The file's bytes; none, with a warning, when it cannot be read.
inline QByteArray readFixture(const QString &name)
{
    QFile f(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "missing fixture" << name;
        return {};
    }
    return f.readAll();
}

// Every .eml file, sorted by name.
inline QStringList messageFixtures()
{
    return QDir(QStringLiteral(ZUVO_TEST_DATA_DIR))
        .entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name);
}
}
