#include "urlhashing.h"

#include <QCryptographicHash>

#include <algorithm>
#include <optional>

using namespace Prismar;

namespace
{
// The dot-segment removal of RFC 3986, section 5.2.4. QUrl's own normalisation leaves an empty
// segment behind for "/a/./b/../c" and drops the slash of "/a/b/..".
QString removeDotSegments(const QString &path)
{
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype last = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(std::max<qsizetype>(last, 0));
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            const qsizetype next
                = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype length = next < 0 ? input.size() : next;
            output += input.left(length);
            input.remove(0, length);
        }
    }
    return output;
}
}

namespace
{
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// One pass of percent-decoding; true when anything was decoded.
bool unescapeOnce(QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '%' && i + 2 < text.size() + 0 && isHexDigit(text.at(i + 1))
            && isHexDigit(text.at(i + 2))) {
            out += char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
            i += 2;
            changed = true;
        } else {
            out += text.at(i);
        }
    }
    text = out;
    return changed;
}

// Decoded until it stops changing: a doubly escaped listed path must meet its listed form. Every
// pass shortens the text, so this ends.
QByteArray unescaped(QByteArray text)
{
    while (unescapeOnce(text)) { }
    return text;
}

// The escaping of the canonical form: bytes up to 32, from 127 on, "#" and "%" as upper-case
// escapes, every other byte as it stands.
QByteArray escaped(QByteArrayView text)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127 || c == '#' || c == '%') {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// One component of an IPv4 address in any form inet_aton reads: decimal, octal with a leading 0,
// hexadecimal with 0x.
std::optional<quint64> ipComponent(QByteArrayView text)
{
    int base = 10;
    if (text.size() >= 2 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
        base = 16;
        text = text.sliced(2);
        if (text.isEmpty()) {
            return 0;
        }
    } else if (text.size() >= 2 && text.at(0) == '0') {
        base = 8;
        text = text.sliced(1);
    }
    if (text.isEmpty() || text.size() > 16) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && isHexDigit(c)) {
            digit = hexValue(c);
        }
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * quint64(base) + quint64(digit);
    }
    return value;
}

// The dotted-quad form of a host that is an IPv4 address in one of its written forms (one to
// four components, the last filling the bytes left), or nothing.
std::optional<QByteArray> ipv4Address(const QByteArray &host)
{
    const QList<QByteArray> parts = host.split('.');
    if (parts.isEmpty() || parts.size() > 4) {
        return std::nullopt;
    }
    quint64 address = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<quint64> value = ipComponent(parts.at(i));
        if (!value) {
            return std::nullopt;
        }
        const bool last = i == parts.size() - 1;
        const int bytes = last ? int(4 - i) : 1;
        if (*value >= (quint64(1) << (8 * bytes))) {
            return std::nullopt;
        }
        address = last ? (address << (8 * bytes)) | *value : (address << 8) | *value;
    }
    return QByteArray::number((address >> 24) & 255) + '.'
        + QByteArray::number((address >> 16) & 255) + '.' + QByteArray::number((address >> 8) & 255)
        + '.' + QByteArray::number(address & 255);
}

bool isSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

struct CanonicalParts
{
    QByteArray scheme;
    QByteArray host;
    QByteArray path;
    QByteArray query;
    bool hasQuery = false;
    bool ipHost = false;
    bool valid = false;
};

// The canonical form of the Safe Browsing v4 documentation, on the bytes of the URL as written.
CanonicalParts canonicalParts(QByteArrayView input)
{
    CanonicalParts parts;
    QByteArray text = input.trimmed().toByteArray();
    text.removeIf([](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    const qsizetype hash = text.indexOf('#');
    if (hash >= 0) {
        text.truncate(hash);
    }
    // The scheme, or "http" when there is none. A word before ":" without "//" after it is a
    // scheme of its own (mailto:, javascript:) unless it holds a dot, as a host before its port.
    qsizetype colon = 0;
    while (colon < text.size() && isSchemeChar(text.at(colon), colon == 0)) {
        ++colon;
    }
    qsizetype rest = 0;
    if (colon > 0 && colon < text.size() && text.at(colon) == ':') {
        if (text.sliced(colon + 1).startsWith("//")) {
            parts.scheme = text.left(colon).toLower();
            rest = colon + 3;
        } else if (!text.left(colon).contains('.')) {
            return parts;
        }
    }
    if (parts.scheme.isEmpty()) {
        parts.scheme = "http";
        while (rest < text.size() && text.at(rest) == '/') {
            ++rest;
        }
    }
    const QByteArrayView remaining = QByteArrayView(text).sliced(rest);
    qsizetype authorityEnd = 0;
    while (authorityEnd < remaining.size() && remaining.at(authorityEnd) != '/'
        && remaining.at(authorityEnd) != '?') {
        ++authorityEnd;
    }
    QByteArray authority = remaining.first(authorityEnd).toByteArray();
    const QByteArrayView afterAuthority = remaining.sliced(authorityEnd);
    const qsizetype question = afterAuthority.indexOf('?');
    QByteArray path
        = (question < 0 ? afterAuthority : afterAuthority.first(question)).toByteArray();
    if (question >= 0) {
        parts.hasQuery = true;
        parts.query = escaped(unescaped(afterAuthority.sliced(question + 1).toByteArray()));
    }

    // Host: no user info, no port; decoded, dots trimmed and collapsed, lower case, an IPv4
    // address in its dotted form.
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0) {
        authority.remove(0, at + 1);
    }
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        authority.truncate(close < 0 ? authority.size() : close + 1);
    } else {
        const qsizetype portColon = authority.lastIndexOf(':');
        if (portColon >= 0) {
            authority.truncate(portColon);
        }
    }
    QByteArray host = unescaped(authority).toLower();
    while (host.startsWith('.')) {
        host.remove(0, 1);
    }
    while (host.endsWith('.')) {
        host.chop(1);
    }
    while (host.contains("..")) {
        host.replace("..", ".");
    }
    if (host.isEmpty()) {
        return parts;
    }
    if (host.startsWith('[')) {
        parts.ipHost = true;
    } else if (const std::optional<QByteArray> ip = ipv4Address(host)) {
        host = *ip;
        parts.ipHost = true;
    }
    parts.host = escaped(host);

    // Path: decoded, dot segments resolved, runs of slashes collapsed.
    path = unescaped(path);
    if (!path.startsWith('/')) {
        path.prepend('/');
    }
    QString resolved = removeDotSegments(QString::fromLatin1(path));
    while (resolved.contains(QLatin1String("//"))) {
        resolved.replace(QLatin1String("//"), QLatin1String("/"));
    }
    if (resolved.isEmpty()) {
        resolved = QStringLiteral("/");
    }
    parts.path = escaped(resolved.toLatin1());
    parts.valid = true;
    return parts;
}

QByteArray textOf(const QUrl &url)
{
    // An URL the web engine hands over is valid; one QUrl refused has lost its text.
    return url.isValid() ? url.toEncoded(QUrl::FullyEncoded) : QByteArray();
}
}

UrlHashing::UrlHashing(const QUrl &url)
    : mUrl(textOf(url))
{ }

UrlHashing::UrlHashing(const QByteArray &url)
    : mUrl(url)
{ }

UrlHashing::~UrlHashing() = default;

QString UrlHashing::canonicalUrl(QByteArrayView url)
{
    const CanonicalParts parts = canonicalParts(url);
    if (!parts.valid) {
        return {};
    }
    QByteArray out = parts.scheme + "://" + parts.host + parts.path;
    if (parts.hasQuery) {
        out += '?' + parts.query;
    }
    return QString::fromLatin1(out);
}

QString UrlHashing::canonicalUrl(const QUrl &url)
{
    return canonicalUrl(textOf(url));
}

QStringList UrlHashing::hostSuffixes(const QString &host)
{
    if (host.isEmpty()) {
        return {};
    }
    const qsizetype n = host.size();
    if (n < 2) {
        return { host };
    }
    QStringList result;
    bool armed = false;
    for (qsizetype p = n - 1; p >= 1 && result.size() < 4; --p) {
        if (host.at(p) != QLatin1Char('.')) {
            continue;
        }
        if (!armed) {
            armed = true;
            continue;
        }
        result.append(host.mid(p + 1));
    }
    result.append(host);
    return result;
}

QStringList UrlHashing::pathPrefixes(const QString &path, const QString &query)
{
    if (path.isEmpty()) {
        return {};
    }
    QStringList result;
    const qsizetype n = path.size();
    for (qsizetype i = 1; i <= n; ++i) {
        if (result.size() >= 4) {
            break;
        }
        if (path.at(i - 1) == QLatin1Char('/')) {
            result.append(path.left(i));
        }
    }
    if (!result.isEmpty() && result.constLast() != path) {
        result.append(path);
    }
    if (!query.isEmpty()) {
        result.append(path + QLatin1Char('?') + query);
    }
    return result;
}

namespace
{
struct Parts
{
    QStringList hosts;
    QStringList paths;
};

Parts partsOf(const QByteArray &url)
{
    const CanonicalParts canonical = canonicalParts(url);
    if (!canonical.valid) {
        return {};
    }
    // An address is looked up as it stands; its "suffixes" would be other hosts' addresses.
    const QString host = QString::fromLatin1(canonical.host);
    return { canonical.ipHost ? QStringList { host } : UrlHashing::hostSuffixes(host),
        UrlHashing::pathPrefixes(
            QString::fromLatin1(canonical.path), QString::fromLatin1(canonical.query)) };
}
}

QStringList UrlHashing::expressions() const
{
    const Parts parts = partsOf(mUrl);
    QStringList result;
    result.reserve(parts.hosts.size() * parts.paths.size());
    for (const QString &host : parts.hosts) {
        for (const QString &path : parts.paths) {
            result.append(host + path);
        }
    }
    return result;
}

QHash<QByteArray, QByteArray> UrlHashing::fullHashes() const
{
    const Parts parts = partsOf(mUrl);
    QHash<QByteArray, QByteArray> result;
    if (parts.hosts.isEmpty() || parts.paths.isEmpty()) {
        return result;
    }
    // Every link the user opens is hashed up to 30 times: convert each part once and hash the
    // concatenations from one buffer.
    QList<QByteArray> paths;
    paths.reserve(parts.paths.size());
    for (const QString &path : parts.paths) {
        paths.append(path.toLatin1());
    }
    result.reserve(parts.hosts.size() * paths.size());
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    QByteArray expression;
    for (const QString &host : parts.hosts) {
        const QByteArray hostBytes = host.toLatin1();
        for (const QByteArray &path : std::as_const(paths)) {
            expression.clear();
            expression += hostBytes;
            expression += path;
            sha256.reset();
            sha256.addData(expression);
            const QByteArrayView hash = sha256.resultView();
            result.insert(hash.toByteArray(), hash.first(4).toByteArray());
        }
    }
    return result;
}
