#include "dkimutil.h"
#include "dkimcrypto_p.h"
#include "dkimutil_p.h"
#include "medulo_dkimchecker_debug.h"

#include <QStringList>

#include <cstring>

using namespace Medulo;

namespace
{
void stripTrailingEmptyLines(QByteArray &out)
{
    while (out.size() >= 4 && out.endsWith("\r\n\r\n")) {
        out.chop(2);
    }
    if (out == "\r\n") {
        out.clear();
    }
}

// Writes value to out with every run of blanks reduced to one space; with dropLineEnds the line
// ends of folds are dropped (the blank that follows them stays and is reduced with its
// neighbours). The value is in the LF form, where each line feed stands for a CRLF: a carriage
// return before one is text of the value and stays, as any other (RFC 6376 3.4.2 unfolds CRLF
// and compresses blanks only). Returns the end of what was written.
char *writeCompressed(char *out, const char *begin, const char *end, bool dropLineEnds)
{
    bool inBlank = false;
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (dropLineEnds && c == '\n') {
            continue;
        }
        if (DKIMUtilPrivate::isBlank(c)) {
            inBlank = true;
            continue;
        }
        if (inBlank) {
            *out++ = ' ';
            inBlank = false;
        }
        *out++ = c;
    }
    if (inBlank) {
        *out++ = ' ';
    }
    return out;
}

// Both body forms, line by line, over the LF form: a carriage return before a line feed is text
// of the line (the signer saw it before its CRLF), and every line, the last one included, ends
// in carriage return plus line feed. The output
// never exceeds twice the input plus one line end, so it is written into one allocation.
QByteArray canonicalBody(QByteArrayView body, bool relaxed)
{
    QByteArray out;
    out.resize(body.size() * 2 + 2);
    char *o = out.data();
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
        const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = lf ? lf : end;
        if (relaxed) {
            while (lineEnd > p && DKIMUtilPrivate::isBlank(lineEnd[-1])) {
                --lineEnd;
            }
            o = writeCompressed(o, p, lineEnd, false);
        } else {
            memcpy(o, p, size_t(lineEnd - p));
            o += lineEnd - p;
        }
        *o++ = '\r';
        *o++ = '\n';
        p = lf ? lf + 1 : end;
    }
    out.truncate(o - out.constData());
    stripTrailingEmptyLines(out);
    return out;
}
}

QByteArray DKIMUtilPrivate::bodyCanonizationSimple(QByteArrayView body)
{
    QByteArray out = canonicalBody(body, false);
    if (out.isEmpty()) {
        out = "\r\n";
    }
    return out;
}

QByteArray DKIMUtilPrivate::bodyCanonizationRelaxed(QByteArrayView body)
{
    return canonicalBody(body, true);
}

QByteArray DKIMUtilPrivate::headerCanonizationSimple(QByteArrayView name, QByteArrayView value)
{
    QByteArray out;
    appendHeaderCanonizationSimple(out, name, value);
    return out;
}

void DKIMUtilPrivate::appendHeaderCanonizationSimple(
    QByteArray &out, QByteArrayView name, QByteArrayView value)
{
    out.reserve(out.size() + name.size() + value.size() + 8);
    out += name;
    out += ':';
    // The bytes between line feeds are copied whole; each line feed is a CRLF of the field (the
    // value is in the LF form: a carriage return before it is a byte of the line).
    const char *p = value.data();
    const char *const end = p + value.size();
    while (p < end) {
        const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        if (!lf) {
            out.append(p, end - p);
            break;
        }
        out.append(p, lf - p);
        out += "\r\n";
        p = lf + 1;
    }
}

QByteArray DKIMUtilPrivate::headerCanonizationRelaxed(
    QByteArrayView name, QByteArrayView value, bool removeQuoteOnContentType)
{
    QByteArray out;
    appendHeaderCanonizationRelaxed(out, name, value, removeQuoteOnContentType);
    return out;
}

void DKIMUtilPrivate::appendHeaderCanonizationRelaxed(
    QByteArray &out, QByteArrayView name, QByteArrayView value, bool removeQuoteOnContentType)
{
    const qsizetype nameStart = out.size();
    const QByteArrayView trimmedName = name.trimmed();
    out.resize(nameStart + trimmedName.size() + 1 + value.size() + 1);
    char *o = out.data() + nameStart;
    for (const char c : trimmedName) {
        *o++ = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    const bool isContentType
        = QByteArrayView(out.constData() + nameStart, o - (out.constData() + nameStart))
        == "content-type";
    *o++ = ':';
    const qsizetype valueStart = o - out.constData();
    out.truncate(
        writeCompressed(o, value.data(), value.data() + value.size(), true) - out.constData());
    if (removeQuoteOnContentType && isContentType && out.indexOf("charset=\"", valueStart) >= 0) {
        QByteArray stripped = out.sliced(valueStart);
        stripped.replace('"', QByteArrayView());
        out.truncate(valueStart);
        out += stripped;
    }
    // Blanks at both ends of the value go, and so does a carriage return there, as verifiers
    // (dkimpy) and so signers take the value: the line end of a field that ends in "\r\r\n".
    const auto trimmed = [](char c) { return c == ' ' || c == '\r'; };
    qsizetype first = valueStart;
    while (first < out.size() && trimmed(out.at(first))) {
        ++first;
    }
    if (first > valueStart) {
        out.remove(valueStart, first - valueStart);
    }
    while (out.size() > valueStart && trimmed(out.back())) {
        out.chop(1);
    }
}

namespace
{
const EVP_MD *fetchDigest(const char *name)
{
    const DKIMCryptoFunctions *crypto = DKIMCrypto::functions();
    return crypto ? crypto->EVP_MD_fetch(nullptr, name, nullptr) : nullptr;
}
}

const EVP_MD *DKIMUtilPrivate::sha256Digest()
{
    static const EVP_MD *const digest = fetchDigest("SHA256");
    return digest;
}

const EVP_MD *DKIMUtilPrivate::sha1Digest()
{
    static const EVP_MD *const digest = fetchDigest("SHA1");
    return digest;
}

QString DKIMUtil::bodyCanonizationSimple(QString body)
{
    return QString::fromLatin1(DKIMUtilPrivate::bodyCanonizationSimple(body.toLatin1()));
}

QString DKIMUtil::bodyCanonizationRelaxed(QString body)
{
    return QString::fromLatin1(DKIMUtilPrivate::bodyCanonizationRelaxed(body.toLatin1()));
}

namespace
{
// A value given with CRLF or LF line ends in the LF form the byte-level forms read.
QByteArray lfValue(const QString &value)
{
    return value.toLatin1().replace("\r\n", "\n");
}
}

QString DKIMUtil::headerCanonizationSimple(const QString &name, const QString &value)
{
    return QString::fromLatin1(
        DKIMUtilPrivate::headerCanonizationSimple(name.toLatin1(), lfValue(value)));
}

QString DKIMUtil::headerCanonizationRelaxed(
    const QString &name, const QString &value, bool removeQuoteOnContentType)
{
    return QString::fromLatin1(DKIMUtilPrivate::headerCanonizationRelaxed(
        name.toLatin1(), lfValue(value), removeQuoteOnContentType));
}

QByteArray DKIMUtil::generateHash(const QByteArray &data, QCryptographicHash::Algorithm algorithm)
{
    // OpenSSL's digests are markedly faster than Qt's own on large bodies; Qt's give the same
    // bytes where libcrypto cannot be used.
    const DKIMCryptoFunctions *crypto = DKIMCrypto::functions();
    const EVP_MD *md = nullptr;
    if (crypto && algorithm == QCryptographicHash::Sha256) {
        md = DKIMUtilPrivate::sha256Digest();
    } else if (crypto && algorithm == QCryptographicHash::Sha1) {
        md = DKIMUtilPrivate::sha1Digest();
    }
    if (md) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (crypto->EVP_Digest(data.constData(), size_t(data.size()), digest, &length, md, nullptr)
            == 1) {
            return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64();
        }
    }
    return QCryptographicHash::hash(data, algorithm).toBase64();
}

QString DKIMUtil::cleanString(QString text)
{
    // Every run of blanks goes, with a line end inside it when a blank follows that line end: a
    // fold. A line end that no blank follows stays. (By hand: the regular expression that says
    // this costs more than the rest of reading a signature.)
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    const qsizetype size = text.size();
    QString out;
    out.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        qsizetype j = i;
        while (j < size && isBlank(text.at(j))) {
            ++j;
        }
        if (j + 2 < size && text.at(j) == QLatin1Char('\r') && text.at(j + 1) == QLatin1Char('\n')
            && isBlank(text.at(j + 2))) {
            j += 2;
            while (j < size && isBlank(text.at(j))) {
                ++j;
            }
        }
        if (j > i) {
            i = j;
            continue;
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

QString DKIMUtil::emailDomain(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0) {
        return address;
    }
    return address.mid(at + 1);
}

QString DKIMUtil::emailSubDomain(const QString &domain)
{
    const QString text = domain.trimmed().toLower();
    if (text.isEmpty()) {
        return text;
    }
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.count() < 3) {
        return text;
    }
    static const QStringList secondLevel = { QStringLiteral("ac"), QStringLiteral("co"),
        QStringLiteral("com"), QStringLiteral("edu"), QStringLiteral("gov"), QStringLiteral("mil"),
        QStringLiteral("net"), QStringLiteral("org") };
    const qsizetype n = pieces.count();
    if (pieces.at(n - 1).length() == 2 && secondLevel.contains(pieces.at(n - 2))) {
        return pieces.mid(n - 3).join(QLatin1Char('.'));
    }
    return pieces.mid(n - 2).join(QLatin1Char('.'));
}

QString DKIMUtil::defaultConfigFileName()
{
    return QStringLiteral("dkimsettingsrc");
}

QString DKIMUtil::convertAuthenticationMethodEnumToString(
    DKIMCheckSignatureJob::AuthenticationMethod method)
{
    using Method = DKIMCheckSignatureJob::AuthenticationMethod;
    switch (method) {
    case Method::Dkim:
        return QStringLiteral("dkim");
    case Method::Spf:
        return QStringLiteral("spf");
    case Method::Dmarc:
        return QStringLiteral("dmarc");
    case Method::Dkimatps:
        return QStringLiteral("dkim-atps");
    case Method::Auth:
        return QStringLiteral("auth");
    case Method::XTls:
        return QStringLiteral("x-tls");
    case Method::Arc:
        return QStringLiteral("arc");
    case Method::Unknown:
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Undefined type";
        return {};
    }
    return {};
}

DKIMCheckSignatureJob::AuthenticationMethod DKIMUtil::convertAuthenticationMethodStringToEnum(
    const QString &keyword)
{
    using Method = DKIMCheckSignatureJob::AuthenticationMethod;
    if (keyword == QLatin1String("dkim")) {
        return Method::Dkim;
    } else if (keyword == QLatin1String("spf")) {
        return Method::Spf;
    } else if (keyword == QLatin1String("dmarc")) {
        return Method::Dmarc;
    } else if (keyword == QLatin1String("dkim-atps")) {
        return Method::Dkimatps;
    } else if (keyword == QLatin1String("auth")) {
        return Method::Auth;
    } else if (keyword == QLatin1String("x-tls")) {
        return Method::XTls;
    } else if (keyword == QLatin1String("arc")) {
        return Method::Arc;
    }
    qCWarning(MEDULO_DKIMCHECKER_LOG) << "Undefined type " << keyword;
    return Method::Unknown;
}
