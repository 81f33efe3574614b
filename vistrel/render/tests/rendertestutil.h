// Helpers shared by the renderer tests of this folder: reading fixture messages, an icon theme
// with a PDF icon, and comparing pages with the golden files in data/golden/.
#pragma once

#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace VistrelTest
{
// Null when the file cannot be read.
inline std::shared_ptr<ZuvoMime::Message> readMessage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    return message;
}

// Makes the icon theme search path a theme below `dir` that knows the PDF icon and no other.
inline bool installPdfIconTheme(const QTemporaryDir &dir)
{
    if (!dir.isValid()) {
        return false;
    }
    const QString iconDir = dir.filePath(QStringLiteral("hicolor/16x16/mimetypes"));
    if (!QDir().mkpath(iconDir)) {
        return false;
    }
    QFile icon(iconDir + QLatin1String("/application-pdf.svg"));
    if (!icon.open(QIODevice::WriteOnly)) {
        return false;
    }
    icon.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>");
    icon.close();
    QIcon::setThemeSearchPaths({ dir.path() });
    return true;
}

// Compares the page with data/golden/<name>.html, or, with VISTREL_REGENERATE_GOLDEN set, writes
// it there instead.
inline void compareWithGolden(const QString &name, const QString &page)
{
    const QString goldenDir = QStringLiteral(ZUVO_TEST_DATA_DIR "/golden");
    const QString goldenPath = goldenDir + QLatin1Char('/') + name + QLatin1String(".html");
    if (!qEnvironmentVariableIsEmpty("VISTREL_REGENERATE_GOLDEN")) {
        QDir().mkpath(goldenDir);
        QFile out(goldenPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(page.toUtf8());
        return;
    }
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
    QCOMPARE(page, QString::fromUtf8(golden.readAll()));
}
}
