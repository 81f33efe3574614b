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
// One message with a text and an HTML part of textBytes together and one base64 attachment of
// about attachmentBytes (encoded).
QByteArray generateBigAttachmentMessage(
    qsizetype attachmentBytes, qsizetype textBytes, quint32 seed = 9);
// Mail as a client sends a big file: a short text with its HTML form (multipart/alternative)
// beside one base64 attachment of about attachmentBytes (encoded).
QByteArray generateAttachmentMail(qsizetype attachmentBytes, quint32 seed = 11);
// The same bytes with CRLF line ends.
QByteArray toCRLF(const QByteArray &lf);
}
