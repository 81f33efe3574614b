// Private to Medulo: not installed, not part of its API (tests may include it).
// State of the signature verification job: the signatures of the message and the one being
// checked.
#pragma once

#include "dkimbodyhash_p.h"
#include "dkimcheckpolicy.h"
#include "dkimchecksignaturejob.h"
#include "dkimheaderparser.h"
#include "dkimheaderscan_p.h"
#include "dkiminfo.h"
#include "dkimkeyrecord.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QVarLengthArray>

#include <optional>

struct evp_pkey_st;
struct evp_md_st;

namespace ZuvoMime
{
class Message;
}

namespace Medulo
{
class DKIMDownloadKeyJob;
struct DKIMCryptoFunctions;

class DKIMCheckSignatureJobPrivate
{
public:
    // Everything that belongs to one DKIM-Signature header while it is checked.
    struct Attempt
    {
        DKIMHeaderParser::Header header;
        DKIMInfo dkimInfo;
        DKIMKeyRecord dkimKeyRecord;
        QByteArray headerCanonizationResult;
        // How the body was hashed, so that its canonical form can be given on request: it is
        // hashed without being built.
        bool bodyHashed = false;
        bool bodyRelaxed = false;
        qint64 bodyLimit = -1;
        // The digest a= names, chosen once when the body is hashed and used again for the
        // header input.
        const evp_md_st *md = nullptr;
        DKIMCheckSignatureJob::DKIMError error = DKIMCheckSignatureJob::DKIMError::Any;
        // Words for the error where its code does not say enough (see CheckSignatureResult).
        QString errorText;
        DKIMCheckSignatureJob::DKIMWarning warning = DKIMCheckSignatureJob::DKIMWarning::Any;
        DKIMCheckSignatureJob::DKIMStatus status = DKIMCheckSignatureJob::DKIMStatus::Unknown;
    };

    explicit DKIMCheckSignatureJobPrivate(DKIMCheckSignatureJob *qq)
        : q(qq)
    { }

    void checkNextSignature();
    // Ends the signature being checked: on to the next one unless it verified or none is left.
    void signatureDone();
    void failSignature(DKIMCheckSignatureJob::DKIMError error);
    void finish();
    void downloadKey();
    void parseDKIMKeyRecord(
        const QString &str, const QString &domain, const QString &selector, bool storeKeyValue);
    void verifyRSASignature();
    void verifyEd25519Signature(evp_pkey_st *key);
    QByteArray buildHeaderInput(bool removeQuoteOnContentType) const;
    // The body hash of one canonical form, digest and l= limit, computed once per job.
    const DKIMBodyHash::Result &bodyHash(bool relaxed, const evp_md_st *md, qint64 limit);
    [[nodiscard]] QByteArray canonicalBodyOfCurrent() const;

    DKIMCheckSignatureJob *const q;
    // libcrypto's functions, set once a signature has come as far as its body hash.
    const DKIMCryptoFunctions *crypto = nullptr;
    QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult>
        checkSignatureAuthenticationResult;
    DKIMCheckPolicy policy;
    DKIMHeaderParser headerParser;
    std::shared_ptr<ZuvoMime::Message> message;
    QString fromEmail;
    // The fields of the message, top first, as views into head or into parsedHeaders (when the
    // job was handed a parsed block). Only the signatures are made into headers with their
    // unfolded values: the other fields are hashed as they stand.
    struct Field
    {
        QByteArrayView rawName;
        QByteArrayView rawValue;
        // Its bounds in head; unused for a field of parsedHeaders.
        DKIMHeaderScan::Field bounds;
    };
    QByteArray head;
    QList<DKIMHeaderParser::Header> parsedHeaders;
    QList<Field> headers;
    // The header of the field at index, with its unfolded value.
    [[nodiscard]] DKIMHeaderParser::Header headerAt(qsizetype index) const;
    // Positions in headers, top first, by the name as h= lists it (lower case, no blanks). A
    // header block has a dozen or two names: a list searched from the front is cheaper to build
    // and to search than a hash table.
    // Kept on the stack of the job: a list and a copy of each name cost more than the lookups.
    struct NamedHeaders
    {
        // The trimmed raw name, a view into headers' storage; compared without ASCII case.
        QByteArrayView name;
        QVarLengthArray<qsizetype, 4> positions;
    };
    QVarLengthArray<NamedHeaders, 4> headersByName;
    // The position of name in headersByName, or -1.
    [[nodiscard]] qsizetype headerIndex(QByteArrayView name) const;
    QList<qsizetype> signatureIndexes;
    qsizetype nextSignature = 0;
    // The message carries more signatures than are checked (signatureIndexes holds the first).
    bool tooManySignatures = false;
    std::optional<QByteArray> encodedBody;
    struct BodyHashEntry
    {
        bool relaxed;
        const evp_md_st *md;
        qint64 limit;
        DKIMBodyHash::Result result;
    };
    QList<BodyHashEntry> bodyHashes;
    Attempt current;
    std::optional<Attempt> firstFailure;
    QPointer<DKIMDownloadKeyJob> downloadJob;
    bool finished = false;
};
}
