// libFuzzer entry point for the DKIM-Signature tag parser and what reads the same kind of text:
// key records, DMARC records and the header block parser. The one-pass body hash must equal the
// hash of the built canonical form for every input.
#include "medulo/dkim/dkimbodyhash_p.h"
#include "medulo/dkim/dkimheaderparser.h"
#include "medulo/dkim/dkiminfo.h"
#include "medulo/dkim/dkimkeyrecord.h"
#include "medulo/dkim/dkimutil_p.h"
#include "medulo/dkim/dmarcinfo.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace
{
bool quietLogs()
{
    // The parsers log what they skip; a fuzzer run would drown in it.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = quietLogs();
    Q_UNUSED(quiet);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromLatin1(input);

    Medulo::DKIMInfo info;
    if (info.parseDKIM(text)) {
        (void)info.isValid();
        (void)info.listSignedHeader();
        (void)info.iDomain();
        (void)info.bodyLengthCount();
        Medulo::DKIMInfo copy = info;
        if (!(copy == info)) {
            std::abort();
        }
    }
    Medulo::DKIMKeyRecord record;
    if (record.parseKey(text)) {
        (void)record.publicKey();
        (void)record.flags();
    }
    Medulo::DMARCInfo dmarc;
    (void)dmarc.parseDMARC(text);

    Medulo::DKIMHeaderParser parser;
    parser.setHead(input);
    parser.parse();
    (void)parser.listHeaders();
    while (!parser.headerType(QStringLiteral("from")).isNull()) { }

    for (const bool relaxed : { false, true }) {
        QByteArray canonical = relaxed ? Medulo::DKIMUtilPrivate::bodyCanonizationRelaxed(input)
                                       : Medulo::DKIMUtilPrivate::bodyCanonizationSimple(input);
        const qint64 limit = size > 0 ? qint64(data[0]) * 7 - 1 : -1;
        const Medulo::DKIMBodyHash::Result hashed = Medulo::DKIMBodyHash::hash(
            input, relaxed, Medulo::DKIMUtilPrivate::sha256Digest(), limit);
        if (hashed.canonicalLength != canonical.size()) {
            std::abort();
        }
        if (limit >= 0 && limit < canonical.size()) {
            canonical.truncate(limit);
        }
        if (hashed.digest != QCryptographicHash::hash(canonical, QCryptographicHash::Sha256)) {
            std::abort();
        }
    }
    return 0;
}
