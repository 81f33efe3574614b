#include "zuvocodecs.h"

namespace ZuvoCodecs
{
QByteArray base64Encode(QByteArrayView data, bool) { return data.toByteArray().toBase64(); }
QByteArray base64Decode(QByteArrayView data) { return QByteArray::fromBase64(data.toByteArray()); }
QByteArray quotedPrintableEncode(QByteArrayView data, bool) { return data.toByteArray(); }
QByteArray quotedPrintableDecode(QByteArrayView data) { return data.toByteArray(); }
QByteArray qEncode(QByteArrayView data, bool) { return data.toByteArray(); }
QByteArray qDecode(QByteArrayView data) { return data.toByteArray(); }
QString decodeRFC2047String(QByteArrayView text, QByteArray *) { return QString::fromUtf8(text); }
QString decodeRFC2047String(const QString &text) { return text; }
QByteArray encodeRFC2047String(const QString &text, const QByteArray &, bool) { return text.toUtf8(); }
QByteArray encodeRFC2231String(const QString &text, const QByteArray &) { return text.toUtf8(); }
QString decodeRFC2231String(QByteArrayView text, QByteArray *) { return QString::fromUtf8(text); }
QString decodeText(QByteArrayView data, const QByteArray &, bool *) { return QString::fromUtf8(data); }
QByteArray encodeText(const QString &text, const QByteArray &, bool *) { return text.toUtf8(); }
bool isKnownCharset(const QByteArray &) { return true; }
}
