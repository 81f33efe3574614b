#include "struxtexttohtml.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

using namespace Strux;

namespace
{
struct Link
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString href;
};

// Punctuation that ends a sentence rather than the URL it follows; a closing parenthesis stays
// when the URL opened one. The parentheses are counted once, so a URL of a million ")" costs no
// more than its length.
qsizetype trimUrlEnd(const QString &text, qsizetype start, qsizetype end)
{
    static const QString trailing = QStringLiteral(".,;:!?'*");
    qsizetype opening = -1;
    qsizetype closing = 0;
    while (end > start) {
        const QChar last = text.at(end - 1);
        if (trailing.contains(last)) {
            --end;
        } else if (last == QLatin1Char(')')) {
            if (opening < 0) {
                const QStringView url = QStringView(text).mid(start, end - start);
                opening = url.count(QLatin1Char('('));
                closing = url.count(QLatin1Char(')'));
            }
            if (opening < closing) {
                --end;
                --closing;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    return end;
}

// Where a URL cannot go on within its run of non-blank characters: at a closing parenthesis
// that no opening one in the URL balances, and at the quote that opened a quoted URL
// ("href='http://…')"…" ends before the quote).
qsizetype cutUrlEnd(const QString &text, qsizetype start, qsizetype end)
{
    const QChar before = start > 0 ? text.at(start - 1) : QChar();
    const bool quoted = before == QLatin1Char('\'') || before == QLatin1Char('"');
    qsizetype depth = 0;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) {
                return i;
            }
            --depth;
        } else if (quoted && c == before) {
            return i;
        }
    }
    return end;
}

// Whether [start, end) overlaps one of the links, which are sorted and do not overlap each
// other. The matches asked about come in ascending order, so the cursor only moves forward and
// a line costs its length, not its length times its links.
class OverlapCursor
{
public:
    explicit OverlapCursor(const QList<Link> &links)
        : mLinks(links)
    { }
    bool overlaps(qsizetype start, qsizetype end)
    {
        while (mPos < mLinks.size() && mLinks.at(mPos).start + mLinks.at(mPos).length <= start) {
            ++mPos;
        }
        return mPos < mLinks.size() && mLinks.at(mPos).start < end;
    }

private:
    const QList<Link> &mLinks;
    qsizetype mPos = 0;
};

// Without Unicode properties the patterns' digits, word characters and blanks are ASCII ones.
bool isDialChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ')
        || c == QLatin1Char('/') || c == QLatin1Char('-');
}

// A phone number is a digit, five or more digits, blanks, slashes or dashes, and a digit: seven
// such characters in a row, which most lines with digits (dates, times, counts) lack.
bool mayHavePhone(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = isDialChar(c) ? run + 1 : 0;
        if (run >= 7) {
            return true;
        }
    }
    return false;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits of a date or a time are no number to dial. A run that a time's colon follows
// ("2024 18" of "21 Dec 2024 18:59:55") or precedes loses the digits next to the colon; what is
// left is a number only if it still is one, and not a date written with dashes or slashes
// ("2024-12-21", "21/12/2024").
bool trimToPhone(QStringView text, qsizetype &start, qsizetype &end)
{
    static const QRegularExpression date(QStringLiteral(
        "^(?:\\d{4}([-/])\\d{1,2}\\1\\d{1,2}|\\d{1,2}([-/])\\d{1,2}\\2(?:\\d{4}|\\d{2}))$"));
    if (end + 1 < text.size() && text.at(end) == QLatin1Char(':') && isDigit(text.at(end + 1))) {
        while (end > start && isDigit(text.at(end - 1))) {
            --end;
        }
        while (end > start && !isDigit(text.at(end - 1))) {
            --end;
        }
    }
    if (start >= 2 && text.at(start - 1) == QLatin1Char(':') && isDigit(text.at(start - 2))) {
        while (start < end && isDigit(text.at(start))) {
            ++start;
        }
        while (start < end && !isDigit(text.at(start)) && text.at(start) != QLatin1Char('+')) {
            ++start;
        }
    }
    qsizetype digits = 0;
    for (qsizetype i = start; i < end; ++i) {
        digits += isDigit(text.at(i)) ? 1 : 0;
    }
    const bool plusOnly = end - start == 1 && text.at(start) == QLatin1Char('+');
    return end - start >= 7 && digits >= 2 && !plusOnly
        && !date.match(text.sliced(start, end - start)).hasMatch();
}

// An address is a name, '@', a domain and at least one dot after it.
bool mayHaveAddress(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at >= 0 && text.indexOf(QLatin1Char('.'), at + 1) >= 0;
}

QList<Link> findLinks(const QString &text, int flags, int maxUrlLen, int maxAddressLen)
{
    static const QRegularExpression url(
        // A URL ends at any space, the no-break and wide spaces of other scripts included: a
        // subject's "page\u00a0for Monday" must not become one link. It ends too at the
        // characters no URL may hold (RFC 3986: "{", "}", "|", "\\", "^", "`").
        QStringLiteral("(?<![\\w.@/])(?:(?:https?|ftp|file)://|mailto:|www\\.|ftp\\.)"
                       "[^\\s\\x{00a0}\\x{1680}\\x{2000}-\\x{200b}\\x{2028}\\x{2029}\\x{202f}"
                       "\\x{205f}\\x{3000}\\x{feff}<>\"{}|\\\\^`]+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(
        QStringLiteral("(?<![\\w.%+\\-])[\\w.%+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+"));
    static const QRegularExpression phone(
        QStringLiteral("(?<![\\w+])\\+?\\d[\\d /\\-]{5,}\\d(?!\\w)"));

    // Each pattern needs a piece of text that most lines of prose lack; a line without it is not
    // searched, which saves the three searches of nearly every line of a message. (No letter of
    // these has a case form beyond its ASCII pair, so both searches ignore case alike.)
    // A search that ignores case is slow; it is made only where the ':' or '.' of its piece is.
    const bool mayHaveUrl
        = (text.contains(QLatin1Char(':'))
              && (text.contains(QLatin1String("://"))
                  || text.contains(QLatin1String("mailto:"), Qt::CaseInsensitive)))
        || (text.contains(QLatin1Char('.'))
            && (text.contains(QLatin1String("www."), Qt::CaseInsensitive)
                || text.contains(QLatin1String("ftp."), Qt::CaseInsensitive)));
    QList<Link> urls;
    if (mayHaveUrl) {
        for (auto it = url.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart();
            const qsizetype end = trimUrlEnd(text, start, cutUrlEnd(text, start, m.capturedEnd()));
            const QString target = text.mid(start, end - start);
            if (target.length() > maxUrlLen) {
                continue;
            }
            const QString lower = target.toLower();
            // A bare scheme or host prefix is no link.
            if (lower == QLatin1String("mailto:") || lower.endsWith(QLatin1String("://"))
                || lower == QLatin1String("www.") || lower == QLatin1String("ftp.")) {
                continue;
            }
            QString href = target;
            if (lower.startsWith(QLatin1String("www."))) {
                href.prepend(QLatin1String("http://"));
            } else if (lower.startsWith(QLatin1String("ftp."))) {
                href.prepend(QLatin1String("ftp://"));
            }
            urls.append({ start, end - start, href });
        }
    }
    QList<Link> addresses;
    OverlapCursor urlsBeforeAddress(urls);
    if (mayHaveAddress(text)) {
        for (auto it = address.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            qsizetype start = m.capturedStart();
            qsizetype end = m.capturedEnd();
            while (end > start && text.at(end - 1) == QLatin1Char('.')) {
                --end;
            }
            while (start < end && text.at(start) == QLatin1Char('.')) {
                ++start;
            }
            if (end - start > maxAddressLen || urlsBeforeAddress.overlaps(start, end)) {
                continue;
            }
            QString href = QStringLiteral("mailto:");
            href += QStringView(text).sliced(start, end - start);
            addresses.append({ start, end - start, href });
        }
    }
    QList<Link> phones;
    if ((flags & StruxTextToHtml::ConvertPhoneNumbers) && mayHavePhone(text)) {
        OverlapCursor urlsBeforePhone(urls);
        OverlapCursor addressesBeforePhone(addresses);
        for (auto it = phone.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            qsizetype start = m.capturedStart();
            qsizetype end = m.capturedEnd();
            if (!trimToPhone(text, start, end)) {
                continue;
            }
            if (urlsBeforePhone.overlaps(start, end) || addressesBeforePhone.overlaps(start, end)) {
                continue;
            }
            // What is dialled: the '+' and the digits, without the blanks, slashes and dashes
            // that are all else a match holds.
            const QStringView number = QStringView(text).sliced(start, end - start);
            QString href = QStringLiteral("tel:");
            href.reserve(href.size() + number.size());
            for (const QChar c : number) {
                if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
                    href += c;
                }
            }
            phones.append({ start, end - start, href });
        }
    }
    QList<Link> links = std::move(urls);
    links.append(addresses);
    links.append(phones);
    std::sort(
        links.begin(), links.end(), [](const Link &a, const Link &b) { return a.start < b.start; });
    return links;
}

QString replaceSmileys(const QString &html)
{
    struct Smiley
    {
        const char *text;
        const char *emoji;
    };
    static const Smiley smileys[] = {
        { ":-)", "\xF0\x9F\x99\x82" },
        { ":)", "\xF0\x9F\x99\x82" },
        { ";-)", "\xF0\x9F\x98\x89" },
        { ";)", "\xF0\x9F\x98\x89" },
        { ":-(", "\xF0\x9F\x99\x81" },
        { ":(", "\xF0\x9F\x99\x81" },
        { ":-D", "\xF0\x9F\x98\x84" },
        { ":D", "\xF0\x9F\x98\x84" },
        { ":-P", "\xF0\x9F\x98\x9B" },
        { ":P", "\xF0\x9F\x98\x9B" },
    };
    // Every smiley starts with ':' or ';'; only there is a boundary looked for, and the text
    // between replacements is copied in one piece.
    QString result;
    const QStringView view(html);
    const qsizetype length = html.length();
    qsizetype copied = 0;
    qsizetype colon = html.indexOf(QLatin1Char(':'));
    qsizetype semicolon = html.indexOf(QLatin1Char(';'));
    while (colon >= 0 || semicolon >= 0) {
        const qsizetype i = colon < 0 ? semicolon : semicolon < 0 ? colon : qMin(colon, semicolon);
        qsizetype next = i + 1;
        // A smiley stands alone: at the start or after a blank, and before a blank or the end.
        const bool boundaryBefore = i == 0 || html.at(i - 1).isSpace()
            || (i >= 6 && view.sliced(i - 6, 6) == QLatin1String("&nbsp;"));
        if (boundaryBefore) {
            for (const Smiley &s : smileys) {
                const QLatin1String token(s.text);
                if (view.sliced(i).startsWith(token)) {
                    const qsizetype after = i + token.size();
                    if (after == length || html.at(after).isSpace()
                        || html.at(after) == QLatin1Char('&')) {
                        result += view.sliced(copied, i - copied);
                        result += QLatin1String("<span class=\"smiley\" title=\"");
                        result += token;
                        result += QLatin1String("\">");
                        result += QString::fromUtf8(s.emoji);
                        result += QLatin1String("</span>");
                        next = after;
                        copied = after;
                        break;
                    }
                }
            }
        }
        if (colon >= 0 && colon < next) {
            colon = html.indexOf(QLatin1Char(':'), next);
        }
        if (semicolon >= 0 && semicolon < next) {
            semicolon = html.indexOf(QLatin1Char(';'), next);
        }
    }
    if (copied == 0) {
        return html;
    }
    result += view.sliced(copied);
    return result;
}

// Whether the marker opens an emphasis somewhere: at the start or after a blank, before a word
// character. Anything beyond ASCII counts as either here, so no match is ever ruled out wrongly.
bool mayOpenEmphasis(const QString &html, QLatin1Char marker)
{
    const auto maybeBlank = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() >= 0x80; };
    const auto maybeWord = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
    };
    for (qsizetype i = html.indexOf(marker); i >= 0; i = html.indexOf(marker, i + 1)) {
        if ((i == 0 || maybeBlank(html.at(i - 1))) && i + 1 < html.size()
            && maybeWord(html.at(i + 1))) {
            return true;
        }
    }
    return false;
}

QString highlight(const QString &html)
{
    // Applied to escaped text, so the markers and the text between them hold no markup.
    static const QRegularExpression bold(
        QStringLiteral("(^|\\s)\\*(\\w(?:[^*\\s]|\\s(?!\\*))*?)\\*(?=\\s|$|[.,;:!?])"));
    static const QRegularExpression italic(
        QStringLiteral("(^|\\s)/(\\w(?:[^/\\s]|\\s(?!/))*?)/(?=\\s|$|[.,;:!?])"));
    static const QRegularExpression underline(
        QStringLiteral("(^|\\s)_(\\w(?:[^_\\s]|\\s(?!_))*?)_(?=\\s|$|[.,;:!?])"));
    // Each pattern needs its marker where an emphasis may open, and most text has none: it is
    // not searched then (a '/' of a path or a date opens none).
    QString result = html;
    if (mayOpenEmphasis(result, QLatin1Char('*'))) {
        result.replace(bold, QStringLiteral("\\1<b>*\\2*</b>"));
    }
    if (mayOpenEmphasis(result, QLatin1Char('/'))) {
        result.replace(italic, QStringLiteral("\\1<i>/\\2/</i>"));
    }
    if (mayOpenEmphasis(result, QLatin1Char('_'))) {
        result.replace(underline, QStringLiteral("\\1<u>_\\2_</u>"));
    }
    return result;
}

QString preserveSpaces(const QString &html, bool atLineStart)
{
    // The text between blanks is copied in one piece; text without blanks is not copied.
    qsizetype space = html.indexOf(QLatin1Char(' '));
    qsizetype tab = html.indexOf(QLatin1Char('\t'));
    if (space < 0 && tab < 0) {
        return html;
    }
    QString result;
    result.reserve(html.size());
    bool previousBlank = atLineStart;
    qsizetype from = 0;
    while (space >= 0 || tab >= 0) {
        const qsizetype blank = space < 0 ? tab : tab < 0 ? space : qMin(space, tab);
        if (blank > from) {
            result += QStringView(html).sliced(from, blank - from);
            previousBlank = false;
        }
        if (blank == tab) {
            result += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;");
            previousBlank = true;
            tab = html.indexOf(QLatin1Char('\t'), blank + 1);
        } else {
            // Browsers fold runs of blanks; every second one must not be foldable.
            result += previousBlank ? QLatin1String("&nbsp;") : QLatin1String(" ");
            previousBlank = !previousBlank;
            space = html.indexOf(QLatin1Char(' '), blank + 1);
        }
        from = blank + 1;
    }
    result += QStringView(html).sliced(from);
    return result;
}

// Whether toHtmlEscaped() would change the text; most text has nothing to escape, and is then
// used as it is instead of copied.
bool needsHtmlEscape(QStringView text)
{
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'))
        || text.contains(QLatin1Char('&')) || text.contains(QLatin1Char('"'));
}

QString htmlEscaped(const QString &segment)
{
    return needsHtmlEscape(segment) ? segment.toHtmlEscaped() : segment;
}

void appendHtmlEscaped(QString &out, QStringView text)
{
    if (needsHtmlEscape(text)) {
        out += text.toString().toHtmlEscaped();
    } else {
        out += text;
    }
}

QString formatText(const QString &segment, int flags, bool atLineStart)
{
    QString html = htmlEscaped(segment);
    if (flags & StruxTextToHtml::HighlightText) {
        html = highlight(html);
    }
    if (flags & StruxTextToHtml::ReplaceSmileys) {
        html = replaceSmileys(html);
    }
    if (flags & StruxTextToHtml::PreserveSpaces) {
        html = preserveSpaces(html, atLineStart);
    }
    if ((flags & StruxTextToHtml::PreserveLineBreaks) && html.contains(QLatin1Char('\n'))) {
        html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    }
    return html;
}
}

QString StruxTextToHtml::convertToHtml(
    const QString &plainText, int flags, int maxUrlLen, int maxAddressLen)
{
    const QList<Link> links = findLinks(plainText, flags, maxUrlLen, maxAddressLen);
    QString result;
    qsizetype pos = 0;
    for (const Link &link : links) {
        if (link.start < pos) {
            continue;
        }
        result += formatText(plainText.mid(pos, link.start - pos), flags, pos == 0);
        // Appended piece by piece; a piece with nothing to escape is not copied first.
        result += QLatin1String("<a href=\"");
        appendHtmlEscaped(result, link.href);
        result += QLatin1String("\">");
        appendHtmlEscaped(result, QStringView(plainText).sliced(link.start, link.length));
        result += QLatin1String("</a>");
        pos = link.start + link.length;
    }
    result += formatText(plainText.mid(pos), flags, pos == 0);
    return result;
}
