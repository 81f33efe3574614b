/*
 * Verifies the DKIM signatures of one message and ends in one result. start() indexes the header
 * fields, then checkNextSignature() takes the signatures from the top down: tags, body hash, key,
 * key record, cryptography. Each outcome passes through signatureDone(): a valid signature ends
 * the job, a failure moves on to the next, and if none is valid the first failure is reported. The
 * signature in hand lives in current, which is replaced when the next one starts, so code that
 * reports a failure must return and not touch references into it.
 */
#include "dkimchecksignaturejob.h"
#include "dkimchecksignaturejob_p.h"
#include "dkimcrypto_p.h"
#include "dkimdownloadkeyjob.h"
#include "dkimmanagerkey.h"
#include "dkimutil.h"
#include "dkimutil_p.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvocodecs/zuvocodecs.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvomime/message.h"

#include <QDateTime>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace Medulo;

using DKIMError = DKIMCheckSignatureJob::DKIMError;
using DKIMWarning = DKIMCheckSignatureJob::DKIMWarning;
using DKIMStatus = DKIMCheckSignatureJob::DKIMStatus;

namespace
{
QString lastOpenSslError(const DKIMCryptoFunctions &c)
{
    // ERR_get_error() takes the oldest entry off this thread's queue, so each call reports and
    // removes one error. The _n form cuts the text at the buffer size and ends it with a zero
    // byte.
    char buffer[256] = {};
    c.ERR_error_string_n(c.ERR_get_error(), buffer, sizeof(buffer));
    return QString::fromLatin1(buffer);
}

struct PKeyDeleter
{
    // libcrypto is reached through a table of functions obtained at run time, so the deleter
    // carries the address of the free function. A default-made PKeyPtr has a null one, which does
    // no harm while it holds no key: unique_ptr does not call its deleter for a null pointer.
    decltype(&::EVP_PKEY_free) free = nullptr;
    void operator()(EVP_PKEY *key) const { free(key); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyDeleter>;

// Decoding a key is far dearer than verifying with it, and a mail folder holds many messages of
// few signers: keep the keys last decoded, per thread, by their p= text.
class PublicKeyCache
{
public:
    // Lends the key without a reference: a caller that keeps it past the next insert() must take
    // one of its own.
    EVP_PKEY *find(const QString &publicKey) const
    {
        const auto it = mKeys.constFind(publicKey);
        return it == mKeys.constEnd() ? nullptr : it->get();
    }
    // Takes over the reference held by key, which must not be null, since shared_ptr would run the
    // deleter even on a null pointer.
    void insert(const QString &publicKey, PKeyPtr key)
    {
        // A full cache is emptied whole instead of tracking what was used last: the 65th different
        // key finds 64 entries, clears them and is stored alone. Keys still in use survive,
        // because decodePublicKey() gave their users a reference of their own.
        if (mKeys.size() >= 64) {
            mKeys.clear();
        }
        const PKeyDeleter deleter = key.get_deleter();
        mKeys.insert(publicKey, std::shared_ptr<EVP_PKEY>(key.release(), deleter));
    }

private:
    QHash<QString, std::shared_ptr<EVP_PKEY>> mKeys;
};

// The key of a p= value and a reference of its own, or null with the warnings logged. An Ed25519
// key (RFC 8463) is the bare 32 bytes of the public key.
PKeyPtr decodePublicKey(const DKIMCryptoFunctions &c, const QString &publicKey, bool ed25519)
{
    thread_local PublicKeyCache cache;
    const PKeyDeleter deleter { c.EVP_PKEY_free };
    // The same p= text can be read as either kind of key, so the kind is part of the cache key.
    // The colon is outside the base64 alphabet, which keeps the two sets apart.
    const QString cacheKey = ed25519 ? QStringLiteral("ed25519:") + publicKey : publicKey;
    if (EVP_PKEY *cached = cache.find(cacheKey)) {
        c.EVP_PKEY_up_ref(cached);
        return PKeyPtr(cached, deleter);
    }
    const QByteArray der = QByteArray::fromBase64(publicKey.toLatin1());
    if (ed25519) {
        EVP_PKEY *raw = nullptr;
        // EVP_PKEY_new_raw_public_key() gets exactly 32 bytes or is not called; any other length
        // ends in the null result below.
        if (der.size() == 32) {
            raw = c.EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                reinterpret_cast<const unsigned char *>(der.constData()), size_t(der.size()));
        }
        if (!raw) {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Failed to load public key";
            return {};
        }
        // A new key has one reference. Raising the count to two lets the cache and the caller each
        // free theirs, whichever comes first.
        c.EVP_PKEY_up_ref(raw);
        cache.insert(cacheKey, PKeyPtr(raw, deleter));
        return PKeyPtr(raw, deleter);
    }
    EVP_PKEY *key = nullptr;
    // No structure given: both the SubjectPublicKeyInfo that signers publish and a bare
    // RSAPublicKey decode.
    OSSL_DECODER_CTX *ctx = c.OSSL_DECODER_CTX_new_for_pkey(
        &key, "DER", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (!ctx) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Failed to create OSSL_DECODER_CTX";
    } else {
        // The decoder moves the pointer and lowers the length as it reads, so it works on local
        // variables. Whether decoding succeeded is judged below by key, not by the return value.
        const unsigned char *data = reinterpret_cast<const unsigned char *>(der.constData());
        size_t length = size_t(der.size());
        if (c.OSSL_DECODER_from_data(ctx, &data, &length) != 1) {
            qCWarning(MEDULO_DKIMCHECKER_LOG)
                << "Failed to decode public key:" << lastOpenSslError(c);
        }
        c.OSSL_DECODER_CTX_free(ctx);
    }
    if (!key) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Failed to load public key";
        return {};
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG) << "Success loading public key";
    c.EVP_PKEY_up_ref(key);
    cache.insert(cacheKey, PKeyPtr(key, deleter));
    return PKeyPtr(key, deleter);
}

enum class VerifyResult
{
    Verified,
    NotVerified,
    // The verification could not be set up, which says nothing about the signature. Callers retry
    // with the other header form only after NotVerified.
    NotRun,
};

struct PKeyCtxDeleter
{
    decltype(&::EVP_PKEY_CTX_free) free = nullptr;
    void operator()(EVP_PKEY_CTX *ctx) const { free(ctx); }
};

// Setting up a verification fetches the algorithm from the provider, which costs about as much
// as the RSA verification itself: keep a context ready per key and digest, per thread, and hand
// it the digest of the signed data.
EVP_PKEY_CTX *rsaVerifyContext(const DKIMCryptoFunctions &c, EVP_PKEY *key, const EVP_MD *md)
{
    struct Entry
    {
        std::shared_ptr<EVP_PKEY> key;
        const EVP_MD *md;
        std::unique_ptr<EVP_PKEY_CTX, PKeyCtxDeleter> ctx;
    };
    // A returned pointer belongs to this list and lasts until a later call on the same thread
    // empties it, so use it at once and do not store it. A growing list moves the owners, not the
    // contexts themselves.
    thread_local std::vector<Entry> contexts;
    for (const Entry &entry : contexts) {
        // Compared by address: decodePublicKey() hands out the same object for the same p= text as
        // long as its cache holds it. A key decoded again has another address and gets a context
        // of its own.
        if (entry.key.get() == key && entry.md == md) {
            return entry.ctx.get();
        }
    }
    std::unique_ptr<EVP_PKEY_CTX, PKeyCtxDeleter> ctx(
        c.EVP_PKEY_CTX_new(key, nullptr), PKeyCtxDeleter { c.EVP_PKEY_CTX_free });
    if (!ctx || c.EVP_PKEY_verify_init(ctx.get()) != 1
        || c.EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || c.EVP_PKEY_CTX_set_signature_md(ctx.get(), md) != 1) {
        c.ERR_clear_error();
        return nullptr;
    }
    if (contexts.size() >= 16) {
        contexts.clear();
    }
    // The entry keeps its key alive, so that a freed key's address cannot name a stale context.
    c.EVP_PKEY_up_ref(key);
    contexts.push_back(
        { std::shared_ptr<EVP_PKEY>(key, PKeyDeleter { c.EVP_PKEY_free }), md, std::move(ctx) });
    return contexts.back().ctx.get();
}

VerifyResult verifyRsaSignature(const DKIMCryptoFunctions &c, EVP_PKEY *key, const EVP_MD *md,
    const QByteArray &signature, const QByteArray &data)
{
    EVP_PKEY_CTX *ctx = rsaVerifyContext(c, key, md);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx
        || c.EVP_Digest(data.constData(), size_t(data.size()), digest, &length, md, nullptr) != 1) {
        qCDebug(MEDULO_DKIMCHECKER_LOG)
            << "Failed to initialize signature verification:" << lastOpenSslError(c);
        return VerifyResult::NotRun;
    }
    const int rc
        = c.EVP_PKEY_verify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
            size_t(signature.size()), digest, length);
    // Zero means that the signature does not match, a negative value that the call itself failed;
    // both count as not verified. The error queue is emptied so that a later log line does not
    // show what this failure left behind.
    if (rc < 1) {
        qCDebug(MEDULO_DKIMCHECKER_LOG) << "Signature verification failed:" << lastOpenSslError(c);
        c.ERR_clear_error();
        return VerifyResult::NotVerified;
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG) << "Signature successfully verified";
    return VerifyResult::Verified;
}

// md is null for Ed25519, which takes the data as it is.
VerifyResult verifySignature(const DKIMCryptoFunctions &c, EVP_PKEY *key, const EVP_MD *md,
    const QByteArray &signature, const QByteArray &data)
{
    if (md) {
        return verifyRsaSignature(c, key, md, signature, data);
    }
    // This path serves Ed25519, which OpenSSL verifies in one call, without update and final
    // steps, hence EVP_DigestVerify() with the whole input.
    EVP_MD_CTX *ctx = c.EVP_MD_CTX_new();
    if (!ctx || c.EVP_MD_CTX_reset(ctx) != 1) {
        qCDebug(MEDULO_DKIMCHECKER_LOG)
            << "Failed to initialize signature verification:" << lastOpenSslError(c);
        c.EVP_MD_CTX_free(ctx);
        return VerifyResult::NotRun;
    }
    EVP_PKEY_CTX *pkeyCtx = nullptr;
    if (c.EVP_DigestVerifyInit(ctx, &pkeyCtx, md, nullptr, key) != 1) {
        qCDebug(MEDULO_DKIMCHECKER_LOG)
            << "Failed to initialize signature verification:" << lastOpenSslError(c);
        c.EVP_MD_CTX_free(ctx);
        return VerifyResult::NotRun;
    }
    if (md) {
        c.EVP_PKEY_CTX_set_rsa_padding(pkeyCtx, RSA_PKCS1_PADDING);
    }
    const int rc = c.EVP_DigestVerify(ctx,
        reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()),
        reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    c.EVP_MD_CTX_free(ctx);
    if (rc < 1) {
        qCDebug(MEDULO_DKIMCHECKER_LOG) << "Signature verification failed:" << lastOpenSslError(c);
        c.ERR_clear_error();
        return VerifyResult::NotVerified;
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG) << "Signature successfully verified";
    return VerifyResult::Verified;
}

QByteArray withoutWhitespace(const QString &text)
{
    // Folded header values carry blanks and line ends inside the base64; with them gone the text
    // can take the quick path of decodeBase64Value().
    QByteArray out = text.toLatin1();
    out.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return out;
}

// The bytes of a base64 tag value without its whitespace. Well-formed text (the alphabet, then
// "=" padding to a whole quantum) goes through the faster decoder, which gives the same bytes;
// anything else is read as QByteArray::fromBase64 reads it.
QByteArray decodeBase64Value(const QByteArray &text)
{
    // Steps back over at most two "=" signs. "QUI=" gives end 3 and size 4, which is well-formed,
    // and so is "QUI" without padding. "QQ=" has padding but size 3, and "QUJDR" leaves 5 % 4 ==
    // 1, a lone character that cannot make a byte: both go to fromBase64().
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == '=' && text.size() - end < 2) {
        --end;
    }
    const bool padded = end < text.size();
    bool wellFormed = end % 4 != 1 && (!padded || text.size() % 4 == 0);
    // Checked without a branch per byte: a signature has hundreds of them.
    static constexpr auto alphabet = [] {
        std::array<bool, 256> table {};
        for (int c = 0; c < 256; ++c) {
            table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                || c == '+' || c == '/';
        }
        return table;
    }();
    bool allInAlphabet = true;
    const char *const data = text.constData();
    for (qsizetype i = 0; i < end; ++i) {
        // The uchar cast matters where char is signed: a byte such as 0xE9 would otherwise give an
        // index outside the table.
        allInAlphabet &= alphabet[uchar(data[i])];
    }
    wellFormed = wellFormed && allInAlphabet;
    return wellFormed ? ZuvoCodecs::base64Decode(text) : QByteArray::fromBase64(text);
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/' || c == '=';
}

bool isFoldingWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The signature header as it was signed: the value of its b= tag emptied, every other byte kept
// (the blanks before a following tag's ";" too, as signers hash them).
QByteArray withEmptySignatureTag(const QByteArray &value)
{
    // Walks from ";" to ";", and the test for a one-letter name keeps "bh" from passing for "b".
    // In "v=1; b=ab c ; d=x" the first tag ends at 3, the b tag has its "=" at 6 and its last
    // base64 character at 10, so four bytes from 7 on are removed and "v=1; b= ; d=x" remains.
    qsizetype pos = 0;
    const qsizetype size = value.size();
    while (pos < size) {
        qsizetype nameStart = pos;
        while (nameStart < size && isFoldingWhitespace(value.at(nameStart))) {
            ++nameStart;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size
            && (std::isalnum(static_cast<unsigned char>(value.at(nameEnd)))
                || value.at(nameEnd) == '_')) {
            ++nameEnd;
        }
        qsizetype equals = nameEnd;
        while (equals < size && isFoldingWhitespace(value.at(equals))) {
            ++equals;
        }
        qsizetype tagEnd = value.indexOf(';', nameEnd);
        if (tagEnd < 0) {
            tagEnd = size;
        }
        if (equals < size && value.at(equals) == '=' && nameEnd - nameStart == 1
            && value.at(nameStart) == 'b') {
            if (tagEnd == size) {
                // The last tag: blanks after its value go with it, as the value's surrounding
                // whitespace.
                return value.left(equals + 1);
            }
            qsizetype lastData = tagEnd - 1;
            // "=" counts as a base64 character so that padding is removed with the value. The
            // search stops at the tag's own "=" at the latest; then the value is empty already and
            // the header is returned unchanged.
            while (lastData > equals && !isBase64Char(value.at(lastData))) {
                --lastData;
            }
            if (lastData > equals) {
                QByteArray out = value;
                out.remove(equals + 1, lastData - equals);
                return out;
            }
            return value;
        }
        pos = tagEnd + 1;
    }
    return value;
}

bool equalAsciiCaseInsensitive(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Folds just A to Z, so that the result does not depend on a locale and all other bytes have
    // to match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a.at(i)) != lower(b.at(i))) {
            return false;
        }
    }
    return true;
}

// Whether a raw field name, read as Latin-1, lower-cased and trimmed of white space (that of
// Latin-1 too), is "dkim-signature".
bool isSignatureName(QByteArrayView rawName)
{
    const auto isSpace = [](char c) {
        const uchar u = uchar(c);
        return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x85 || u == 0xa0;
    };
    qsizetype begin = 0;
    qsizetype end = rawName.size();
    while (begin < end && isSpace(rawName.at(begin))) {
        ++begin;
    }
    while (end > begin && isSpace(rawName.at(end - 1))) {
        --end;
    }
    return rawName.sliced(begin, end - begin).compare("dkim-signature", Qt::CaseInsensitive) == 0;
}
}

bool DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult::isValid() const
{
    return method != AuthenticationMethod::Unknown;
}

bool DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult::operator==(
    const DKIMCheckSignatureAuthenticationResult &other) const
{
    return errorStr == other.errorStr && infoResult == other.infoResult && method == other.method
        && status == other.status && sdid == other.sdid && auid == other.auid;
}

// True once there is a verdict of whatever kind: a result whose status is Invalid is valid in this
// sense.
bool DKIMCheckSignatureJob::CheckSignatureResult::isValid() const
{
    return status != DKIMStatus::Unknown;
}

bool DKIMCheckSignatureJob::CheckSignatureResult::operator==(
    const CheckSignatureResult &other) const
{
    return error == other.error && errorText == other.errorText && warning == other.warning
        && status == other.status && signedBy == other.signedBy && auid == other.auid
        && fromEmail == other.fromEmail && authenticationResult == other.authenticationResult;
}

bool DKIMCheckSignatureJob::CheckSignatureResult::operator!=(
    const CheckSignatureResult &other) const
{
    return !(*this == other);
}

QDebug Medulo::operator<<(QDebug d, const DKIMCheckSignatureJob::CheckSignatureResult &t)
{
    d << " error " << t.error;
    if (!t.errorText.isEmpty()) {
        d << " errorText " << t.errorText;
    }
    d << " warning " << t.warning;
    d << " status " << t.status;
    d << " signedBy " << t.signedBy;
    d << " fromEmail " << t.fromEmail;
    d << " auid " << t.auid;
    d << " authenticationResult " << t.authenticationResult;
    return d;
}

QDebug Medulo::operator<<(
    QDebug d, const DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult &t)
{
    d << " method " << t.method;
    d << " errorStr " << t.errorStr;
    d << " status " << t.status;
    d << " sdid " << t.sdid;
    d << " auid " << t.auid;
    d << " inforesult " << t.infoResult;
    return d;
}

DKIMCheckSignatureJob::DKIMCheckSignatureJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMCheckSignatureJobPrivate(this))
{ }

DKIMCheckSignatureJob::~DKIMCheckSignatureJob() = default;

void DKIMCheckSignatureJob::setMessage(const std::shared_ptr<ZuvoMime::Message> &message)
{
    d->message = message;
}

std::shared_ptr<ZuvoMime::Message> DKIMCheckSignatureJob::message() const
{
    return d->message;
}

void DKIMCheckSignatureJob::setPolicy(const DKIMCheckPolicy &policy)
{
    d->policy = policy;
}

DKIMCheckPolicy DKIMCheckSignatureJob::policy() const
{
    return d->policy;
}

// If the parser has already run, start() takes the fields from it and does not scan the message
// head, so it must have parsed the same message.
void DKIMCheckSignatureJob::setHeaderParser(const DKIMHeaderParser &headerParser)
{
    d->headerParser = headerParser;
}

// Carried into the result unchanged; it has no part in judging the signatures here.
void DKIMCheckSignatureJob::setCheckSignatureAuthenticationResult(
    const QList<DKIMCheckSignatureAuthenticationResult> &lst)
{
    d->checkSignatureAuthenticationResult = lst;
}

DKIMCheckSignatureJob::DKIMError DKIMCheckSignatureJob::error() const
{
    return d->current.error;
}

DKIMCheckSignatureJob::DKIMWarning DKIMCheckSignatureJob::warning() const
{
    return d->current.warning;
}

// Acts on the signature in hand: checkNextSignature() begins with a fresh attempt, so a value set
// before start() is lost for a signed message.
void DKIMCheckSignatureJob::setWarning(DKIMWarning warning)
{
    d->current.warning = warning;
}

DKIMCheckSignatureJob::DKIMStatus DKIMCheckSignatureJob::status() const
{
    return d->current.status;
}

void DKIMCheckSignatureJob::setStatus(DKIMStatus status)
{
    d->current.status = status;
}

QString DKIMCheckSignatureJob::dkimValue() const
{
    return d->current.header.headerValue;
}

QString DKIMCheckSignatureJob::headerCanonizationResult() const
{
    return QString::fromLatin1(d->current.headerCanonizationResult);
}

// Built anew on each call, since the check itself keeps the hash and not the canonical body.
QString DKIMCheckSignatureJob::bodyCanonizationResult() const
{
    return QString::fromLatin1(d->canonicalBodyOfCurrent());
}

// To be called once, after the setters. The result can be emitted before this returns, for
// instance for a missing message or an unsigned one, so connect first.
void DKIMCheckSignatureJob::start()
{
    if (!d->message) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Item has not a message";
        d->current.status = DKIMStatus::Invalid;
        d->finish();
        return;
    }
    if (auto from = d->message->from(false)) {
        d->fromEmail = ZuvoEmailAddress::extractEmailAddress(from->asUnicodeString());
    }
    if (d->headerParser.wasAlreadyParsed()) {
        d->parsedHeaders = d->headerParser.listHeaders();
        d->headers.reserve(d->parsedHeaders.size());
        // as_const keeps the loop from detaching, and so copying, a list that may be shared with
        // the parser.
        for (const DKIMHeaderParser::Header &header : std::as_const(d->parsedHeaders)) {
            d->headers.append({ header.rawName, header.rawValue, {} });
        }
    } else {
        d->head = d->message->head();
        // A field per line at most: one allocation instead of a growing list (bounded, so that
        // a head of many folded lines does not reserve for fields it does not have).
        d->headers.reserve(
            std::min<qsizetype>(std::count(d->head.cbegin(), d->head.cend(), '\n') + 1, 64));
        DKIMHeaderScan::forEachField(d->head, [this](const DKIMHeaderScan::Field &field) {
            d->headers.append({ field.rawName(d->head), field.rawValue(d->head), field });
        });
    }
    d->headersByName.reserve(d->headers.size());
    // Groups the positions by name, top to bottom. The fields Received, From, received give two
    // entries: Received at 0 and 2, From at 1. buildHeaderInput() reads the positions from the
    // end, and finish() counts those of From.
    for (qsizetype i = 0, total = d->headers.size(); i < total; ++i) {
        // Without surrounding blanks and compared without ASCII case, as h= names are looked up.
        const QByteArrayView name = d->headers.at(i).rawName.trimmed();
        const qsizetype named = d->headerIndex(name);
        if (named < 0) {
            d->headersByName.append({ name, { i } });
        } else {
            d->headersByName[named].positions.append(i);
        }
    }
    // A message may carry any number of signatures; like other verifiers we look at a bounded
    // number of them, so that hostile mail cannot make us send DNS queries without end.
    constexpr qsizetype maximumSignatures = 16;
    for (qsizetype i = 0, total = d->headers.size(); i < total; ++i) {
        if (isSignatureName(d->headers.at(i).rawName)) {
            // With 17 signatures the first 16 are recorded and the 17th only sets the flag, which
            // signatureDone() turns into an error of its own if none of the 16 is valid.
            if (d->signatureIndexes.size() == maximumSignatures) {
                d->tooManySignatures = true;
                break;
            }
            d->signatureIndexes.append(i);
        }
    }
    if (d->signatureIndexes.isEmpty()) {
        d->current.status = DKIMStatus::EmailNotSigned;
        d->finish();
        return;
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG) << "mFromEmail " << d->fromEmail;
    d->checkNextSignature();
}

// Judges the tags alone, before the body is hashed or a key fetched. The order of the tests
// decides which error a signature with several defects reports. There is one warning field, so a
// later warning replaces an earlier one.
DKIMCheckSignatureJob::DKIMStatus DKIMCheckSignatureJob::checkSignature(const DKIMInfo &info)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // -1 means that there is no time to compare. Being out of date gives a warning and not an
    // error, so the signature can still come out Valid.
    if (info.expireTime() != -1 && info.expireTime() < now) {
        d->current.warning = DKIMWarning::SignatureExpired;
    }
    if (info.signatureTimeStamp() != -1 && info.signatureTimeStamp() > now) {
        d->current.warning = DKIMWarning::SignatureCreatedInFuture;
    }
    if (info.version() != 1) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Version is not correct " << info.version();
        d->current.error = DKIMError::InvalidVersion;
        return DKIMStatus::Invalid;
    }
    if (info.signature().isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Signature doesn't exist";
        d->current.error = DKIMError::MissingSignature;
        return DKIMStatus::Invalid;
    }
    // RFC 6376 requires From among the signed fields: without it the sender that is shown would
    // not be covered by the signature.
    const QList<QString> signedHeaders = info.listSignedHeader();
    const bool hasFrom
        = std::any_of(signedHeaders.cbegin(), signedHeaders.cend(), [](const QString &name) {
              return name.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0;
          });
    if (!hasFrom) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "From is not include in headers list";
        d->current.error = DKIMError::MissingFrom;
        return DKIMStatus::Invalid;
    }
    if (info.domain().isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Domain is not defined.";
        d->current.error = DKIMError::DomainNotExist;
        return DKIMStatus::Invalid;
    }
    if (info.query() != QLatin1String("dns/txt")) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Query is incorrect: " << info.query();
        d->current.error = DKIMError::InvalidQueryMethod;
        return DKIMStatus::Invalid;
    }
    if (info.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Any
        || info.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Unknown) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "body header algorithm is empty";
        d->current.error = DKIMError::InvalidBodyHashAlgorithm;
        return DKIMStatus::Invalid;
    }
    // The algorithms RFC 6376 and RFC 8463 define: rsa-sha256, rsa-sha1 and ed25519-sha256.
    const QString signingAlgorithm = info.signingAlgorithm();
    // Ed25519 is accepted with SHA-256 alone, while rsa passes with either digest and leaves SHA-1
    // to the policy below.
    if (signingAlgorithm != QLatin1String("rsa")
        && (signingAlgorithm != QLatin1String("ed25519")
            || info.hashingAlgorithm() != DKIMInfo::HashingAlgorithmType::Sha256)) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "signature algorithm is unknown:" << signingAlgorithm;
        d->current.error = DKIMError::InvalidSignAlgorithm;
        return DKIMStatus::Invalid;
    }
    if (info.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Sha1) {
        // Policy 1 marks the signature and lets the check go on, 2 ends it as Invalid, and other
        // values let it pass unmarked.
        if (d->policy.rsaSha1Policy() == 1) {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "hash algorithm is not secure sha1 : Error";
            d->current.warning = DKIMWarning::HashAlgorithmUnsafe;
        } else if (d->policy.rsaSha1Policy() == 2) {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "hash algorithm is not secure sha1: Error";
            d->current.error = DKIMError::HashAlgorithmUnsafeSha1;
            return DKIMStatus::Invalid;
        }
    }
    // Domain names are case-insensitive.
    const QString iDomain = info.iDomain();
    const QString domain = info.domain();
    // Either the same domain or a true subdomain, told by the dot before the matching end. With
    // d=example.com (11 characters), mail.example.com (16) has its dot at 16 - 11 - 1 = 4 and
    // passes; badexample.com (14) has a "d" at index 2 and fails. The size test comes first so
    // that the index cannot be negative.
    const bool inDomain = iDomain.compare(domain, Qt::CaseInsensitive) == 0
        || (iDomain.size() > domain.size() && iDomain.endsWith(domain, Qt::CaseInsensitive)
            && iDomain.at(iDomain.size() - domain.size() - 1) == QLatin1Char('.'));
    if (!inDomain) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "AUID is not in a subdomain of SDID";
        d->current.error = DKIMError::IDomainError;
        return DKIMStatus::Invalid;
    }
    return DKIMStatus::Valid;
}

// Expects nextSignature to be a valid position, which start() and signatureDone() see to. A
// failure found without waiting calls back into this method for the next signature, so the nesting
// is bounded by the 16 signatures that start() records.
void DKIMCheckSignatureJobPrivate::checkNextSignature()
{
    current = Attempt();
    current.header = headerAt(signatureIndexes.at(nextSignature++));
    const QString &value = current.header.headerValue;
    if (!current.dkimInfo.parseDKIM(value)) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to parse header" << value;
        // An empty value has nothing to name; any other refusal is a tag given twice.
        failSignature(value.isEmpty() ? DKIMError::Any : DKIMError::DuplicateTag);
        return;
    }
    const DKIMInfo &info = current.dkimInfo;
    if (q->checkSignature(info) != DKIMStatus::Valid) {
        current.status = DKIMStatus::Invalid;
        signatureDone();
        return;
    }
    if (info.bodyCanonization() == DKIMInfo::CanonicalizationType::Unknown) {
        failSignature(DKIMError::InvalidBodyCanonicalization);
        return;
    }
    // From the body hash on the check needs libcrypto; without it nothing can be vouched for.
    crypto = DKIMCrypto::functions(&current.errorText);
    if (!crypto) {
        failSignature(DKIMError::CryptographyUnavailable);
        return;
    }
    const EVP_MD *md = nullptr;
    if (info.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Sha1) {
        md = DKIMUtilPrivate::sha1Digest();
    } else if (info.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Sha256) {
        md = DKIMUtilPrivate::sha256Digest();
    }
    if (!md) {
        failSignature(DKIMError::InsupportedHashAlgorithm);
        return;
    }
    current.md = md;
    const bool relaxedBody = info.bodyCanonization() == DKIMInfo::CanonicalizationType::Relaxed;
    const int bodyLength = info.bodyLengthCount();
    // The reference points into bodyHashes, which can grow and move its entries when another
    // signature is checked, so it is not to be read after failSignature().
    const DKIMBodyHash::Result &hashed
        = bodyHash(relaxedBody, md, bodyLength < 0 ? -1 : qint64(bodyLength));
    current.bodyHashed = true;
    current.bodyRelaxed = relaxedBody;
    current.bodyLimit = bodyLength < 0 ? -1 : bodyLength;
    // -1 means that no length was given. Take a canonical body of 1200 bytes: a length of 1500
    // promises more than there is and fails, 1000 goes on with a warning because the last 200
    // bytes are unsigned, and 1200 goes on without one.
    if (bodyLength != -1) {
        if (bodyLength < 0 || bodyLength > hashed.canonicalLength) {
            qCDebug(MEDULO_DKIMCHECKER_LOG)
                << " mDkimInfo.bodyLengthCount() " << bodyLength
                << " mBodyCanonizationResult.length() " << hashed.canonicalLength;
            failSignature(DKIMError::SignatureTooLarge);
            return;
        }
        if (bodyLength < hashed.canonicalLength) {
            current.warning = DKIMWarning::SignatureTooSmall;
        }
    }
    qCDebug(MEDULO_DKIMCHECKER_LOG)
        << "resultHash " << hashed.digest.toBase64() << "mDkimInfo.bodyHash()" << info.bodyHash();
    // Compared as digests, so that a bh= value written without its padding still matches.
    const QByteArray expected = QByteArray::fromBase64(withoutWhitespace(info.bodyHash()));
    // The empty case is refused by itself, since two empty values would compare equal.
    if (expected.isEmpty() || expected != hashed.digest) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << " Corrupted body hash";
        failSignature(DKIMError::CorruptedBodyHash);
        return;
    }
    if (info.headerCanonization() == DKIMInfo::CanonicalizationType::Unknown) {
        failSignature(DKIMError::InvalidHeaderCanonicalization);
        return;
    }
    // The standard form comes first; the verification may build the other one later.
    current.headerCanonizationResult = buildHeaderInput(false);

    // Only mode 1 lets a stored key take the place of the query; with any other value the key is
    // downloaded.
    if (policy.saveKey() == 1) {
        DKIMManagerKey *store = DKIMManagerKey::self();
        // Copies: checking with a stored key runs on to the next signature, or to the result,
        // before it returns, and the attempt it belonged to is gone by then.
        const QString selector = info.selector();
        const QString domain = info.domain();
        const QString key = store->keyValue(selector, domain);
        if (!key.isEmpty()) {
            store->updateLastUsed(selector, domain);
            parseDKIMKeyRecord(key, domain, selector, false);
            return;
        }
    }
    downloadKey();
}

const DKIMBodyHash::Result &DKIMCheckSignatureJobPrivate::bodyHash(
    bool relaxed, const EVP_MD *md, qint64 limit)
{
    // Signatures of one message can share these settings, and each combination is hashed once. The
    // limit belongs to it, because a digest over the first 1000 bytes differs from one over a
    // longer body.
    for (const BodyHashEntry &entry : std::as_const(bodyHashes)) {
        if (entry.relaxed == relaxed && entry.md == md && entry.limit == limit) {
            return entry.result;
        }
    }
    if (!encodedBody) {
        encodedBody = message->encodedBody();
    }
    bodyHashes.append({ relaxed, md, limit, DKIMBodyHash::hash(*encodedBody, relaxed, md, limit) });
    return bodyHashes.constLast().result;
}

// Repeats the canonicalization from the settings noted in current and cuts it to the same length
// limit as the hash. Empty as long as no body has been hashed for the signature.
QByteArray DKIMCheckSignatureJobPrivate::canonicalBodyOfCurrent() const
{
    if (!current.bodyHashed || !message) {
        return {};
    }
    const QByteArray body = encodedBody ? *encodedBody : message->encodedBody();
    QByteArray canonical = current.bodyRelaxed ? DKIMUtilPrivate::bodyCanonizationRelaxed(body)
                                               : DKIMUtilPrivate::bodyCanonizationSimple(body);
    if (current.bodyLimit >= 0 && current.bodyLimit < canonical.size()) {
        canonical.truncate(current.bodyLimit);
    }
    return canonical;
}

// index is a position in headers, which start() fills in the same order as parsedHeaders. A field
// scanned from the head is built in full only here, for the signatures that are looked at.
DKIMHeaderParser::Header DKIMCheckSignatureJobPrivate::headerAt(qsizetype index) const
{
    if (!parsedHeaders.isEmpty()) {
        return parsedHeaders.at(index);
    }
    return DKIMHeaderScan::header(head, headers.at(index).bounds);
}

// Returns -1 when no field has this name; a found index holds for headersByName and for taken in
// buildHeaderInput().
qsizetype DKIMCheckSignatureJobPrivate::headerIndex(QByteArrayView name) const
{
    for (qsizetype i = 0, total = headersByName.size(); i < total; ++i) {
        if (equalAsciiCaseInsensitive(headersByName.at(i).name, name)) {
            return i;
        }
    }
    return -1;
}

QByteArray DKIMCheckSignatureJobPrivate::buildHeaderInput(bool removeQuoteOnContentType) const
{
    const DKIMInfo &info = current.dkimInfo;
    const bool relaxed = info.headerCanonization() == DKIMInfo::CanonicalizationType::Relaxed;
    // Each field's form is written straight into the input.
    auto append = [relaxed, removeQuoteOnContentType](
                      QByteArray &out, QByteArrayView name, QByteArrayView value) {
        if (relaxed) {
            DKIMUtilPrivate::appendHeaderCanonizationRelaxed(
                out, name, value, removeQuoteOnContentType);
        } else {
            DKIMUtilPrivate::appendHeaderCanonizationSimple(out, name, value);
        }
    };
    // A name listed n times takes the n bottom-most instances, the lowest first; one listed more
    // often than it occurs adds nothing for the extra mentions.
    // How many instances of each name are used up, by the name's position in headersByName.
    QVarLengthArray<qsizetype, 32> taken(headersByName.size(), 0);
    // Pointers into headers, which must not change while they are in use; start() fills it before
    // the first signature is checked.
    QVarLengthArray<const Field *, 32> signedFields;
    // The fields' raw sizes and their line ends: enough for either form but for the carriage
    // returns the simple form adds to folds.
    qsizetype size = current.header.rawName.size() + current.header.rawValue.size() + 1;
    const QList<QString> signedHeaders = info.listSignedHeader();
    // With h=from:subject:subject:subject and Subject fields at positions 3 and 7, this takes
    // From, then 7, then 3; the last mention finds count 2 of 2 and is skipped. Signers use such
    // an extra mention so that a Subject added later changes the input and breaks the signature.
    for (const QString &signedHeader : signedHeaders) {
        // Lower-case Latin-1, as the names are kept, without a string for each.
        QVarLengthArray<char, 64> name;
        for (const QChar c : QStringView(signedHeader).trimmed()) {
            const char16_t u = c.unicode();
            const char b = u < 256 ? char(u) : '?';
            name.append(b >= 'A' && b <= 'Z' ? char(b + 32) : b);
        }
        const qsizetype named
            = name.isEmpty() ? -1 : headerIndex(QByteArrayView(name.data(), name.size()));
        if (named < 0) {
            continue;
        }
        const auto *instances = &headersByName.at(named).positions;
        qsizetype &count = taken[named];
        if (count >= instances->size()) {
            continue;
        }
        const Field &header = headers.at(instances->at(instances->size() - 1 - count));
        ++count;
        signedFields.append(&header);
        size += header.rawName.size() + header.rawValue.size() + 3;
    }
    QByteArray input;
    input.reserve(size);
    for (const Field *header : std::as_const(signedFields)) {
        append(input, header->rawName, header->rawValue);
        input += "\r\n";
    }
    // The signature field itself comes last, with b= emptied and without a closing line end, as
    // RFC 6376 lays down; a line end here would change the hash and good signatures would fail.
    append(input, current.header.rawName, withEmptySignatureTag(current.header.rawValue));
    return input;
}

void DKIMCheckSignatureJobPrivate::downloadKey()
{
    // The job is a child of q, so deleting the signature job during the query takes the query and
    // its connections along.
    auto job = new DKIMDownloadKeyJob(q);
    downloadJob = job;
    job->setDomain(current.dkimInfo.domain());
    job->setSelector(current.dkimInfo.selector());
    QObject::connect(job, &DKIMDownloadKeyJob::error, q, [this](const QString &errorString) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Impossible to start downloadkey: error returned: " << errorString;
        failSignature(DKIMError::ImpossibleToDownloadKey);
    });
    QObject::connect(job, &DKIMDownloadKeyJob::success, q,
        [this](const QList<QByteArray> &values, const QString &domain, const QString &selector) {
            QByteArray record;
            // A TXT record is made of strings of up to 255 bytes, so a long key arrives in pieces.
            // They are joined with nothing between them: "p=AB" and "CD" give "p=ABCD".
            for (const QByteArray &value : values) {
                record += value;
            }
            parseDKIMKeyRecord(QString::fromLocal8Bit(record), domain, selector, true);
        });
    // Treated like the error signal, so that the check moves on instead of waiting for a reply.
    if (!job->start()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start downloadkey";
        failSignature(DKIMError::ImpossibleToDownloadKey);
    }
}

// Holds the key record against the signature and then verifies. It is entered with a downloaded or
// a stored record, and each refusal ends the signature in hand, so the method returns right after
// it.
void DKIMCheckSignatureJobPrivate::parseDKIMKeyRecord(
    const QString &str, const QString &domain, const QString &selector, bool storeKeyValue)
{
    qCDebug(MEDULO_DKIMCHECKER_LOG)
        << "void DKIMCheckSignatureJob::parseDKIMKeyRecord(const QString &str, const QString "
           "&domain, const QString &selector, bool storeKeyValue) key:"
        << str;
    // A folder of one signer's mail brings the same stored record again and again.
    thread_local QString lastRecordText;
    thread_local DKIMKeyRecord lastRecord;
    // Records that parse are remembered, while refused ones are parsed again so that parseError()
    // speaks for them. The tests further down run for a remembered record too, as they depend on
    // the signature and the policy.
    if (!lastRecordText.isEmpty() && lastRecordText == str) {
        current.dkimKeyRecord = lastRecord;
    } else if (current.dkimKeyRecord.parseKey(str)) {
        lastRecordText = str;
        lastRecord = current.dkimKeyRecord;
    } else {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to parse key record " << str;
        switch (current.dkimKeyRecord.parseError()) {
        case DKIMKeyRecord::ParseError::DuplicateTag:
            failSignature(DKIMError::DuplicateTag);
            break;
        case DKIMKeyRecord::ParseError::Version:
            failSignature(DKIMError::InvalidKeyVersion);
            break;
        default:
            failSignature(DKIMError::Any);
            break;
        }
        return;
    }
    const DKIMKeyRecord &record = current.dkimKeyRecord;
    const QString keyType = record.keyType();
    if (keyType != QLatin1String("rsa") && keyType != QLatin1String("ed25519")) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "mDkimKeyRecord key type is unknown " << keyType << " str " << str;
        current.status = DKIMStatus::Invalid;
        signatureDone();
        return;
    }
    // The key must be of the kind the signature names (a=rsa-... or a=ed25519-...).
    if (keyType != current.dkimInfo.signingAlgorithm()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "key type" << keyType << "does not match algorithm"
                                          << current.dkimInfo.signingAlgorithm();
        failSignature(DKIMError::InvalidSignAlgorithm);
        return;
    }
    // h= of the key: the hash algorithms it may be used with; none listed allows all.
    const QStringList keyHashes = record.hashAlgorithm();
    if (!keyHashes.isEmpty()) {
        // The earlier checks let through SHA-1 and SHA-256 alone, so whatever is not SHA-1 is
        // SHA-256 here. A key with h=sha256 thus refuses an rsa-sha1 signature.
        const QLatin1String hash(
            current.dkimInfo.hashingAlgorithm() == DKIMInfo::HashingAlgorithmType::Sha1 ? "sha1"
                                                                                        : "sha256");
        const bool allowed = std::any_of(keyHashes.cbegin(), keyHashes.cend(),
            [hash](const QString &h) { return h.trimmed() == hash; });
        if (!allowed) {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "the key does not allow" << hash << keyHashes;
            failSignature(DKIMError::InsupportedHashAlgorithm);
            return;
        }
    }
    // s= of the key: a key for other services than mail does not sign mail.
    if (record.service() != QLatin1String("*") && record.service() != QLatin1String("email")) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "the key is not for mail:" << record.service();
        failSignature(DKIMError::KeyServiceNotEmail);
        return;
    }
    const QStringList flags = record.flags();
    // With flag "s" the identity may not be a subdomain; domain names compare without case.
    if (flags.contains(QLatin1String("s"))
        && current.dkimInfo.iDomain().compare(domain, Qt::CaseInsensitive) != 0) {
        // With d=example.com, an identity at mail.example.com passes the subdomain test in
        // checkSignature() and is refused here.
        failSignature(DKIMError::DomainI);
        return;
    }
    // Flag "y" marks a domain that is testing DKIM; its signatures are verified only if the policy
    // asks for it.
    if (flags.contains(QLatin1String("y")) && !policy.verifySignatureWhenOnlyTest()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Testing mode!";
        failSignature(DKIMError::TestKeyMode);
        return;
    }
    // An empty p= is how a domain withdraws a key, so it gets an error of its own, apart from a
    // key that fails to decode.
    if (record.publicKey().isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "mDkimKeyRecord public key is empty. It was revoked ";
        failSignature(DKIMError::PublicKeyWasRevoked);
        return;
    }
    // Reached only by records that passed the tests above, so a revoked or malformed one is not
    // offered for storing.
    if (storeKeyValue) {
        Q_EMIT q->storeKey(str, domain, selector);
    }
    verifyRSASignature();
}

// Serves both kinds of key, whatever its name: the RSA steps follow here and Ed25519 branches off
// once the key is decoded. crypto is set by now, since checkNextSignature() gives up without it.
void DKIMCheckSignatureJobPrivate::verifyRSASignature()
{
    const DKIMInfo &info = current.dkimInfo;
    const bool ed25519 = current.dkimKeyRecord.keyType() == QLatin1String("ed25519");
    const PKeyPtr key = decodePublicKey(*crypto, current.dkimKeyRecord.publicKey(), ed25519);
    if (!key) {
        failSignature(DKIMError::PublicKeyConversionError);
        return;
    }
    if (ed25519) {
        verifyEd25519Signature(key.get());
        return;
    }
    // Keys below 1024 bits can be factored: RFC 8301 forbids taking them as valid, whatever the
    // user's policy, which has no case left to judge.
    if (crypto->EVP_PKEY_get_bits(key.get()) < 1024) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "RSA key too small:" << crypto->EVP_PKEY_get_bits(key.get());
        failSignature(DKIMError::PublicKeyTooSmall);
        return;
    }
    // The digest the body was hashed with (a signature reaches the key only with one).
    const EVP_MD *md = current.md;
    const QByteArray signature = decodeBase64Value(withoutWhitespace(info.signature()));
    VerifyResult verified
        = verifySignature(*crypto, key.get(), md, signature, current.headerCanonizationResult);
    // NotRun is left out, as another form of the input cannot mend a failed setup. Simple
    // canonicalization is left out because its form has no unquoting, so a second try would repeat
    // the first.
    if (verified == VerifyResult::NotVerified
        && info.headerCanonization() == DKIMInfo::CanonicalizationType::Relaxed) {
        // Some signers hash a Content-Type with its quoted charset unquoted; meet them only once
        // the standard form has failed, and only when that changes the input.
        const QByteArray unquoted = buildHeaderInput(true);
        if (unquoted != current.headerCanonizationResult) {
            current.headerCanonizationResult = unquoted;
            verified = verifySignature(*crypto, key.get(), md, signature, unquoted);
        }
    }
    if (verified == VerifyResult::Verified) {
        current.status = DKIMStatus::Valid;
        signatureDone();
        return;
    }
    if (verified == VerifyResult::NotVerified) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Signature verification failed";
    }
    failSignature(DKIMError::ImpossibleToVerifySignature);
}

// The key is borrowed from verifyRSASignature(), which gives up its reference on return; by then
// the job may have gone on to the next signature.
void DKIMCheckSignatureJobPrivate::verifyEd25519Signature(evp_pkey_st *key)
{
    // RFC 8463: the Ed25519 signature is over the SHA-256 digest of the header input.
    const QByteArray signature = decodeBase64Value(withoutWhitespace(current.dkimInfo.signature()));
    const DKIMCryptoFunctions &c = *crypto;
    const auto digestOf = [&c](const QByteArray &input) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (c.EVP_Digest(input.constData(), size_t(input.size()), digest, &length,
                DKIMUtilPrivate::sha256Digest(), nullptr)
            != 1) {
            return QByteArray();
        }
        return QByteArray(reinterpret_cast<const char *>(digest), int(length));
    };
    VerifyResult verified
        = verifySignature(c, key, nullptr, signature, digestOf(current.headerCanonizationResult));
    if (verified == VerifyResult::NotVerified
        && current.dkimInfo.headerCanonization() == DKIMInfo::CanonicalizationType::Relaxed) {
        const QByteArray unquoted = buildHeaderInput(true);
        if (unquoted != current.headerCanonizationResult) {
            current.headerCanonizationResult = unquoted;
            verified = verifySignature(c, key, nullptr, signature, digestOf(unquoted));
        }
    }
    if (verified == VerifyResult::Verified) {
        current.status = DKIMStatus::Valid;
        signatureDone();
        return;
    }
    failSignature(DKIMError::ImpossibleToVerifySignature);
}

void DKIMCheckSignatureJobPrivate::failSignature(DKIMCheckSignatureJob::DKIMError error)
{
    current.error = error;
    current.status = DKIMStatus::Invalid;
    signatureDone();
}

void DKIMCheckSignatureJobPrivate::signatureDone()
{
    if (current.status == DKIMStatus::Valid) {
        finish();
        return;
    }
    // Only the first failure is kept. If three signatures fail by body hash, revoked key and
    // mismatch, the result names the body hash; if the third is valid instead, the job ends as
    // Valid with that signer and without a trace of the other two.
    if (!firstFailure) {
        firstFailure = current;
    }
    if (nextSignature < signatureIndexes.size()) {
        checkNextSignature();
        return;
    }
    // firstFailure is set for certain, as this point follows a failure. Copying it back also
    // restores the signer and the canonical header of that signature for the result and the
    // getters.
    current = *firstFailure;
    if (tooManySignatures) {
        // Those past the bound were not looked at: one of them may be good, so the verdict
        // names the bound rather than the first failure.
        current.error = DKIMError::TooManySignatures;
        current.status = DKIMStatus::Invalid;
    }
    finish();
}

void DKIMCheckSignatureJobPrivate::finish()
{
    // The job reports once; a second call ends here.
    if (finished) {
        return;
    }
    finished = true;
    // RFC 6376 section 8.15: a From added above the signed one would be shown as the sender the
    // signer vouched for. A message has one From (RFC 5322), or no valid signature.
    if (current.status == DKIMStatus::Valid && headerIndex("from") >= 0
        && headersByName.at(headerIndex("from")).positions.size() > 1) {
        // Done here and not per signature, since the number of From fields belongs to the message:
        // trying another signature could not change it.
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "More than one From header";
        current.status = DKIMStatus::Invalid;
        current.error = DKIMError::MultipleFromHeaders;
    }
    DKIMCheckSignatureJob::CheckSignatureResult result;
    result.error = current.error;
    result.errorText = current.errorText;
    result.warning = current.warning;
    result.status = current.status;
    result.signedBy = current.dkimInfo.domain();
    result.auid = current.dkimInfo.agentOrUserIdentifier();
    result.fromEmail = fromEmail;
    result.authenticationResult = checkSignatureAuthenticationResult;
    // An owner that deletes the job from its slot takes this object with it.
    DKIMCheckSignatureJob *const job = q;
    const QPointer<DKIMCheckSignatureJob> guard(job);
    Q_EMIT job->result(result);
    // Only local variables are read after the signal, because this object may be gone.
    // deleteLater() waits for the event loop, as start() or a download slot can still be running
    // further up the stack.
    if (guard) {
        job->deleteLater();
    }
}
