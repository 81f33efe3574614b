// Throughput of parsing and fully decoding a generated corpus, and the memory a parsed large
// message costs.
#include "corpusgenerator.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
const QList<QByteArray> &corpus()
{
    static const QList<QByteArray> c = ZuvoMimeBench::generateCorpus(3000);
    return c;
}

qint64 corpusBytes()
{
    qint64 n = 0;
    for (const QByteArray &m : corpus()) {
        n += m.size();
    }
    return n;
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
    const auto &c = corpus();
    for (auto _ : state) {
        for (const QByteArray &raw : c) {
            ZuvoMime::Message m;
            m.setContent(raw);
            m.parse();
            decodeAll(&m);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_ParseAndDecode)->Unit(benchmark::kMillisecond);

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
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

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
    state.SetBytesProcessed(state.iterations() * corpusBytes());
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
}

BENCHMARK_MAIN();
