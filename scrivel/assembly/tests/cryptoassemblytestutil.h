// Helpers of the crypto assembly tests: the fixture's keys as GpgME keys, running a content job to
// its report, and the outside judges (gpg, gpgsm, openssl and Arborel) over what a job made.
#pragma once

#include "assemblytestutil.h"

#include "scrivel/assembly/contentjobbase.h"

#include "arborel/encryptedmessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/signedmessagepart.h"
#include "arborel/simpleobjecttreesource.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "testsupport/gnupgfixture.h"
#include "zuvomime/util.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <gpgme++/context.h>
#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace CryptoAssemblyTest
{
inline ZuvoTest::GnuPGFixture *fixture()
{
    return ZuvoTest::GnuPGFixture::instance();
}

// The key with this fingerprint, listed with validity; null when absent.
inline GpgME::Key key(GpgME::Protocol protocol, const QByteArray &fingerprint, bool secret = false,
    const QString &home = QString())
{
    const QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    if (!backend) {
        return GpgME::Key();
    }
    std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
    if (!home.isEmpty()) {
        QGpgME::Job::context(job.get())->setEngineHomeDirectory(home.toUtf8().constData());
    }
    std::vector<GpgME::Key> keys;
    job->exec({ QString::fromLatin1(fingerprint) }, secret, keys);
    return keys.size() == 1 ? keys.front() : GpgME::Key();
}

// Starts the job and waits for its one report (crypto jobs report from the event loop). The job
// must not auto-delete, so its node and error can be read afterwards.
inline bool runJob(Scrivel::ContentJobBase *job)
{
    job->setAutoDelete(false);
    QSignalSpy spy(job, &ZuvoJob::result);
    job->start();
    while (spy.isEmpty()) {
        if (!spy.wait(60000)) {
            return false;
        }
    }
    // Nothing may report a second time.
    QTest::qWait(0);
    return spy.size() == 1;
}

inline QString writeTemp(const QByteArray &bytes)
{
    static std::vector<std::unique_ptr<QTemporaryFile>> files;
    files.push_back(std::make_unique<QTemporaryFile>());
    files.back()->open();
    files.back()->write(bytes);
    files.back()->flush();
    return files.back()->fileName();
}

// gpg's or gpgsm's status lines for the arguments (the fixture's home unless one is given).
inline QByteArray status(bool smime, const QStringList &args, const QByteArray &input = {},
    bool *ok = nullptr, const QString &home = QString())
{
    QStringList all { QStringLiteral("--status-fd"), QStringLiteral("1") };
    all += args;
    return smime ? fixture()->gpgsm(all, input, ok, home) : fixture()->gpg(all, input, ok, home);
}

// The bytes of the parts of a multipart body, cut out of the raw message by its boundary, without
// the line break that belongs to the delimiter; independent of the MIME library under test.
inline QList<QByteArray> rawParts(const QByteArray &message, const QByteArray &boundary)
{
    QList<QByteArray> parts;
    const QByteArray delimiter = "\n--" + boundary;
    qsizetype pos = message.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = message.indexOf('\n', pos + 1) + 1;
        const qsizetype next = message.indexOf(delimiter, start - 1);
        if (next < 0 || message.mid(pos + delimiter.size(), 2) == "--") {
            break;
        }
        parts.append(message.mid(start, next - start));
        pos = next;
    }
    return parts;
}

// gpg's status lines for the detached signature of a whole multipart/signed message, empty for any
// other message. The signed bytes are cut out of the raw text by the boundary, independent of the
// MIME library, and verified in their canonical CRLF form.
inline QByteArray verifyMultipartSigned(const QByteArray &raw)
{
    const auto msg = AssemblyTest::parseMessage(raw);
    if (msg->contentType()->mimeType() != "multipart/signed" || msg->contents().size() != 2) {
        return {};
    }
    const QList<QByteArray> parts
        = rawParts(QByteArray(raw).replace("\r\n", "\n"), msg->contentType()->boundary());
    if (parts.size() != 2) {
        return {};
    }
    return status(false,
        { QStringLiteral("--verify"), writeTemp(msg->contents().at(1)->decodedBody()),
            writeTemp(QByteArray(parts.at(0)).replace("\n", "\r\n")) });
}

// What the reader makes of the message: the signature and encryption states Arborel records,
// and the signatures it verified.
struct ReaderVerdict
{
    Arborel::PelorinMsgSignatureState signatureState = Arborel::PelorinMsgSignatureStateUnknown;
    Arborel::PelorinMsgEncryptionState encryptionState = Arborel::PelorinMsgEncryptionStateUnknown;
    std::vector<GpgME::Signature> signatures;
    bool decrypted = false;
};

inline void collectVerdict(const Arborel::MessagePart::Ptr &part, ReaderVerdict &verdict)
{
    if (!part) {
        return;
    }
    if (auto signedPart = part.dynamicCast<Arborel::SignedMessagePart>()) {
        for (const GpgME::Signature &sig : signedPart->signatures()) {
            verdict.signatures.push_back(sig);
        }
    }
    if (auto encrypted = part.dynamicCast<Arborel::EncryptedMessagePart>()) {
        verdict.decrypted |= encrypted->isDecryptable();
    }
    for (const Arborel::MessagePart::Ptr &child : part->subParts()) {
        collectVerdict(child, verdict);
    }
}

inline ReaderVerdict readerVerdict(const QByteArray &bytes)
{
    ReaderVerdict verdict;
    auto message = AssemblyTest::parseMessage(bytes);
    Arborel::SimpleObjectTreeSource source;
    source.setDecryptMessage(true);
    Arborel::NodeHelper helper;
    Arborel::ObjectTreeParser otp(&source, &helper);
    otp.setAllowAsync(false);
    otp.parseObjectTree(message.get());
    verdict.signatureState = helper.overallSignatureState(message.get());
    verdict.encryptionState = helper.encryptionState(message.get());
    collectVerdict(otp.parsedPart(), verdict);
    return verdict;
}

inline bool allValid(const std::vector<GpgME::Signature> &signatures)
{
    if (signatures.empty()) {
        return false;
    }
    for (const GpgME::Signature &sig : signatures) {
        if (!(sig.summary() & GpgME::Signature::Valid) || sig.status().code()) {
            return false;
        }
    }
    return true;
}

// openssl's verdict on the signature of an S/MIME message (the chain is gpgsm's matter: its test
// CA lacks extensions openssl insists on); its stderr when it failed.
inline bool opensslVerify(const QByteArray &message, QString *detail = nullptr)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("smime"), QStringLiteral("-verify"), QStringLiteral("-in"),
            writeTemp(message), QStringLiteral("-noverify"), QStringLiteral("-out"),
            QStringLiteral("/dev/null") });
    openssl.waitForFinished(60000);
    if (detail) {
        *detail = QString::fromLocal8Bit(openssl.readAllStandardError());
    }
    return openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

// Lines starting with "From " quoted the way an mbox-writing mail server does it.
inline QByteArray mboxQuoted(const QByteArray &message)
{
    QByteArray out = message;
    if (out.startsWith("From ")) {
        out.prepend('>');
    }
    out.replace("\nFrom ", "\n>From ");
    return out;
}
}
