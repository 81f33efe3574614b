// Throughput of parsing and fully decoding a generated corpus, the memory a parsed large message
// costs, and one big message with a big attachment: parsed, walked and decoded, with the peak of
// the heap. Where GMime 3 is installed the same work runs through it beside ours, on the same
// bytes in memory, so that the two can be compared on one machine under one load.
// GLib names a struct member "signals", which Qt defines as a keyword (a precompiled or forced
// Qt header may come before this one).
#ifdef ZUVO_BENCH_WITH_GMIME
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#endif

#include "corpusgenerator.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>

// Every allocation of the process goes through these, so the heap in use and its peak are known
// exactly, for Qt's buffers and GLib's alike.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *ptr);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace
{
std::atomic<long long> heapNow { 0 };
std::atomic<long long> heapPeak { 0 };

void account(long long delta)
{
    const long long now = heapNow.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void *accounted(void *p)
{
    if (p) {
        account(static_cast<long long>(malloc_usable_size(p)));
    }
    return p;
}
}

extern "C" {
void *malloc(size_t size)
{
    return accounted(__libc_malloc(size));
}

void free(void *ptr)
{
    if (ptr) {
        account(-static_cast<long long>(malloc_usable_size(ptr)));
        __libc_free(ptr);
    }
}

void *calloc(size_t count, size_t size)
{
    return accounted(__libc_calloc(count, size));
}

void *realloc(void *ptr, size_t size)
{
    const long long before = ptr ? static_cast<long long>(malloc_usable_size(ptr)) : 0;
    void *p = __libc_realloc(ptr, size);
    if (p) {
        account(static_cast<long long>(malloc_usable_size(p)) - before);
    } else if (size == 0 && ptr) {
        account(-before);
    }
    return p;
}

void *memalign(size_t alignment, size_t size)
{
    return accounted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return accounted(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    if (!p) {
        return ENOMEM;
    }
    *out = accounted(p);
    return 0;
}
}

namespace
{
// The peak of the heap above its level at the start of a stretch of work.
class PeakScope
{
public:
    PeakScope()
        : mStart(heapNow.load())
    {
        heapPeak.store(mStart);
    }
    long long peakAbove() const { return heapPeak.load() - mStart; }

private:
    long long mStart;
};

const QList<QByteArray> &corpus()
{
    static const QList<QByteArray> c = ZuvoMimeBench::generateCorpus(3000);
    return c;
}

const QList<QByteArray> &crlfCorpus()
{
    static const QList<QByteArray> c = [] {
        QList<QByteArray> out;
        for (const QByteArray &m : corpus()) {
            out.append(ZuvoMimeBench::toCRLF(m));
        }
        return out;
    }();
    return c;
}

const QList<QByteArray> &corpusFor(int crlf)
{
    return crlf ? crlfCorpus() : corpus();
}

qint64 bytesOf(const QList<QByteArray> &list)
{
    qint64 n = 0;
    for (const QByteArray &m : list) {
        n += m.size();
    }
    return n;
}

// 50 MB: a 37 MB base64 attachment beside a text and an HTML part of 6.5 MB each (shape 0, form
// 0 LF, 1 CRLF); and 37 MB as mail that carries a big file looks: the attachment beside a short
// text and its HTML form (forms 2 LF, 3 CRLF).
const QByteArray &bigMessage(int form)
{
    static const QByteArray lf = ZuvoMimeBench::generateBigAttachmentMessage(37 << 20, 13 << 20);
    static const QByteArray crlfForm = ZuvoMimeBench::toCRLF(lf);
    static const QByteArray mail = ZuvoMimeBench::generateAttachmentMail(37 << 20);
    static const QByteArray crlfMail = ZuvoMimeBench::toCRLF(mail);
    switch (form) {
    case 1:
        return crlfForm;
    case 2:
        return mail;
    case 3:
        return crlfMail;
    default:
        return lf;
    }
}

const char *formName(int form)
{
    static const char *const names[] = { "LF", "CRLF", "mail LF", "mail CRLF" };
    return names[form & 3];
}

void decodeAll(ZuvoMime::Content *c)
{
    for (ZuvoMime::Headers::Base *h : c->headers()) {
        benchmark::DoNotOptimize(h->asUnicodeString());
    }
    if (auto *m = dynamic_cast<ZuvoMime::Message *>(c)) {
        benchmark::DoNotOptimize(m->from()->mailboxes());
        benchmark::DoNotOptimize(m->to()->mailboxes());
        benchmark::DoNotOptimize(m->date()->dateTime());
    }
    const QList<ZuvoMime::Content *> children = c->contents();
    if (children.isEmpty()) {
        const ZuvoMime::Headers::ContentType *ct = c->contentType(false);
        if (!ct || ct->isText()) {
            benchmark::DoNotOptimize(c->decodedText());
        } else {
            benchmark::DoNotOptimize(c->decodedBody());
        }
    }
    for (ZuvoMime::Content *child : children) {
        decodeAll(child);
    }
}

void BM_ParseAndDecode(benchmark::State &state)
{
    const auto &c = corpusFor(int(state.range(0)));
    for (auto _ : state) {
        for (const QByteArray &raw : c) {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            decodeAll(&m);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(c));
    state.SetLabel(state.range(0) ? "CRLF" : "LF");
}
BENCHMARK(BM_ParseAndDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State &state)
{
    const auto &c = corpus();
    for (auto _ : state) {
        for (const QByteArray &raw : c) {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            benchmark::DoNotOptimize(m.contents().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(c));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// What a message list reads of each head: seven fields. Read from a parsed message (every field
// of the head made an object: 0) or straight from the bytes (1).
const QList<QByteArrayView> &listFields()
{
    static const QList<QByteArrayView> names { "From", "To", "Subject", "Date", "References",
        "In-Reply-To", "Message-ID" };
    return names;
}

void BM_ListFields(benchmark::State &state)
{
    const auto &c = corpus();
    QList<QByteArray> heads;
    qint64 fields = 0;
    for (const QByteArray &raw : c) {
        heads << raw.left(ZuvoMime::headEnd(raw));
        fields += heads.last().count("\n") + 1;
    }
    const bool straight = state.range(0) == 1;
    for (auto _ : state) {
        for (const QByteArray &head : heads) {
            if (straight) {
                benchmark::DoNotOptimize(ZuvoMime::headFieldValues(head, listFields()));
                continue;
            }
            ZuvoMime::Message m;
            m.setContent(head);
            m.parse();
            for (const QByteArrayView name : listFields()) {
                const ZuvoMime::Headers::Base *h = m.headerByType(name.toByteArray().constData());
                benchmark::DoNotOptimize(h ? h->as7BitString(false) : QByteArray());
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(heads));
    state.counters["lines_per_head"] = double(fields) / double(qMax<qsizetype>(1, heads.size()));
    state.SetLabel(straight ? "from the bytes" : "from a parse");
}
BENCHMARK(BM_ListFields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseAndEncode(benchmark::State &state)
{
    const auto &c = corpus();
    for (auto _ : state) {
        for (const QByteArray &raw : c) {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            m.assemble();
            benchmark::DoNotOptimize(m.encodedContent());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(c));
}
BENCHMARK(BM_ParseAndEncode)->Unit(benchmark::kMillisecond);

// Heap in use: small chunks plus the blocks that malloc maps on their own (large buffers, which
// a big message's bodies are).
size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void BM_LargeMessage(benchmark::State &state)
{
    const QByteArray raw = ZuvoMimeBench::generateLargeMessage(50 << 20);
    double ratio = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        {
            auto m = std::make_unique<ZuvoMime::Message>();
            m->setContent(raw);
            m->parse();
            const size_t after = heapInUse();
            ratio = double(after - before) / double(raw.size());
            benchmark::DoNotOptimize(m->contents().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * raw.size());
    state.counters["heap_per_input_byte"] = ratio;
    state.counters["input_MB"] = double(raw.size()) / (1 << 20);
}
BENCHMARK(BM_LargeMessage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peaks count the input, which the caller holds: 1.0 is no more than the input itself.
void BM_BigMessage(benchmark::State &state)
{
    const QByteArray &raw = bigMessage(int(state.range(0)));
    double parsePeak = 0;
    double totalPeak = 0;
    for (auto _ : state) {
        PeakScope peak;
        {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            parsePeak = double(raw.size() + peak.peakAbove()) / double(raw.size());
            decodeAll(&m);
        }
        totalPeak = double(raw.size() + peak.peakAbove()) / double(raw.size());
    }
    state.SetBytesProcessed(state.iterations() * raw.size());
    state.SetLabel(formName(int(state.range(0))));
    state.counters["parse_peak_per_input"] = parsePeak;
    state.counters["peak_per_input"] = totalPeak;
    state.counters["input_MB"] = double(raw.size()) / (1 << 20);
}
BENCHMARK(BM_BigMessage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writing a parsed big message back after a change to its head, as a client does when it saves
// an edited message (LF form) or sends it (CRLF form): the peak beside the input (which the
// caller holds, so it is not counted here) is the written form and what encoding needs on top
// of it; 1.0 is the written form alone. Arguments: input CRLF, output CRLF.
void BM_BigMessageEncode(benchmark::State &state)
{
    const QByteArray &raw = bigMessage(int(state.range(0)));
    double encodePeak = 0;
    qsizetype written = 0;
    for (auto _ : state) {
        ZuvoMime::Message m;
        m.setContent(raw);
        m.parse();
        m.subject()->fromUnicodeString(QStringLiteral("Changed subject"));
        PeakScope peak;
        {
            m.assemble();
            const QByteArray out = m.encodedContent(
                state.range(1) ? ZuvoMime::NewlineType::CRLF : ZuvoMime::NewlineType::LF);
            written = out.size();
            benchmark::DoNotOptimize(out.constData());
        }
        encodePeak = double(peak.peakAbove()) / double(raw.size());
    }
    state.SetBytesProcessed(state.iterations() * raw.size());
    state.SetLabel(std::string(state.range(0) ? "CRLF" : "LF") + " in, "
        + (state.range(1) ? "CRLF" : "LF") + " out");
    state.counters["encode_peak_beside_input"] = encodePeak;
    state.counters["encode_peak_per_output"]
        = written > 0 ? encodePeak * double(raw.size()) / double(written) : 0;
    state.counters["output_per_input"] = double(written) / double(raw.size());
    state.counters["input_MB"] = double(raw.size()) / (1 << 20);
}
BENCHMARK(BM_BigMessageEncode)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

#ifdef ZUVO_BENCH_WITH_GMIME
// The same walk through GMime: every header's decoded value, the sender and recipient lists and
// the date of each message, every text part as text and every other leaf decoded.
void gmimeDecodeHeaders(GMimeObject *o)
{
    GMimeHeaderList *list = g_mime_object_get_header_list(o);
    const int n = g_mime_header_list_get_count(list);
    for (int i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(
            g_mime_header_get_value(g_mime_header_list_get_header_at(list, i)));
    }
}

void gmimeDecodeAll(GMimeObject *o);

void gmimeDecodeMessage(GMimeMessage *m)
{
    gmimeDecodeHeaders(GMIME_OBJECT(m));
    for (InternetAddressList *l : { g_mime_message_get_from(m), g_mime_message_get_to(m) }) {
        const int n = l ? internet_address_list_length(l) : 0;
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(
                internet_address_get_name(internet_address_list_get_address(l, i)));
        }
    }
    benchmark::DoNotOptimize(g_mime_message_get_date(m));
    if (GMimeObject *body = g_mime_message_get_mime_part(m)) {
        gmimeDecodeAll(body);
    }
}

void gmimeDecodeAll(GMimeObject *o)
{
    if (GMIME_IS_MULTIPART(o)) {
        gmimeDecodeHeaders(o);
        GMimeMultipart *mp = GMIME_MULTIPART(o);
        const int n = g_mime_multipart_get_count(mp);
        for (int i = 0; i < n; ++i) {
            gmimeDecodeAll(g_mime_multipart_get_part(mp, i));
        }
    } else if (GMIME_IS_MESSAGE_PART(o)) {
        gmimeDecodeHeaders(o);
        if (GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o))) {
            gmimeDecodeMessage(inner);
        }
    } else if (GMIME_IS_TEXT_PART(o)) {
        gmimeDecodeHeaders(o);
        char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(o));
        benchmark::DoNotOptimize(text);
        g_free(text);
    } else if (GMIME_IS_PART(o)) {
        gmimeDecodeHeaders(o);
        if (GMimeDataWrapper *w = g_mime_part_get_content(GMIME_PART(o))) {
            GMimeStream *out = g_mime_stream_mem_new();
            g_mime_data_wrapper_write_to_stream(w, out);
            benchmark::DoNotOptimize(g_mime_stream_length(out));
            g_object_unref(out);
        }
    } else {
        gmimeDecodeHeaders(o);
    }
}

// A memory stream over the caller's bytes, not a copy of them (ours does not copy either).
GMimeMessage *gmimeParse(const QByteArray &raw, GByteArray *view)
{
    view->data = reinterpret_cast<guint8 *>(const_cast<char *>(raw.constData()));
    view->len = guint(raw.size());
    GMimeStream *stream = g_mime_stream_mem_new_with_byte_array(view);
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream), FALSE);
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *m = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    return m;
}

void gmimeInit()
{
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

// Seconds that work takes.
template <typename Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The label of a paired run: the input's line ends and whether ours met its goal (how many times
// faster than GMime it is to be: 3 on the corpus, 2.5 on the big message).
std::string goalLabel(const char *form, double ratio, double goal)
{
    char text[64];
    std::snprintf(
        text, sizeof text, "%s, goal %.1fx %s", form, goal, ratio >= goal ? "met" : "not met");
    return text;
}

// Each iteration runs GMime and then ours on the same bytes, so that the two meet the same load;
// the time reported is GMime's, the counter "gmime_per_zuvomime" how many times ours is faster.
void BM_GMimeParseAndDecode(benchmark::State &state)
{
    gmimeInit();
    const auto &c = corpusFor(int(state.range(0)));
    double gmimeTotal = 0;
    double oursTotal = 0;
    for (auto _ : state) {
        const double gmime = secondsOf([&c] {
            for (const QByteArray &raw : c) {
                GByteArray view;
                if (GMimeMessage *m = gmimeParse(raw, &view)) {
                    gmimeDecodeMessage(m);
                    g_object_unref(m);
                }
            }
        });
        oursTotal += secondsOf([&c] {
            for (const QByteArray &raw : c) {
                ZuvoMime::Message m;
                m.setContent(raw);
                m.parse();
                decodeAll(&m);
            }
        });
        gmimeTotal += gmime;
        state.SetIterationTime(gmime);
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(c));
    const double ratio = oursTotal > 0 ? gmimeTotal / oursTotal : 0;
    state.SetLabel(goalLabel(state.range(0) ? "CRLF" : "LF", ratio, 3.0));
    state.counters["gmime_per_zuvomime"] = ratio;
}
BENCHMARK(BM_GMimeParseAndDecode)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GMimeBigMessage(benchmark::State &state)
{
    gmimeInit();
    const QByteArray &raw = bigMessage(int(state.range(0)));
    double parsePeak = 0;
    double totalPeak = 0;
    double gmimeTotal = 0;
    double oursTotal = 0;
    double zuvomimePeak = 0;
    for (auto _ : state) {
        double gmime = 0;
        {
            PeakScope peak;
            gmime = secondsOf([&] {
                GByteArray view;
                GMimeMessage *m = gmimeParse(raw, &view);
                parsePeak = double(raw.size() + peak.peakAbove()) / double(raw.size());
                if (m) {
                    gmimeDecodeMessage(m);
                    g_object_unref(m);
                }
            });
            totalPeak = double(raw.size() + peak.peakAbove()) / double(raw.size());
        }
        PeakScope oursPeak;
        oursTotal += secondsOf([&raw] {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            decodeAll(&m);
        });
        zuvomimePeak = double(raw.size() + oursPeak.peakAbove());
        gmimeTotal += gmime;
        state.SetIterationTime(gmime);
    }
    state.SetBytesProcessed(state.iterations() * raw.size());
    // GMime's peaks per input byte (the input counted), and both peaks in MiB.
    state.counters["parse_peak_per_input"] = parsePeak;
    state.counters["peak_per_input"] = totalPeak;
    state.counters["gmime_peak_MiB"] = totalPeak * double(raw.size()) / (1 << 20);
    state.counters["zuvomime_peak_MiB"] = zuvomimePeak / (1 << 20);
    state.counters["input_MB"] = double(raw.size()) / (1 << 20);
    const double ratio = oursTotal > 0 ? gmimeTotal / oursTotal : 0;
    state.SetLabel(goalLabel(formName(int(state.range(0))), ratio, 2.5));
    state.counters["gmime_per_zuvomime"] = ratio;
}
BENCHMARK(BM_GMimeBigMessage)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
#endif
}

BENCHMARK_MAIN();
