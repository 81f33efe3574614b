/*
 * Holds the engine calls behind signing, encrypting and doing both, written as plain functions on
 * a context so that start() and exec() can share them. Callers run checkKeys() first; the run
 * functions do not repeat it. The signing ones then install the signers through setSigners().
 * Results come back as GpgME result objects plus the output bytes, which are empty whenever a step
 * failed.
 */
#include "signencrypt_p.h"

#include "job_p.h"

#include <gpgme++/data.h>

#include <gpg-error.h>

using namespace QGpgME;

// needAtLeastOne also tells the two kinds of list apart: true stands for recipients, false for
// signers. An empty signer list passes, and a key of the wrong protocol gives an unusable public
// or secret key error accordingly.
GpgME::Error QGpgME::checkKeys(
    const std::vector<GpgME::Key> &keys, bool needAtLeastOne, GpgME::Protocol protocol)
{
    if (needAtLeastOne && keys.empty()) {
        return GpgME::Error::fromCode(GPG_ERR_NO_PUBKEY);
    }
    for (const GpgME::Key &key : keys) {
        // Must precede the protocol check, which needs a real key.
        if (key.isNull()) {
            return GpgME::Error::fromCode(GPG_ERR_INV_VALUE);
        }
        if (key.protocol() != protocol) {
            return GpgME::Error::fromCode(
                needAtLeastOne ? GPG_ERR_UNUSABLE_PUBKEY : GPG_ERR_UNUSABLE_SECKEY);
        }
    }
    return GpgME::Error();
}

GpgME::Error QGpgME::setSigners(GpgME::Context &ctx, const std::vector<GpgME::Key> &signers)
{
    // The context keeps its signers between operations, so without this a second exec() on the
    // same job would also sign with the first one's keys.
    ctx.clearSigningKeys();
    for (const GpgME::Key &key : signers) {
        if (const GpgME::Error err = ctx.addSigningKey(key); err.code()) {
            return err;
        }
    }
    return GpgME::Error();
}

std::pair<GpgME::SigningResult, QByteArray> QGpgME::runSign(GpgME::Context &ctx,
    const std::vector<GpgME::Key> &signers, const QByteArray &plainText, GpgME::SignatureMode mode)
{
    if (const GpgME::Error err = setSigners(ctx, signers); err.code()) {
        return { GpgME::SigningResult(err), QByteArray() };
    }
    GpgME::Data out;
    GpgME::SigningResult res = ctx.sign(dataFromBytes(plainText), out, mode);
    // Output produced before a failure is dropped, so a caller never receives a partial signature.
    return { res, res.error().code() ? QByteArray() : bytesFromData(out) };
}

std::pair<GpgME::EncryptionResult, QByteArray> QGpgME::runEncrypt(GpgME::Context &ctx,
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust)
{
    GpgME::Data out;
    const auto flags = alwaysTrust ? GpgME::Context::AlwaysTrust : GpgME::Context::None;
    GpgME::EncryptionResult res = ctx.encrypt(recipients, dataFromBytes(plainText), out, flags);
    return { res, res.error().code() ? QByteArray() : bytesFromData(out) };
}

std::tuple<GpgME::SigningResult, GpgME::EncryptionResult, QByteArray> QGpgME::runSignEncrypt(
    GpgME::Context &ctx, const std::vector<GpgME::Key> &signers,
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust)
{
    if (const GpgME::Error err = setSigners(ctx, signers); err.code()) {
        // Nothing has run yet, so both results carry the error.
        return { GpgME::SigningResult(err), GpgME::EncryptionResult(err), QByteArray() };
    }
    const auto flags = alwaysTrust ? GpgME::Context::AlwaysTrust : GpgME::Context::None;
    // ctx.protocol() picks the route: two engine calls for S/MIME, one for OpenPGP.
    if (ctx.protocol() == GpgME::CMS) {
        // gpgsm has no combined operation: the standard S/MIME nesting is an opaque signature
        // inside the envelope. The inner signature stays binary whatever the armour setting.
        const bool armor = ctx.armor();
        ctx.setArmor(false);
        GpgME::Data signedData;
        const GpgME::SigningResult signing
            = ctx.sign(dataFromBytes(plainText), signedData, GpgME::NormalSignatureMode);
        // Restored before the error check, so that a failed signature does not leave the context's
        // armour off and the envelope below gets the setting the job was made with.
        ctx.setArmor(armor);
        if (signing.error().code()) {
            // The encryption result is default-constructed here and holds no error of its own; the
            // failure shows only in the signing result.
            return { signing, GpgME::EncryptionResult(), QByteArray() };
        }
        GpgME::Data out;
        // The signed bytes, not the plain text, are what gets encrypted.
        const GpgME::EncryptionResult encryption
            = ctx.encrypt(recipients, dataFromBytes(bytesFromData(signedData)), out, flags);
        return { signing, encryption,
            encryption.error().code() ? QByteArray() : bytesFromData(out) };
    }
    GpgME::Data out;
    const auto res = ctx.signAndEncrypt(recipients, dataFromBytes(plainText), out, flags);
    // Either half failing is enough to withhold the output.
    const bool failed = res.first.error().code() || res.second.error().code();
    return { res.first, res.second, failed ? QByteArray() : bytesFromData(out) };
}
