#include "dkimbodyhash_p.h"
#include "dkimutil_p.h"

#include <cstring>
#include <memory>

#include <openssl/evp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    char mBuffer[32768];
};

// One byte of a relaxed line: a blank becomes a space, and a blank after a blank is dropped.
inline char *relaxedByte(char *o, char c, bool &previousBlank)
{
    const bool blank = c == ' ' || c == '\t';
    *o = blank ? ' ' : c;
    o += !(blank && previousBlank);
    previousBlank = blank;
    return o;
}

// A relaxed line without its trailing blanks (already cut off): every run of blanks becomes one
// space. The output is never longer than the input. Most text has single spaces between words
// and no tabs: such 16-byte blocks are copied whole.
void writeRelaxed(Sink &sink, const char *p, const char *end)
{
    bool previousBlank = false;
    while (p < end) {
        const char *const stop = p + std::min(sink.room(), qint64(end - p));
        char *o = sink.cursor();
        char *const base = o;
        while (p < stop) {
#if defined(__SSE2__)
            if (stop - p >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const unsigned spaces
                    = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
                const unsigned tabs
                    = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t'))));
                const unsigned repeated = spaces & ((spaces << 1) | (previousBlank ? 1u : 0u));
                if ((tabs | repeated) == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
                    o += 16;
                    p += 16;
                    previousBlank = (spaces >> 15) & 1;
                    continue;
                }
                for (const char *const blockEnd = p + 16; p < blockEnd; ++p) {
                    o = relaxedByte(o, *p, previousBlank);
                }
                continue;
            }
#endif
            o = relaxedByte(o, *p, previousBlank);
            ++p;
        }
        sink.advance(o - base);
    }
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
    // A line is what ends in a line feed (a carriage return right before it belongs to the line
    // end), or the rest after the last one. Empty lines are held back until a line with content
    // follows: those at the end are not part of either form.
    qint64 heldBack = 0;
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
        const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = lf ? lf : end;
        if (lf && lineEnd > p && lineEnd[-1] == '\r') {
            --lineEnd;
        }
        if (relaxed) {
            while (lineEnd > p && DKIMUtilPrivate::isBlank(lineEnd[-1])) {
                --lineEnd;
            }
        }
        if (lineEnd == p) {
            ++heldBack;
        } else {
            for (; heldBack > 0; --heldBack) {
                sink->lineEnd();
            }
            if (relaxed) {
                writeRelaxed(*sink, p, lineEnd);
            } else {
                sink->write(p, lineEnd - p);
            }
            sink->lineEnd();
        }
        p = lf ? lf + 1 : end;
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
