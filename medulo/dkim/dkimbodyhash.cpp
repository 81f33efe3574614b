#include "dkimbodyhash_p.h"
#include "dkimutil_p.h"

#include <QtAlgorithms>

#include <cstring>
#include <memory>

#include <openssl/evp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace Medulo;

namespace
{
struct MdContextDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Collects canonical bytes in a buffer on the stack and hands them to the digest in large
// blocks: a digest call per line costs more than the copy. The limit is applied when a block is
// handed on, so that the loops that fill the buffer need not look at it; bytes past it are
// counted, not hashed.
class Sink
{
public:
    Sink(EVP_MD_CTX *ctx, qint64 limit)
        : mCtx(ctx)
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
        if (take > 0 && EVP_DigestUpdate(mCtx, mBuffer, size_t(take)) != 1) {
            mFailed = true;
        }
        mWritten += mUsed;
        mUsed = 0;
        return !mFailed;
    }

    [[nodiscard]] qint64 written() const { return mWritten + mUsed; }

private:
    EVP_MD_CTX *const mCtx;
    const qint64 mLimit;
    qint64 mWritten = 0;
    qint64 mUsed = 0;
    bool mFailed = false;
    char mBuffer[4096];
};

// The relaxed form in one pass over the whole body: a line's trailing blanks and a carriage
// return before its line feed go, every inner run of blanks becomes one space, and empty lines
// are held back until content follows. Most text is words with single spaces between them: such
// text inside a line is copied a whole vector register at a time (16 bytes, or 32 where the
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
            } else if (c == '\r' && p < end && *p == '\n') {
                // Part of the line end.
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
    // is. The stop itself goes byte by byte. spaces and stops have one bit per byte of the block;
    // store writes the whole block at the cursor it is given.
    template <int width, typename Store>
    void takeBlock(unsigned spaces, unsigned stops, Store store)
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

#if defined(__SSE2__)
void relaxedBlocks16(RelaxedWriter &w)
{
    while (w.end - w.p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w.p));
        const unsigned spaces
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
        const unsigned repeated = spaces & ((spaces << 1) | (w.blank ? 1u : 0u));
        const unsigned stops
            = unsigned(_mm_movemask_epi8(special)) | repeated | (w.content ? 0u : 1u);
        w.takeBlock<16>(spaces, stops,
            [&block](char *o) { _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block); });
    }
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define MEDULO_DKIM_AVX2 1
__attribute__((target("avx2"))) void relaxedBlocks32(RelaxedWriter &w)
{
    while (w.end - w.p >= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w.p));
        const unsigned spaces
            = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(' '))));
        const __m256i special = _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\t')),
            _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r')),
                _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n'))));
        const unsigned repeated = spaces & ((spaces << 1) | (w.blank ? 1u : 0u));
        const unsigned stops
            = unsigned(_mm256_movemask_epi8(special)) | repeated | (w.content ? 0u : 1u);
        // Written out rather than through takeBlock: a function without the AVX2 target may not
        // hold AVX2 code.
        const int plain = stops != 0 ? int(qCountTrailingZeroBits(stops)) : 32;
        if (plain > 0) {
            w.sink.ensureRoom(33);
            char *const start = w.sink.cursor();
            char *o = start;
            if (w.blank) {
                *o++ = ' ';
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), block);
            w.blank = (spaces >> (plain - 1)) & 1;
            o += w.blank ? plain - 1 : plain;
            w.sink.advance(o - start);
            w.p += plain;
        }
        if (stops != 0) {
            w.scalar(w.p + 1);
        }
    }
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
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || !md || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) {
        return result;
    }
    Sink sinkOnStack(ctx.get(), limit);
    Sink *const sink = &sinkOnStack;
    if (relaxed) {
        writeRelaxedBody(*sink, body.data(), body.data() + body.size());
    } else {
        // A line is what ends in a line feed (a carriage return right before it belongs to the
        // line end), or the rest after the last one. Empty lines are held back until a line with
        // content follows: those at the end are not part of the form.
        qint64 heldBack = 0;
        const char *p = body.data();
        const char *const end = p + body.size();
        while (p < end) {
            const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            const char *lineEnd = lf ? lf : end;
            if (lf && lineEnd > p && lineEnd[-1] == '\r') {
                --lineEnd;
            }
            if (lineEnd == p) {
                ++heldBack;
            } else {
                for (; heldBack > 0; --heldBack) {
                    sink->lineEnd();
                }
                sink->write(p, lineEnd - p);
                sink->lineEnd();
            }
            p = lf ? lf + 1 : end;
        }
    }
    // The simple form of an empty body is one line end.
    if (!relaxed && sink->written() == 0) {
        sink->lineEnd();
    }
    result.canonicalLength = sink->written();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sink->flush() || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        return result;
    }
    result.digest = QByteArray(reinterpret_cast<const char *>(digest), int(length));
    return result;
}
