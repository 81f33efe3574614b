/*
 * Turns HTML into plain text in one forward pass, without building a tree. Extractor::run() reads
 * from mPos and hands '<' to markup(), '&' to reference() and other characters to character(),
 * which folds blanks and appends to mOut. Tags are classed by kindOf(), and the class decides
 * whether a line ends, a tab is owed, preformatted mode changes or the content is skipped. Blanks
 * are not written when read but kept in mSeparator until visible text follows, so none are left at
 * the end of a line outside preformatted text.
 */
#include "htmltoplaintext.h"

#include <QHash>
#include <QStringView>

namespace
{
// Every position of the input is looked at a bounded number of times: searches for an end
// ("-->", "</script", a closing quote) start where the reader stands and the reader jumps past
// what they found, and names are compared only up to a short bound.

bool isAsciiAlpha(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiAlpha(c) || (u >= '0' && u <= '9');
}

bool isHtmlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// Maps A to Z only, without Unicode case rules, since the names it is used for are ASCII.
char16_t asciiLower(char16_t u)
{
    return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
}

enum class Kind
{
    Inline,
    Block, // starts and ends a line
    Break, // <br>
    Cell, // <td>, <th>
    Pre,
    Hidden, // its content is not shown; it ends at its own end tag
};

// Longer names are no element this pass knows, and are not looked up.
constexpr qsizetype maxKnownNameLength = 12;

// Expects a lower-case name. An unknown or empty name counts as Inline, so such a tag vanishes
// while the text around it stays.
Kind kindOf(const QString &name)
{
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> h;
        for (const char *block : { "address", "article", "aside", "blockquote", "body", "caption",
                 "center", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset",
                 "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
                 "head", "header", "hr", "html", "legend", "li", "main", "menu", "nav", "ol", "p",
                 "section", "summary", "table", "tbody", "tfoot", "thead", "tr", "ul" }) {
            h.insert(QString::fromLatin1(block), Kind::Block);
        }
        for (const char *pre : { "pre", "listing", "plaintext", "xmp" }) {
            h.insert(QString::fromLatin1(pre), Kind::Pre);
        }
        for (const char *hidden :
            { "script", "style", "title", "template", "iframe", "noembed", "noframes", "object" }) {
            h.insert(QString::fromLatin1(hidden), Kind::Hidden);
        }
        h.insert(QStringLiteral("br"), Kind::Break);
        h.insert(QStringLiteral("td"), Kind::Cell);
        h.insert(QStringLiteral("th"), Kind::Cell);
        return h;
    }();
    return kinds.value(name, Kind::Inline);
}

// The references of HTML 4 (the ones mail writers use), and "apos".
const QHash<QString, char16_t> &namedReferences()
{
    static const QHash<QString, char16_t> references = [] {
        QHash<QString, char16_t> h;
        // U+00A0 to U+00FF in order.
        static const char *const latin1[] = { "nbsp", "iexcl", "cent", "pound", "curren", "yen",
            "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg",
            "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm",
            "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
            "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave",
            "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde",
            "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
            "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
            "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
            "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
            "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml" };
        // The code follows from the position in the list, so a name added or left out would shift
        // those after it: "copy" is at index 9 and gets 0xA0 + 9 = 0xA9.
        char16_t code = 0xA0;
        for (const char *name : latin1) {
            h.insert(QString::fromLatin1(name), code++);
        }
        static const struct
        {
            const char *name;
            char16_t code;
        } others[] = { { "quot", 0x22 }, { "amp", 0x26 }, { "apos", 0x27 }, { "lt", 0x3C },
            { "gt", 0x3E }, { "OElig", 0x152 }, { "oelig", 0x153 }, { "Scaron", 0x160 },
            { "scaron", 0x161 }, { "Yuml", 0x178 }, { "fnof", 0x192 }, { "circ", 0x2C6 },
            { "tilde", 0x2DC }, { "Alpha", 0x391 }, { "Beta", 0x392 }, { "Gamma", 0x393 },
            { "Delta", 0x394 }, { "Epsilon", 0x395 }, { "Zeta", 0x396 }, { "Eta", 0x397 },
            { "Theta", 0x398 }, { "Iota", 0x399 }, { "Kappa", 0x39A }, { "Lambda", 0x39B },
            { "Mu", 0x39C }, { "Nu", 0x39D }, { "Xi", 0x39E }, { "Omicron", 0x39F },
            { "Pi", 0x3A0 }, { "Rho", 0x3A1 }, { "Sigma", 0x3A3 }, { "Tau", 0x3A4 },
            { "Upsilon", 0x3A5 }, { "Phi", 0x3A6 }, { "Chi", 0x3A7 }, { "Psi", 0x3A8 },
            { "Omega", 0x3A9 }, { "alpha", 0x3B1 }, { "beta", 0x3B2 }, { "gamma", 0x3B3 },
            { "delta", 0x3B4 }, { "epsilon", 0x3B5 }, { "zeta", 0x3B6 }, { "eta", 0x3B7 },
            { "theta", 0x3B8 }, { "iota", 0x3B9 }, { "kappa", 0x3BA }, { "lambda", 0x3BB },
            { "mu", 0x3BC }, { "nu", 0x3BD }, { "xi", 0x3BE }, { "omicron", 0x3BF },
            { "pi", 0x3C0 }, { "rho", 0x3C1 }, { "sigmaf", 0x3C2 }, { "sigma", 0x3C3 },
            { "tau", 0x3C4 }, { "upsilon", 0x3C5 }, { "phi", 0x3C6 }, { "chi", 0x3C7 },
            { "psi", 0x3C8 }, { "omega", 0x3C9 }, { "ensp", 0x2002 }, { "emsp", 0x2003 },
            { "thinsp", 0x2009 }, { "zwnj", 0x200C }, { "zwj", 0x200D }, { "lrm", 0x200E },
            { "rlm", 0x200F }, { "ndash", 0x2013 }, { "mdash", 0x2014 }, { "lsquo", 0x2018 },
            { "rsquo", 0x2019 }, { "sbquo", 0x201A }, { "ldquo", 0x201C }, { "rdquo", 0x201D },
            { "bdquo", 0x201E }, { "dagger", 0x2020 }, { "Dagger", 0x2021 }, { "bull", 0x2022 },
            { "hellip", 0x2026 }, { "permil", 0x2030 }, { "prime", 0x2032 }, { "Prime", 0x2033 },
            { "lsaquo", 0x2039 }, { "rsaquo", 0x203A }, { "oline", 0x203E }, { "frasl", 0x2044 },
            { "euro", 0x20AC }, { "trade", 0x2122 }, { "larr", 0x2190 }, { "uarr", 0x2191 },
            { "rarr", 0x2192 }, { "darr", 0x2193 }, { "harr", 0x2194 }, { "minus", 0x2212 },
            { "infin", 0x221E }, { "ne", 0x2260 }, { "le", 0x2264 }, { "ge", 0x2265 },
            { "spades", 0x2660 }, { "clubs", 0x2663 }, { "hearts", 0x2665 }, { "diams", 0x2666 } };
        for (const auto &other : others) {
            h.insert(QString::fromLatin1(other.name), other.code);
        }
        return h;
    }();
    return references;
}

// The longest name in the table has seven letters, so a longer run than this cannot match and need
// not be read to its end.
constexpr qsizetype maxReferenceNameLength = 8;

// Numeric references to C1 controls mean the Windows-1252 characters mail writers meant.
char32_t fromWindows1252(char32_t code)
{
    static const char16_t c1[32] = { 0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x2C6, 0x2030, 0x160, 0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C,
        0x201D, 0x2022, 0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178 };
    // For example 150 is 0x96, which picks c1[0x16], the en dash U+2013. Entries equal to their
    // own code, such as 0x81, have no Windows-1252 character and stay as they are.
    return code >= 0x80 && code <= 0x9F ? c1[code - 0x80] : code;
}

// Holds the state of one conversion: the read position, the output, the depth of preformatted
// elements and the owed separator. It is meant for a single run(), and it refers to the input
// without copying it, so the string must outlive it.
class Extractor
{
public:
    explicit Extractor(const QString &html)
        : mIn(html)
    {
        mOut.reserve(html.size() / 2);
    }

    QString run()
    {
        const qsizetype n = mIn.size();
        // Each handler must move mPos forward by at least one, or this loop would not end.
        while (mPos < n) {
            const QChar c = mIn.at(mPos);
            if (c == QLatin1Char('<')) {
                markup();
            } else if (c == QLatin1Char('&')) {
                reference();
            } else {
                // Called before mPos moves on, because character() looks at mPos + 1 to recognise
                // CR LF.
                character(c.unicode());
                ++mPos;
            }
        }
        // Closing blocks leave line ends behind: "<p>a</p><p>b</p>" gives "a\nb\n", of which
        // "a\nb" is returned.
        while (mOut.endsWith(QLatin1Char('\n'))) {
            mOut.chop(1);
        }
        return mOut;
    }

private:
    // Empty output counts as a line start, so a leading block adds no blank line and leading
    // blanks are dropped.
    bool atLineStart() const { return mOut.isEmpty() || mOut.endsWith(QLatin1Char('\n')); }

    // Appends one code point, from the text or from a decoded reference. Outside preformatted text
    // a blank is merely noted in mSeparator, so "a \n b" becomes "a b". Within it, blanks, tabs
    // and line ends are written at once.
    void character(char32_t u)
    {
        if (mPre > 0) {
            if (u == '\r') {
                // CR LF and a lone CR are one line end.
                if (mPos + 1 < mIn.size() && mIn.at(mPos + 1) == QLatin1Char('\n')) {
                    // The LF that follows is read next and writes the single line end.
                    return;
                }
                u = '\n';
            }
            if (u == '\n' || u == '\t' || u == ' ') {
                mOut += QChar(char16_t(u));
                return;
            }
        } else if (u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f') {
            // A tab already owed between cells wins over blanks in the markup around it.
            if (mSeparator == 0) {
                mSeparator = ' ';
            }
            return;
        }
        // What a rich-text document shows as an object or a line separator leaves nothing.
        if (u == 0xFFFC || u == 0x2028) {
            return;
        }
        // At a line start the separator is dropped, which removes the indentation of the HTML
        // source.
        if (mSeparator != 0 && !atLineStart()) {
            mOut += QChar(mSeparator);
        }
        mSeparator = 0;
        // This is not one of the blanks folded above, so "a&nbsp;&nbsp;b" keeps two blanks.
        if (u == 0xA0) {
            mOut += QLatin1Char(' ');
        } else if (u > 0xFFFF) {
            // Such a code comes from a numeric reference, since the input itself is read in UTF-16
            // units. U+1F600 is written as D83D DE00.
            const char16_t pair[2] = { QChar::highSurrogate(u), QChar::lowSurrogate(u) };
            mOut += QStringView(pair, 2);
        } else {
            mOut += QChar(char16_t(u));
        }
    }

    // Ends the line unless it is already empty, so the end of one block and the start of the next,
    // or several nested blocks, give one line end and not several. The owed separator is dropped,
    // as nothing follows it on this line.
    void endLine()
    {
        if (!atLineStart()) {
            mOut += QLatin1Char('\n');
        }
        mSeparator = 0;
    }

    // Decodes the reference at mPos, which is on the '&'. If it is not a reference known here, the
    // '&' is written as text and reading goes on right after it, so "a & b" stays as it is.
    void reference()
    {
        const qsizetype n = mIn.size();
        qsizetype p = mPos + 1;
        if (p < n && mIn.at(p) == QLatin1Char('#')) {
            ++p;
            const bool hex
                = p < n && (mIn.at(p) == QLatin1Char('x') || mIn.at(p) == QLatin1Char('X'));
            if (hex) {
                ++p;
            }
            const qsizetype digitsStart = p;
            char32_t code = 0;
            bool tooBig = false;
            while (p < n) {
                const char16_t d = mIn.at(p).unicode();
                int value;
                if (d >= '0' && d <= '9') {
                    value = d - '0';
                } else if (hex && asciiLower(d) >= 'a' && asciiLower(d) <= 'f') {
                    value = asciiLower(d) - 'a' + 10;
                } else {
                    break;
                }
                // Stops adding once the value is beyond Unicode, while the remaining digits are
                // still consumed. The last sum is at most 0x10FFFF * 16 + 15, so 32 bits cannot
                // overflow however many digits there are.
                if (!tooBig) {
                    code = code * (hex ? 16 : 10) + char32_t(value);
                    tooBig = code > 0x10FFFF;
                }
                ++p;
            }
            // "&#" or "&#x" without digits is plain text. Only the '&' is consumed here, the rest
            // is read as ordinary characters.
            if (p == digitsStart) {
                character('&');
                ++mPos;
                return;
            }
            // The semicolon is optional, here and after a name.
            if (p < n && mIn.at(p) == QLatin1Char(';')) {
                ++p;
            }
            code = fromWindows1252(code);
            // Zero, surrogates and values beyond U+10FFFF are no characters that may stand in the
            // text, so the replacement character takes their place.
            if (tooBig || code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
                code = 0xFFFD;
            }
            mPos = p;
            character(code);
            return;
        }
        // May read one character beyond the limit, which is how a name that is too long is told
        // from one that just fits.
        while (p < n && p - mPos - 1 <= maxReferenceNameLength && isAsciiAlnum(mIn.at(p))) {
            ++p;
        }
        const qsizetype length = p - mPos - 1;
        if (length > 0 && length <= maxReferenceNameLength) {
            const auto &references = namedReferences();
            // The whole run of letters and digits must match, with its case: "&amp" is found, but
            // "&ampx" is not cut down to "amp" and stays as text.
            const auto it = references.constFind(mIn.mid(mPos + 1, length));
            if (it != references.cend()) {
                if (p < n && mIn.at(p) == QLatin1Char(';')) {
                    ++p;
                }
                mPos = p;
                character(it.value());
                return;
            }
        }
        character('&');
        ++mPos;
    }

    // From the position of '<'.
    void markup()
    {
        // The character after '<' decides: a letter starts a tag, '/' an end tag, '!' a comment or
        // declaration, '?' an instruction. Anything else, or the end of the input, makes it a
        // literal '<', as in "a < b".
        const qsizetype n = mIn.size();
        const qsizetype next = mPos + 1;
        if (next >= n) {
            character('<');
            ++mPos;
            return;
        }
        const QChar c = mIn.at(next);
        if (isAsciiAlpha(c)) {
            startTag();
        } else if (c == QLatin1Char('/')) {
            if (next + 1 < n && isAsciiAlpha(mIn.at(next + 1))) {
                endTag();
            } else {
                // "</>" and "</ ...>": nothing a reader sees.
                skipPast(QStringLiteral(">"), next + 1);
            }
        } else if (c == QLatin1Char('!')) {
            if (QStringView(mIn).mid(next + 1, 2) == QLatin1String("--")) {
                comment(next + 3);
            } else {
                skipPast(QStringLiteral(">"), next + 1);
            }
        } else if (c == QLatin1Char('?')) {
            skipPast(QStringLiteral(">"), next + 1);
        } else {
            character('<');
            ++mPos;
        }
    }

    void skipPast(const QString &end, qsizetype from)
    {
        // Without the end mark the rest of the input is dropped, which also keeps later calls from
        // searching it again.
        const qsizetype found = mIn.indexOf(end, from);
        mPos = found < 0 ? mIn.size() : found + end.size();
    }

    void comment(qsizetype from)
    {
        // "<!-->" and "<!--->" are whole comments.
        const QStringView rest = QStringView(mIn).mid(from);
        // These two forms are tested first, because a search for "-->" from here would miss their
        // end and swallow the text after them.
        if (rest.startsWith(QLatin1Char('>'))) {
            mPos = from + 1;
        } else if (rest.startsWith(QLatin1String("->"))) {
            mPos = from + 2;
        } else {
            skipPast(QStringLiteral("-->"), from);
        }
    }

    // Reads a tag name from p (a letter), lower-cased as far as it may be a known name. The name
    // is written to buffer and the result refers to it: no copy is made for every tag.
    QString tagName(qsizetype &p, char16_t (&buffer)[maxKnownNameLength]) const
    {
        const qsizetype n = mIn.size();
        const qsizetype start = p;
        while (p < n && !isHtmlSpace(mIn.at(p)) && mIn.at(p) != QLatin1Char('/')
            && mIn.at(p) != QLatin1Char('>')) {
            ++p;
        }
        // Must come before the copy, which would otherwise run past the buffer. Even then p is
        // past the name, so the caller can skip the attributes.
        if (p - start > maxKnownNameLength) {
            return QString();
        }
        for (qsizetype i = start; i < p; ++i) {
            buffer[i - start] = asciiLower(mIn.at(i).unicode());
        }
        return QString::fromRawData(reinterpret_cast<const QChar *>(buffer), p - start);
    }

    // Skips the attributes up to and past the '>' that ends the tag; quoted values may hold '>'.
    // A tag the input ends in is dropped, as a browser drops it.
    void skipAttributes(qsizetype p)
    {
        const qsizetype n = mIn.size();
        while (p < n) {
            const QChar c = mIn.at(p);
            if (c == QLatin1Char('>')) {
                mPos = p + 1;
                return;
            }
            if (c == QLatin1Char('=')) {
                ++p;
                while (p < n && isHtmlSpace(mIn.at(p))) {
                    ++p;
                }
                // A quote matters only directly after '=' and blanks. A stray quote elsewhere in
                // the tag does not hide the '>' that ends it.
                if (p < n && (mIn.at(p) == QLatin1Char('"') || mIn.at(p) == QLatin1Char('\''))) {
                    const qsizetype close = mIn.indexOf(mIn.at(p), p + 1);
                    if (close < 0) {
                        mPos = n;
                        return;
                    }
                    p = close + 1;
                }
                // Goes back to the loop without consuming the character at p, so that in "<a
                // href=>" the '>' still ends the tag.
                continue;
            }
            ++p;
        }
        mPos = n;
    }

    // The attributes are skipped before the name is acted on, because the Pre and Hidden cases go
    // on from mPos and need it past the '>'.
    void startTag()
    {
        qsizetype p = mPos + 1;
        // Must live as long as name, which points into it.
        char16_t buffer[maxKnownNameLength];
        const QString name = tagName(p, buffer);
        skipAttributes(p);
        switch (kindOf(name)) {
        case Kind::Inline:
            break;
        case Kind::Block:
            endLine();
            break;
        case Kind::Break:
            // Written even at a line start, unlike endLine(), so "a<br><br>b" keeps its empty
            // line.
            mOut += QLatin1Char('\n');
            mSeparator = 0;
            break;
        case Kind::Cell:
            // The first cell of a row owes nothing. Being a single value, the separator gives one
            // tab between "a" and "b" even if an empty cell lies between them.
            if (!atLineStart()) {
                mSeparator = '\t';
            }
            break;
        case Kind::Pre:
            endLine();
            // A depth and not a flag, so that the end of an inner element leaves the outer one
            // preformatted.
            ++mPre;
            // A line end right after the start tag belongs to the markup.
            if (QStringView(mIn).mid(mPos).startsWith(QLatin1String("\r\n"))) {
                mPos += 2;
            } else if (mPos < mIn.size()
                && (mIn.at(mPos) == QLatin1Char('\n') || mIn.at(mPos) == QLatin1Char('\r'))) {
                ++mPos;
            }
            break;
        case Kind::Hidden:
            skipElement(name);
            break;
        }
    }

    // Closes blocks and preformatted text without checking for a matching start tag. End tags of
    // cells, inline and hidden elements fall to the default and change nothing.
    void endTag()
    {
        qsizetype p = mPos + 2;
        char16_t buffer[maxKnownNameLength];
        const QString name = tagName(p, buffer);
        skipAttributes(p);
        switch (kindOf(name)) {
        case Kind::Block:
            endLine();
            break;
        case Kind::Pre:
            // A stray "</pre>" must not make the depth negative: from -1 the next "<pre>" would
            // reach just 0 and its blanks would be folded.
            if (mPre > 0) {
                --mPre;
            }
            endLine();
            break;
        case Kind::Break:
            // "</br>" is read as "<br>" by browsers.
            mOut += QLatin1Char('\n');
            mSeparator = 0;
            break;
        default:
            break;
        }
    }

    // From past the start tag of an element whose content is not shown, to past its end tag;
    // without one, to the end.
    void skipElement(const QString &name)
    {
        const qsizetype n = mIn.size();
        const QString endMark = QStringLiteral("</") + name;
        qsizetype p = mPos;
        while (true) {
            // The content is searched as raw text, so tags, comments and references in it have no
            // effect. Elements of the same name are not counted: the first end tag ends the
            // skipping.
            const qsizetype found = mIn.indexOf(endMark, p, Qt::CaseInsensitive);
            if (found < 0) {
                mPos = n;
                return;
            }
            const qsizetype after = found + endMark.size();
            // The name must end here, so "</scripts>" does not close "script". An end mark cut off
            // by the end of the input is accepted too.
            if (after >= n || isHtmlSpace(mIn.at(after)) || mIn.at(after) == QLatin1Char('/')
                || mIn.at(after) == QLatin1Char('>')) {
                // Moves past the '>' of the end tag, so endTag() does not see it.
                skipAttributes(after);
                return;
            }
            // Continues after the false match, so the search moves forward and reads no stretch of
            // it again.
            p = after;
        }
    }

    const QString &mIn;
    QString mOut;
    qsizetype mPos = 0;
    // Number of open preformatted elements; above zero, blanks are kept as written.
    int mPre = 0;
    // The blank (or the tab between table cells) owed before the next visible character.
    char16_t mSeparator = 0;
};
}

QString Medulo::htmlToPlainText(const QString &html)
{
    if (html.isEmpty()) {
        return QString();
    }
    return Extractor(html).run();
}
