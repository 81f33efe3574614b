// Private to QGpgMEQt6: not installed, not part of its API (tests may include it).
// The signing and encryption steps shared by the sign, encrypt and sign-encrypt jobs.
#pragma once

#include <QByteArray>

#include <gpgme++/context.h>
#include <gpgme++/encryptionresult.h>
#include <gpgme++/error.h>
#include <gpgme++/key.h>
#include <gpgme++/signingresult.h>

#include <tuple>
#include <vector>

namespace QGpgME
{
// Checks a key list before anything starts: null keys and keys of the other protocol are refused.
// A key of the other protocol must not reach the engine: the failed operation leaves the context
// reading from data that is gone by the time the audit log is fetched.
GpgME::Error checkKeys(
    const std::vector<GpgME::Key> &keys, bool needAtLeastOne, GpgME::Protocol protocol);

GpgME::Error setSigners(GpgME::Context &ctx, const std::vector<GpgME::Key> &signers);

std::pair<GpgME::SigningResult, QByteArray> runSign(GpgME::Context &ctx,
    const std::vector<GpgME::Key> &signers, const QByteArray &plainText, GpgME::SignatureMode mode);
std::pair<GpgME::EncryptionResult, QByteArray> runEncrypt(GpgME::Context &ctx,
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust);
std::tuple<GpgME::SigningResult, GpgME::EncryptionResult, QByteArray> runSignEncrypt(
    GpgME::Context &ctx, const std::vector<GpgME::Key> &signers,
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust);
}
