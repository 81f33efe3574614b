#pragma once

#include <QString>

namespace ZuvoMime
{
class Message;
}

// Why the parsed content of the file at path is no mail message (no head of header fields a
// message has); empty when it is one.
QString whyNotAMessage(const QString &path, const ZuvoMime::Message &message);

// Writes the composed reply to the message in inPath to outPath; 0 on success.
int composeReply(const QString &inPath, const QString &outPath);
