/*
 * Prepares a message's HTML for a viewer page by working on it as text, with searches, patterns
 * and small scanners instead of a parsed document. processHtml splits a message into body source,
 * head content and body tag; parseBodyStyle, sanitizeExtraHead and removePageChangingTags then
 * reduce such pieces to what may stay. processHtml calls none of these filters itself, so a caller
 * has to apply them to its results. The other functions look up icons, set up the avatar cache,
 * add break opportunities and open URLs; the lasting state they touch lives in process-wide
 * objects.
 */
#include "util.h"

#include "vistrel/support/iconnamecache.h"

#include "arborel/util.h"

#include "avatrel/avatrelcache.h"
#include "avatrel/avatrelsettings.h"

#include "prismar/localfileaccess.h"

#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

using namespace Vistrel;

namespace
{
// The address quoted in the HTML 4.01 Transitional doctype. containsExternalReferences exempts it,
// as a doctype loads nothing into the page.
const QLatin1String kHtml401LooseDtd("http://www.w3.org/TR/html4/loose.dtd");

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// In CSS everything from 0x80 up belongs to a name. This includes both halves of a surrogate pair,
// so such a character does not cut a name in two.
bool isCssNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
        || c.unicode() >= 0x80;
}

// The name of the at-keyword starting at `at` (just behind the "@"), with CSS escapes decoded, so
// that "@\69mport" counts as "import" as it does for the browser. `end` is set behind the name.
QString atKeywordName(const QString &css, qsizetype at, qsizetype *end)
{
    QString name;
    qsizetype i = at;
    while (i < css.size()) {
        const QChar c = css.at(i);
        if (c == QLatin1Char('\\') && i + 1 < css.size() && css.at(i + 1) != QLatin1Char('\n')) {
            ++i;
            qsizetype hexEnd = i;
            // CSS allows one to six hexadecimal digits. In "\69mport" the scan stops at "m", so 69
            // gives "i"; in "\000069mport" it stops after six.
            while (hexEnd < css.size() && hexEnd - i < 6 && isHexDigit(css.at(hexEnd))) {
                ++hexEnd;
            }
            if (hexEnd > i) {
                const char32_t code = QStringView(css).mid(i, hexEnd - i).toUInt(nullptr, 16);
                // Zero, surrogates and values beyond 0x10FFFF are no characters; they become
                // U+FFFD, as in the browser.
                const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
                name += valid ? QString::fromUcs4(&code, 1) : QString(QChar(0xFFFD));
                i = hexEnd;
                // One blank after the digits belongs to the escape: "IM\50 ORT" reads as "IMPORT".
                // Left in place it would end the name at "IMP", and the rule would be kept.
                if (i < css.size() && css.at(i).isSpace()) {
                    ++i;
                }
            } else {
                // A backslash before another character stands for that character itself, so
                // "i\mport" gives "import" too.
                name += css.at(i);
                ++i;
            }
        } else if (isCssNameChar(c)) {
            name += c;
            ++i;
        } else {
            break;
        }
    }
    *end = i;
    return name;
}

// The five characters that separate attributes in HTML. QChar::isSpace would add others, such as
// the no-break space, which the browser takes as part of a name or value.
bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Scans the start tag whose name ends at `pos` the way the browser's tokenizer does: quotes count
// only as the first character of an attribute value. Returns the position behind the closing ">"
// (the end of the text when there is none) and tells whether an attribute `wanted` occurs.
qsizetype scanStartTag(const QString &html, qsizetype pos, QLatin1String wanted, bool *hasWanted)
{
    const qsizetype size = html.size();
    *hasWanted = false;
    while (pos < size) {
        while (pos < size && (isHtmlSpace(html.at(pos)) || html.at(pos) == QLatin1Char('/'))) {
            ++pos;
        }
        if (pos >= size) {
            break;
        }
        if (html.at(pos) == QLatin1Char('>')) {
            return pos + 1;
        }
        const qsizetype nameStart = pos;
        ++pos; // a first "=" belongs to the name
        while (pos < size && !isHtmlSpace(html.at(pos)) && html.at(pos) != QLatin1Char('/')
            && html.at(pos) != QLatin1Char('>') && html.at(pos) != QLatin1Char('=')) {
            ++pos;
        }
        // The whole name must match, in any case: "HTTP-EQUIV" counts, "data-http-equiv" does not.
        // The scan goes on after a hit, as the end of the tag is still to be found.
        if (QStringView(html).mid(nameStart, pos - nameStart).compare(wanted, Qt::CaseInsensitive)
            == 0) {
            *hasWanted = true;
        }
        qsizetype afterName = pos;
        while (afterName < size && isHtmlSpace(html.at(afterName))) {
            ++afterName;
        }
        if (afterName >= size || html.at(afterName) != QLatin1Char('=')) {
            continue;
        }
        pos = afterName + 1;
        while (pos < size && isHtmlSpace(html.at(pos))) {
            ++pos;
        }
        // A quoted value runs to the next quote of the same kind, so a ">" in it is passed over.
        // If that quote is missing, the tag takes the rest of the text.
        if (pos < size && (html.at(pos) == QLatin1Char('"') || html.at(pos) == QLatin1Char('\''))) {
            const qsizetype close = html.indexOf(html.at(pos), pos + 1);
            pos = close < 0 ? size : close + 1;
        } else {
            while (pos < size && !isHtmlSpace(html.at(pos)) && html.at(pos) != QLatin1Char('>')) {
                ++pos;
            }
        }
    }
    return size;
}

// Removes @import rules, which would load further style sheets into the viewer page, however
// their keyword is written.
QString withoutImports(const QString &css)
{
    QString result;
    qsizetype pos = 0;
    while (pos < css.size()) {
        const qsizetype at = css.indexOf(QLatin1Char('@'), pos);
        if (at < 0) {
            result += QStringView(css).mid(pos);
            break;
        }
        qsizetype nameEnd = at + 1;
        const QString name = atKeywordName(css, at + 1, &nameEnd);
        // Another at-rule is copied up to the end of its name, and the search resumes there. Even
        // a lone "@" with an empty name moves the position on by one, so the loop ends.
        if (name.compare(QLatin1String("import"), Qt::CaseInsensitive) != 0) {
            result += QStringView(css).mid(pos, nameEnd - pos);
            pos = nameEnd;
            continue;
        }
        result += QStringView(css).mid(pos, at - pos);
        // The rule reaches to its semicolon; without one the rest of the sheet is dropped.
        // "@import url(a.css); b{}" leaves " b{}", with the blank.
        const qsizetype semicolon = css.indexOf(QLatin1Char(';'), nameEnd);
        pos = semicolon < 0 ? css.size() : semicolon + 1;
    }
    return result;
}
}

// Looks for root-relative addresses under a base tag, for quoted http and https URLs that are not
// the value of an href, and for an img tag with a remote source. A plain link does not count,
// since it loads nothing until it is followed.
bool Util::containsExternalReferences(const QString &str, const QString &extraHead)
{
    const bool hasBaseInHeader
        = extraHead.contains(QLatin1String("<base href=\""), Qt::CaseInsensitive);
    if (hasBaseInHeader
        && (str.contains(QLatin1String("href=\"/"), Qt::CaseInsensitive)
            || str.contains(QLatin1String("<img src=\"/"), Qt::CaseInsensitive))) {
        return true;
    }

    int httpPos = str.indexOf(QLatin1String("\"http:"), 0, Qt::CaseSensitive);
    int httpsPos = str.indexOf(QLatin1String("\"https:"), 0, Qt::CaseSensitive);
    // Goes through both kinds of URL in the order of the text: the nearer one is examined, then
    // only its own position moves on while the other waits.
    while (httpPos >= 0 || httpsPos >= 0) {
        int pos;
        if (httpPos < 0) {
            pos = httpsPos;
        } else if (httpsPos < 0) {
            pos = httpPos;
        } else {
            pos = qMin(httpPos, httpsPos);
        }
        // Leaves room to look back for "href"; a negative start would make lastIndexOf count from
        // the end of the text.
        if (pos > 5) {
            // From the start of "href" to the quote the distance is 5 when nothing stands between
            // them but the equals sign, and 7 with a blank on either side of it.
            const int hrefPos
                = str.lastIndexOf(QLatin1String("href"), pos - 5, Qt::CaseInsensitive);
            // Not the value of a nearby href attribute: the URL is loaded by the page.
            if (hrefPos == -1 || pos - hrefPos > 7) {
                if (str.mid(pos + 1, kHtml401LooseDtd.size()) != kHtml401LooseDtd) {
                    return true;
                }
            }
        }
        if (pos == httpPos) {
            httpPos = str.indexOf(QLatin1String("\"http:"), httpPos + 6, Qt::CaseInsensitive);
        } else {
            httpsPos = str.indexOf(QLatin1String("\"https:"), httpsPos + 7, Qt::CaseInsensitive);
        }
    }

    const int imgPos = str.indexOf(QLatin1String("<img "));
    if (imgPos != -1) {
        const int end = str.indexOf(QLatin1Char('>'), imgPos);
        const QString tag = end == -1 ? str.mid(imgPos) : str.mid(imgPos, end - imgPos + 1);
        if (!tag.isEmpty()) {
            static const QRegularExpression quoted(QStringLiteral("<img.*src=\"https?:/.*\".*>"),
                QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression unquoted(
                QStringLiteral("<img.*src=https?:/.*>"), QRegularExpression::CaseInsensitiveOption);
            if (quoted.match(tag).hasMatch() || unquoted.match(tag).hasMatch()) {
                return true;
            }
        }
    }
    return false;
}

// A closing div in the head is a sign of body content there. processHtml then clears the extracted
// copy, while the head itself is cut out of the source in either case.
bool Util::excludeExtraHeader(const QString &head)
{
    static const QRegularExpression divExpr(
        QStringLiteral("</div>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyDivExpr(
        QStringLiteral("body.s*>.s*div"), QRegularExpression::CaseInsensitiveOption);
    return divExpr.match(head).hasMatch() || bodyDivExpr.match(head).hasMatch();
}

Util::HtmlMessageInfo Util::processHtml(const QString &htmlSource)
{
    HtmlMessageInfo messageInfo;
    QString s = htmlSource.trimmed();
    QString prefix;

    static const QRegularExpression doctypeExpr(
        QStringLiteral("<!DOCTYPE[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch doctype = doctypeExpr.match(s);
    if (doctype.hasMatch()) {
        // Text ahead of the doctype is returned in front of the body. Cutting it off moves the
        // doctype to index 0, where the removal by length below expects it.
        if (doctype.capturedStart() > 0) {
            prefix = s.left(doctype.capturedStart());
            s.remove(0, doctype.capturedStart());
        }
        s.remove(0, doctype.capturedLength());
        s = s.trimmed();
    }

    static const QRegularExpression htmlExpr(
        QStringLiteral("<html[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    s.remove(htmlExpr);
    s = s.trimmed();
    static const QRegularExpression emptyHeadExpr(
        QStringLiteral("^<head/>"), QRegularExpression::CaseInsensitiveOption);
    s.remove(emptyHeadExpr);
    s = s.trimmed();

    if (s.contains(QLatin1String("<head>"))) {
        if (!s.contains(QLatin1String("</head>"))) {
            // By now the working copy has lost its doctype and html tag, so the untouched argument
            // is returned, with the head still in it.
            messageInfo.htmlSource = htmlSource;
            return messageInfo;
        }
        const int headStart = s.indexOf(QLatin1String("<head>"));
        const int headEnd = s.indexOf(QLatin1String("</head>"));
        const int innerStart = headStart + 6;
        messageInfo.extraHead
            = headEnd > innerStart ? s.mid(innerStart, headEnd - innerStart) : QString();
        if (excludeExtraHeader(messageInfo.extraHead)) {
            messageInfo.extraHead.clear();
        }
        if (headEnd + 7 > headStart) {
            s.remove(headStart, headEnd + 7 - headStart);
        }
        s = s.trimmed();

        static const QRegularExpression bodyStyleExpr(QStringLiteral("<style>\\s*body\\s*{"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        const QRegularExpressionMatch styleMatch = bodyStyleExpr.match(messageInfo.extraHead);
        if (styleMatch.hasMatch() && styleMatch.capturedStart() > 0) {
            const int styleStart = styleMatch.capturedStart();
            const int styleEnd = messageInfo.extraHead.indexOf(
                QLatin1String("</style>"), styleStart, Qt::CaseInsensitive);
            if (styleEnd != -1) {
                messageInfo.extraHead.remove(styleStart, styleEnd + 8 - styleStart);
            }
        }
    }

    static const QRegularExpression bodyExpr(
        QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = bodyExpr.match(s);
    if (body.hasMatch()) {
        messageInfo.bodyStyle = body.captured(0);
        s.remove(body.capturedStart(), body.capturedLength());
        s = s.trimmed();
    }

    // The order matters, as each ending is tried once: the html end tag has to go before the body
    // end tag stands last. The pair with a div comes first because such a text ends in the div.
    for (const QLatin1String end :
        { QLatin1String("</html></div>"), QLatin1String("</html>"), QLatin1String("</body>") }) {
        if (s.endsWith(end, Qt::CaseInsensitive)) {
            s.chop(end.size());
            s = s.trimmed();
        }
    }
    messageInfo.htmlSource = prefix + s;
    return messageInfo;
}

// Returns a style attribute with a leading blank, ready to be placed in a tag, or an empty string
// when no declaration remains. "margin:0; white-space: pre; color:red" is cut to
// "margin:0;color:red;".
QString Util::parseBodyStyle(const QString &bodyTag)
{
    const int styleStart = bodyTag.indexOf(QLatin1String("style=\""));
    if (styleStart == -1) {
        return QString();
    }
    const int valueStart = styleStart + 7;
    if (valueStart >= bodyTag.size()) {
        return QString();
    }
    const int valueEnd = bodyTag.indexOf(QLatin1Char('"'), valueStart);
    if (valueEnd == -1) {
        return QString();
    }
    const QStringList pieces = bodyTag.mid(valueStart, valueEnd - valueStart)
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.contains(QLatin1String("white-space"))
            && !trimmed.contains(QLatin1String("text-align"))) {
            kept.append(trimmed);
        }
    }
    if (kept.isEmpty()) {
        return QString();
    }
    return QStringLiteral(" style=\"%1").arg(kept.join(QLatin1Char(';'))) + QLatin1String(";\"");
}

QString Util::sanitizeExtraHead(const QString &head)
{
    if (head.isEmpty()) {
        return head;
    }
    // Only <style> elements survive. Their content ends at the first "</style", whatever follows
    // it (the browser ends the element at "</style/" or "</style " too), so nothing of the
    // message's head can get out of the style sheet; @import rules, which load further sheets,
    // are dropped.
    static const QRegularExpression styleExpr(QStringLiteral("<style(\\s[^>]*)?>(.*?)</style"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString result;
    auto it = styleExpr.globalMatch(head);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The sheet goes into a new, bare element; the attributes in the first capture are not
        // used, so a media attribute is lost. A style element without an end does not match and is
        // dropped.
        result += QLatin1String("<style>") + withoutImports(match.captured(2))
            + QLatin1String("</style>");
    }
    return result;
}

QString Util::removePageChangingTags(const QString &html)
{
    // The lookahead makes sure that the name ends here, so "baseline" and "metadata" are passed
    // over; the "$" covers a text that breaks off right after the name.
    static const QRegularExpression tagStart(
        QStringLiteral("<(base|meta)(?=[\\s/>]|$)"), QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype pos = 0;
    auto it = tagStart.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // This match lies inside a tag already removed, for instance in a quoted value. The copy
        // below would get a negative length for it.
        if (match.capturedStart() < pos) {
            continue;
        }
        const bool isBase
            = match.captured(1).compare(QLatin1String("base"), Qt::CaseInsensitive) == 0;
        bool hasHttpEquiv = false;
        const qsizetype tagEnd
            = scanStartTag(html, match.capturedEnd(), QLatin1String("http-equiv"), &hasHttpEquiv);
        // Nothing is done for a meta tag that stays: pos still points before it, so its text goes
        // along with the next piece copied.
        if (isBase || hasHttpEquiv) {
            result += QStringView(html).mid(pos, match.capturedStart() - pos);
            pos = tagEnd;
        }
    }
    result += QStringView(html).mid(pos);
    return result;
}

QString Util::iconPathForMimetype(const QString &mimeType, int iconSize,
    const QString &fallbackFileName1, const QString &fallbackFileName2)
{
    return IconNameCache::instance()->iconPath(
        Arborel::Util::iconNameForMimetype(mimeType, fallbackFileName1, fallbackFileName2),
        iconSize);
}

QString Util::iconPathForContent(const ZuvoMime::Content *node, int iconSize)
{
    return IconNameCache::instance()->iconPath(Arborel::Util::iconNameForContent(node), iconSize);
}

Util::AttachmentHeaderInfo Util::attachmentHeaderInfo(ZuvoMime::Content *node)
{
    AttachmentHeaderInfo info;
    info.label = Arborel::Util::labelForContent(node);
    info.iconPath = iconPathForContent(node, 3);
    // A part is shown only with all three: a label, an icon path and a type that is not
    // blacklisted. Label and path are filled in regardless.
    info.shownInHeader = !info.label.isEmpty() && !info.iconPath.isEmpty()
        && !Arborel::Util::isTypeBlacklisted(node);
    return info;
}

void Util::addHelpTextAction(QAction *action, const QString &text)
{
    action->setStatusTip(text);
    action->setToolTip(text);
    if (action->whatsThis().isEmpty()) {
        action->setWhatsThis(text);
    }
}

// Carries the settings over at the moment of the call, so a later change needs another one. The
// limit is set even when avatars are off; clearing then drops the pictures already held.
void Util::readAvatarCacheConfig()
{
    Avatrel::AvatrelCache::self()->setMaximumSize(Avatrel::AvatrelSettings::self()->cacheSize());
    if (!Avatrel::AvatrelSettings::self()->avatrelSupportEnabled()) {
        Avatrel::AvatrelCache::self()->clear();
    }
}

namespace
{
// Whether the tag (from '<' to '>') opens an element that a later tag closes.
bool opensElement(QStringView tag)
{
    if (tag.size() < 3 || tag.at(1) == QLatin1Char('/') || tag.at(1) == QLatin1Char('!')
        || tag.at(tag.size() - 2) == QLatin1Char('/')) {
        return false;
    }
    qsizetype nameEnd = 1;
    while (nameEnd < tag.size() && tag.at(nameEnd).isLetterOrNumber()) {
        ++nameEnd;
    }
    const QStringView name = tag.sliced(1, nameEnd - 1);
    // Elements without an end tag. One missing here would count as open with nothing to close it,
    // which can keep withBreakOpportunities from starting further boxes.
    for (const char *empty : { "br", "wbr", "img", "hr" }) {
        if (name.compare(QLatin1String(empty), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}
}

// Takes text that is already escaped: "<" is read as the start of a tag and "&" as that of a
// character reference. It is copied piece by piece, a tag, a reference, a surrogate pair or a
// single character at a time, and additions go between pieces, never inside one.
QString Util::withBreakOpportunities(const QString &escaped)
{
    constexpr int longestRun = 64;
    if (escaped.size() <= longestRun) {
        // No run in it is long enough.
        return escaped;
    }
    // A paragraph of very many break opportunities is laid out in a time that grows faster than
    // its length as well: past this many, the text goes on in a box of its own, a full line
    // wide, which starts a new line as the break would have.
    constexpr int breaksInABox = 256;
    const QLatin1String boxStart("<span style=\"display: inline-block; width: 100%\">");
    const QLatin1String boxEnd("</span>");
    QString result;
    result.reserve(escaped.size() + escaped.size() / 32);
    // run counts the characters since the last blank, tag or opportunity, breaks the opportunities
    // since the last box, and depth the elements open at this point.
    int run = 0;
    int breaks = 0;
    int depth = 0;
    bool boxed = false;
    const qsizetype size = escaped.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = escaped.at(i);
        qsizetype end = i + 1;
        if (c == QLatin1Char('<')) {
            // A tag (a line break) ends the run.
            const qsizetype close = escaped.indexOf(QLatin1Char('>'), i);
            end = close < 0 ? size : close + 1;
            const QStringView tag = QStringView(escaped).sliced(i, end - i);
            if (tag.startsWith(QLatin1String("</"))) {
                depth = std::max(0, depth - 1);
            } else if (opensElement(tag)) {
                ++depth;
            }
            run = 0;
        } else if (c.isSpace()) {
            run = 0;
        } else {
            if (c == QLatin1Char('&')) {
                // A character reference is one character.
                const qsizetype semicolon = escaped.indexOf(QLatin1Char(';'), i);
                // The limit keeps a bare "&" from swallowing text up to some distant semicolon;
                // beyond 12 it counts as a character by itself.
                if (semicolon > i && semicolon - i <= 12) {
                    end = semicolon + 1;
                }
            } else if (c.isHighSurrogate() && end < size && escaped.at(end).isLowSurrogate()) {
                ++end;
            }
            // Tested before the character is added, so an opportunity goes in only when a 65th
            // follows: 64 letters get none, 65 get one.
            if (run == longestRun) {
                // A box only ends where no element of the text is open, so that both stay
                // whole.
                if (++breaks >= breaksInABox && depth == 0) {
                    if (!boxed) {
                        // The first time, the text so far is put into a box as well, by placing a
                        // start tag in front of it. From then on a box is open, so each switch
                        // ends one and starts the next.
                        result.prepend(boxStart);
                        boxed = true;
                    }
                    result += boxEnd;
                    result += boxStart;
                    // With 64 * 600 letters this point is reached at the 256th and the 512th
                    // opportunity: three boxes, and 255 + 255 + 87 = 597 plain breaks.
                    breaks = 0;
                } else {
                    // The count is not reset here. With 249 opportunities before a link and 19 in
                    // it, it stands at 268 when the link ends, and the next opportunity starts the
                    // box.
                    result += QLatin1String("<wbr>");
                }
                run = 0;
            }
            ++run;
        }
        result += QStringView(escaped).sliced(i, end - i);
        i = end;
    }
    if (boxed) {
        result += boxEnd;
    }
    return result;
}

// Has a side effect: the file's whole directory becomes an allowed one, not the file alone, before
// the URL is handed out. An empty path returns early and allows nothing.
QString Util::localFileUrlForPage(const QString &path)
{
    if (path.isEmpty()) {
        return QString();
    }
    Prismar::LocalFileAccess::addAllowedDirectory(QFileInfo(path).absolutePath());
    return QUrl::fromLocalFile(path).url();
}

bool Util::openUrlWithDesktopServices(const QUrl &url)
{
    // Callers fall back to their own handling when the desktop could not open it.
    return QDesktopServices::openUrl(url);
}

QDebug operator<<(QDebug d, const Vistrel::Util::HtmlMessageInfo &info)
{
    d << " htmlSource " << info.htmlSource;
    d << " extraHead " << info.extraHead;
    d << " bodyStyle " << info.bodyStyle;
    return d;
}
