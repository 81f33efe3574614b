// What the DKIM tests share: their fixtures, the messages made from them and the settings file
// the DKIM managers keep.
#pragma once

#include "zuvomime/message.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace DKIMTest
{
// A file below this test folder's data/ directory; empty, with a warning, when it is missing.
QByteArray readData(const QString &name);

// The message of raw mail text, parsed.
std::shared_ptr<ZuvoMime::Message> messageFrom(const QByteArray &data);

// Writes text as the whole file, making its folder; a test that cannot fails there.
void writeFile(const QString &path, const QByteArray &text);
// The file's content, or nothing when it cannot be read.
QByteArray readFile(const QString &path);

// "dkimsettingsrc" in the test's own configuration folder.
QString settingsPath();

// Starts a test without stored keys, rules or lists. The managers left by the last test write
// back what they hold first; then the file goes, and the second reset forgets the configuration
// objects those writes opened, so the next access reads the file afresh.
void removeSettings();
}
