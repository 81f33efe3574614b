#include "zuvoemailaddress.h"

namespace ZuvoEmailAddress
{
QStringList splitAddressList(const QString &) { return {}; }
EmailParseResult splitAddress(const QString &, QString &, QString &, QString &) { return AddressEmpty; }
EmailParseResult splitAddress(const QByteArray &, QByteArray &, QByteArray &, QByteArray &) { return AddressEmpty; }
QString extractEmailAddress(const QString &) { return {}; }
QByteArray extractEmailAddress(const QByteArray &) { return {}; }
QByteArray firstEmailAddress(const QByteArray &) { return {}; }
QString firstEmailAddress(const QString &) { return {}; }
bool extractEmailAddressAndName(const QString &, QString &, QString &) { return false; }
QString normalizedAddress(const QString &, const QString &addrSpec, const QString &) { return addrSpec; }
QString normalizeAddressesAndEncodeIdn(const QString &text) { return text; }
QString normalizeAddressesAndDecodeIdn(const QString &text) { return text; }
QString toIdn(const QString &a) { return a; }
QString fromIdn(const QString &a) { return a; }
QString quoteNameIfNecessary(const QString &name) { return name; }
bool isValidSimpleAddress(const QString &) { return false; }
QUrl encodeMailtoUrl(const QString &) { return {}; }
QString decodeMailtoUrl(const QUrl &) { return {}; }
}
