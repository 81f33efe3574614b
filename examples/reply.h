#pragma once

#include <QString>

// Writes the composed reply to the message in inPath to outPath; 0 on success.
int composeReply(const QString &inPath, const QString &outPath);
