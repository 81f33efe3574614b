// Memory for one large message, run by hand in a Release build:
//   bench_olvenda_bigimport [MiB] [text|crlf|attachment]   (default 200, attachment)
// Writes an mbox holding one message of that size between two small ones (a plain text body, or
// a short text with a base64 attachment; "crlf": the text one with CRLF line ends), imports it into
// a fresh store in a temporary folder and tells the peak resident size the import added, and that
// peak over the message's size.
#include "olvenda/mailimportjob.h"
#include "olvenda/testing/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Olvenda;

namespace
{
// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Forgets the peak so far: the next VmHWM is measured from now on.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

QByteArray small(int n)
{
    return "From a@example.org Mon Dec 28 10:00:00 2026\nFrom: a@example.org\nSubject: small "
        + QByteArray::number(n) + "\nMessage-ID: <small" + QByteArray::number(n)
        + "@example.org>\n\nA few words.\n\n";
}

bool writeMbox(const QString &path, qint64 size, bool text, bool crlf)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(small(1));
    file.write("From b@example.org Mon Dec 28 10:00:00 2026\nFrom: b@example.org\n"
               "Subject: large\nMessage-ID: <large@example.org>\nMIME-Version: 1.0\n");
    QByteArray line;
    if (text) {
        file.write("Content-Type: text/plain; charset=utf-8\n\n");
        line = "meeting report budget quarter review release invoice travel schedule 1234\n";
    } else {
        file.write("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                   "Content-Type: text/plain\n\nSee the file.\n--b\n"
                   "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
                   "Content-Disposition: attachment; filename=\"data.bin\"\n\n");
        line = QByteArray(76, 'A') + '\n';
    }
    if (crlf) {
        line.replace("\n", "\r\n");
    }
    QByteArray chunk;
    while (chunk.size() < 1024 * 1024) {
        chunk += line;
    }
    for (qint64 written = 0; written < size; written += chunk.size()) {
        file.write(chunk);
    }
    if (!text) {
        file.write("--b--\n");
    }
    file.write("\n");
    file.write(small(2));
    return true;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 200) * 1024 * 1024;
    const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray("attachment");
    const bool crlf = kind == "crlf";
    const bool text = crlf || kind == "text";
    QTemporaryDir dir;
    const QString mboxPath = dir.filePath(QStringLiteral("large.mbox"));
    if (!writeMbox(mboxPath, size, text, crlf)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mboxPath));
        return 1;
    }
    QString error;
    if (!Testing::Store::open(dir.filePath(QStringLiteral("store.sqlite")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const Collection folder = Testing::Store::createCollection(QStringLiteral("bench"));
    resetPeak();
    const long base = statusKiB("VmRSS");
    auto *import = new MailImportJob(mboxPath, folder);
    if (!import->exec()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(import->errorText()));
        return 1;
    }
    QCoreApplication::processEvents(); // lets the index commit
    Testing::Store::reset(); // waits for the writes still queued
    const long peak = statusKiB("VmHWM");
    std::printf("%s message of %lld MiB: %lld imported, baseline %ld KiB, peak %ld KiB, "
                "added %.2f x the message\n",
        kind.constData(), size / 1048576, import->importedCount(), base, peak,
        double(peak - base) * 1024.0 / double(size));
    return 0;
}
