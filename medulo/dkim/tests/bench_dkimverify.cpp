// Verification speed: a few thousand signed messages of everyday sizes checked one after the
// other with a stored RSA-2048 key, as when a folder of mail from one signer is read.
// Two corpora: everyday mail of about 5 KB on average, and larger mail of about 34 KB on average.
// Usage: bench_dkimverify [--count N] [--rounds N] [--corpus-dir DIR] [--only small|large]
// (Release build; see --help). The corpora are signed into a temporary folder that is removed at
// the end, or made once and kept in --corpus-dir.
// Beside the figure it prints the crypto limit: what one core does when it only hashes each
// message's body with SHA-256 and verifies one RSA-2048 signature per message (OpenSSL alone),
// and the share of that limit the verifier reaches.
// Measured (Release, one core of a shared AMD EPYC build machine with a load of 25 to 38, best of
// 5 rounds, three runs): 34 KB corpus 9,400 to 10,800 messages/s, where the verifier that built
// the canonical body first did 6,000 to 6,900 at the same time; 5 KB corpus 15,000 to 20,000.
// SHA-256 over 34 KB and one RSA-2048 verification alone take about 40 microseconds here.
// Since the header block is scanned into views (only signatures become strings) and the plain
// bytes before a stop of the relaxed body are copied whole, the same machine at a load of 13 to
// 39, run against the former library in turns: 34 KB corpus 12,200 to 13,500 messages/s against
// 9,900 to 10,500 (at a load near 39: 8,400 to 8,800 against 6,800 to 7,200); 5 KB corpus 19,400
// to 22,300 against 17,400 to 20,400.
// Since blocks of plain text are canonicalised at a fixed stride and the header input is written
// into one buffer, at a load of 57 on 15 cores, against the former library in turns on one core:
// 34 KB corpus 14,700 to 17,100 messages/s (median 16,000, 61 % of the crypto limit) against
// 13,600 to 15,000 (median 14,000, 57 %); on the thread's CPU time rather than the clock, 18,100
// to 18,500 (67 %) against 15,900 to 16,100 (58 %). The last line says whether the larger mail
// meets its target of 15,000 messages/s.
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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

// The cost no verifier can avoid, per message: SHA-256 over the body, SHA-256 over the signed
// header input (taken as 600 bytes) and one RSA-2048 verification. Best of the rounds, in
// messages per second; 0 when OpenSSL cannot load the key.
double cryptoLimit(const QList<QByteArray> &corpus, const QString &pemPath, int rounds)
{
    QFile pemFile(pemPath);
    if (!pemFile.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray pem = pemFile.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key) {
        return 0;
    }
    const QByteArray headerInput(600, 'h');
    unsigned char signature[512];
    size_t signatureLength = sizeof(signature);
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(
            EVP_MD_CTX_new(), EVP_MD_CTX_free);
        if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
            || EVP_DigestSign(ctx.get(), signature, &signatureLength,
                   reinterpret_cast<const unsigned char *>(headerInput.constData()),
                   size_t(headerInput.size()))
                != 1) {
            return 0;
        }
    }
    // Verification with the public half only, as the verifier has it.
    unsigned char *der = nullptr;
    const int derLength = i2d_PUBKEY(key.get(), &der);
    const unsigned char *derIn = der;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        d2i_PUBKEY(nullptr, &derIn, derLength), EVP_PKEY_free);
    OPENSSL_free(der);
    if (!publicKey) {
        return 0;
    }
    double best = 0;
    int verified = 0;
    for (int round = 0; round < rounds + 1; ++round) {
        QElapsedTimer timer;
        timer.start();
        verified = 0;
        for (const QByteArray &message : corpus) {
            const qsizetype bodyStart = message.indexOf("\n\n");
            const QByteArrayView body
                = bodyStart < 0 ? QByteArrayView() : QByteArrayView(message).sliced(bodyStart + 2);
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int digestLength = 0;
            EVP_Digest(
                body.data(), size_t(body.size()), digest, &digestLength, EVP_sha256(), nullptr);
            std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(
                EVP_MD_CTX_new(), EVP_MD_CTX_free);
            EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, publicKey.get());
            if (EVP_DigestVerify(ctx.get(), signature, signatureLength,
                    reinterpret_cast<const unsigned char *>(headerInput.constData()),
                    size_t(headerInput.size()))
                == 1) {
                ++verified;
            }
        }
        if (round > 0) { // the first round warms the caches
            best = std::max(best, corpus.size() / (double(timer.nsecsElapsed()) / 1e9));
        }
    }
    return verified == corpus.size() ? best : 0;
}
}

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures DKIM verification of signed messages with a stored RSA-2048 key, against the "
        "crypto limit of the same machine."));
    parser.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("count"),
        QStringLiteral("Messages per corpus (default 3000)."), QStringLiteral("N"),
        QStringLiteral("3000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Timed rounds; the best counts (default 5)."), QStringLiteral("N"),
        QStringLiteral("5"));
    const QCommandLineOption dirOption(QStringLiteral("corpus-dir"),
        QStringLiteral("Folder that keeps the signed corpora between runs (default: a temporary "
                       "folder, removed at the end)."),
        QStringLiteral("DIR"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
        QStringLiteral("Measure one corpus: small (about 5 KB a message) or large (about 34 KB)."),
        QStringLiteral("KIND"));
    parser.addOptions({ countOption, roundsOption, dirOption, onlyOption });
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.positionalArguments().isEmpty()) {
        err << "unexpected argument: " << parser.positionalArguments().constFirst() << Qt::endl;
        parser.showHelp(2);
    }
    bool ok = false;
    const int count = parser.value(countOption).toInt(&ok);
    if (!ok || count <= 0) {
        err << "--count needs a positive number" << Qt::endl;
        return 2;
    }
    const int rounds = parser.value(roundsOption).toInt(&ok);
    if (!ok || rounds <= 0) {
        err << "--rounds needs a positive number" << Qt::endl;
        return 2;
    }
    QStringList kinds { QStringLiteral("small"), QStringLiteral("large") };
    if (parser.isSet(onlyOption)) {
        const QString only = parser.value(onlyOption);
        if (!kinds.contains(only)) {
            err << "--only takes small or large" << Qt::endl;
            return 2;
        }
        kinds = { only };
    }
    QTemporaryDir temporary;
    QString corpusDir = parser.value(dirOption);
    if (corpusDir.isEmpty()) {
        if (!temporary.isValid()) {
            err << "no temporary folder: " << temporary.errorString() << Qt::endl;
            return 1;
        }
        corpusDir = temporary.path();
    } else if (!QDir().mkpath(corpusDir)) {
        err << "cannot make " << corpusDir << Qt::endl;
        return 1;
    }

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

    for (const QString &kind : std::as_const(kinds)) {
        const QString corpusPath
            = corpusDir + QStringLiteral("/dkim-bench-corpus-%1-%2.txt").arg(kind).arg(count);
        if (!QFile::exists(corpusPath)) {
            out << "Signing " << count << " " << kind << " messages with python3-dkim..."
                << Qt::endl;
            const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                { dataDir + QStringLiteral("/makecorpus.py"), QString::number(count), corpusPath,
                    kind });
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
        for (int round = 0; round < rounds; ++round) {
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
        const double limit = cryptoLimit(corpus, dataDir + QStringLiteral("/rsa2048.pem"), rounds);
        out << kind << " messages: " << messages.size() << ", average size "
            << (messages.empty() ? 0 : totalBytes / qint64(messages.size())) << " bytes"
            << Qt::endl;
        out << "  parsing (not part of the figure): " << qRound(messages.size() / (parseNs / 1e9))
            << " messages/s" << Qt::endl;
        out << "  verification with a stored RSA-2048 key: " << qRound(best)
            << " messages/s (best of " << rounds << " rounds)" << Qt::endl;
        if (limit > 0) {
            out << "  crypto limit (SHA-256 of the body and one RSA-2048 verification each): "
                << qRound(limit) << " messages/s; the verifier reaches "
                << qRound(best * 100 / limit) << " % of it" << Qt::endl;
        } else {
            out << "  crypto limit: OpenSSL could not measure it" << Qt::endl;
        }
        if (kind == QLatin1String("large")) {
            // What the larger mail must reach on one core, in process.
            constexpr int target = 15000;
            out << "  target " << target << " messages/s: " << (best >= target ? "met" : "not met")
                << Qt::endl;
        }
    }
    return 0;
}
