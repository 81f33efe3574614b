/*
 * Reads raw header values into mailboxes, address lists, parameters, message identifiers and
 * dates, tolerating much that strict syntax forbids. Most readers move a cursor s towards the end
 * send and leave it behind what they consumed, so they can be chained; quoted strings and comments
 * are handled by two shared helpers. Addresses are first cut into raw elements, which are then
 * turned into mailboxes through decodePhrase() and parseAddrSpec(). Parameters are gathered by
 * name before any value is decoded, because their sections can arrive in any order. Dates go to a
 * quick reader for the common form first and to a token reader when that one declines.
 */
#include "headerparsing.h"
#include "headerparsing_p.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <optional>

namespace ZuvoMime
{
namespace HeaderParsing
{
namespace
{
// Caps the addresses of a list, the members of one group and the identifiers of a message-id list.
// Reaching the cap ends the loop without an error, and entries already in the caller's result
// count towards it.
constexpr qsizetype maxAddresses = 10000;
// Past this many parameters only the structural ones below are read: a head of junk
// parameters costs bounded work, but cannot push the boundary or the charset out of reach.
constexpr qsizetype maxParameters = 500;
// Section numbers run from 0 to 999. With "x*1000" the suffix is not taken as a section, and the
// whole text stays the parameter's name.
constexpr int maxContinuation = 1000;

// The comparison is exact, so the name must already be in lower case and without its '*' suffixes,
// as parseParameterList() passes it.
bool isStructuralParameter(const QByteArray &name)
{
    for (const char *structural :
        { "boundary", "charset", "name", "filename", "type", "protocol", "micalg" }) {
        if (name == structural) {
            return true;
        }
    }
    return false;
}

// Line breaks count as blanks, so a folded value reads like one on a single line.
bool isWsp(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a quoted string starting at the opening quote; s ends after the closing quote. Returns
// false (s at send) when it never closes.
bool readQuoted(const char *&s, const char *send, QByteArray *out)
{
    ++s; // opening quote
    while (s < send) {
        const char c = *s;
        // The byte after a backslash is taken as it is, so \" does not close the string: "a\"b"
        // yields a"b. A backslash that is the last byte before send has nothing to escape and is
        // treated as an ordinary character.
        if (c == '\\' && s + 1 < send) {
            if (out) {
                *out += s[1];
            }
            s += 2;
            continue;
        }
        if (c == '"') {
            ++s;
            return true;
        }
        // Bare line breaks come from folding and are dropped from the text; an escaped one was
        // already copied above.
        if (out && c != '\r' && c != '\n') {
            *out += c;
        }
        ++s;
    }
    return false;
}

// Expects s on the opening parenthesis, since the depth is counted from there. The outermost pair
// is left out of the text and nested pairs are kept: "(a (b) c)" yields "a (b) c". When the
// comment never closes, the result is false and s stands at send.
bool readComment(const char *&s, const char *send, QByteArray *out)
{
    int depth = 0;
    while (s < send) {
        const char c = *s;
        if (c == '\\' && s + 1 < send) {
            if (out) {
                *out += s[1];
            }
            s += 2;
            continue;
        }
        if (c == '(') {
            if (depth > 0 && out) {
                *out += c;
            }
            ++depth;
        } else if (c == ')') {
            --depth;
            // Back at depth 0 the comment is complete; s moves past the parenthesis so that the
            // caller goes on with the text behind it.
            if (depth == 0) {
                ++s;
                return true;
            }
            if (out) {
                *out += c;
            }
        } else if (out && c != '\r' && c != '\n') {
            *out += c;
        }
        ++s;
    }
    return false;
}

// One address element up to a top-level ',' or ';' (or ':' when a group may start).
struct Element
{
    QByteArray phrase; // text before '<' (or the whole element when there is no '<')
    QByteArray angle; // inside <>
    QByteArray comment; // the first comment, as a fallback display name
    QByteArray bareText; // the element with comments removed (addr-spec form)
    // Tells an empty "<>" from an element without brackets, which angle alone cannot do.
    bool hasAngle = false;
    bool error = false;
    char stop = 0; // ',' ';' ':' or 0 at the end
};

// Splits without decoding: quoted strings keep their quotes and backslashes, for decodePhrase()
// and parseAddrSpec() to resolve later. The stop character is consumed and noted in stop. An
// unclosed quote, comment or '<' sets error, with s at send.
Element readElement(const char *&s, const char *send, bool groupAllowed)
{
    Element e;
    bool inAngle = false;
    bool angleDone = false;
    while (s < send) {
        const char c = *s;
        if (c == '"') {
            const char *start = s;
            if (!readQuoted(s, send, nullptr)) {
                e.error = true;
            }
            if (inAngle) {
                e.angle.append(start, s - start);
            } else {
                e.phrase.append(start, s - start);
                e.bareText.append(start, s - start);
            }
            continue;
        }
        if (c == '(') {
            QByteArray comment;
            if (!readComment(s, send, &comment)) {
                e.error = true;
            }
            // The first comment with any text wins; later ones are skipped over.
            if (e.comment.isEmpty()) {
                e.comment = comment.trimmed();
            }
            // A blank stands in for the comment, so that the words on both sides of it do not run
            // together.
            if (!inAngle) {
                e.phrase += ' ';
                e.bareText += ' ';
            }
            continue;
        }
        // Tested before the separators below, because an obsolete route such as <@a,@b:user@host>
        // holds a ',' and a ':' that must not end the element.
        if (inAngle) {
            if (c == '>') {
                inAngle = false;
                angleDone = true;
            } else {
                e.angle += c;
            }
            ++s;
            continue;
        }
        if (c == '<' && !angleDone) {
            inAngle = true;
            e.hasAngle = true;
            ++s;
            continue;
        }
        // A ':' starts a group only where the caller allows one and no '<' came before it;
        // otherwise it is ordinary text.
        if (c == ',' || c == ';' || (c == ':' && groupAllowed && !e.hasAngle)) {
            e.stop = c;
            ++s;
            return e;
        }
        // Plain text behind the closing '>' is no part of the display name.
        if (!angleDone) {
            e.phrase += c;
        }
        e.bareText += c;
        ++s;
    }
    if (inAngle) {
        e.error = true;
    }
    return e;
}

// Returns false, with mbox untouched, when the element is empty or is a phrase without an address.
// A bracketed element is accepted even when the brackets are empty.
bool elementToMailbox(const Element &e, Types::Mailbox &mbox)
{
    if (e.hasAngle) {
        QByteArray addr = e.angle.trimmed();
        // Obsolete source route "@a,@b:user@host".
        if (addr.startsWith('@')) {
            // What follows the first ':' is the real address, so "@a,@b:user@host" becomes
            // "user@host". A route without a ':' names no mailbox and leaves the address empty.
            const qsizetype colon = addr.indexOf(':');
            addr = colon >= 0 ? addr.mid(colon + 1) : QByteArray();
        }
        mbox.setAddress(parseAddrSpec(addr));
        mbox.setName(decodePhrase(e.phrase));
        return true;
    }
    const QByteArray bare = e.bareText.trimmed();
    if (bare.isEmpty()) {
        return false;
    }
    QByteArray compact;
    compact.reserve(bare.size());
    bool inQuote = false;
    for (char c : bare) {
        if (c == '"') {
            inQuote = !inQuote;
        }
        if (!inQuote && isWsp(c)) {
            continue;
        }
        compact += c;
    }
    // A phrase without an address ("John Smith") is not a mailbox.
    if (!compact.contains('@') && bare.contains(' ')) {
        return false;
    }
    mbox.setAddress(parseAddrSpec(compact));
    if (!e.comment.isEmpty()) {
        mbox.setName(decodePhrase(e.comment));
    }
    return true;
}
}

QByteArray unfold(QByteArrayView value)
{
    // Nearly every value is on one line: only the blanks at its ends go, in one copy.
    if (!value.contains('\r') && !value.contains('\n')) {
        qsizetype b = 0;
        qsizetype e = value.size();
        while (b < e && (value[b] == ' ' || value[b] == '\t')) {
            ++b;
        }
        while (e > b && (value[e - 1] == ' ' || value[e - 1] == '\t')) {
            --e;
        }
        // A value of nothing but blanks goes on to the general path, which gives an empty array
        // for it.
        if (e > b) {
            return QByteArray(value.data() + b, e - b);
        }
    }
    // Every value as it is kept ends in its line end, so this is the usual path: the line ends
    // go (the blank that follows a fold stays; a stray CR would end the line for some), written
    // straight into one buffer, and the blanks at both ends are trimmed without touching inner
    // ones.
    const char *p = value.data();
    const char *const end = p + value.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
        ++p;
    }
    // What is left of the value is the most that can be written, so one allocation is enough; the
    // length is corrected by truncate() at the end.
    QByteArray out(end - p, Qt::Uninitialized);
    char *const start = out.data();
    char *o = start;
    for (; p < end; ++p) {
        const char c = *p;
        *o = c;
        // The byte is written in any case, but o moves on only when it is no line break, so the
        // next byte overwrites a break. "a\r\n b\r\n" becomes "a b". As o never gets ahead of p,
        // the writes stay inside the buffer.
        o += (c != '\r' && c != '\n') ? 1 : 0;
    }
    // Trimming the end has to wait until the line breaks are gone, because a blank may stand just
    // before the last one.
    while (o > start && (o[-1] == ' ' || o[-1] == '\t')) {
        --o;
    }
    out.truncate(o - start);
    return out;
}

// Skips blanks and comments in any mix, appending the text of the comments to comment when one is
// given. False means an unclosed comment, with s at send.
bool skipCFWS(const char *&s, const char *send, QByteArray *comment)
{
    while (s < send) {
        if (isWsp(*s)) {
            ++s;
        } else if (*s == '(') {
            if (!readComment(s, send, comment)) {
                return false;
            }
        } else {
            break;
        }
    }
    return true;
}

// Flattens the phrase first and decodes it as a whole afterwards, so encoded words are decoded
// inside quotes too. Runs of blanks and comments between words become one blank, while blanks
// inside quotes stay as they are: "Doe, J" (home) Smith, with the quotes around the first part,
// gives Doe, J Smith.
QString decodePhrase(QByteArrayView phrase)
{
    QByteArray flat;
    flat.reserve(phrase.size());
    const char *s = phrase.data();
    const char *send = s + phrase.size();
    // The blank is written when the next word arrives, not when it is read, so none is left at the
    // start or the end.
    bool pendingSpace = false;
    while (s < send) {
        const char c = *s;
        if (c == '"') {
            QByteArray inner;
            // The result is not needed: an unclosed quote simply contributes all the text up to
            // the end.
            readQuoted(s, send, &inner);
            if (pendingSpace && !flat.isEmpty()) {
                flat += ' ';
            }
            pendingSpace = false;
            flat += inner;
            continue;
        }
        if (c == '(') {
            readComment(s, send, nullptr);
            pendingSpace = true;
            continue;
        }
        if (isWsp(c)) {
            pendingSpace = true;
            ++s;
            continue;
        }
        if (pendingSpace && !flat.isEmpty()) {
            flat += ' ';
        }
        pendingSpace = false;
        flat += c;
        ++s;
    }
    return ZuvoCodecs::decodeRFC2047String(QByteArrayView(flat)).trimmed();
}

// Splits at the last unquoted '@' and removes the quoting from the local part, so
// "a@b"@example.org gives the local part a@b and the domain example.org. Text without an '@'
// becomes a local part alone.
Types::AddrSpec parseAddrSpec(QByteArrayView text)
{
    Types::AddrSpec spec;
    // The domain starts after the last '@' outside quotes.
    qsizetype at = -1;
    bool inQuote = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped character can neither open or close a quote nor be the separator.
        if (c == '\\' && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (c == '"') {
            inQuote = !inQuote;
        } else if (c == '@' && !inQuote) {
            at = i;
        }
    }
    const QByteArrayView local = at >= 0 ? text.first(at) : text;
    QByteArray localBytes;
    const char *s = local.data();
    const char *send = s + local.size();
    while (s < send) {
        if (*s == '"') {
            readQuoted(s, send, &localBytes);
        } else {
            // Blanks and control bytes are dropped outside quotes; readQuoted() keeps quoted
            // blanks. The cast matters where char is signed: bytes from 128 up would be negative
            // there and would be dropped with them.
            if (static_cast<unsigned char>(*s) > 32 && *s != 127) {
                localBytes += *s;
            }
            ++s;
        }
    }
    // readQuoted() lets an escaped line break through, and one in the address would split the
    // header line when it is written out.
    localBytes.replace('\r', "").replace('\n', "");
    // Bytes that are not valid UTF-8 are read as Latin-1, which has a character for every byte, so
    // nothing is replaced or lost.
    spec.localPart = localBytes.isValidUtf8() ? QString::fromUtf8(localBytes)
                                              : QString::fromLatin1(localBytes);
    if (at >= 0) {
        // A domain holds no whitespace or control bytes (they could break the header line).
        QByteArray domain;
        for (char c : text.sliced(at + 1)) {
            if (static_cast<unsigned char>(c) > 32 && c != 127) {
                domain += c;
            }
        }
        spec.domain
            = domain.isValidUtf8() ? QString::fromUtf8(domain) : QString::fromLatin1(domain);
    }
    return spec;
}

// Returns the text unchanged if it can stand bare, else in quotes with '"' and '\' escaped. Empty
// text becomes a pair of quotes, since nothing at all would not read back as a value. The answer
// depends on the use: text/html is quoted as a parameter value because of its '/', and a..b is
// quoted as a local part because of its dots.
QByteArray quoteIfNecessary(const QByteArray &text, bool forParameter)
{
    bool needs = text.isEmpty();
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '(' || c == ')' || c == '<' || c == '>' || c == '@'
            || c == ',' || c == ';' || c == ':' || c == '\\' || c == '"' || c == '[' || c == ']'
            || (forParameter && (c == '/' || c == '?' || c == '='))) {
            needs = true;
            break;
        }
    }
    if (!forParameter) {
        // A local part is a dot-atom: no leading, trailing or doubled dots.
        if (text.startsWith('.') || text.endsWith('.') || text.contains("..")) {
            needs = true;
        }
    }
    if (!needs) {
        return text;
    }
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        // A line break always forces quoting through the test for bytes up to 32, so dropping it
        // here keeps it out of the result in every case.
        if (c == '\n' || c == '\r') {
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

// MIME types and tokens hold no whitespace or control bytes.
QByteArray cleanToken(const QByteArray &t)
{
    QByteArray out;
    out.reserve(t.size());
    for (char c : t) {
        if (static_cast<unsigned char>(c) > 32 && c != 127) {
            out += c;
        }
    }
    return out;
}

// Works in two passes: the first collects the raw values under their names, the second joins and
// decodes them. The parameters come out in the order in which their names first appeared, and what
// token and params held before is cleared.
void parseParameterList(QByteArrayView value, QByteArray &token, QList<Parameter> &params)
{
    token.clear();
    params.clear();
    const char *s = value.data();
    const char *send = s + value.size();
    // The token: up to the first ';' outside quotes and comments. Blanks inside it are dropped
    // ("text / plain"), but a blank followed by a new word ends it: writers that forget the ';'
    // ("text/plain charset=x") put a parameter there.
    bool blankSeen = false;
    while (s < send && *s != ';') {
        if (*s == '"') {
            const char *start = s;
            readQuoted(s, send, nullptr);
            token.append(start, s - start);
        } else if (*s == '(') {
            readComment(s, send, nullptr);
            blankSeen = true;
        } else if (isWsp(*s)) {
            blankSeen = true;
            ++s;
        } else {
            // A blank ends the token unless a '/' stands on either side of it, so "text / plain"
            // yields "text/plain" while "text/plain charset=x" stops at the 'c', where the loop
            // for the parameters takes over.
            if (blankSeen && !token.isEmpty() && !token.endsWith('/') && *s != '/') {
                break; // the parameters start here
            }
            blankSeen = false;
            token += *s;
            ++s;
        }
    }

    // One numbered piece of a split value, such as "filename*1*=..."; encoded records the trailing
    // '*', which marks percent-encoding.
    struct Section
    {
        int number;
        bool encoded;
        QByteArray bytes;
    };
    struct Collected
    {
        QByteArray name;
        QList<Section> sections;
        bool continued = false;
        QByteArray plain; // the value of a parameter without sections
        bool plainEncoded = false;
        bool plainSet = false;
    };
    QList<Collected> collected;
    // Most heads carry one or two parameters, which are found by a look along the list; the
    // index (and its allocations) is built only for a long list, which stays linear in time.
    constexpr qsizetype listedWithoutIndex = 8;
    QHash<QByteArray, qsizetype> collectedIndex;
    // Finds the entry of a name or appends a new one. The reference points into collected, so it
    // must not be used after the next call, which may move the entries.
    auto entryFor = [&collected, &collectedIndex](const QByteArray &name) -> Collected & {
        if (collected.size() <= listedWithoutIndex) {
            for (Collected &c : collected) {
                if (c.name == name) {
                    return c;
                }
            }
        } else {
            // Built once, when nine names are already collected; from then on new names are added
            // to it as they are appended, so it stays complete.
            if (collectedIndex.isEmpty()) {
                for (qsizetype i = 0; i < collected.size(); ++i) {
                    collectedIndex.insert(collected.at(i).name, i);
                }
            }
            const auto found = collectedIndex.constFind(name);
            if (found != collectedIndex.cend()) {
                return collected[*found];
            }
            collectedIndex.insert(name, collected.size());
        }
        collected.append(Collected { name, {}, false, {}, false, false });
        return collected.last();
    };

    while (s < send) {
        // The ';' is optional because the token may have ended at a word with no ';' before it.
        // Where one is present, stepping over it also guarantees progress after "junk;" or ";;".
        if (*s == ';') {
            ++s;
        }
        skipCFWS(s, send);
        if (s >= send) {
            break;
        }
        QByteArray attribute;
        while (s < send && *s != '=' && *s != ';') {
            if (!isWsp(*s)) {
                attribute += *s;
            }
            ++s;
        }
        if (s >= send || *s == ';') {
            continue; // "; junk;": no '=' at all
        }
        ++s; // '='
        skipCFWS(s, send);
        QByteArray val;
        if (s < send && *s == '"') {
            readQuoted(s, send, &val);
            while (s < send && *s != ';') {
                ++s; // junk after the closing quote
            }
        } else {
            const char *start = s;
            while (s < send && *s != ';') {
                ++s;
            }
            val = QByteArray(start, s - start).trimmed();
            // Some writers leave blanks inside an unquoted value; keep them, drop comments.
            const qsizetype paren = val.indexOf('(');
            // "a b (note)" becomes "a b".
            if (paren > 0) {
                val = val.left(paren).trimmed();
            }
        }
        // Parameter names are case-insensitive, so "Boundary" and "boundary" have to meet in one
        // entry.
        attribute = std::move(attribute).toLower();
        if (attribute.isEmpty()) {
            continue;
        }
        bool encoded = false;
        // The trailing '*' goes first and the section number second: "filename*1*" is encoded
        // section 1 of "filename", and "filename*" is its whole value in encoded form.
        if (attribute.endsWith('*')) {
            encoded = true;
            attribute.chop(1);
        }
        const qsizetype star = attribute.lastIndexOf('*');
        bool isSection = false;
        int number = 0;
        if (star > 0) {
            bool ok = false;
            number = attribute.mid(star + 1).toInt(&ok);
            if (ok && number >= 0 && number < maxContinuation) {
                isSection = true;
                attribute.truncate(star);
            }
        }
        // Checked after the suffixes are removed, so that "filename*0" is still known as
        // structural once the limit is reached.
        if (collected.size() >= maxParameters && !isStructuralParameter(attribute)) {
            continue;
        }
        Collected &entry = entryFor(attribute);
        // An extended value is not to be quoted, but list software does quote it
        // (boundary*="us-ascii''XX"): it is read as extended all the same.
        if (isSection) {
            entry.continued = true;
            entry.sections.append(Section { number, encoded, val });
        } else if (!entry.plainSet || (encoded && !entry.plainEncoded)) {
            // "name*=" beats "name=" of the same parameter.
            entry.plain = val;
            // Between two values of the same kind the first one stays, and a later plain "name="
            // does not replace an earlier "name*=".
            entry.plainEncoded = encoded;
            entry.plainSet = true;
        }
    }

    for (Collected &c : collected) {
        Parameter p;
        p.name = c.name;
        if (c.continued) {
            // The sort must be stable: of two sections with the same number the one written first
            // has to stay in front, because the loop below keeps that one. Sections 1, 0, 1 are
            // thus joined as 0 and the first 1.
            std::stable_sort(c.sections.begin(), c.sections.end(),
                [](const Section &a, const Section &b) { return a.number < b.number; });
            QByteArray bytes;
            QByteArray charset;
            bool anyEncoded = false;
            for (qsizetype i = 0; i < c.sections.size(); ++i) {
                const Section &sec = c.sections.at(i);
                if (i > 0 && sec.number == c.sections.at(i - 1).number) {
                    continue; // a repeated section number: the first one counts
                }
                if (sec.encoded) {
                    QByteArray piece = sec.bytes;
                    // The charset prefix belongs to the first section alone: "utf-8''a%20b" gives
                    // the charset utf-8 and the text a%20b. Apostrophes in later sections are
                    // plain text.
                    if (i == 0) {
                        const qsizetype q1 = piece.indexOf('\'');
                        const qsizetype q2 = q1 >= 0 ? piece.indexOf('\'', q1 + 1) : -1;
                        if (q1 >= 0 && q2 >= 0) {
                            charset = piece.left(q1);
                            piece = piece.mid(q2 + 1);
                        }
                    }
                    // Sections are only turned into bytes here; the charset is applied after
                    // joining, since a multi-byte character may be split between two sections.
                    bytes += QByteArray::fromPercentEncoding(piece);
                    anyEncoded = true;
                } else {
                    bytes += sec.bytes;
                }
            }
            p.charset = charset;
            if (anyEncoded && !charset.isEmpty()) {
                p.value = ZuvoCodecs::decodeText(bytes, charset);
            } else {
                // Without a charset the joined bytes are treated like a plain value, in which some
                // writers put encoded words.
                p.value = ZuvoCodecs::decodeRFC2047String(QByteArrayView(bytes));
            }
            // A plain "name=" beside sections is a fallback for old readers; the sections win.
        } else if (c.plainEncoded) {
            p.value = ZuvoCodecs::decodeRFC2231String(c.plain, &p.charset);
        } else {
            p.value = ZuvoCodecs::decodeRFC2047String(QByteArrayView(c.plain));
        }
        params.append(p);
    }
}

// Reads one mailbox and leaves scursor behind the separator that ended it. A ':' is ordinary text
// here, as groups are not accepted. The result is written only when the return value is true.
bool parseMailbox(const char *&scursor, const char *const send, Types::Mailbox &result, bool isCRLF)
{
    Q_UNUSED(isCRLF)
    if (!skipCFWS(scursor, send)) {
        return false;
    }
    const Element e = readElement(scursor, send, false);
    if (e.error) {
        return false;
    }
    return elementToMailbox(e, result);
}

// Appends to result without clearing it. After false, the addresses read before the faulty part
// are still there, so a caller can use them; an empty value is a success with nothing added.
bool parseAddressList(
    const char *&scursor, const char *const send, QList<Types::Address> &result, bool isCRLF)
{
    Q_UNUSED(isCRLF) // line breaks of either kind are whitespace here
    if (!scursor) {
        return false;
    }
    while (scursor < send && result.size() < maxAddresses) {
        if (!skipCFWS(scursor, send)) {
            return false;
        }
        if (scursor >= send) {
            break;
        }
        if (*scursor == ',') {
            ++scursor; // empty list elements are allowed (obs-addr-list)
            continue;
        }
        Element e = readElement(scursor, send, true);
        if (e.error) {
            return false;
        }
        if (e.stop == ':') {
            Types::Address group;
            group.setDisplayName(decodePhrase(e.phrase));
            QList<Types::Mailbox> members;
            while (scursor < send && members.size() < maxAddresses) {
                if (!skipCFWS(scursor, send)) {
                    return false;
                }
                if (scursor >= send) {
                    break;
                }
                if (*scursor == ',') {
                    ++scursor;
                    continue;
                }
                // Reached for an empty group or after a trailing ','; a ';' directly behind a
                // member was already consumed by readElement().
                if (*scursor == ';') {
                    ++scursor;
                    break;
                }
                const Element m = readElement(scursor, send, false);
                if (m.error) {
                    // A broken member ends the whole parse, but the group is stored first so that
                    // the members before it are not lost.
                    group.setMailboxes(members);
                    result.append(group);
                    return false;
                }
                Types::Mailbox mbox;
                if (elementToMailbox(m, mbox)) {
                    members.append(mbox);
                } else if (!m.bareText.trimmed().isEmpty()) {
                    group.setMailboxes(members);
                    result.append(group);
                    return false;
                }
                if (m.stop == ';') {
                    break;
                }
            }
            // A group that never closes is kept: real mail often ends in "undisclosed-recipients:".
            group.setMailboxes(members);
            result.append(group);
            continue;
        }
        Types::Mailbox mbox;
        if (!elementToMailbox(e, mbox)) {
            if (e.bareText.trimmed().isEmpty() && !e.hasAngle) {
                continue;
            }
            return false;
        }
        result.append(Types::Address(mbox));
    }
    return true;
}

// Appends the identifiers without their brackets. Words that cannot be identifiers are passed
// over, as old messages wrote phrases such as "Your message of" between them. An unclosed comment
// is a failure only if result is still empty.
bool parseMsgIdList(const char *&scursor, const char *const send, QList<QByteArray> &result)
{
    while (scursor < send && result.size() < maxAddresses) {
        if (!skipCFWS(scursor, send)) {
            return !result.isEmpty();
        }
        if (scursor >= send) {
            break;
        }
        const char c = *scursor;
        if (c == '<') {
            ++scursor;
            QByteArray id;
            // A '<' ends the identifier as well, so a missing '>' costs nothing: "<a@b <c@d>"
            // gives both a@b and c@d. Blanks inside are dropped because some writers fold long
            // identifiers.
            while (scursor < send && *scursor != '>' && *scursor != '<') {
                if (!isWsp(*scursor)) {
                    id += *scursor;
                }
                ++scursor;
            }
            if (scursor < send && *scursor == '>') {
                ++scursor;
            }
            if (!id.isEmpty()) {
                result.append(id);
            }
            continue;
        }
        if (c == '"') {
            readQuoted(scursor, send, nullptr); // obsolete phrase
            continue;
        }
        // A word: an identifier without brackets when it looks like one, else an obsolete phrase.
        const char *start = scursor;
        while (scursor < send && !isWsp(*scursor) && *scursor != '<' && *scursor != '('
            && *scursor != ',') {
            ++scursor;
        }
        if (scursor < send && *scursor == ',') {
            ++scursor;
        }
        QByteArray word(start, scursor - start);
        if (word.endsWith(',')) {
            word.chop(1);
        }
        // An '@' inside the word, not at either end, is what makes it look like an identifier.
        if (word.contains('@') && !word.startsWith('@') && !word.endsWith('@')) {
            result.append(word);
        }
        if (scursor == start) {
            ++scursor;
        }
    }
    return true;
}

namespace
{
// The form nearly all mail writes, "Thu, 23 Oct 2025 13:20:43 +0000" (day name and seconds
// optional, a comment after the zone), read without building tokens: a folder of many
// thousand messages reads one date each. Anything else is left to the general reader, and so
// is every value this reader would have to judge (a zone name, a two-digit year, an offset out
// of range).
std::optional<QDateTime> parseUsualDateTime(QByteArrayView s)
{
    // Three letters for each month, so month m starts at 3 * m: "oct" stands at 27, which makes m
    // 9 and the month 10.
    static const char months[] = "janfebmaraprmayjunjulaugsepoctnovdec";
    const char *p = s.data();
    const char *const end = p + s.size();
    auto blanks = [&] {
        const char *start = p;
        while (p < end && (*p == ' ' || *p == '\t')) {
            ++p;
        }
        return p > start;
    };
    // Reads up to most digits and fails if another digit follows, so "123" is not taken as the day
    // 12.
    auto digits = [&](int least, int most, int &value) {
        const char *start = p;
        value = 0;
        while (p < end && p - start < most && *p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            ++p;
        }
        return p - start >= least && (p == end || *p < '0' || *p > '9');
    };
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    blanks();
    // The day name is not checked against the date or a list; any three letters and a comma will
    // do.
    if (end - p >= 4 && letter(p[0]) && letter(p[1]) && letter(p[2]) && p[3] == ',') {
        p += 4;
        blanks();
    }
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The length test comes before the month is compared, which reads three bytes from p.
    if (!digits(1, 2, day) || !blanks() || end - p < 4) {
        return std::nullopt;
    }
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m) {
        if (qstrnicmp(p, months + 3 * m, 3) == 0) {
            month = m + 1;
        }
    }
    p += 3;
    // The order of the tests is the syntax itself, as each one moves p past what it accepts. The
    // test for the end must precede the one that reads the ':'.
    if (month == 0 || !blanks() || !digits(4, 4, year) || !blanks() || !digits(1, 2, hour)
        || p == end || *p++ != ':' || !digits(2, 2, minute)) {
        return std::nullopt;
    }
    if (p < end && *p == ':') {
        ++p;
        if (!digits(2, 2, second)) {
            return std::nullopt;
        }
    }
    if (!blanks() || p == end || (*p != '+' && *p != '-')) {
        return std::nullopt;
    }
    const int sign = *p++ == '-' ? -1 : 1;
    int offset = 0;
    // The four digits are read as one number: +0530 gives 530, so 530 / 100 is 5 hours and 530 %
    // 100 is 30 minutes.
    if (!digits(4, 4, offset) || offset / 100 > 14 || offset % 100 >= 60) {
        return std::nullopt;
    }
    blanks();
    if (p < end && *p == '(') {
        // Nested comments and escapes are left to the general reader.
        while (p < end && *p != ')' && *p != '(' && *p != '\\') {
            ++p;
        }
        if (p == end || *p != ')') {
            return std::nullopt;
        }
        ++p;
        blanks();
    }
    if (p != end || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // An empty QDateTime, unlike nullopt, is a final answer: the form was recognised but the day
    // does not exist, such as 31 Feb, and the general reader is not asked.
    if (!date.isValid()) {
        return QDateTime();
    }
    // A leap second, 60, is stored as 59 because QTime accepts no more than that. The offset is in
    // seconds: +0530 gives (5 * 60 + 30) * 60 = 19800.
    return QDateTime(date, QTime(hour, minute, std::min(second, 59)), Qt::OffsetFromUTC,
        sign * (offset / 100 * 60 + offset % 100) * 60);
}
}

QDateTime parseDateTime(const QByteArray &input)
{
    // Both readers look at no more than the first 200 bytes, which bounds the work on an overlong
    // value.
    if (const std::optional<QDateTime> usual
        = parseUsualDateTime(QByteArrayView(input).first(std::min<qsizetype>(input.size(), 200)))) {
        return *usual;
    }
    static const char *const months[]
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    // Minutes are counted east of UTC, so the American zones are negative. The names are compared
    // as whole lower-case tokens.
    struct Zone
    {
        const char *name;
        int minutes;
    };
    static const Zone zones[] = { { "ut", 0 }, { "utc", 0 }, { "gmt", 0 }, { "z", 0 },
        { "est", -5 * 60 }, { "edt", -4 * 60 }, { "cst", -6 * 60 }, { "cdt", -5 * 60 },
        { "mst", -7 * 60 }, { "mdt", -6 * 60 }, { "pst", -8 * 60 }, { "pdt", -7 * 60 },
        { "cet", 60 }, { "cest", 120 }, { "met", 60 }, { "mest", 120 }, { "eet", 120 },
        { "eest", 180 }, { "bst", 60 }, { "jst", 9 * 60 }, { "ist", 330 }, { "hkt", 480 },
        { "wet", 0 }, { "west", 60 } };

    QByteArray text = input.left(200);
    // Comments ("(UTC)") and commas carry nothing.
    QByteArray flat;
    int depth = 0;
    for (char c : std::as_const(text)) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ')' must not take the depth below 0, or the text after it would be dropped
            // as if it were inside a comment.
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            flat += (c == ',' || c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    // ISO 8601 ("2024-01-31T10:00:00+01:00"), written by some robots.
    if (flat.trimmed().size() >= 10 && flat.trimmed().at(4) == '-') {
        // A date alone, "2024-01-31", has ten characters with a '-' at index 4; the length test
        // also makes at(4) valid. If Qt cannot read the value, the tokens are tried.
        QDateTime iso = QDateTime::fromString(QString::fromLatin1(flat.trimmed()), Qt::ISODate);
        if (iso.isValid()) {
            return iso;
        }
    }
    // The obsolete syntax allows blanks (and comments, gone by now) around the colons of the time.
    flat = flat.simplified().replace(" :", ":").replace(": ", ":");
    const QList<QByteArray> tokens = flat.split(' ');
    // -1 marks a part not yet seen and is refused at the end; the seconds and the zone may be
    // missing and then count as 0 and UTC.
    int day = -1;
    int month = -1;
    int year = -1;
    int hour = -1;
    int minute = -1;
    int second = 0;
    int offsetMinutes = 0;
    bool zoneSeen = false;
    // Tokens are recognised by their shape rather than their place, so "Oct 23 13:20:43 2025" is
    // read as well. Day names and other unknown words match none of the tests and are ignored.
    for (QByteArray tok : tokens) {
        if (tok.isEmpty()) {
            continue;
        }
        const QByteArray lower = tok.toLower();
        // Once the hour is known, a token with a ':' goes on to the next test, which is how an
        // offset such as "+02:00" after the time is reached.
        if (hour < 0 && tok.contains(':')) {
            const QList<QByteArray> parts = tok.split(':');
            bool okH = false;
            bool okM = false;
            hour = parts.value(0).toInt(&okH);
            minute = parts.value(1).left(2).toInt(&okM);
            if (parts.size() > 2) {
                bool okS = false;
                second = parts.value(2).left(2).toInt(&okS);
                if (!okS) {
                    second = 0;
                }
            }
            if (!okH || !okM) {
                // Lets a later token with a ':' be tried as the time.
                hour = -1;
            }
            continue;
        }
        if ((tok.startsWith('+') || tok.startsWith('-')) && tok.size() >= 3 && !zoneSeen) {
            QByteArray digits = tok.mid(1);
            digits.replace(":", "");
            bool ok = false;
            const int v = digits.left(4).toInt(&ok);
            if (ok) {
                // One or two digits are whole hours, more include minutes: "+02" is 120 minutes
                // and "-0330" is -(3 * 60 + 30) = -210. An offset out of range is ignored, which
                // leaves UTC unless a usable zone follows.
                const int hh = digits.size() <= 2 ? v : v / 100;
                const int mm = digits.size() <= 2 ? 0 : v % 100;
                if (hh <= 14 && mm < 60) {
                    offsetMinutes = (hh * 60 + mm) * (tok.startsWith('-') ? -1 : 1);
                    zoneSeen = true;
                }
            }
            continue;
        }
        bool isMonth = false;
        for (int m = 0; m < 12; ++m) {
            // Comparing the beginning accepts full names such as "October" too.
            if (lower.startsWith(months[m])) {
                month = m + 1;
                isMonth = true;
                break;
            }
        }
        if (isMonth) {
            continue;
        }
        bool ok = false;
        const int number = tok.toInt(&ok);
        if (ok) {
            // The first number that can be a day becomes the day and the next one the year, so "23
            // Oct 25" is 23 October 2025. A number such as 99 cannot be a day and is taken as the
            // year straight away.
            if (day < 0 && number >= 1 && number <= 31 && tok.size() <= 2) {
                day = number;
            } else if (year < 0) {
                year = number;
                if (tok.size() <= 2) {
                    // 49 becomes 2049 and 50 becomes 1950; a three-digit year counts from 1900, so
                    // 125 is 2025.
                    year += number < 50 ? 2000 : 1900; // RFC 5322 obsolete two-digit years
                } else if (tok.size() == 3) {
                    year += 1900;
                }
            }
            continue;
        }
        // A numeric offset wins over a name behind it: "+0200 GMT" stays at two hours.
        if (!zoneSeen) {
            QByteArray name = lower;
            if (name.startsWith("utc") && name.size() > 3 && (name[3] == '+' || name[3] == '-')) {
                name = name.mid(3); // "UTC+2"
                bool okz = false;
                // Whole hours only: "UTC+2" gives 120 minutes.
                const int h = name.mid(1).toInt(&okz);
                if (okz && h <= 14) {
                    offsetMinutes = h * 60 * (name[0] == '-' ? -1 : 1);
                    zoneSeen = true;
                }
                continue;
            }
            for (const Zone &z : zones) {
                if (name == z.name) {
                    offsetMinutes = z.minutes;
                    zoneSeen = true;
                    break;
                }
            }
            // Military single letters other than "Z" are unreliable (RFC 5322 4.3): UTC.
        }
    }
    // Any part that is missing or out of range makes the whole date invalid; 60 seconds pass, for
    // a leap second, and are lowered to 59 below.
    if (day < 0 || month < 0 || year < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 60) {
        return QDateTime();
    }
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return QDateTime();
    }
    const QTime time(hour, minute, std::min(second, 59));
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetMinutes * 60);
}
}
}
