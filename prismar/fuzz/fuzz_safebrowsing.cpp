// libFuzzer entry point for the Safe Browsing client's readers of outside data: the update answer
// of the service (with the Rice decoding of what it holds), the hash-prefix database file and the
// canonicalisation of URLs. The first byte picks the reader; the rest is its input.
#include "prismar/createphishingurldatabasejob.h"
#include "prismar/localdatabasefile.h"
#include "prismar/ricedecoder.h"
#include "prismar/urlhashing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Prismar;

namespace
{
void update(const QByteArray &body)
{
    auto *job = new CreatePhishingUrlDataBaseJob;
    UpdateDataBaseInfo info;
    int reports = 0;
    QObject::connect(job, &CreatePhishingUrlDataBaseJob::finished, job,
        [&](const UpdateDataBaseInfo &answer,
            CreatePhishingUrlDataBaseJob::DataBaseDownloadResult) {
            info = answer;
            ++reports;
        });
    job->parseResult(body);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (reports != 1) {
        std::abort();
    }
    for (const Addition &addition : std::as_const(info.additionList)) {
        const QList<quint32> prefixes = RiceDecoder::decodeHashPrefixes(addition.riceDeltaEncoding);
        // Never more values than the data has bits for, plus the first one.
        if (prefixes.size() > addition.riceDeltaEncoding.encodingData.size() * 8 + 1) {
            std::abort();
        }
    }
    for (const Removal &removal : std::as_const(info.removalList)) {
        (void)RiceDecoder::decodeIndices(removal.riceDeltaEncoding);
    }
}

void databaseFile(const QByteArray &content)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return;
        }
        file.write(content);
    }
    LocalDataBaseFile file(path);
    if (!file.isValid()) {
        return;
    }
    const quint64 count = file.prefixCount();
    for (quint64 i = 0; i < count && i < 64; ++i) {
        const QByteArray stored = file.prefixAt(i).toByteArray();
        // A stored prefix is found again through a key it begins.
        if (file.findPrefix(stored + QByteArray(32, '\0')).isEmpty() && !stored.isEmpty()) {
            std::abort();
        }
    }
    (void)file.findPrefix(QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    (void)file.allPrefixes();
}

void url(const QByteArray &text)
{
    const UrlHashing hashing(text);
    const QHash<QByteArray, QByteArray> hashes = hashing.fullHashes();
    if (hashes.size() > 30 || hashing.expressions().size() > 30) {
        std::abort();
    }
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
        if (it.key().size() != 32 || it.value() != it.key().first(4)) {
            std::abort();
        }
    }
    (void)UrlHashing::canonicalUrl(QByteArrayView(text));
    (void)UrlHashing::canonicalUrl(QUrl(QString::fromLatin1(text)));
}

bool setUp()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    if (!QCoreApplication::instance()) {
        static int count = 1;
        static char name[] = "fuzz_prismar_safebrowsing";
        static char *args[] = { name, nullptr };
        static QCoreApplication app(count, args);
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = setUp();
    Q_UNUSED(ready);
    if (size == 0) {
        return 0;
    }
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        update(input);
        break;
    case 1:
        databaseFile(input);
        break;
    default:
        url(input);
        break;
    }
    return 0;
}
