/*
 * Exports keys through GpgME and turns each result into a header. process() starts one export for
 * the sender's key and one for each usable gossip key, counted in runningExports. exportResult()
 * writes the sender's header into the skeleton message at once but collects gossip headers by
 * fingerprint. When no export is left, tryFinish() moves them onto the child's node and hands that
 * on as producedContent. An export failure ends the whole job through fail(). A job with a sender
 * key needs the skeleton message set before it runs.
 */
#include "autocryptheadersjob.h"

#include "contentjobbase_p.h"
#include "cryptojob_p.h"
#include "scrivel_debug.h"

#include "qgpgme/exportjob.h"
#include "qgpgme/protocol.h"
#include "sigvard/formatting.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <gpgme++/context.h>

#include <map>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::AutocryptHeadersJobPrivate : public ContentJobBasePrivate
{
public:
    explicit AutocryptHeadersJobPrivate(AutocryptHeadersJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    // False (and nothing started) when the export could not start; the error is then set.
    bool startExport(const GpgME::Key &key, bool sender);
    void exportResult(
        const GpgME::Key &key, bool sender, const GpgME::Error &error, const QByteArray &keyData);
    void fail(const QString &detail);
    void tryFinish();
    QByteArray senderAddress() const;

    std::unique_ptr<Content> content;
    Message *skeletonMessage = nullptr;
    // Keyed by fingerprint, so a key listed twice gives one header, and the headers come out in
    // fingerprint order whichever export finishes first.
    std::map<QByteArray, std::unique_ptr<Headers::Base>> gossipHeaders;
    bool preferEncrypted = false;
    // Raised only after a successful start, since a failed start brings no result that would lower
    // it again.
    int runningExports = 0;
    QString gnupgHome;
    GpgME::Key senderKey;
    std::vector<GpgME::Key> gossipKeys;

    Q_DECLARE_PUBLIC(AutocryptHeadersJob)
};

namespace
{
// An addr-spec without white space, separators of the header's attributes or control bytes.
bool isPlainAddress(const QByteArray &address)
{
    // indexOf() gives -1 without an '@' and 0 when nothing precedes it, so one test rejects both;
    // the second test rejects an empty domain.
    const qsizetype at = address.indexOf('@');
    if (at <= 0 || at == address.size() - 1) {
        return false;
    }
    for (const char c : address) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control byte
        // below; unsigned, it is 195 and is accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == ';' || c == '=' || c == '"' || c == ',' || c == '<'
            || c == '>') {
            return false;
        }
    }
    return true;
}
}

AutocryptHeadersJob::AutocryptHeadersJob(QObject *parent)
    : ContentJobBase(*new AutocryptHeadersJobPrivate(this), parent)
{ }

AutocryptHeadersJob::~AutocryptHeadersJob() = default;

void AutocryptHeadersJob::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(AutocryptHeadersJob);
    d->skeletonMessage = skeletonMessage;
}

void AutocryptHeadersJob::setGnupgHome(const QString &path)
{
    Q_D(AutocryptHeadersJob);
    d->gnupgHome = path;
}

void AutocryptHeadersJob::setSenderKey(const GpgME::Key &key)
{
    Q_D(AutocryptHeadersJob);
    d->senderKey = key;
}

void AutocryptHeadersJob::setPreferEncrypted(bool preferEncrypted)
{
    Q_D(AutocryptHeadersJob);
    d->preferEncrypted = preferEncrypted;
}

void AutocryptHeadersJob::setGossipKeys(const std::vector<GpgME::Key> &gossipKeys)
{
    Q_D(AutocryptHeadersJob);
    d->gossipKeys = gossipKeys;
}

QByteArray AutocryptHeadersJob::headerValue(
    const QByteArray &address, const QByteArray &keyData, bool preferEncrypted)
{
    QByteArray value = "addr=" + address + "; ";
    if (preferEncrypted) {
        value += "prefer-encrypt=mutual; ";
    }
    value += "keydata=\n ";
    const QByteArray base64 = keyData.toBase64();
    // Cuts the base64 text into folded lines. For example, 120 bytes of key data give 160
    // characters: lines of 75, 75 and 10, with a new line begun after each full one and nothing
    // after the short last one.
    for (qsizetype pos = 0; pos < base64.size(); pos += 75) {
        const QByteArray line = base64.mid(pos, 75);
        value += line;
        if (line.size() == 75) {
            value += "\n ";
        }
    }
    return value;
}

QByteArray AutocryptHeadersJobPrivate::senderAddress() const
{
    const Headers::From *from = skeletonMessage ? skeletonMessage->from(false) : nullptr;
    const QList<QByteArray> addresses = from ? from->addresses() : QList<QByteArray>();
    // value(0) returns an empty array for an empty list, so a missing message, From header or
    // address all come out as empty, which process() reports as an input error.
    return addresses.value(0);
}

void AutocryptHeadersJobPrivate::fail(const QString &detail)
{
    Q_Q(AutocryptHeadersJob);
    q->setError(ZuvoJob::UserDefinedError);
    q->setErrorText(zuvoi18n(
        "<p>An error occurred while trying to export the key from the backend:</p><p><b>%1</b></p>",
        detail));
    // Headers collected before the failure are dropped. Exports still running may deliver later,
    // but exportResult() ignores them once the error is set.
    gossipHeaders.clear();
    q->emitResult();
}

bool AutocryptHeadersJobPrivate::startExport(const GpgME::Key &key, bool sender)
{
    Q_Q(AutocryptHeadersJob);
    const QGpgME::Protocol *proto = QGpgME::openpgp();
    QGpgME::ExportJob *job = proto ? proto->publicKeyExportJob(false) : nullptr;
    if (!job) {
        fail(zuvoi18n("No crypto backend is available for this format."));
        return false;
    }
    CryptoJob::applyGnupgHome(job, gnupgHome);
    // Connected before start() so that no result is missed. The lambda holds its own copy of the
    // key, because the loop in process() has moved on by the time the result arrives.
    QObject::connect(job, &QGpgME::ExportJob::result, q,
        [this, key, sender](const GpgME::Error &error, const QByteArray &keyData) {
            exportResult(key, sender, error, keyData);
        });
    // A minimal export drops other people's signatures, which keeps the header small.
    job->setExportFlags(GpgME::Context::ExportMinimal);
    const GpgME::Error err = job->start({ QString::fromLatin1(key.primaryFingerprint()) });
    if (err.code()) {
        // No result will come: end here instead of waiting for it.
        job->deleteLater();
        fail(Sigvard::Formatting::errorAsString(err));
        return false;
    }
    ++runningExports;
    return true;
}

void AutocryptHeadersJob::process()
{
    Q_D(AutocryptHeadersJob);
    if (!d->collectedContents.empty()) {
        d->content = std::move(d->collectedContents.front());
    }
    // Without a usable sender key the "Autocrypt" header is left out, which is no error; gossip
    // keys are still handled.
    const bool haveSender = !d->senderKey.isNull() && !d->senderKey.isInvalid();
    if (haveSender && d->senderAddress().isEmpty()) {
        // The header names an address; without one it would announce the key for nobody.
        setError(InputError);
        setErrorText(zuvoi18n("The message has no sender address for its Autocrypt header."));
        emitResult();
        return;
    }
    // When startExport() returns false, fail() has already emitted the result, so there is nothing
    // left to do but return.
    if (haveSender && !d->startExport(d->senderKey, true)) {
        return;
    }
    const QByteArray senderFpr(d->senderKey.primaryFingerprint());
    for (const GpgME::Key &key : std::as_const(d->gossipKeys)) {
        // The sender's own key may be among the encryption keys; it is not gossiped.
        if (key.isNull() || QByteArray(key.primaryFingerprint()) == senderFpr) {
            continue;
        }
        if (!isPlainAddress(QByteArray(key.userID(0).email()))) {
            // The address comes from someone else's key: one that is no plain address could
            // add attributes of its own to the header.
            qCWarning(SCRIVEL_LOG)
                << "Not gossiping a key without a usable address" << key.primaryFingerprint();
            continue;
        }
        if (!d->startExport(key, false)) {
            return;
        }
    }
    // Ends the job at once when no export was started; otherwise it returns, and the last
    // exportResult() finishes.
    d->tryFinish();
}

void AutocryptHeadersJobPrivate::exportResult(
    const GpgME::Key &key, bool sender, const GpgME::Error &error, const QByteArray &keyData)
{
    Q_Q(AutocryptHeadersJob);
    // Counted down before any early return, so the count stays right for failed and ignored
    // results too.
    --runningExports;
    // An earlier export may already have ended the job through fail(); a second emitResult() must
    // not follow.
    if (q->error() != ZuvoJob::NoError || q->isFinished()) {
        return;
    }
    const QByteArray address = sender ? senderAddress() : QByteArray(key.userID(0).email());
    if (error) {
        fail(Sigvard::Formatting::errorAsString(error));
        return;
    }
    if (keyData.isEmpty()) {
        fail(zuvoi18n("No valid key found for user %1 (%2)", QString::fromLatin1(address),
            QString::fromLatin1(key.primaryFingerprint())));
        return;
    }
    if (sender) {
        Headers::Base *header = Headers::createHeader("Autocrypt");
        header->from7BitString(AutocryptHeadersJob::headerValue(address, keyData, preferEncrypted));
        skeletonMessage->setHeader(header);
        // Writes the new header into the message's encoded head, which the composer job later
        // reads as bytes.
        skeletonMessage->assemble();
    } else {
        const QByteArray fpr(key.primaryFingerprint());
        if (gossipHeaders.find(fpr) == gossipHeaders.end()) {
            std::unique_ptr<Headers::Base> header(Headers::createHeader("Autocrypt-Gossip"));
            // Always without prefer-encrypt: that setting is the sender's own and says nothing
            // about another person's key.
            header->from7BitString(AutocryptHeadersJob::headerValue(address, keyData, false));
            gossipHeaders.emplace(fpr, std::move(header));
        }
    }
    tryFinish();
}

void AutocryptHeadersJobPrivate::tryFinish()
{
    Q_Q(AutocryptHeadersJob);
    if (runningExports > 0) {
        return;
    }
    if (!gossipHeaders.empty()) {
        // Gossip without a node from below still needs something to carry it, so an empty one is
        // made.
        if (!content) {
            content = std::make_unique<Content>();
        }
        for (auto &[fpr, header] : gossipHeaders) {
            // release() hands the header over to the node; clear() below then removes only empty
            // pointers.
            content->appendHeader(header.release());
        }
        gossipHeaders.clear();
    }
    producedContent = std::move(content);
    q->emitResult();
}
