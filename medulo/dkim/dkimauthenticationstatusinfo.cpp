#include "dkimauthenticationstatusinfo.h"
#include "medulo_dkimchecker_debug.h"

#include <QRegularExpression>

using namespace Medulo;

namespace
{
// The productions of RFC 5322 and RFC 8601 that the field grammar is built from. Comments do not
// nest here: a comment holds ctext and quoted pairs only.
//
// With possessiveBlanks a run of blanks in folding white space is never given back. Nothing that
// follows folding white space in the result, reason and property patterns starts with a blank, so
// they match what they would match otherwise (save blanks after a quoted value, which no longer
// end up in it); but a long run of blanks in a stranger's header field no longer makes the
// engine try every way of splitting it, which took time growing with the square of its length.
// The header pattern needs the blanks given back (a version is followed by a space), and keeps
// the plain form.
struct Grammar
{
    explicit Grammar(bool possessiveBlanks)
    {
        const QLatin1String plus(possessiveBlanks ? "++" : "+");
        const QLatin1String star(possessiveBlanks ? "*+" : "*");
        wsp = QStringLiteral(R"RX([ \t])RX");
        vchar = QStringLiteral(R"RX([!-~])RX");
        letDig = QStringLiteral(R"RX([A-Za-z0-9])RX");
        ldhStr = QStringLiteral(R"RX((?:[A-Za-z0-9-]*%1))RX").arg(letDig);
        subDomain = QStringLiteral(R"RX((?:%1%2?))RX").arg(letDig, ldhStr);
        const QString obsFws = QStringLiteral("(?:") + wsp + plus + QStringLiteral(R"RX((?:\r\n)RX")
            + wsp + plus + QStringLiteral(")*)");
        fws = QStringLiteral("(?:(?:(?:") + wsp + star + QStringLiteral(R"RX(\r\n)?)RX") + wsp
            + plus + QStringLiteral(")|") + obsFws + QStringLiteral(")");
        optionalFws = fws + QLatin1Char('?');
        const QString quotedPair = QStringLiteral(R"RX((?:\\(?:%1|%2)))RX").arg(vchar, wsp);
        const QString ctext = QStringLiteral(R"RX([!-'*-[\]-~])RX");
        const QString ccontent = QStringLiteral(R"RX((?:%1|%2))RX").arg(ctext, quotedPair);
        const QString comment = QStringLiteral(R"RX(\((?:%1%2)*%1\))RX").arg(optionalFws, ccontent);
        cfws = QStringLiteral(R"RX((?:(?:(?:%1%2)+%1)|%3))RX").arg(optionalFws, comment, fws);
        optionalCfws = cfws + QLatin1Char('?');
        const QString atext = QStringLiteral(R"RX([!#-'*-+/-9=?A-Z^-~-])RX");
        const QString dotAtomText = QStringLiteral(R"RX((?:%1+(?:\.%1+)*))RX").arg(atext);
        const QString dotAtom = QStringLiteral(R"RX((?:%1%2%1))RX").arg(optionalCfws, dotAtomText);
        const QString qtext = QStringLiteral(R"RX([!#-[\]-~])RX");
        const QString qcontent = QStringLiteral(R"RX((?:%1|%2))RX").arg(qtext, quotedPair);
        const QString quotedString = QStringLiteral(R"RX((?:%1"(?:%2%3)*%2"%1))RX")
                                         .arg(optionalCfws, optionalFws, qcontent);
        const QString capturingQuotedString = QStringLiteral(R"RX((?:%1"((?:%2%3)*)%2"%1))RX")
                                                  .arg(optionalCfws, optionalFws, qcontent);
        // The extra closing parenthesis closes the group that the property value opens for it.
        localPart = QStringLiteral(R"RX((?:%1|%2)))RX").arg(dotAtom, quotedString);
        token = QStringLiteral(R"RX([^ \x00-\x1F\x7F()<>@,;:\\"/[\]?=]+)RX");
        value = QStringLiteral(R"RX((?:%1|%2))RX").arg(token, quotedString);
        capturingValue = QStringLiteral(R"RX((?:(%1)|%2))RX").arg(token, capturingQuotedString);
        domainName = QStringLiteral(R"RX((?:%1(?:\.%1)+))RX").arg(subDomain);
    }

    // x must start where the match is anchored (the offset it is run at) and be followed by the
    // end of the field, ";" or CFWS.
    QString anchored(const QString &x) const
    {
        return optionalCfws + QStringLiteral("(?:") + x + QStringLiteral(")")
            + QStringLiteral("(?:(?:") + optionalCfws + QStringLiteral(R"RX(\r\n$)|(?=;)|(?=)RX")
            + cfws + QStringLiteral("))");
    }

    QString wsp;
    QString vchar;
    QString letDig;
    QString ldhStr;
    QString subDomain;
    QString fws;
    QString optionalFws;
    QString cfws;
    QString optionalCfws;
    QString localPart;
    QString token;
    QString value;
    QString capturingValue;
    QString domainName;
};

const Grammar &grammar()
{
    static const Grammar g(true);
    return g;
}

// The authserv-id is the first thing of the value, after comments and blanks only, and is a
// whole token: whatever else a field starts with, it is no field of the server named later in it.
const QRegularExpression &headerPattern()
{
    static const Grammar g(false);
    static const QRegularExpression pattern(QLatin1Char('^') + g.optionalCfws + g.capturingValue
        + QStringLiteral(R"RX((?=[ \t\r\n(;]|$))RX") + QStringLiteral("(?:") + g.cfws
        + QStringLiteral("([0-9]+)") + g.optionalCfws + QStringLiteral(" )?"));
    return pattern;
}

// Every match after the first runs at an offset into the one value: cutting the value after each
// result and property copied the rest every time, which took time growing with the square of the
// field's length. Nor is the whole value checked as UTF-16 at every match: parsing checks it once.
QRegularExpressionMatch matchAt(
    const QRegularExpression &pattern, const QString &text, qsizetype offset, bool anchored = true)
{
    QRegularExpression::MatchOptions options
        = QRegularExpression::DontCheckSubjectStringMatchOption;
    if (anchored) {
        options |= QRegularExpression::AnchorAtOffsetMatchOption;
    }
    return pattern.match(text, offset, QRegularExpression::NormalMatch, options);
}

const QRegularExpression &noResultPattern()
{
    const Grammar &g = grammar();
    static const QRegularExpression pattern(
        g.anchored(g.capturingValue + QLatin1Char(';') + g.optionalCfws + QStringLiteral("?none")));
    return pattern;
}

const QRegularExpression &resinfoPattern()
{
    const Grammar &g = grammar();
    static const QRegularExpression pattern(QLatin1Char(';') + g.optionalCfws + QStringLiteral("(")
        + g.ldhStr + QStringLiteral(")(?:") + g.optionalCfws + QStringLiteral("/") + g.optionalCfws
        + QStringLiteral("([0-9]+)") + QStringLiteral(")?") + g.optionalCfws + QStringLiteral("=")
        + g.optionalCfws + QStringLiteral("(")
        + QStringLiteral("none|pass|fail|softfail|policy|neutral|temperror|permerror")
        + QStringLiteral("|None|Pass|Fail|SoftFail|Neutral|TempError|PermError")
        + QStringLiteral(")"));
    return pattern;
}

const QRegularExpression &reasonPattern()
{
    const Grammar &g = grammar();
    static const QRegularExpression pattern(g.anchored(QStringLiteral("reason") + g.optionalCfws
        + QStringLiteral("=") + g.optionalCfws + g.capturingValue));
    return pattern;
}

QRegularExpression makePropertyPattern(bool relaxed)
{
    const Grammar &g = grammar();
    QString valuePattern
        = g.value + QStringLiteral("|(?:(?:") + g.localPart + QStringLiteral("?@)?") + g.domainName;
    if (relaxed) {
        // Relaxed: a token may hold "/", as base64 values of header.b often do.
        valuePattern += QStringLiteral(R"RX(|[^ \x00-\x1F\x7F()<>@,;:\\"[\]?=]+)RX");
    }
    return QRegularExpression(
        g.anchored(QStringLiteral("(") + g.ldhStr + QStringLiteral(")") + g.optionalCfws
            + QStringLiteral(R"RX(\.)RX") + g.optionalCfws + QStringLiteral("(mailfrom|rcptto|")
            + g.ldhStr + QStringLiteral(")") + g.optionalCfws + QStringLiteral("=") + g.optionalCfws
            + QStringLiteral("(") + valuePattern + QStringLiteral(")")));
}

// Compiled once for each form: compiling it takes far longer than matching it.
const QRegularExpression &propertyPattern(bool relaxed)
{
    static const QRegularExpression strict = makePropertyPattern(false);
    static const QRegularExpression lax = makePropertyPattern(true);
    return relaxed ? lax : strict;
}

int versionNumber(const QRegularExpressionMatch &match, int group)
{
    if (!match.hasMatch() || match.capturedStart(group) < 0) {
        return 1;
    }
    bool ok = false;
    const int version = match.captured(group).toInt(&ok);
    return ok ? version : 0;
}

// Reads one result from offset on and moves offset past what it read; to the end of the text
// when no further result is found.
DKIMAuthenticationStatusInfo::AuthStatusInfo parseResinfo(
    const QString &text, qsizetype &offset, bool relaxed)
{
    DKIMAuthenticationStatusInfo::AuthStatusInfo info;
    const QRegularExpressionMatch match = matchAt(resinfoPattern(), text, offset, false);
    if (!match.hasMatch()) {
        qCDebug(MEDULO_DKIMCHECKER_LOG) << "methodspec not found " << QStringView(text).mid(offset);
        offset = text.size();
        return info;
    }
    info.method = match.captured(1);
    info.methodVersion = versionNumber(match, 2);
    info.result = match.captured(3);
    offset = match.capturedEnd(0);

    const QRegularExpressionMatch reason = matchAt(reasonPattern(), text, offset);
    if (reason.hasMatch()) {
        info.reason = reason.captured(2);
        offset = reason.capturedEnd(0);
    }

    const QRegularExpression &property = propertyPattern(relaxed);
    if (!property.isValid()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << " reg error : " << property.errorString();
        return info;
    }
    for (QRegularExpressionMatch m = matchAt(property, text, offset); m.hasMatch();
         m = matchAt(property, text, offset)) {
        // An empty match cannot happen (a property has a name and "="), but would loop for ever.
        if (m.capturedEnd(0) <= offset) {
            break;
        }
        offset = m.capturedEnd(0);
        const QString ptype = m.captured(1);
        const DKIMAuthenticationStatusInfo::AuthStatusProperty prop { m.captured(2),
            m.captured(3) };
        if (ptype == QLatin1String("smtp")) {
            info.smtp.append(prop);
        } else if (ptype == QLatin1String("header")) {
            info.header.append(prop);
        } else if (ptype == QLatin1String("body")) {
            info.body.append(prop);
        } else if (ptype == QLatin1String("policy")) {
            info.policy.append(prop);
        } else {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Unknown type found " << ptype;
        }
    }
    return info;
}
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
        // The matches below skip the validity check of the subject; a lone surrogate becomes a
        // replacement character first.
        text = QString::fromUtf8(text.toUtf8());
    }
    if (!text.endsWith(QLatin1String("\r\n"))) {
        text += QLatin1String("\r\n");
    }
    // No match of the header pattern starts in leading white space that would not end where one
    // starting after it ends; searching from every blank of a long run would take long.
    qsizetype start = 0;
    while (start < text.size() - 2
        && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')
            || text.at(start) == QLatin1Char('\r') || text.at(start) == QLatin1Char('\n'))) {
        ++start;
    }
    text.remove(0, start);
    const QRegularExpressionMatch header = matchAt(headerPattern(), text, 0);
    if (!header.hasMatch()) {
        return false;
    }
    d->authservId = header.captured(1);
    d->authVersion = versionNumber(header, 3);
    qsizetype offset = header.capturedEnd(0);

    if (matchAt(noResultPattern(), text, offset).hasMatch()) {
        return false;
    }
    while (offset < text.size()) {
        const AuthStatusInfo info = parseResinfo(text, offset, relaxed);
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
