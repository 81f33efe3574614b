// Verification speed: a few thousand signed messages of everyday sizes checked one after the
// other with a stored RSA-2048 key, as when a folder of mail from one signer is read.
// Two corpora: everyday mail of about 5 KB on average, and larger mail of about 34 KB on average.
// Usage: bench_dkimverify [count]   (Release build; the corpora are made once and kept)
// Measured (Release, one core of a shared AMD EPYC build machine with a load of 25 to 38, best of
// 5 rounds, three runs): 34 KB corpus 9,400 to 10,800 messages/s, where the verifier that built
// the canonical body first did 6,000 to 6,900 at the same time; 5 KB corpus 15,000 to 20,000.
// SHA-256 over 34 KB and one RSA-2048 verification alone take about 40 microseconds here.
// Since the header block is scanned into views (only signatures become strings) and the plain
// bytes before a stop of the relaxed body are copied whole, the same machine at a load of 13 to
// 39, run against the former library in turns: 34 KB corpus 12,200 to 13,500 messages/s against
// 9,900 to 10,500 (at a load near 39: 8,400 to 8,800 against 6,800 to 7,200); 5 KB corpus 19,400
// to 22,300 against 17,400 to 20,400.
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

using namespace Medulo;

namespace
{
QList<QByteArray> loadCorpus(const QString &path)
{
    QFile file(path);
    QList<QByteArray> messages;
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    const QByteArray data = file.readAll();
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype lineEnd = data.indexOf('\n', pos);
        if (lineEnd < 0) {
            break;
        }
        const qsizetype length = data.mid(pos, lineEnd - pos).toLongLong();
        messages.append(data.mid(lineEnd + 1, length));
        pos = lineEnd + 1 + length;
    }
    return messages;
}
}

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 3000;
    QTextStream out(stdout);

    const QString dataDir = QString::fromUtf8(ZUVO_TEST_DATA_DIR);
    QFile recordFile(dataDir + QStringLiteral("/rsa2048.txt"));
    if (!recordFile.open(QIODevice::ReadOnly)) {
        return 1;
    }
    KeyInfo key;
    key.keyValue = QString::fromLatin1(recordFile.readAll());
    key.selector = QStringLiteral("s2048");
    key.domain = QStringLiteral("example.org");
    key.storedAtDateTime = QDateTime::currentDateTime();
    DKIMManagerKey::self()->addKey(key);
    DKIMCheckPolicy policy;
    policy.setSaveKey(1);

    for (const char *kind : { "small", "large" }) {
        const QString corpusPath = QCoreApplication::applicationDirPath()
            + QStringLiteral("/dkim-bench-corpus-%1-%2.txt").arg(QLatin1String(kind)).arg(count);
        if (!QFile::exists(corpusPath)) {
            out << "Signing " << count << " " << kind << " messages with python3-dkim (once)..."
                << Qt::endl;
            const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                { dataDir + QStringLiteral("/makecorpus.py"), QString::number(count), corpusPath,
                    QLatin1String(kind) });
            if (rc != 0) {
                out << "could not make the corpus" << Qt::endl;
                return 1;
            }
        }
        const QList<QByteArray> corpus = loadCorpus(corpusPath);
        qint64 totalBytes = 0;
        std::vector<std::shared_ptr<ZuvoMime::Message>> messages;
        QElapsedTimer parseTimer;
        parseTimer.start();
        for (const QByteArray &data : corpus) {
            auto message = std::make_shared<ZuvoMime::Message>();
            message->setContent(data);
            message->parse();
            messages.push_back(message);
            totalBytes += data.size();
        }
        const qint64 parseNs = parseTimer.nsecsElapsed();

        int valid = 0;
        int checked = 0;
        auto verifyAll = [&] {
            for (const auto &message : messages) {
                auto job = new DKIMCheckSignatureJob;
                QObject::connect(job, &DKIMCheckSignatureJob::result, job,
                    [&](const DKIMCheckSignatureJob::CheckSignatureResult &result) {
                        ++checked;
                        if (result.status == DKIMCheckSignatureJob::DKIMStatus::Valid) {
                            ++valid;
                        }
                    });
                job->setPolicy(policy);
                job->setMessage(message);
                job->start();
                if ((checked & 255) == 0) {
                    // Finished jobs delete themselves from the event loop, as in the viewer.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        };

        verifyAll(); // warm-up: the key is decoded once, caches are filled
        double best = 0;
        for (int round = 0; round < 5; ++round) {
            valid = checked = 0;
            QElapsedTimer timer;
            timer.start();
            verifyAll();
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            best = std::max(best, checked / seconds);
            if (valid != int(messages.size())) {
                out << "only " << valid << " of " << messages.size() << " verified" << Qt::endl;
                return 1;
            }
        }
        out << kind << " messages: " << messages.size() << ", average size "
            << (messages.empty() ? 0 : totalBytes / qint64(messages.size())) << " bytes"
            << Qt::endl;
        out << "  parsing (not part of the figure): " << qRound(messages.size() / (parseNs / 1e9))
            << " messages/s" << Qt::endl;
        out << "  verification with a stored RSA-2048 key: " << qRound(best)
            << " messages/s (best of 5 rounds)" << Qt::endl;
    }
    return 0;
}
