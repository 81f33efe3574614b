// Private to Arborel: not installed, not part of its API (tests may include it).
// Text of bytes in a charset named by the message or the user.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace Arborel
{
// A charset no decoder knows yields empty text rather than guessed text.
inline QString decodeText(QByteArrayView codec, const QByteArray &bytes)
{
    QStringDecoder decoder(codec.toByteArray().constData());
    return decoder.isValid() ? QString(decoder.decode(bytes)) : QString();
}
}
