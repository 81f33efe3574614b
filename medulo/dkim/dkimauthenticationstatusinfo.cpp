#include "dkimauthenticationstatusinfo.h"
#include "medulo_dkimchecker_debug.h"

#include <QHash>
#include <QVarLengthArray>

#include <cstring>

using namespace Medulo;

namespace
{
// A reader of one field value after the grammar of RFC 5322 and RFC 8601, written by hand: each
// step looks at the characters in front of it once and never tries another way of splitting them,
// so that a stranger's field of comments, blanks and semicolons costs time in proportion to its
// length. (A regular-expression grammar searched such fields for seconds.) Comments do not nest:
// a comment holds ctext and quoted pairs only.
class FieldReader
{
public:
    FieldReader(QStringView text, bool relaxed)
        : t(text)
        , n(text.size())
        , relaxed(relaxed)
    { }

    using Info = DKIMAuthenticationStatusInfo::AuthStatusInfo;

    // The authserv-id token (empty when it is quoted) and the version; false when the value
    // does not start with one, after comments and blanks only.
    bool readHeader(QString *authservId, int *version, qsizetype *end)
    {
        qsizetype p = skipCfws(0);
        qsizetype e = tokenEnd(p, false);
        if (e > p) {
            // A whole token: the authserv-id is no prefix of something longer.
            if (e < n && !isHeaderFollower(at(e))) {
                return false;
            }
            *authservId = t.sliced(p, e - p).toString();
        } else {
            const Quoted q = quoted(p);
            if (q.end < 0) {
                return false;
            }
            authservId->clear();
            e = q.end;
            const qsizetype after = skipCfws(e);
            if (after >= n || isHeaderFollower(at(after))) {
                e = after;
            } else if (!isHeaderFollower(at(e))) {
                return false;
            }
        }
        *version = 1;
        *end = e;
        // A version: blanks or comments, digits, and a space.
        const qsizetype digitsStart = skipCfws(e);
        if (digitsStart == e) {
            return true;
        }
        qsizetype digitsEnd = digitsStart;
        while (digitsEnd < n && isDigit(at(digitsEnd))) {
            ++digitsEnd;
        }
        if (digitsEnd == digitsStart) {
            return true;
        }
        // The version ends at the last space that follows the digits after blanks or comments
        // only (a line break just before it makes no folding white space).
        qsizetype versionEnd = -1;
        bool inFws = false;
        bool fwsFromBreak = false; // white space that starts with a line break holds one only
        for (qsizetype q = digitsEnd; q < n;) {
            const QChar c = at(q);
            if (c == QLatin1Char(' ') && (q == digitsEnd || at(q - 1) != QLatin1Char('\n'))) {
                versionEnd = q + 1;
            }
            if (isBlank(c)) {
                fwsFromBreak = inFws && fwsFromBreak;
                inFws = true;
                ++q;
            } else if (isFoldAt(q)) {
                if (inFws && fwsFromBreak) {
                    break;
                }
                fwsFromBreak = !inFws;
                inFws = true;
                q += 2;
            } else if (const qsizetype close = commentEnd(q); close >= 0) {
                inFws = false;
                q = close;
            } else {
                break;
            }
        }
        if (versionEnd < 0) {
            return true;
        }
        *version = number(digitsStart, digitsEnd);
        *end = versionEnd;
        return true;
    }

    // "; none" right after the authserv-id (and its version): the field has no results.
    bool isNoResult(qsizetype p)
    {
        p = skipCfws(p);
        qsizetype e = tokenEnd(p, false);
        if (e == p) {
            const Quoted q = quoted(p);
            if (q.end < 0) {
                return false;
            }
            e = skipCfws(q.end);
        }
        if (e >= n || at(e) != QLatin1Char(';')) {
            return false;
        }
        const QLatin1String none("none");
        for (const qsizetype start : { e + 1, skipCfws(e + 1) }) {
            if (t.sliced(start).startsWith(none) && endsValue(start + 4) >= 0) {
                return true;
            }
        }
        return false;
    }

    // The next result at or after offset, with its reason and properties; offset moves past
    // what was read, to the end of the text when no further result is found.
    Info readResult(qsizetype &offset)
    {
        Info info;
        qsizetype p = offset;
        qsizetype keywordEnd = -1;
        for (; p < n; ++p) {
            if (at(p) == QLatin1Char(';') && (keywordEnd = resultAt(p, &info)) >= 0) {
                break;
            }
        }
        if (keywordEnd < 0) {
            qCDebug(MEDULO_DKIMCHECKER_LOG) << "methodspec not found " << t.sliced(offset);
            offset = n;
            return Info();
        }
        offset = keywordEnd;
        readReason(offset, &info);
        while (readProperty(offset, &info)) { }
        return info;
    }

private:
    struct Quoted
    {
        qsizetype end = -1; // one past the closing quote
        qsizetype innerStart = 0;
        qsizetype innerEnd = 0; // the content, without blanks before the closing quote
    };

    QChar at(qsizetype p) const { return t.at(p); }
    static bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    static bool isLetDig(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    }
    static bool isHeaderFollower(QChar c)
    {
        return isBlank(c) || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || c == QLatin1Char('(') || c == QLatin1Char(';');
    }
    static bool isCtext(QChar c)
    {
        const char16_t u = c.unicode();
        return u >= 0x21 && u <= 0x7e && u != '(' && u != ')' && u != '\\';
    }
    static bool isQtext(QChar c)
    {
        const char16_t u = c.unicode();
        return u >= 0x21 && u <= 0x7e && u != '"' && u != '\\';
    }
    static bool isAtext(QChar c)
    {
        if (isLetDig(c)) {
            return true;
        }
        const char16_t u = c.unicode();
        return u < 0x80 && std::strchr("!#$%&'*+-/=?^_`{|}~", char(u)) && u != 0;
    }
    // Characters a token cannot hold: controls, blanks and the MIME specials; relaxed reading
    // allows "/", as base64 values of header.b hold it.
    static bool isTokenChar(QChar c, bool slashAllowed)
    {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
        if (u == '/') {
            return slashAllowed;
        }
        return u >= 0x80 || !std::strchr("()<>@,;:\\\"[]?=", char(u));
    }

    bool isCrlf(qsizetype p) const
    {
        return p + 1 < n && at(p) == QLatin1Char('\r') && at(p + 1) == QLatin1Char('\n');
    }
    bool isFoldAt(qsizetype p) const { return isCrlf(p) && p + 2 < n && isBlank(at(p + 2)); }

    // Folding white space: blanks, and line breaks each followed by a blank. One that starts
    // with a line break holds no second one (as RFC 5322 has it, a line of blanks only ends it).
    qsizetype skipFws(qsizetype p) const
    {
        if (isFoldAt(p)) {
            p += 3;
            while (p < n && isBlank(at(p))) {
                ++p;
            }
            return p;
        }
        if (p >= n || !isBlank(at(p))) {
            return p;
        }
        while (true) {
            while (p < n && isBlank(at(p))) {
                ++p;
            }
            if (!isFoldAt(p)) {
                return p;
            }
            p += 3;
        }
    }

    // One past the comment that starts at p, or -1. Remembered: a run of semicolons inside a
    // comment would otherwise have it read again from each of them.
    qsizetype commentEnd(qsizetype p)
    {
        if (p >= n || at(p) != QLatin1Char('(')) {
            return -1;
        }
        if (const auto it = comments.constFind(p); it != comments.cend()) {
            return it.value();
        }
        qsizetype q = p + 1;
        qsizetype end = -1;
        while (q < n) {
            q = skipFws(q);
            if (q >= n) {
                break;
            }
            const QChar c = at(q);
            if (c == QLatin1Char(')')) {
                end = q + 1;
                break;
            }
            if (isCtext(c)) {
                ++q;
            } else if (c == QLatin1Char('\\') && q + 1 < n
                && (isBlank(at(q + 1))
                    || (at(q + 1).unicode() >= 0x21 && at(q + 1).unicode() <= 0x7e))) {
                q += 2;
            } else {
                break;
            }
        }
        comments.insert(p, end);
        return end;
    }

    // Comments and folding white space.
    qsizetype skipCfws(qsizetype p)
    {
        while (true) {
            const qsizetype q = skipFws(p);
            const qsizetype e = commentEnd(q);
            if (e < 0) {
                return q;
            }
            p = e;
        }
    }

    // Whether comments or folding white space start at p.
    bool cfwsAt(qsizetype p)
    {
        return p < n && (isBlank(at(p)) || isFoldAt(p) || commentEnd(p) >= 0);
    }

    qsizetype tokenEnd(qsizetype p, bool slashAllowed) const
    {
        while (p < n && isTokenChar(at(p), slashAllowed)) {
            ++p;
        }
        return p;
    }

    // A quoted string at p (comments and blanks after it not included).
    Quoted quoted(qsizetype p) const
    {
        Quoted q;
        if (p >= n || at(p) != QLatin1Char('"')) {
            return q;
        }
        qsizetype i = p + 1;
        q.innerStart = i;
        q.innerEnd = i;
        while (i < n) {
            const qsizetype c = skipFws(i);
            if (c >= n) {
                return q;
            }
            const QChar ch = at(c);
            if (ch == QLatin1Char('"')) {
                q.end = c + 1;
                return q;
            }
            if (isQtext(ch)) {
                i = c + 1;
            } else if (ch == QLatin1Char('\\') && c + 1 < n
                && (isBlank(at(c + 1))
                    || (at(c + 1).unicode() >= 0x21 && at(c + 1).unicode() <= 0x7e))) {
                i = c + 2;
            } else {
                return q;
            }
            q.innerEnd = i;
        }
        return q;
    }

    // Letters, digits and hyphens, ending in a letter or digit.
    qsizetype ldhEnd(qsizetype p) const
    {
        qsizetype e = p;
        while (e < n && (isLetDig(at(e)) || at(e) == QLatin1Char('-'))) {
            ++e;
        }
        while (e > p && at(e - 1) == QLatin1Char('-')) {
            --e;
        }
        return e;
    }

    // A domain name of at least two labels.
    qsizetype domainEnd(qsizetype p) const
    {
        qsizetype e = ldhEnd(p);
        if (e == p || at(p) == QLatin1Char('-')) {
            return -1;
        }
        int labels = 1;
        while (e + 1 < n && at(e) == QLatin1Char('.') && isLetDig(at(e + 1))) {
            e = ldhEnd(e + 1);
            ++labels;
        }
        return labels >= 2 ? e : -1;
    }

    qsizetype dotAtomTextEnd(qsizetype p) const
    {
        qsizetype e = p;
        while (e < n && isAtext(at(e))) {
            ++e;
        }
        if (e == p) {
            return -1;
        }
        while (e + 1 < n && at(e) == QLatin1Char('.') && isAtext(at(e + 1))) {
            e += 2;
            while (e < n && isAtext(at(e))) {
                ++e;
            }
        }
        return e;
    }

    // What may follow a value: the end of the field (after comments and blanks, which are then
    // read), a ";", or comments and blanks. The position reading goes on from, or -1.
    qsizetype endsValue(qsizetype p)
    {
        const qsizetype c = skipCfws(p);
        if (isCrlf(c) && c + 2 == n) {
            return n;
        }
        if (p < n && (at(p) == QLatin1Char(';') || cfwsAt(p))) {
            return p;
        }
        return -1;
    }

    // A value that must be followed by what endsValue accepts: a token or a quoted string (the
    // comments and blanks after it are not part of it). Sets valueEnd and returns where reading
    // goes on, or -1.
    qsizetype tokenValue(qsizetype p, bool slashAllowed, qsizetype *valueEnd)
    {
        const qsizetype e = tokenEnd(p, slashAllowed);
        if (e == p) {
            return -1;
        }
        *valueEnd = e;
        return endsValue(e);
    }
    qsizetype quotedValue(qsizetype p, Quoted *q, qsizetype *valueEnd)
    {
        *q = quoted(p);
        if (q->end < 0) {
            return -1;
        }
        *valueEnd = q->end;
        return endsValue(q->end);
    }

    int number(qsizetype start, qsizetype end) const
    {
        bool ok = false;
        const int value = t.sliced(start, end - start).toInt(&ok);
        return ok ? value : 0;
    }

    // A result after the ";" at p: method, optional version, "=", and a known keyword (no
    // check of what follows it). Returns the end of the keyword, or -1.
    qsizetype resultAt(qsizetype p, Info *info)
    {
        const qsizetype methodStart = skipCfws(p + 1);
        const qsizetype methodEnd = ldhEnd(methodStart);
        if (methodEnd == methodStart) {
            return -1;
        }
        qsizetype q = skipCfws(methodEnd);
        int version = 1;
        if (q < n && at(q) == QLatin1Char('/')) {
            const qsizetype digitsStart = skipCfws(q + 1);
            qsizetype digitsEnd = digitsStart;
            while (digitsEnd < n && isDigit(at(digitsEnd))) {
                ++digitsEnd;
            }
            if (digitsEnd == digitsStart) {
                return -1;
            }
            version = number(digitsStart, digitsEnd);
            q = skipCfws(digitsEnd);
        }
        if (q >= n || at(q) != QLatin1Char('=')) {
            return -1;
        }
        q = skipCfws(q + 1);
        static const QLatin1String keywords[] = { QLatin1String("none"), QLatin1String("pass"),
            QLatin1String("fail"), QLatin1String("softfail"), QLatin1String("policy"),
            QLatin1String("neutral"), QLatin1String("temperror"), QLatin1String("permerror"),
            QLatin1String("None"), QLatin1String("Pass"), QLatin1String("Fail"),
            QLatin1String("SoftFail"), QLatin1String("Neutral"), QLatin1String("TempError"),
            QLatin1String("PermError") };
        const QStringView rest = t.sliced(q);
        for (const QLatin1String &keyword : keywords) {
            if (rest.startsWith(keyword)) {
                info->method = t.sliced(methodStart, methodEnd - methodStart).toString();
                info->methodVersion = version;
                info->result = keyword;
                return q + keyword.size();
            }
        }
        return -1;
    }

    // reason="..." (a reason given as a bare token is read over but not kept).
    void readReason(qsizetype &offset, Info *info)
    {
        const qsizetype p = skipCfws(offset);
        if (!t.sliced(p).startsWith(QLatin1String("reason"))) {
            return;
        }
        qsizetype q = skipCfws(p + 6);
        if (q >= n || at(q) != QLatin1Char('=')) {
            return;
        }
        q = skipCfws(q + 1);
        qsizetype valueEnd = 0;
        if (const qsizetype next = tokenValue(q, false, &valueEnd); next >= 0) {
            offset = next;
            return;
        }
        Quoted quotedReason;
        if (const qsizetype next = quotedValue(q, &quotedReason, &valueEnd); next >= 0) {
            info->reason
                = t.sliced(quotedReason.innerStart, quotedReason.innerEnd - quotedReason.innerStart)
                      .toString();
            offset = next;
        }
    }

    // type.name=value; false when none is there.
    bool readProperty(qsizetype &offset, Info *info)
    {
        const qsizetype typeStart = skipCfws(offset);
        const qsizetype typeEnd = ldhEnd(typeStart);
        if (typeEnd == typeStart) {
            return false;
        }
        qsizetype q = skipCfws(typeEnd);
        if (q >= n || at(q) != QLatin1Char('.')) {
            return false;
        }
        const qsizetype nameStart = skipCfws(q + 1);
        const qsizetype nameEnd = ldhEnd(nameStart);
        if (nameEnd == nameStart) {
            return false;
        }
        q = skipCfws(nameEnd);
        if (q >= n || at(q) != QLatin1Char('=')) {
            return false;
        }
        const qsizetype valueStart = skipCfws(q + 1);
        qsizetype valueEnd = 0;
        qsizetype next = tokenValue(valueStart, false, &valueEnd);
        if (next < 0) {
            Quoted unused;
            next = quotedValue(valueStart, &unused, &valueEnd);
        }
        if (next < 0) {
            next = addressValue(valueStart, &valueEnd);
        }
        if (next < 0 && relaxed) {
            next = tokenValue(valueStart, true, &valueEnd);
        }
        if (next < 0 || next <= offset) {
            return false;
        }
        offset = next;
        const QStringView type = t.sliced(typeStart, typeEnd - typeStart);
        const DKIMAuthenticationStatusInfo::AuthStatusProperty property {
            t.sliced(nameStart, nameEnd - nameStart).toString(),
            t.sliced(valueStart, valueEnd - valueStart).toString()
        };
        if (type == QLatin1String("smtp")) {
            info->smtp.append(property);
        } else if (type == QLatin1String("header")) {
            info->header.append(property);
        } else if (type == QLatin1String("body")) {
            info->body.append(property);
        } else if (type == QLatin1String("policy")) {
            info->policy.append(property);
        } else {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Unknown type found " << type.toString();
        }
        return true;
    }

    // [local-part] "@" domain, or a domain alone.
    qsizetype addressValue(qsizetype p, qsizetype *valueEnd)
    {
        QVarLengthArray<qsizetype, 3> domainStarts;
        // A dot-atom or a quoted string before "@", then "@" alone, then no "@".
        const qsizetype atomEnd = dotAtomTextEnd(p);
        if (atomEnd > p) {
            const qsizetype at1 = skipCfws(atomEnd);
            if (at1 < n && at(at1) == QLatin1Char('@')) {
                domainStarts.append(at1 + 1);
            }
        }
        const Quoted q = quoted(p);
        if (q.end >= 0) {
            const qsizetype at2 = skipCfws(q.end);
            if (at2 < n && at(at2) == QLatin1Char('@')) {
                domainStarts.append(at2 + 1);
            }
        }
        if (p < n && at(p) == QLatin1Char('@')) {
            domainStarts.append(p + 1);
        }
        domainStarts.append(p);
        for (const qsizetype start : std::as_const(domainStarts)) {
            const qsizetype e = domainEnd(start);
            if (e < 0) {
                continue;
            }
            if (const qsizetype next = endsValue(e); next >= 0) {
                *valueEnd = e;
                return next;
            }
        }
        return -1;
    }

    QStringView t;
    qsizetype n;
    bool relaxed;
    QHash<qsizetype, qsizetype> comments;
};
}

class Medulo::DKIMAuthenticationStatusInfoPrivate : public QSharedData
{
public:
    QList<DKIMAuthenticationStatusInfo::AuthStatusInfo> listAuthStatusInfo;
    QString authservId;
    QString reasonSpec;
    int authVersion = -1;
};

bool DKIMAuthenticationStatusInfo::AuthStatusProperty::operator==(
    const AuthStatusProperty &other) const
{
    return property == other.property && value == other.value;
}

bool DKIMAuthenticationStatusInfo::AuthStatusInfo::operator==(const AuthStatusInfo &other) const
{
    return method == other.method && result == other.result && reason == other.reason
        && methodVersion == other.methodVersion && smtp == other.smtp && header == other.header
        && body == other.body && policy == other.policy;
}

DKIMAuthenticationStatusInfo::DKIMAuthenticationStatusInfo()
    : d(new DKIMAuthenticationStatusInfoPrivate)
{ }

DKIMAuthenticationStatusInfo::DKIMAuthenticationStatusInfo(
    const DKIMAuthenticationStatusInfo &other)
    = default;
DKIMAuthenticationStatusInfo &DKIMAuthenticationStatusInfo::operator=(
    const DKIMAuthenticationStatusInfo &other)
    = default;
DKIMAuthenticationStatusInfo::~DKIMAuthenticationStatusInfo() = default;

bool DKIMAuthenticationStatusInfo::parseAuthenticationStatus(const QString &value, bool relaxed)
{
    QString text = value;
    if (!QStringView(text).isValidUtf16()) {
        // A lone surrogate becomes a replacement character.
        text = QString::fromUtf8(text.toUtf8());
    }
    if (!text.endsWith(QLatin1String("\r\n"))) {
        text += QLatin1String("\r\n");
    }
    qsizetype start = 0;
    while (start < text.size() - 2
        && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')
            || text.at(start) == QLatin1Char('\r') || text.at(start) == QLatin1Char('\n'))) {
        ++start;
    }
    FieldReader reader(QStringView(text).sliced(start), relaxed);
    QString authservId;
    int version = 1;
    qsizetype offset = 0;
    if (!reader.readHeader(&authservId, &version, &offset)) {
        return false;
    }
    d->authservId = authservId;
    d->authVersion = version;
    if (reader.isNoResult(offset)) {
        return false;
    }
    const qsizetype end = text.size() - start;
    while (offset < end) {
        const AuthStatusInfo info = reader.readResult(offset);
        if (!info.method.isEmpty()) {
            d->listAuthStatusInfo.append(info);
        }
    }
    return true;
}

QList<DKIMAuthenticationStatusInfo::AuthStatusInfo>
DKIMAuthenticationStatusInfo::listAuthStatusInfo() const
{
    return d->listAuthStatusInfo;
}

void DKIMAuthenticationStatusInfo::setListAuthStatusInfo(const QList<AuthStatusInfo> &list)
{
    d->listAuthStatusInfo = list;
}

QString DKIMAuthenticationStatusInfo::authservId() const
{
    return d->authservId;
}

void DKIMAuthenticationStatusInfo::setAuthservId(const QString &authservId)
{
    d->authservId = authservId;
}

QString DKIMAuthenticationStatusInfo::reasonSpec() const
{
    return d->reasonSpec;
}

void DKIMAuthenticationStatusInfo::setReasonSpec(const QString &reasonSpec)
{
    d->reasonSpec = reasonSpec;
}

int DKIMAuthenticationStatusInfo::authVersion() const
{
    return d->authVersion;
}

void DKIMAuthenticationStatusInfo::setAuthVersion(int version)
{
    d->authVersion = version;
}

bool DKIMAuthenticationStatusInfo::operator==(const DKIMAuthenticationStatusInfo &other) const
{
    return d->listAuthStatusInfo == other.d->listAuthStatusInfo
        && d->authservId == other.d->authservId && d->reasonSpec == other.d->reasonSpec
        && d->authVersion == other.d->authVersion;
}

QDebug Medulo::operator<<(QDebug d, const DKIMAuthenticationStatusInfo &t)
{
    d << "mAuthservId: " << t.authservId();
    d << "mReasonSpec: " << t.reasonSpec();
    d << "mAuthVersion: " << t.authVersion() << '\n';
    d << "mListAuthStatusInfo: ";
    const auto writeProperties
        = [&d](const char *type,
              const QList<DKIMAuthenticationStatusInfo::AuthStatusProperty> &list) {
              const QByteArray prefix = QByteArray("    ") + type + ' ';
              for (const auto &prop : list) {
                  d << prefix.constData() << prop.property << " : " << prop.value << '\n';
              }
          };
    for (const auto &info : t.listAuthStatusInfo()) {
        d << info.method << " : " << info.result << " : " << info.methodVersion << " : "
          << info.reason << '\n';
        d << "Property:" << '\n';
        writeProperties("smtp", info.smtp);
        writeProperties("header", info.header);
        writeProperties("body", info.body);
        writeProperties("policy", info.policy);
    }
    return d;
}
