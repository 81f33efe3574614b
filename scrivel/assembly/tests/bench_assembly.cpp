// Assembly of a large message by hand, in a Release build: a 1 MB text and ten 1 MB attachments
// go through the skeleton, main text, attachment and multipart jobs, are joined into one finished
// message and written out. Prints the time per run and the peak memory the process grew by,
// against the size of the message.
//
//     build-rel/bin/bench_assembly [runs]
#include "scrivel/assembly/attachmentjob.h"
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/maintextjob.h"
#include "scrivel/assembly/multipartjob.h"
#include "scrivel/assembly/skeletonmessagejob.h"
#include "scrivel/assembly/textpart.h"

#include "medulo/core/attachmentpart.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

using namespace Scrivel;

namespace
{
constexpr qsizetype megabyte = 1024 * 1024;

// Resident set size now, in bytes.
qint64 currentRss()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0;
    qint64 resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

qint64 peakRss()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QString makeText()
{
    // Lines of prose with an umlaut now and then, as a long letter would have.
    const QString line
        = QStringLiteral("Die Übersicht der Zahlen für das erste Quartal folgt hier, Zeile ");
    QString text;
    text.reserve(megabyte + 200);
    for (int i = 0; text.size() < megabyte; ++i) {
        text += line + QString::number(i) + u'\n';
    }
    return text;
}

QByteArray makeBinary(quint32 seed)
{
    QByteArray data(megabyte, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    return data;
}

// One full assembly; returns the size of the finished message.
qsizetype assemble(const QString &text, const QList<QByteArray> &attachments)
{
    InfoPart info;
    GlobalPart global;
    info.setFrom(QStringLiteral("Anna Sender <anna@example.org>"));
    info.setTo({ QStringLiteral("Bob <bob@example.org>") });
    info.setSubject(QStringLiteral("Quartalszahlen"));
    TextPart textPart;
    textPart.setWrappedPlainText(text);
    textPart.setCleanPlainText(text);

    auto *skeleton = new SkeletonMessageJob(&info, &global);
    std::unique_ptr<ZuvoMime::Message> head;
    QObject::connect(
        skeleton, &ZuvoJob::finished, skeleton, [&] { head = skeleton->takeMessage(); });
    skeleton->start();

    auto *mixed = new MultipartJob;
    mixed->setMultipartSubtype("mixed");
    new MainTextJob(&textPart, mixed);
    for (int i = 0; i < attachments.size(); ++i) {
        auto part = Medulo::AttachmentPart::Ptr::create();
        part->setMimeType("application/octet-stream");
        part->setName(QStringLiteral("data-%1.bin").arg(i));
        part->setFileName(part->name());
        part->setData(attachments.at(i));
        new AttachmentJob(part, mixed);
    }
    mixed->start();
    if (mixed->error()) {
        std::fprintf(stderr, "assembly failed: %s\n", qPrintable(mixed->errorText()));
        return 0;
    }
    std::unique_ptr<ZuvoMime::Content> body = mixed->takeContent();

    // The finished message as it goes out: the head followed by the body's own headers and body.
    head->assemble();
    body->assemble();
    const QByteArray bytes = head->head() + body->encodedContent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bytes.size();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const qint64 baseline = currentRss();
    const QString text = makeText();
    QList<QByteArray> attachments;
    for (quint32 i = 0; i < 10; ++i) {
        attachments.append(makeBinary(i + 1));
    }
    const qint64 inputs = currentRss() - baseline;

    QList<double> times;
    qsizetype messageSize = 0;
    qint64 peakGrowth = 0;
    for (int run = 0; run < runs; ++run) {
        const qint64 before = currentRss();
        QElapsedTimer timer;
        timer.start();
        messageSize = assemble(text, attachments);
        times.append(timer.nsecsElapsed() / 1e6);
        // Peak RSS only grows, so the first run's peak over the level before it is what one
        // assembly costs.
        if (run == 0) {
            peakGrowth = peakRss() - before;
        }
    }
    std::sort(times.begin(), times.end());

    std::printf("message size            %.1f MB\n", messageSize / double(megabyte));
    std::printf("inputs held by caller   %.1f MB\n", inputs / double(megabyte));
    std::printf("assembly, %d runs       min %.1f ms, median %.1f ms\n", runs, times.first(),
        times.at(times.size() / 2));
    std::printf("peak growth, one run    %.1f MB (%.2f x message size)\n",
        peakGrowth / double(megabyte), peakGrowth / double(messageSize));
    return 0;
}
