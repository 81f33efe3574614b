#include "dkimbodyhash_p.h"
#include "dkimcrypto_p.h"
#include "dkimutil_p.h"

#include <QtAlgorithms>

#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace Medulo;

namespace
{
// Collects canonical bytes in a buffer on the stack and hands them to the digest in large
// blocks: a digest call per line costs more than the copy. The limit is applied when a block is
// handed on, so that the loops that fill the buffer need not look at it; bytes past it are
// counted, not hashed.
class Sink
{
public:
    Sink(EVP_MD_CTX *ctx, decltype(&::EVP_DigestUpdate) update, qint64 limit)
        : mCtx(ctx)
        , mUpdate(update)
        , mLimit(limit)
    { }

    // Room for at least one byte, flushing first when the buffer is full.
    qint64 room()
    {
        if (mUsed == qint64(sizeof(mBuffer))) {
            flush();
        }
        return qint64(sizeof(mBuffer)) - mUsed;
    }

    // Room for n more bytes (n at most the buffer's size), flushing first when needed.
    void ensureRoom(qint64 n)
    {
        if (qint64(sizeof(mBuffer)) - mUsed < n) {
            flush();
        }
    }

    void put(char c) { mBuffer[mUsed++] = c; }

    char *cursor() { return mBuffer + mUsed; }
    void advance(qint64 n) { mUsed += n; }
    // The loops that keep the cursor in a register: room before the end of the buffer, and the
    // cursor handed back.
    qint64 roomAt(const char *cursor) const { return qint64(sizeof(mBuffer)) - (cursor - mBuffer); }
    void setCursor(const char *cursor) { mUsed = cursor - mBuffer; }

    void write(const char *data, qint64 size)
    {
        while (size > 0) {
            const qint64 n = std::min(room(), size);
            memcpy(mBuffer + mUsed, data, size_t(n));
            mUsed += n;
            data += n;
            size -= n;
        }
    }

    void lineEnd()
    {
        if (qint64(sizeof(mBuffer)) - mUsed >= 2) {
            mBuffer[mUsed++] = '\r';
            mBuffer[mUsed++] = '\n';
        } else {
            write("\r\n", 2);
        }
    }

    bool flush()
    {
        qint64 take = mUsed;
        if (mLimit >= 0) {
            take = std::max<qint64>(0, std::min(take, mLimit - mWritten));
        }
        if (take > 0 && mUpdate(mCtx, mBuffer, size_t(take)) != 1) {
            mFailed = true;
        }
        mWritten += mUsed;
        mUsed = 0;
        return !mFailed;
    }

    [[nodiscard]] qint64 written() const { return mWritten + mUsed; }

private:
    EVP_MD_CTX *const mCtx;
    const decltype(&::EVP_DigestUpdate) mUpdate;
    const qint64 mLimit;
    qint64 mWritten = 0;
    qint64 mUsed = 0;
    bool mFailed = false;
    char mBuffer[4096];
};

// The relaxed form in one pass over the whole body (in the LF form: a carriage return before a
// line feed is text of the line, which the signer saw before its CRLF, and is no blank, so it
// stays): a line's trailing blanks go, every inner run of blanks becomes one space, and empty
// lines are held back until content follows. Most text is words with single spaces between them:
// such text inside a line is copied a whole vector register at a time (16 bytes, or 32 where the
// processor has AVX2), the rest byte by byte.
struct RelaxedWriter
{
    Sink &sink;
    const char *p;
    const char *const end;
    qint64 heldBack = 0;
    // The current line has content written; a run of blanks is pending (written as one space
    // only when content follows on the same line).
    bool content = false;
    bool blank = false;

    void scalar(const char *stop)
    {
        while (p < stop) {
            const char c = *p++;
            if (c == '\n') {
                if (content) {
                    sink.lineEnd();
                } else {
                    ++heldBack;
                }
                content = false;
                blank = false;
            } else if (c == ' ' || c == '\t') {
                blank = true;
            } else {
                if (!content) {
                    for (; heldBack > 0; --heldBack) {
                        sink.lineEnd();
                    }
                    content = true;
                }
                sink.ensureRoom(2);
                if (blank) {
                    sink.put(' ');
                    blank = false;
                }
                sink.put(c);
            }
        }
    }

    // The bytes of a block before its first stop (the start of a line, a line end, a tab or a
    // blank after a blank) are words and single spaces: copied whole, as a block without a stop
    // is. The stop itself goes byte by byte, unless it is a line feed between two such bytes:
    // the line ends there and the next starts with content, so that it needs neither the scalar
    // path nor a stop of its own at the next line's start (most text is lines of words). spaces,
    // stops and plainBreaks have one bit per byte of the block; store writes the whole block at
    // the cursor it is given.
    template <int width, typename Store>
    void takeBlock(unsigned spaces, unsigned stops, unsigned plainBreaks, Store store)
    {
        const int plain = stops != 0 ? int(qCountTrailingZeroBits(stops)) : width;
        if (plain > 0) {
            sink.ensureRoom(width + 1);
            char *const start = sink.cursor();
            char *o = start;
            if (blank) {
                *o++ = ' ';
            }
            store(o);
            // A space at the end of the copied bytes may be a trailing blank of the line.
            blank = (spaces >> (plain - 1)) & 1;
            o += blank ? plain - 1 : plain;
            sink.advance(o - start);
            p += plain;
        }
        if (stops != 0) {
            lineBreakOrStop(plain < width && ((plainBreaks >> plain) & 1));
        }
    }

    // At a stop: a line feed with content on both sides (plainBreak) ends the line here, and the
    // next line has content already; any other stop goes through the scalar path.
    void lineBreakOrStop(bool plainBreak)
    {
        if (plainBreak) {
            sink.lineEnd();
            ++p;
            blank = false;
            // content stays set: the byte after the line feed is content of the next line, and
            // no empty line is held back before it.
        } else {
            scalar(p + 1);
        }
    }

    void finish()
    {
        scalar(end);
        // A last line without its line feed gets one; trailing empty lines are not part of the
        // form.
        if (content) {
            sink.lineEnd();
        }
    }
};

// The line feeds of a block that have a byte of content (neither blank nor line end) right
// before and right after them inside the block.
template <int width> unsigned plainBreaks(unsigned lineFeeds, unsigned spaces, unsigned specials)
{
    constexpr unsigned all = width == 32 ? ~0u : (1u << width) - 1;
    const unsigned content = ~(spaces | specials) & all;
    return lineFeeds & (content << 1) & (content >> 1);
}

#if defined(__SSE2__)
unsigned block16LineFeeds(__m128i block)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
}

void relaxedBlocks16(RelaxedWriter &w)
{
    while (w.end - w.p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w.p));
        const unsigned spaces
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
        const __m128i special = _mm_or_si128(
            _mm_cmpeq_epi8(block, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
        const unsigned specials = unsigned(_mm_movemask_epi8(special));
        const unsigned repeated = spaces & ((spaces << 1) | (w.blank ? 1u : 0u));
        const unsigned stops = specials | repeated | (w.content ? 0u : 1u);
        w.takeBlock<16>(spaces, stops, plainBreaks<16>(block16LineFeeds(block), spaces, specials),
            [&block](char *o) { _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block); });
    }
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define MEDULO_DKIM_AVX2 1
// Writes the first length bytes of block (the 32 bytes at p) at o with a carriage return put
// before each of its line feeds, and returns the cursor after them. Each line feed shifts the
// rest of the block by one: that rest is stored again from the input, so that no step waits for
// the one before it. Writes up to 64 bytes past o plus one per line feed, and reads up to 63
// past p.
__attribute__((target("avx2"))) inline char *copyExpandingLineFeeds(
    char *o, const char *p, __m256i block, unsigned lineFeeds, int length)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), block);
    int shift = 0;
    while (lineFeeds != 0) {
        const int at = int(qCountTrailingZeroBits(lineFeeds));
        o[at + shift] = '\r';
        ++shift;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + at + shift),
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + at)));
        lineFeeds &= lineFeeds - 1;
    }
    return o + length + shift;
}

// Room the block loops keep in the sink: a block with a line end after every byte, a space
// before it and the 32 bytes a shifted store may write past its end.
constexpr qint64 blockRoom = 2 * 32 + 32 + 1;

// Written out rather than through takeBlock: a function without the AVX2 target may not hold
// AVX2 code. The position, the output cursor and the line state are kept in locals, not in the
// writer and the sink, so that the stores of the copied bytes do not make the compiler read them
// back from memory on every block.
__attribute__((target("avx2"))) void relaxedBlocks32(RelaxedWriter &w)
{
    const char *p = w.p;
    const char *const end = w.end;
    bool blank = w.blank;
    char *o = w.sink.cursor();
    while (end - p >= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const unsigned spaces
            = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(' '))));
        const unsigned lineFeeds
            = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n'))));
        const unsigned tabs
            = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\t'))));
        const unsigned specials = tabs | lineFeeds;
        const unsigned repeated = spaces & ((spaces << 1) | (blank ? 1u : 0u));
        const unsigned breaks = plainBreaks<32>(lineFeeds, spaces, specials);
        // The usual block: words, single spaces and line feeds between content, on a line that
        // has content or starts with it. Its relaxed form is the block with each line feed made
        // a line end; a space at its end waits, as it may end the line.
        if (end - p >= 64 && tabs == 0 && repeated == 0 && lineFeeds == breaks
            && (w.content || ((~(spaces | lineFeeds) & 1) && w.heldBack == 0))) {
            if (w.sink.roomAt(o) < blockRoom) {
                w.sink.setCursor(o);
                w.sink.flush();
                o = w.sink.cursor();
            }
            w.content = true;
            *o = ' ';
            o += blank ? 1 : 0;
            blank = spaces >> 31;
            o = copyExpandingLineFeeds(o, p, block, lineFeeds, blank ? 31 : 32);
            p += 32;
            continue;
        }
        const unsigned stops = specials | repeated | (w.content ? 0u : 1u);
        const int plain = stops != 0 ? int(qCountTrailingZeroBits(stops)) : 32;
        if (plain > 0) {
            // The block, a pending space before it and a line end after it.
            if (w.sink.roomAt(o) < blockRoom) {
                w.sink.setCursor(o);
                w.sink.flush();
                o = w.sink.cursor();
            }
            *o = ' ';
            o += blank ? 1 : 0;
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), block);
            // A space at the end of the copied bytes may be a trailing blank of the line.
            blank = (spaces >> (plain - 1)) & 1;
            o += blank ? plain - 1 : plain;
            p += plain;
            if (plain < 32 && ((plainBreaks<32>(lineFeeds, spaces, specials) >> plain) & 1)) {
                // A line feed between content: the line ends, the next one starts with content.
                o[0] = '\r';
                o[1] = '\n';
                o += 2;
                ++p;
                blank = false;
                continue;
            }
            if (stops == 0) {
                continue;
            }
        }
        w.p = p;
        w.blank = blank;
        w.sink.setCursor(o);
        w.scalar(p + 1);
        p = w.p;
        blank = w.blank;
        o = w.sink.cursor();
    }
    w.p = p;
    w.blank = blank;
    w.sink.setCursor(o);
}

// The simple form up to the last 32 bytes, a block at a time: bytes are copied as they are (a
// carriage return included: the body is in the LF form, where a carriage return before a line
// feed is text the signer saw before its CRLF), each line feed becomes a line end, and empty
// lines are held back until content follows. Returns where it stopped; lineHasContent tells
// whether the line there has content already.
__attribute__((target("avx2"))) const char *simpleBlocks32(
    Sink &sink, const char *p, const char *const end, qint64 &heldBack, bool &lineHasContent)
{
    char *o = sink.cursor();
    bool content = lineHasContent;
    // After the last byte that is no line end: the empty lines from there on may be the last of
    // the body, which the form drops; those before it are followed by content.
    const char *contentEnd = end;
    while (contentEnd > p && contentEnd[-1] == '\n') {
        --contentEnd;
    }
    while (end - p >= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const unsigned lineFeeds
            = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n'))));
        // The usual block, before the last content: its simple form is the block with each line
        // feed made a line end (an empty line in it is followed by content, so it is not held
        // back).
        if (contentEnd - p >= 64 && heldBack == 0) {
            if (sink.roomAt(o) < blockRoom) {
                sink.setCursor(o);
                sink.flush();
                o = sink.cursor();
            }
            o = copyExpandingLineFeeds(o, p, block, lineFeeds, 32);
            content = !(lineFeeds >> 31);
            p += 32;
            continue;
        }
        if (!content) {
            // An empty line, or the start of one with content: the rare cases branch, the
            // usual one falls through.
            if (lineFeeds & 1) {
                ++heldBack;
                ++p;
                continue;
            }
            if (heldBack > 0) {
                sink.setCursor(o);
                for (; heldBack > 0; --heldBack) {
                    sink.lineEnd();
                }
                o = sink.cursor();
            }
        }
        if (sink.roomAt(o) < blockRoom) {
            sink.setCursor(o);
            sink.flush();
            o = sink.cursor();
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), block);
        // Without branches on the data: the first line feed, or 32 when there is none.
        const int at = int(qCountTrailingZeroBits(lineFeeds));
        const bool lineEnds = at < 32;
        const int copied = at;
        o += copied;
        // Written in any case: without a line end the next block overwrites them.
        o[0] = '\r';
        o[1] = '\n';
        o += lineEnds ? 2 : 0;
        p += lineEnds ? at + 1 : copied;
        content = !lineEnds;
    }
    sink.setCursor(o);
    lineHasContent = content;
    return p;
}
#endif

void writeRelaxedBody(Sink &sink, const char *p, const char *const end)
{
    RelaxedWriter w { sink, p, end };
#if defined(MEDULO_DKIM_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        relaxedBlocks32(w);
    }
#endif
#if defined(__SSE2__)
    relaxedBlocks16(w);
#endif
    w.finish();
}
}

DKIMBodyHash::Result DKIMBodyHash::hash(
    QByteArrayView body, bool relaxed, const EVP_MD *md, qint64 limit)
{
    Result result;
    const DKIMCryptoFunctions *crypto = DKIMCrypto::functions();
    if (!crypto || !md) {
        return result;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&::EVP_MD_CTX_free)> ctx(
        crypto->EVP_MD_CTX_new(), crypto->EVP_MD_CTX_free);
    if (!ctx || crypto->EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) {
        return result;
    }
    Sink sinkOnStack(ctx.get(), crypto->EVP_DigestUpdate, limit);
    Sink *const sink = &sinkOnStack;
    if (relaxed) {
        writeRelaxedBody(*sink, body.data(), body.data() + body.size());
    } else {
        // A line is what ends in a line feed (a carriage return before it is text of the line),
        // or the rest after the last one. Empty lines are held back until a line with content
        // follows: those at the end are not part of the form.
        qint64 heldBack = 0;
        const char *p = body.data();
        const char *const end = p + body.size();
        // Whether the line at p has content already (the block loop may stop inside a line).
        bool lineHasContent = false;
#if defined(MEDULO_DKIM_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) {
            p = simpleBlocks32(*sink, p, end, heldBack, lineHasContent);
        }
#endif
        while (p < end) {
            const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            const char *lineEnd = lf ? lf : end;
            if (lineEnd == p && !lineHasContent) {
                ++heldBack;
            } else {
                for (; heldBack > 0; --heldBack) {
                    sink->lineEnd();
                }
                sink->write(p, lineEnd - p);
                sink->lineEnd();
            }
            lineHasContent = false;
            p = lf ? lf + 1 : end;
        }
        // The block loop ended at the end of a last line without its line feed: it gets one.
        if (lineHasContent) {
            sink->lineEnd();
        }
    }
    // The simple form of an empty body is one line end.
    if (!relaxed && sink->written() == 0) {
        sink->lineEnd();
    }
    result.canonicalLength = sink->written();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sink->flush() || crypto->EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        return result;
    }
    result.digest = QByteArray(reinterpret_cast<const char *>(digest), int(length));
    return result;
}
