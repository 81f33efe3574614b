// Generates a deterministic corpus of mixed messages (plain, alternative, attachments, related,
// encapsulated) for benchmarks: the same seed gives the same bytes on every machine.
#pragma once

#include <QByteArray>
#include <QList>

namespace ZuvoMimeBench
{
QList<QByteArray> generateCorpus(int count, quint32 seed = 1);
// One message of about the given size, most of it in base64 attachments.
QByteArray generateLargeMessage(qsizetype approximateSize, quint32 seed = 7);
}
