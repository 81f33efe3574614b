// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API: the MIME structures that carry the output of signing and encryption
// (inline OpenPGP, OpenPGP/MIME, S/MIME multipart/signed and application/pkcs7-mime). Used by the
// sign and encrypt jobs of this library and by its tests.
#pragma once

#include "scrivel/assembly/scrivel_private_export.h"

#include "sigvard/enum.h"

#include <QByteArray>

#include <memory>

namespace ZuvoMime
{
class Content;
namespace Headers
{
class ContentType;
}
}

namespace Scrivel::Util
{
// The signed or encrypted structure for `input`. On the two-part signing roads (OpenPGP/MIME,
// S/MIME multipart/signed) `input` moves into the new container; on every other road it stays
// with the caller. `format` is one single format value; `hashAlgorithm` is GpgME's name of the
// signature's hash and only feeds the micalg parameter.
SCRIVEL_TESTS_EXPORT std::unique_ptr<ZuvoMime::Content> buildCryptoContent(
    std::unique_ptr<ZuvoMime::Content> &input, const QByteArray &cryptoOutput,
    Sigvard::CryptoMessageFormat format, bool signing,
    const QByteArray &hashAlgorithm = QByteArray());

SCRIVEL_TESTS_EXPORT void setCryptoContainerType(ZuvoMime::Content *node,
    Sigvard::CryptoMessageFormat format, bool signing, const QByteArray &hashAlgorithm);
SCRIVEL_TESTS_EXPORT bool isTwoPartCryptoFormat(Sigvard::CryptoMessageFormat format, bool signing);
SCRIVEL_TESTS_EXPORT void setCryptoPartType(
    ZuvoMime::Content *node, Sigvard::CryptoMessageFormat format, bool signing);
SCRIVEL_TESTS_EXPORT void setCryptoPartDisposition(
    ZuvoMime::Content *node, Sigvard::CryptoMessageFormat format, bool signing);
// Gives `target` an encoded body and a Content-Transfer-Encoding for `data`, chosen as for a
// single part of the media type and charset of `contentType` (which may be null: text/plain).
SCRIVEL_TESTS_EXPORT void setBodyWithTransferEncoding(const QByteArray &data,
    const ZuvoMime::Headers::ContentType *contentType, ZuvoMime::Content *target);

// The micalg value of a multipart/signed for GpgME's hash name: "pgp-sha256" for OpenPGP,
// "sha-256" (the registered S/MIME name) for S/MIME.
SCRIVEL_TESTS_EXPORT QByteArray micAlg(const QByteArray &hashAlgorithm, bool openPgp);
}
