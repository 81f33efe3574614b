#include "zuvocodecs.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtAlgorithms>

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr char base64Alphabet[]
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char hexDigits[] = "0123456789ABCDEF";

struct Base64Table
{
    signed char value[256];
    constexpr Base64Table()
        : value {}
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<signed char>(i);
        }
    }
};
constexpr Base64Table base64Table;

// The bytes the quoted-printable decoder has to look at.
struct QpSpecial
{
    bool value[256];
    constexpr QpSpecial()
        : value {}
    {
        value[static_cast<unsigned char>('=')] = true;
        value[static_cast<unsigned char>('\n')] = true;
        value[static_cast<unsigned char>('\r')] = true;
    }
};
constexpr QpSpecial qpSpecial;

// The value of each character at each of the four places of a group, so that a group decodes
// with four look-ups and ORs; a character outside the alphabet sets a bit no data sets.
struct Base64Groups
{
    static constexpr quint32 invalid = 0x80000000u;
    quint32 shifted[4][256];
    constexpr Base64Groups()
        : shifted {}
    {
        for (int place = 0; place < 4; ++place) {
            for (int c = 0; c < 256; ++c) {
                const signed char v = base64Table.value[c];
                shifted[place][c] = v < 0 ? invalid : quint32(v) << (6 * (3 - place));
            }
        }
    }
};
constexpr Base64Groups base64Groups;

// The value of each byte as a hex digit, -1 for the others: one look-up, as quoted-printable
// text is full of escapes.
constexpr struct HexValues
{
    signed char value[256];
    constexpr HexValues()
        : value()
    {
        for (int c = 0; c < 256; ++c) {
            value[c] = c >= '0' && c <= '9' ? c - '0'
                : c >= 'A' && c <= 'F'      ? c - 'A' + 10
                : c >= 'a' && c <= 'f'      ? c - 'a' + 10
                                            : -1;
        }
    }
} hexValues;

int hexValue(char c)
{
    return hexValues.value[static_cast<unsigned char>(c)];
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Labels that mail writers use for a charset that is a subset of what they really write: decoding
// with the superset loses nothing and reads the common mislabelled text right.
QByteArray effectiveCharset(const QByteArray &charset)
{
    QByteArray cs = charset.trimmed().toLower();
    if (cs.size() >= 2 && cs.startsWith('"') && cs.endsWith('"')) {
        cs = cs.mid(1, cs.size() - 2);
    }
    if (cs == "iso-8859-1" || cs == "iso8859-1" || cs == "latin1" || cs == "latin-1" || cs == "l1"
        || cs == "iso_8859-1" || cs == "us-ascii" || cs == "ascii" || cs == "ansi_x3.4-1968") {
        return QByteArrayLiteral("windows-1252");
    }
    if (cs == "gb2312" || cs == "gbk" || cs == "x-gbk" || cs == "cp936" || cs == "euc-cn") {
        return QByteArrayLiteral("gb18030");
    }
    if (cs == "utf8") {
        return QByteArrayLiteral("utf-8");
    }
    if (cs == "ks_c_5601-1987" || cs == "euc-kr" || cs == "ks_c_5601") {
        return QByteArrayLiteral("cp949");
    }
    if (cs == "tis-620" || cs == "iso-8859-11") {
        return QByteArrayLiteral("windows-874");
    }
    return cs;
}

bool isUtf8Name(const QByteArray &cs)
{
    return cs == "utf-8";
}

// Charset names come from hostile headers: only plain tokens of sane length reach the converters.
bool isPlausibleCharsetName(const QByteArray &cs)
{
    if (cs.isEmpty() || cs.size() > 40) {
        return false;
    }
    for (char c : cs) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool charsetKnown(const QByteArray &cs)
{
    if (!isPlausibleCharsetName(cs)) {
        return false;
    }
    static QMutex mutex;
    static QHash<QByteArray, bool> cache;
    {
        QMutexLocker locker(&mutex);
        const auto it = cache.constFind(cs);
        if (it != cache.constEnd()) {
            return it.value();
        }
    }
    const bool known = QStringDecoder(cs.constData()).isValid();
    QMutexLocker locker(&mutex);
    if (cache.size() < 1024) {
        cache.insert(cs, known);
    }
    return known;
}

// One character of well-formed UTF-8 at p, written at d; false where the bytes are not one, or
// are one that the fast road leaves to the general one.
inline bool decodeOneUtf8(const unsigned char *&p, const unsigned char *end, char16_t *&d)
{
    const auto isContinuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    const unsigned c = *p;
    if (c < 0x80) {
        *d++ = char16_t(c);
        ++p;
    } else if (c >= 0xC2 && c <= 0xDF) {
        if (end - p < 2 || !isContinuation(p[1])) {
            return false;
        }
        *d++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        if (end - p < 3 || !isContinuation(p[1]) || !isContinuation(p[2])) {
            return false;
        }
        const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFD) {
            return false;
        }
        *d++ = char16_t(u);
        p += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        if (end - p < 4 || !isContinuation(p[1]) || !isContinuation(p[2])
            || !isContinuation(p[3])) {
            return false;
        }
        const unsigned u
            = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        if (u < 0x10000 || u > 0x10FFFF) {
            return false;
        }
        *d++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
        *d++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
        p += 4;
    } else {
        return false;
    }
    return true;
}

// Mail text is mostly ASCII with a non-ASCII word every few words, where a decoder that goes
// byte by byte after each non-ASCII character spends most of its time. This one moves ASCII 16
// bytes at a time and takes each multibyte character at once. It writes only what is well-formed
// UTF-8 and gives up (false) on anything else, and on what the general road below treats on its
// own: a byte order mark at the start (dropped there) and U+FFFD (which sends that road to a
// second decoder), so that what it writes is always what that road would.
bool decodeWellFormedUtf8(QByteArrayView data, QString *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const unsigned char *const end = p + data.size();
    if (data.isEmpty() || (data.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)) {
        return false; // also leaves the null or empty result to the general road
    }
    // UTF-16 never takes more units than UTF-8 takes bytes, so the whole output fits in
    // data.size() units, and a block of 16 units stored where 16 bytes are still to be read stays
    // inside it.
    QString text(data.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    char16_t *const start = d;
    while (p < end) {
#if defined(__SSE2__)
        while (end - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const unsigned mask = unsigned(_mm_movemask_epi8(block));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(block, zero));
            if (mask != 0) {
                const unsigned ascii = qCountTrailingZeroBits(mask);
                p += ascii;
                d += ascii;
                break;
            }
            p += 16;
            d += 16;
        }
        if (p == end) {
            break;
        }
#endif
        // A non-ASCII word: its characters follow each other, so they are taken here one after
        // another before the next look for ASCII.
        do {
            if (!decodeOneUtf8(p, end, d)) {
                return false;
            }
        } while (p < end && *p >= 0x80);
    }
    text.truncate(d - start);
    *out = std::move(text);
    return true;
}

// UTF-8 text, or nothing (and false) when the bytes are not UTF-8: one pass over valid text.
bool decodeUtf8(QByteArrayView data, QString *out)
{
    if (decodeWellFormedUtf8(data, out)) {
        return true;
    }
    // QString::fromUtf8 is the fastest conversion Qt has, a third faster on mail text than a
    // decoder that reports errors. It puts U+FFFD where the bytes are no UTF-8, so only text that
    // holds one (bad bytes, or a U+FFFD written by the sender) is asked again whether it is valid.
    // Like fromUtf8, the decoder drops a leading byte order mark: it marks the encoding and is no
    // text, whichever of the two reads it.
    *out = QString::fromUtf8(data);
    if (!out->contains(QChar(QChar::ReplacementCharacter))) {
        return true;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = dec.decode(data);
    if (dec.hasError()) {
        out->clear();
        return false;
    }
    return true;
}

QString fromUtf8OrLatin1(QByteArrayView data)
{
    if (QString text; decodeUtf8(data, &text)) {
        return text;
    }
    QStringDecoder dec("windows-1252");
    return dec.isValid() ? QString(dec.decode(data)) : QString::fromLatin1(data);
}

bool isAsciiOnly(QByteArrayView data)
{
    for (char c : data) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isAttrChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!'
        || c == '#' || c == '$' || c == '&' || c == '+' || c == '-' || c == '.' || c == '^'
        || c == '_' || c == '`' || c == '|' || c == '~';
}

QByteArray percentDecode(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isShiftingCharset(const QByteArray &lowerName)
{
    return lowerName.startsWith("iso-2022") || lowerName.startsWith("csiso2022")
        || lowerName.startsWith("x-iso-2022") || lowerName.startsWith("hz") || lowerName == "utf-7"
        || lowerName == "unicode-1-1-utf-7";
}

// Bytes of text in a charset Qt knows, complete. Qt's ICU converters keep the state of a stateful
// charset (UTF-7, ISO-2022-JP/KR, HZ) after encode(): UTF-7's last base64 bits or the shift back
// to ASCII would be missing. Encoding one more ASCII character flushes that state; the bytes of
// that character alone are taken off again. Each call starts in the initial state, so every
// piece (an encoded word) stands on its own.
QByteArray encodeWhole(const QByteArray &charset, QStringView text, bool *error = nullptr)
{
    const QByteArray lower = charset.toLower();
    if (lower == "utf-8" || lower == "utf8") {
        if (error) {
            *error = false;
        }
        return text.toUtf8();
    }
    QStringEncoder enc(charset.constData());
    QByteArray out = enc.encode(text);
    if (error) {
        *error = enc.hasError();
    }
    if (!isShiftingCharset(lower)) {
        return out;
    }
    const QByteArray tail = enc.encode(u"a");
    QStringEncoder fresh(charset.constData());
    const QByteArray sentinel = fresh.encode(u"a");
    if (!sentinel.isEmpty() && tail.endsWith(sentinel)) {
        out += tail.chopped(sentinel.size());
    }
    return out;
}

// Whether Q encoding writes the byte as it is (a blank becomes "_", the rest "=XX"). In a phrase
// (a display name) only letters, digits and a few specials stay.
bool qLiteral(unsigned char c, bool forPhrase)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return forPhrase ? (c == '!' || c == '*' || c == '+' || c == '-' || c == '/')
                     : (c > 32 && c < 127 && c != '=' && c != '?' && c != '_' && c != '"'
                         && c != '(' && c != ')' && c != ',' && c != ';' && c != ':');
}

void appendQEncoded(QByteArray &out, QByteArrayView data, bool forPhrase)
{
    for (char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += '_';
        } else if (qLiteral(c, forPhrase)) {
            out += char(c);
        } else {
            out += '=';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
}

qsizetype qEncodedSize(QByteArrayView data, bool forPhrase)
{
    qsizetype size = 0;
    for (char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        size += c == ' ' || qLiteral(c, forPhrase) ? 1 : 3;
    }
    return size;
}

// The UTF-8 bytes of one character (a UTF-16 unit that is no surrogate, or a whole pair), as
// QString::toUtf8() writes them; their number.
qsizetype utf8Of(QStringView character, char *out)
{
    char32_t u = character.at(0).unicode();
    if (character.size() == 2) {
        u = QChar::surrogateToUcs4(character.at(0), character.at(1));
    }
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xc0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3f));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = char(0xe0 | (u >> 12));
        out[1] = char(0x80 | ((u >> 6) & 0x3f));
        out[2] = char(0x80 | (u & 0x3f));
        return 3;
    }
    out[0] = char(0xf0 | (u >> 18));
    out[1] = char(0x80 | ((u >> 12) & 0x3f));
    out[2] = char(0x80 | ((u >> 6) & 0x3f));
    out[3] = char(0x80 | (u & 0x3f));
    return 4;
}

// Splits text into pieces of whole characters whose encoded forms fit an encoded word: the
// first piece within firstRoom, the others within room.
QList<QByteArray> encodeChunks(const QString &text, const QByteArray &charset, bool useB,
    bool addressHeader, qsizetype firstRoom, qsizetype room)
{
    QList<QByteArray> chunks;
    const QByteArray lower = charset.toLower();
    if (!isShiftingCharset(lower)) {
        // Bytes of a character do not depend on the ones before it: each character is encoded
        // once, and the length of the word is known from the bytes gathered (Q encodes byte by
        // byte; B takes four characters for every three bytes begun). Header text is mostly
        // UTF-8, whose bytes are written here without a converter (or a buffer) per character.
        const bool utf8 = lower == "utf-8" || lower == "utf8";
        QByteArray raw;
        QByteArray q;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size()
                    && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
            const QStringView character = QStringView(text).mid(i, len);
            char utf8Bytes[4];
            QByteArray converted;
            QByteArrayView bytes;
            if (utf8 && (len == 2 || !character.at(0).isSurrogate())) {
                bytes = QByteArrayView(utf8Bytes, utf8Of(character, utf8Bytes));
            } else {
                converted = encodeWhole(charset, character);
                bytes = converted;
            }
            const qsizetype size = useB ? (raw.size() + bytes.size() + 2) / 3 * 4
                                        : q.size() + qEncodedSize(bytes, addressHeader);
            if (size > (chunks.isEmpty() ? firstRoom : room) && !raw.isEmpty()) {
                chunks.append(useB ? raw.toBase64() : q);
                raw.clear();
                q.clear();
            }
            raw += bytes;
            if (!useB) {
                appendQEncoded(q, bytes, addressHeader);
            }
            i += len;
        }
        if (!raw.isEmpty()) {
            chunks.append(useB ? raw.toBase64() : q);
        }
        return chunks;
    }
    QString current;
    QByteArray currentEncoded;
    auto encodePiece = [&](const QString &s) {
        const QByteArray bytes = encodeWhole(charset, s);
        return useB ? bytes.toBase64() : ZuvoCodecs::qEncode(bytes, addressHeader);
    };
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            len = 2;
        }
        // Combining marks stay with their base character where that fits.
        const QString next = current + text.mid(i, len);
        const QByteArray encoded = encodePiece(next);
        if (encoded.size() > (chunks.isEmpty() ? firstRoom : room) && !current.isEmpty()) {
            chunks.append(currentEncoded);
            current = text.mid(i, len);
            currentEncoded = encodePiece(current);
        } else {
            current = next;
            currentEncoded = encoded;
        }
        i += len;
    }
    if (!current.isEmpty()) {
        chunks.append(currentEncoded);
    }
    return chunks;
}

// The longest plain word that keeps its line within 78: on a folded line a blank comes first; the
// first word shares its line with what comes before it (column), unless that leaves no room
// worth the name, when nothing would fit it anyway.
qsizetype longestPlainWord(qsizetype index, qsizetype column)
{
    constexpr qsizetype lineLimit = 78;
    constexpr qsizetype minRoom = 16;
    if (index == 0 && lineLimit - column >= minRoom) {
        return lineLimit - column;
    }
    return lineLimit - 1;
}

bool needsEncoding(QStringView word)
{
    for (QChar c : word) {
        if (c.unicode() >= 0x80 || (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            || c.unicode() == 0x7f) {
            return true;
        }
    }
    return word.contains(QLatin1String("=?")) || word.contains(QLatin1String("?="));
}
}

namespace ZuvoCodecs
{
QByteArray base64Encode(QByteArrayView data, bool lineBreaks)
{
    const qsizetype encodedLen = (data.size() + 2) / 3 * 4;
    QByteArray out;
    out.reserve(encodedLen + (lineBreaks ? encodedLen / 76 + 2 : 0));
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype n = data.size();
    qsizetype col = 0;
    auto put = [&](char c) {
        out += c;
        if (lineBreaks && ++col == 76) {
            out += '\n';
            col = 0;
        }
    };
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        put(base64Alphabet[(v >> 18) & 63]);
        put(base64Alphabet[(v >> 12) & 63]);
        put(base64Alphabet[(v >> 6) & 63]);
        put(base64Alphabet[v & 63]);
    }
    if (i < n) {
        const unsigned v = (p[i] << 16) | (i + 1 < n ? p[i + 1] << 8 : 0);
        put(base64Alphabet[(v >> 18) & 63]);
        put(base64Alphabet[(v >> 12) & 63]);
        put(i + 1 < n ? base64Alphabet[(v >> 6) & 63] : '=');
        put('=');
    }
    if (lineBreaks && col > 0) {
        out += '\n';
    }
    return out;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZUVOCODECS_BASE64_AVX2 1
// Whole blocks of 32 alphabet characters into 24 bytes each, until a block holds anything else
// (a line break, padding): the characters are mapped to their values through nibble look-ups,
// and the values packed by multiply-adds. Returns the input taken; o moves past the bytes
// written. Each block stores 32 bytes: the output needs 8 bytes of room past its end.
__attribute__((target("avx2"))) qsizetype base64DecodeBlocks(
    const unsigned char *p, qsizetype n, char *&o)
{
    // A character is in the alphabet when the look-ups by its low and its high nibble share no
    // bit; its value is the character plus the offset looked up by its high nibble ('/' has one
    // of its own).
    const __m256i lowLut = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
        0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
        0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highLut = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
        0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
        0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsetLut = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i mask2F = _mm256_set1_epi8(0x2f);
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
        1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    qsizetype i = 0;
    while (n - i >= 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(in, 4), mask2F);
        const __m256i low = _mm256_shuffle_epi8(lowLut, _mm256_and_si256(in, mask2F));
        const __m256i bad = _mm256_and_si256(low, _mm256_shuffle_epi8(highLut, high));
        const __m256i offset
            = _mm256_shuffle_epi8(offsetLut, _mm256_add_epi8(_mm256_cmpeq_epi8(in, mask2F), high));
        const __m256i values = _mm256_add_epi8(in, offset);
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, pack), lanes);
        // Written whole in any case: what lies past the bytes kept is written over later.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), bytes);
        if (_mm256_testz_si256(bad, bad)) {
            o += 24;
            i += 32;
            continue;
        }
        // A byte outside the alphabet, most often the line end after 76 characters: the whole
        // groups before it are kept, and after a line end that follows a whole group the blocks
        // go on, rather than each line's tail going through the byte loop.
        const unsigned outside
            = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bad, _mm256_setzero_si256())));
        const int stop = int(qCountTrailingZeroBits(outside));
        const int whole = stop / 4;
        o += whole * 3;
        i += whole * 4;
        if (whole * 4 != stop) {
            break;
        }
        qsizetype j = i;
        if (p[j] == '\r') {
            ++j;
        }
        if (j >= n || p[j] != '\n') {
            break;
        }
        i = j + 1;
    }
    return i;
}
#endif

namespace
{
// A fresh buffer of many megabytes costs a page fault for every 4 KiB it is written to, which
// took about a quarter of decoding a big attachment: asked to be backed by huge pages where the
// system offers them, it costs one per 2 MiB. Only the whole huge pages inside it are marked.
void preferHugePages(QByteArray &buffer)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr hugePage = quintptr(2) << 20;
    if (buffer.size() < qsizetype(4 * hugePage)) {
        return;
    }
    const auto start = reinterpret_cast<quintptr>(buffer.data());
    const quintptr first = (start + hugePage - 1) & ~(hugePage - 1);
    const quintptr last = (start + quintptr(buffer.size())) & ~(hugePage - 1);
    if (last > first) {
        (void)madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#else
    Q_UNUSED(buffer);
#endif
}
}

QByteArray base64Decode(QByteArrayView data)
{
    QByteArray out(data.size() / 4 * 3 + 3 + 32, Qt::Uninitialized);
    preferHugePages(out);
#if defined(ZUVOCODECS_BASE64_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    char *o = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype n = data.size();
    qsizetype i = 0;
    quint32 acc = 0;
    int sextets = 0; // held in acc, 0 to 3
    while (i < n) {
        if (sextets == 0) {
#if defined(ZUVOCODECS_BASE64_AVX2)
            if (avx2) {
                i += base64DecodeBlocks(p + i, n - i, o);
            }
#endif
            // Whole groups of four alphabet characters, the common case between line breaks.
            while (i + 4 <= n) {
                const quint32 v = base64Groups.shifted[0][p[i]] | base64Groups.shifted[1][p[i + 1]]
                    | base64Groups.shifted[2][p[i + 2]] | base64Groups.shifted[3][p[i + 3]];
                if (v & Base64Groups::invalid) {
                    break;
                }
                o[0] = char(v >> 16);
                o[1] = char(v >> 8);
                o[2] = char(v);
                o += 3;
                i += 4;
            }
            if (i >= n) {
                break;
            }
        }
        const unsigned char ch = p[i++];
        const signed char v = base64Table.value[ch];
        if (v < 0) {
            if (ch == '=') {
                break; // padding: the end of the data, whatever follows (a list footer)
            }
            continue;
        }
        acc = (acc << 6) | quint32(v);
        if (++sextets == 4) {
            o[0] = char(acc >> 16);
            o[1] = char(acc >> 8);
            o[2] = char(acc);
            o += 3;
            acc = 0;
            sextets = 0;
        }
    }
    // A truncated quantum keeps its whole bytes; a lone sextet carries none.
    if (sextets == 2) {
        *o++ = char(acc >> 4);
    } else if (sextets == 3) {
        *o++ = char(acc >> 10);
        *o++ = char(acc >> 2);
    }
    out.truncate(o - out.constData());
    return out;
}

QByteArray quotedPrintableEncode(QByteArrayView data, bool isText)
{
    QByteArray out;
    out.reserve(data.size() + data.size() / 8 + 16);
    const qsizetype n = data.size();
    qsizetype col = 0;
    auto putRun = [&](const char *s, qsizetype len, bool beforeHardBreak) {
        // A soft break keeps every line at 76 characters or less, "=" included.
        const qsizetype limit = beforeHardBreak ? 76 : 75;
        if (col + len > limit) {
            out += "=\n";
            col = 0;
        }
        out.append(s, len);
        col += len;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (isText && c == '\n') {
            out += '\n';
            col = 0;
            continue;
        }
        // A blank at the end of the data ends a line too (in binary mode as well): decoders drop
        // blanks there, so it is escaped. A CR before a line break is a byte of the data (the
        // data is in the LF form, where "\r\n" is a CR that ends its line): it is escaped as
        // any CR is, since decoders drop a literal one there with the line end.
        const bool atLineEnd = i + 1 == n || (isText && data[i + 1] == '\n');
        // The next byte being a hard break lets this one use the 76th column.
        const bool literal
            = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        if (literal) {
            const char ch = char(c);
            putRun(&ch, 1, atLineEnd);
        } else {
            const char esc[3] = { '=', hexDigits[c >> 4], hexDigits[c & 15] };
            putRun(esc, 3, atLineEnd);
        }
    }
    return out;
}

QByteArray quotedPrintableDecode(QByteArrayView data)
{
    QByteArray out;
    out.resize(data.size());
    char *o = out.data();
    const qsizetype n = data.size();
    const char *p = data.data();
    char *lineStart = o;
    for (qsizetype i = 0; i < n; ++i) {
        // Runs of plain bytes move at once; only '=' and line ends need a look. The output never
        // runs ahead of the input, so a block can be stored whole before its end is known: what
        // lies past the run is written over later (or cut off at the end).
        qsizetype run = i;
        qsizetype copied = i; // the input bytes [i, copied) are in the output already
        bool found = false;
#if defined(__SSE2__)
        while (n - run >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + run));
            const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('=')),
                _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                    _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
            const unsigned mask = unsigned(_mm_movemask_epi8(special));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + (run - i)), block);
            copied = run + 16;
            if (mask != 0) {
                run += qCountTrailingZeroBits(mask);
                found = true;
                break;
            }
            run += 16;
        }
#endif
        if (!found) {
            while (run < n && !qpSpecial.value[static_cast<unsigned char>(p[run])]) {
                ++run;
            }
        }
        if (run > copied) {
            std::memcpy(o + (copied - i), p + copied, size_t(run - copied));
        }
        if (run > i) {
            o += run - i;
            i = run;
            if (i >= n) {
                break;
            }
        }
        const char c = p[i];
        if (c == '=') {
            // Escapes come in runs (the bytes of one UTF-8 character): decoded one after the
            // other without going back to the scan.
            qsizetype escaped = i;
            while (escaped + 2 < n && p[escaped] == '=') {
                const int hi = hexValue(p[escaped + 1]);
                const int lo = hexValue(p[escaped + 2]);
                if ((hi | lo) < 0) {
                    break;
                }
                *o++ = char(hi * 16 + lo);
                escaped += 3;
            }
            if (escaped > i) {
                lineStart = o; // an encoded blank is data, not padding
                i = escaped - 1;
                continue;
            }
            // A soft line break: "=" then optional blanks then the line end.
            qsizetype j = i + 1;
            while (j < n && isBlank(p[j])) {
                ++j;
            }
            while (j < n && p[j] == '\r') {
                ++j;
            }
            // Blanks before a soft break are data, at the very end of the body too.
            if (j < n && p[j] == '\n') {
                i = j;
                lineStart = o;
                continue;
            }
            if (j == n) {
                lineStart = o;
                break; // "=" at the very end: a soft break with the final line end missing
            }
            *o++ = c; // not an escape: kept as it stands
            continue;
        }
        qsizetype lineEnd = i;
        while (lineEnd < n && p[lineEnd] == '\r') {
            ++lineEnd; // CRs before a line end go with it
        }
        if (lineEnd < n && p[lineEnd] == '\n') {
            // Literal trailing blanks before a hard break are transport padding.
            while (o > lineStart && isBlank(o[-1])) {
                --o;
            }
            i = lineEnd;
            *o++ = '\n';
            lineStart = o;
            continue;
        }
        if (c == '\r') {
            // CRs inside a line are data, the whole run at once.
            std::memcpy(o, p + i, size_t(lineEnd - i));
            o += lineEnd - i;
            i = lineEnd - 1;
            continue;
        }
        *o++ = c;
    }
    // The end of the data ends a line too.
    while (o > lineStart && isBlank(o[-1])) {
        --o;
    }
    out.truncate(o - out.constData());
    return out;
}

QByteArray qEncode(QByteArrayView data, bool forPhrase)
{
    QByteArray out;
    out.reserve(data.size() * 3 / 2);
    appendQEncoded(out, data, forPhrase);
    return out;
}

QByteArray qDecode(QByteArrayView data)
{
    QByteArray out;
    out.reserve(data.size());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=' && i + 2 < n) {
            const int hi = hexValue(data[i + 1]);
            const int lo = hexValue(data[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString decodeRFC2047String(QByteArrayView text, QByteArray *usedCharset)
{
    if (!text.contains("=?")) {
        return fromUtf8OrLatin1(text);
    }
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    const char *p = text.data();
    qsizetype plainStart = 0;
    QByteArray pendingBytes; // decoded bytes of adjacent words in one charset
    QByteArray pendingCharset;
    bool lastWasWord = false;
    qsizetype lastWordEnd = 0;
    qsizetype nextClose = -2; // cached position of the next "?=" (-1: none left)

    auto flushPending = [&]() {
        if (!pendingCharset.isEmpty() || !pendingBytes.isEmpty()) {
            result += decodeText(pendingBytes, pendingCharset);
            pendingBytes.clear();
            pendingCharset.clear();
        }
    };
    auto appendPlain = [&](qsizetype from, qsizetype to) {
        if (to > from) {
            flushPending();
            result += fromUtf8OrLatin1(QByteArrayView(p + from, to - from));
        }
    };

    qsizetype i = 0;
    while (i + 1 < n) {
        if (!(p[i] == '=' && p[i + 1] == '?')) {
            ++i;
            continue;
        }
        // =?charset?E?text?=
        qsizetype q1 = i + 2;
        while (q1 < n && p[q1] != '?' && !isWhitespace(p[q1]) && q1 - i < 80) {
            ++q1;
        }
        if (q1 + 3 >= n || p[q1] != '?' || p[q1 + 2] != '?' || q1 == i + 2) {
            i += 2;
            continue;
        }
        const char enc = p[q1 + 1];
        if (enc != 'B' && enc != 'b' && enc != 'Q' && enc != 'q') {
            i += 2;
            continue;
        }
        const qsizetype textStart = q1 + 3;
        if (nextClose != -1 && nextClose < textStart) {
            const qsizetype found = QByteArrayView(p, n).indexOf("?=", textStart);
            nextClose = found;
        }
        if (nextClose == -1) {
            break; // no later word can end either
        }
        const qsizetype close = nextClose;
        QByteArrayView encoded(p + textStart, close - textStart);
        // A word may not hold whitespace; broken mailers put blanks in Q words, which is
        // harmless to accept, but never a line break.
        if (encoded.contains('\n')) {
            i += 2;
            continue;
        }
        QByteArray charset(p + i + 2, q1 - i - 2);
        const qsizetype star = charset.indexOf('*'); // RFC 2231 language suffix
        if (star >= 0) {
            charset.truncate(star);
        }
        if (!isKnownCharset(charset)) {
            i += 2;
            continue;
        }
        const QByteArray bytes
            = (enc == 'B' || enc == 'b') ? base64Decode(encoded) : qDecode(encoded);
        // Whitespace between two encoded words is dropped.
        bool onlyWhitespaceGap = lastWasWord;
        if (lastWasWord) {
            for (qsizetype k = lastWordEnd; k < i; ++k) {
                if (!isWhitespace(p[k])) {
                    onlyWhitespaceGap = false;
                    break;
                }
            }
        }
        if (!onlyWhitespaceGap) {
            appendPlain(plainStart, i);
        }
        const QByteArray cs = charset.toLower();
        // Adjacent words in one charset are decoded together, for mailers that split a UTF-8
        // character between two words. A word in a charset that shifts (ISO-2022-*, HZ, UTF-7)
        // starts and ends in its initial state and is decoded alone: joined, the shift back at the
        // end of one word and the shift at the start of the next would be read as an error.
        if (!pendingCharset.isEmpty() && (pendingCharset != cs || isShiftingCharset(cs))) {
            flushPending();
        }
        pendingCharset = cs;
        pendingBytes += bytes;
        if (usedCharset && usedCharset->isEmpty()) {
            *usedCharset = charset;
        }
        i = close + 2;
        plainStart = i;
        lastWordEnd = i;
        lastWasWord = true;
    }
    appendPlain(plainStart, n);
    flushPending();
    return result;
}

QString decodeRFC2047String(const QString &text)
{
    if (!text.contains(QLatin1String("=?"))) {
        return text;
    }
    return decodeRFC2047String(QByteArrayView(text.toUtf8()));
}

QByteArray encodeRFC2047String(const QString &text, const QByteArray &charset, bool addressHeader,
    qsizetype column, bool encodeAll)
{
    // Split at blanks; runs of words that need encoding (with the blanks between them) become
    // encoded words, the rest stays readable.
    const QList<QStringView> words = QStringView(text).split(QLatin1Char(' '));
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A word too long for a folded line of 78 (" " and the word) goes into encoded words
        // too: they may be folded between, and read back as the one word. Left as it is, it
        // makes a line that grows with it, past what a server takes (998).
        if (needsEncoding(words.at(i)) || words.at(i).size() > longestPlainWord(i, column)) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    if (first < 0 && !encodeAll) {
        return text.toLatin1();
    }
    if (addressHeader || encodeAll) {
        // In a display name plain words with specials (a comma, a dot, quotes) would change how
        // the address reads; the whole name goes into encoded words.
        first = 0;
        last = words.size() - 1;
    }
    QByteArray cs = charset.isEmpty() ? QByteArrayLiteral("utf-8") : charset.toLower();
    if (!isKnownCharset(cs)) {
        cs = QByteArrayLiteral("utf-8");
    }
    bool ok = true;
    QString middle;
    for (qsizetype i = first; i <= last; ++i) {
        if (i > first) {
            middle += QLatin1Char(' ');
        }
        middle += words.at(i);
    }
    if (!isUtf8Name(cs)) {
        encodeText(middle, cs, &ok);
        if (!ok) {
            cs = QByteArrayLiteral("utf-8");
        }
    }
    // Q keeps mostly-ASCII text readable; B is shorter for the rest.
    qsizetype nonAscii = 0;
    for (QChar c : middle) {
        if (c.unicode() >= 0x80) {
            ++nonAscii;
        }
    }
    const bool useB = nonAscii * 2 > middle.size();
    const QByteArray prefix = "=?" + cs + (useB ? "?B?" : "?Q?");
    const qsizetype room = 75 - prefix.size() - 2;
    QByteArray out;
    for (qsizetype i = 0; i < first; ++i) {
        out += words.at(i).toLatin1();
        out += ' ';
    }
    // The first word ends by column 78 when that leaves room for a few characters; otherwise
    // the line is folded before it. Every later word starts a folded line of its own.
    constexpr qsizetype lineLimit = 78;
    constexpr qsizetype minRoom = 16;
    qsizetype firstRoom = std::min(room, lineLimit - column - out.size() - prefix.size() - 2);
    if (firstRoom < minRoom) {
        firstRoom = room;
    }
    const QList<QByteArray> chunks = encodeChunks(middle, cs, useB, addressHeader, firstRoom, room);
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        if (c > 0) {
            out += ' ';
        }
        out += prefix + chunks.at(c) + "?=";
    }
    for (qsizetype i = last + 1; i < words.size(); ++i) {
        out += ' ';
        out += words.at(i).toLatin1();
    }
    return out;
}

QByteArray encodeRFC2231String(const QString &text, const QByteArray &charset)
{
    QByteArray cs = charset.isEmpty() ? QByteArrayLiteral("utf-8") : charset.toLower();
    bool ok = true;
    QByteArray bytes = encodeText(text, cs, &ok);
    if (!ok) {
        cs = QByteArrayLiteral("utf-8");
        bytes = text.toUtf8();
    }
    QByteArray out = cs + "''";
    for (char ch : std::as_const(bytes)) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAttrChar(char(c))) {
            out += char(c);
        } else {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    return out;
}

QString decodeRFC2231String(QByteArrayView text, QByteArray *usedCharset)
{
    const qsizetype q1 = text.indexOf('\'');
    const qsizetype q2 = q1 >= 0 ? text.indexOf('\'', q1 + 1) : -1;
    if (q1 < 0 || q2 < 0) {
        return fromUtf8OrLatin1(percentDecode(text));
    }
    const QByteArray charset = text.first(q1).toByteArray();
    if (usedCharset) {
        *usedCharset = charset;
    }
    return decodeText(percentDecode(text.sliced(q2 + 1)), charset);
}

QString decodeText(QByteArrayView data, const QByteArray &charset, bool *ok)
{
    if (ok) {
        *ok = true;
    }
    const QByteArray cs = effectiveCharset(charset);
    if (cs.isEmpty() || cs == "windows-1252") {
        // No label, us-ascii and Latin-1: 8-bit bytes of such mail are UTF-8 more often than not.
        if (isAsciiOnly(data)) {
            return QString::fromLatin1(data);
        }
        return fromUtf8OrLatin1(data);
    }
    if (isUtf8Name(cs)) {
        // A lying label (bytes that are not UTF-8) is most likely Windows text.
        return fromUtf8OrLatin1(data);
    }
    if (!charsetKnown(cs)) {
        if (ok) {
            *ok = false;
        }
        return fromUtf8OrLatin1(data);
    }
    QStringDecoder dec(cs.constData());
    return dec.decode(data);
}

QByteArray encodeText(const QString &text, const QByteArray &charset, bool *ok)
{
    if (ok) {
        *ok = true;
    }
    QByteArray cs = charset.trimmed().toLower();
    if (cs.isEmpty() || cs == "utf-8" || cs == "utf8") {
        return text.toUtf8();
    }
    if (cs == "us-ascii" || cs == "ascii") {
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                if (ok) {
                    *ok = false;
                }
                return text.toUtf8();
            }
        }
        return text.toLatin1();
    }
    if (!charsetKnown(cs)) {
        if (ok) {
            *ok = false;
        }
        return text.toUtf8();
    }
    bool error = false;
    const QByteArray out = encodeWhole(cs, text, &error);
    if (error) {
        if (ok) {
            *ok = false;
        }
        return text.toUtf8();
    }
    return out;
}

bool isKnownCharset(const QByteArray &charset)
{
    const QByteArray cs = effectiveCharset(charset);
    if (cs.isEmpty()) {
        return false;
    }
    return isUtf8Name(cs) || cs == "windows-1252" || charsetKnown(cs);
}
}
