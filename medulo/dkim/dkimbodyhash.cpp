#include "dkimbodyhash_p.h"
#include "dkimutil_p.h"

#include <cstring>
#include <memory>

#include <openssl/evp.h>

using namespace Medulo;

namespace
{
struct MdContextDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Collects canonical bytes and hands them to the digest in large blocks: a digest call per line
// costs more than the copy. Bytes past the limit are counted, not hashed.
class Sink
{
public:
    Sink(EVP_MD_CTX *ctx, qint64 limit)
        : mCtx(ctx)
        , mLimit(limit)
    { }

    void write(const char *data, qint64 size)
    {
        qint64 take = size;
        if (mLimit >= 0) {
            take = std::max<qint64>(0, std::min(size, mLimit - mWritten));
        }
        mWritten += size;
        while (take > 0) {
            const qint64 room = qint64(sizeof(mBuffer)) - mUsed;
            const qint64 n = std::min(room, take);
            memcpy(mBuffer + mUsed, data, size_t(n));
            mUsed += n;
            data += n;
            take -= n;
            if (mUsed == qint64(sizeof(mBuffer))) {
                flush();
            }
        }
    }

    void lineEnd() { write("\r\n", 2); }

    bool flush()
    {
        if (mUsed > 0 && EVP_DigestUpdate(mCtx, mBuffer, size_t(mUsed)) != 1) {
            mFailed = true;
        }
        mUsed = 0;
        return !mFailed;
    }

    [[nodiscard]] qint64 written() const { return mWritten; }

private:
    EVP_MD_CTX *const mCtx;
    const qint64 mLimit;
    qint64 mWritten = 0;
    qint64 mUsed = 0;
    bool mFailed = false;
    char mBuffer[16384];
};

// A relaxed line without its trailing blanks, every run of blanks as one space.
void writeRelaxed(Sink &sink, const char *p, const char *end)
{
    while (p < end) {
        const char *run = p;
        while (run < end && !DKIMUtilPrivate::isBlank(*run)) {
            ++run;
        }
        sink.write(p, run - p);
        if (run == end) {
            return;
        }
        while (run < end && DKIMUtilPrivate::isBlank(*run)) {
            ++run;
        }
        sink.write(" ", 1);
        p = run;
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
    auto sink = std::make_unique<Sink>(ctx.get(), limit);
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
