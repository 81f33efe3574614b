// The memory a reply to a big message takes, in a Release build: the example host's --reply runs
// as a child process on generated messages (a big base64 attachment beside a short text part, at
// 5 MB and 47 MB, and a 5 MB plain-text letter), and its peak resident size, less the peak of a
// reply to a tiny message, is set against the size of the input. Prints the ratio for each
// message and whether it is within 10 times the input.
//
//     build-rel/bin/bench_reply [runs]
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double limit = 10.0;

QByteArray head(const char *subject, const char *id, const QByteArray &type)
{
    return QByteArray("From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: ") + subject
        + "\nMessage-ID: <" + id
        + "@example.org>\nDate: Fri, 01 Jan 2027 10:00:00 +0000\n"
          "MIME-Version: 1.0\nContent-Type: "
        + type + "\n";
}

// A short letter and a base64 attachment of random bytes that bring the message to about bytes.
QByteArray withAttachment(qsizetype bytes)
{
    QByteArray raw(bytes * 3 / 4, Qt::Uninitialized);
    QRandomGenerator random(20270101);
    random.fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QByteArray encoded = raw.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / 76 + 1);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        lines += QByteArrayView(encoded).sliced(i, std::min<qsizetype>(76, encoded.size() - i));
        lines += '\n';
    }
    return head("Report", "att", "multipart/mixed; boundary=\"BOUND\"")
        + "\n--BOUND\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n"
        + QByteArray("Hello Bob,\n\nhere is the report you asked for.\n").repeated(20)
        + "\n--BOUND\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
          "Content-Disposition: attachment; filename=\"data.bin\"\n"
          "Content-Transfer-Encoding: base64\n\n"
        + lines + "--BOUND--\n";
}

// A long letter in UTF-8 with some non-ASCII text.
QByteArray plainText(qsizetype bytes)
{
    QByteArray message
        = head("Long", "text", "text/plain; charset=utf-8") + "Content-Transfer-Encoding: 8bit\n\n";
    message.reserve(bytes + 200);
    for (int i = 0; message.size() < bytes; ++i) {
        message += "Die \xc3\x9c"
                   "bersicht f\xc3\xbcr das Quartal, the lines of a long letter go on, Zeile "
            + QByteArray::number(i) + '\n';
    }
    return message;
}

// The peak resident size in KiB of one --reply run on in, or -1 when it failed.
long peakOfReply(const QByteArray &in, const QByteArray &out)
{
    std::fflush(stdout); // or the child would print the parent's pending lines again
    const pid_t child = fork();
    if (child == 0) {
        // The reply's own output is no part of the figures.
        if (FILE *null = std::freopen("/dev/null", "w", stdout)) {
            (void)null;
        }
        if (FILE *null = std::freopen("/dev/null", "w", stderr)) {
            (void)null;
        }
        execl(ZUVO_EXAMPLE_HOST, ZUVO_EXAMPLE_HOST, "--reply", in.constData(), out.constData(),
            static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

long median(QList<long> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

long medianPeak(const QByteArray &in, const QByteArray &out, int runs)
{
    QList<long> peaks;
    for (int i = 0; i < runs; ++i) {
        const long peak = peakOfReply(in, out);
        if (peak < 0) {
            return -1;
        }
        peaks.append(peak);
    }
    return median(peaks);
}
}

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const auto write = [&dir](const char *name, const QByteArray &content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return QByteArray();
        }
        return path.toLocal8Bit();
    };
    const QByteArray out = dir.filePath(QStringLiteral("reply.eml")).toLocal8Bit();
    const QByteArray tiny
        = write("tiny.eml", head("Hi", "tiny", "text/plain; charset=utf-8") + "\nHello Bob.\n");
    const long base = medianPeak(tiny, out, runs);
    if (tiny.isEmpty() || base < 0) {
        std::fprintf(stderr, "the reply to a tiny message failed\n");
        return 1;
    }
    std::printf("tiny message: peak %ld KiB (subtracted from the others)\n", base);

    struct Case
    {
        const char *name;
        QByteArray (*make)(qsizetype);
        qsizetype bytes;
    };
    const Case cases[] = {
        { "attachment 5 MB", &withAttachment, 5 * 1024 * 1024 },
        { "attachment 47 MB", &withAttachment, 47 * 1024 * 1024 },
        { "plain text 5 MB", &plainText, 5 * 1024 * 1024 },
    };
    bool allMet = true;
    for (const Case &c : cases) {
        const QByteArray message = c.make(c.bytes);
        const QByteArray in = write("in.eml", message);
        const long peak = in.isEmpty() ? -1 : medianPeak(in, out, runs);
        if (peak < 0) {
            std::printf(
                "%-17s %6.1f MB: the reply failed (not met)\n", c.name, message.size() / 1048576.0);
            allMet = false;
            continue;
        }
        const double ratio = double(peak - base) * 1024.0 / double(message.size());
        const bool met = ratio <= limit;
        allMet = allMet && met;
        std::printf(
            "%-17s %6.1f MB: peak %ld KiB, %ld KiB over the tiny reply, %.1fx the input (%s)\n",
            c.name, message.size() / 1048576.0, peak, peak - base, ratio, met ? "met" : "not met");
        std::fflush(stdout);
    }
    std::printf("peak within %.0fx the input: %s\n", limit, allMet ? "met" : "not met");
    return 0;
}
