/*
 * Wraps the engine's output in the MIME structure its format asks for. buildCryptoContent() drives
 * the rest: inline OpenPGP gives one node under the input's headers, detached signatures and
 * OpenPGP/MIME encryption give a container with two parts, and the remaining S/MIME cases give one
 * base64 node. The input node moves into the result only for a two-part signature; in the other
 * cases the caller still owns it afterwards.
 */
#include "cryptoutil_p.h"

#include "scrivel_debug.h"
#include "singlepartjob.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

using namespace ZuvoMime;
using Sigvard::CryptoMessageFormat;

namespace Scrivel::Util
{

// Builds the micalg value from the engine's hash name. "SHA256" becomes "pgp-sha256" for OpenPGP
// and "sha-256" for S/MIME; a name that already has the dash, such as "sha-1", and one outside the
// SHA family, such as "md5", are only put in lower case.
QByteArray micAlg(const QByteArray &hashAlgorithm, bool openPgp)
{
    const QByteArray name = QString::fromLatin1(hashAlgorithm).toLower().toLatin1();
    if (openPgp) {
        return "pgp-" + name;
    }
    // RFC 5751/8551 register the SHA names with a dash; GpgME writes them without one.
    if (name.startsWith("sha") && name.size() > 3 && name.at(3) != '-') {
        return "sha-" + name.mid(3);
    }
    return name;
}

bool isTwoPartCryptoFormat(CryptoMessageFormat format, bool signing)
{
    // Compares whole values, not bits, so a combination of formats gives false. S/MIME has two
    // parts only when signing, since its encrypted form is a single blob; inline and opaque output
    // is one node in either direction.
    switch (format) {
    case Sigvard::FormatOpenPgpMime:
        return true;
    case Sigvard::FormatSmime:
        return signing;
    default:
        return false;
    }
}

void setCryptoContainerType(
    Content *node, CryptoMessageFormat format, bool signing, const QByteArray &hashAlgorithm)
{
    Headers::ContentType *ct = node->contentType();
    // The order of the branches matters. Once detached S/MIME signing is dealt with, the next
    // branch can take both opaque signing and S/MIME encryption, and the last two are left for
    // OpenPGP/MIME; buildCryptoContent() has returned before this call for inline text.
    if (format == Sigvard::FormatSmime && signing) {
        qCDebug(SCRIVEL_LOG) << "setting headers for SMIME";
        ct->setMimeType("multipart/signed");
        ct->setParameter(QStringLiteral("protocol"), QStringLiteral("application/pkcs7-signature"));
        ct->setParameter(
            QStringLiteral("micalg"), QString::fromLatin1(micAlg(hashAlgorithm, false)));
    } else if (format == Sigvard::FormatSmimeOpaque || format == Sigvard::FormatSmime) {
        qCDebug(SCRIVEL_LOG) << "setting headers for SMIME/opaque";
        ct->setMimeType("application/pkcs7-mime");
        // Both uses share one MIME type, so this parameter is what tells a reader whether to
        // verify or to decrypt.
        ct->setParameter(QStringLiteral("smime-type"),
            signing ? QStringLiteral("signed-data") : QStringLiteral("enveloped-data"));
        ct->setParameter(QStringLiteral("name"), QStringLiteral("smime.p7m"));
    } else if (signing) {
        ct->setMimeType("multipart/signed");
        ct->setParameter(QStringLiteral("protocol"), QStringLiteral("application/pgp-signature"));
        ct->setParameter(
            QStringLiteral("micalg"), QString::fromLatin1(micAlg(hashAlgorithm, true)));
    } else {
        ct->setMimeType("multipart/encrypted");
        ct->setParameter(QStringLiteral("protocol"), QStringLiteral("application/pgp-encrypted"));
    }
}

// Types the part that carries the engine's output inside a two-part container. Combinations that
// have no such part, such as S/MIME encryption, leave the node as it is.
void setCryptoPartType(Content *node, CryptoMessageFormat format, bool signing)
{
    if (format == Sigvard::FormatSmime) {
        if (signing) {
            node->contentType()->setMimeType("application/pkcs7-signature");
            node->contentType()->setParameter(QStringLiteral("name"), QStringLiteral("smime.p7s"));
        }
    } else if (format == Sigvard::FormatOpenPgpMime) {
        if (signing) {
            node->contentType()->setMimeType("application/pgp-signature");
            node->contentType()->setParameter(
                QStringLiteral("name"), QStringLiteral("signature.asc"));
            node->contentDescription()->fromUnicodeString(
                QStringLiteral("This is a digitally signed message part."));
        } else {
            node->contentType()->setMimeType("application/octet-stream");
        }
    }
}

void setCryptoPartDisposition(Content *node, CryptoMessageFormat format, bool signing)
{
    // Encrypted OpenPGP data is marked inline and a detached S/MIME signature as an attachment. A
    // detached OpenPGP signature matches neither branch and gets no disposition; its file name is
    // only in the content type.
    if ((format & Sigvard::FormatOpenPgpMime) && !signing) {
        node->contentDisposition()->setDisposition(Headers::CDinline);
        node->contentDisposition()->setFilename(QStringLiteral("msg.asc"));
    } else if ((format & Sigvard::FormatSmime) && signing) {
        node->contentDisposition()->setDisposition(Headers::CDattachment);
        node->contentDisposition()->setFilename(QStringLiteral("smime.p7s"));
    }
}

// Lets a throwaway leaf job choose the transfer encoding for the data, then copies that encoding
// and the encoded body to the target. The given type only informs the choice; the target's own
// content type is not touched.
void setBodyWithTransferEncoding(
    const QByteArray &data, const Headers::ContentType *contentType, Content *target)
{
    SinglepartJob job;
    // The job lives on the stack, so it must not delete itself after reporting.
    job.setAutoDelete(false);
    const QByteArray mimeType = contentType ? contentType->mimeType() : QByteArray();
    // Without a type, or with an empty one, the data is treated as plain text.
    job.contentType()->setMimeType(mimeType.isEmpty() ? QByteArrayLiteral("text/plain") : mimeType);
    if (contentType && !contentType->charset().isEmpty()) {
        job.contentType()->setCharset(contentType->charset());
    }
    job.setData(data);
    // The leaf job finishes inside start(): it has no sub-jobs and nothing asynchronous.
    job.start();

    std::unique_ptr<Content> leaf = job.takeContent();
    if (!leaf) {
        // Unreachable: base64 carries any bytes. Keep the data rather than lose it.
        target->contentTransferEncoding()->setEncoding(Headers::CEbase64);
        target->setBody(data);
        return;
    }
    // Encoding and body are copied as a pair. The body is taken in encoded form and set as such,
    // so it is not encoded a second time.
    target->contentTransferEncoding()->setEncoding(leaf->contentTransferEncoding()->encoding());
    leaf->assemble();
    target->setEncodedBody(leaf->encodedBody());
}

std::unique_ptr<Content> buildCryptoContent(std::unique_ptr<Content> &input,
    const QByteArray &cryptoOutput, CryptoMessageFormat format, bool signing,
    const QByteArray &hashAlgorithm)
{
    auto result = std::make_unique<Content>();
    // Borrowed from the input node and valid only as long as that node lives. It is null when
    // there is no input or no type header, and then setBodyWithTransferEncoding() falls back to
    // plain text.
    const Headers::ContentType *inputType = input ? input->contentType(false) : nullptr;

    if (format & Sigvard::FormatInlineOpenPgp) {
        if (input) {
            input->assemble();
            // Copies the raw header block and parses it into header fields. This comes before the
            // body is set, so that the transfer encoding chosen for the engine's output replaces
            // the one copied from the input.
            result->setHead(input->head());
            result->parse();
        }
        setBodyWithTransferEncoding(cryptoOutput, inputType, result.get());
        return result;
    }

    qCDebug(SCRIVEL_LOG) << "making MIME message, format:" << int(format);
    setCryptoContainerType(result.get(), format, signing, hashAlgorithm);

    if (isTwoPartCryptoFormat(format, signing)) {
        // The container needs its boundary before the parts are added, since that string separates
        // them in the assembled message.
        result->contentType()->setBoundary(multiPartBoundary());
        result->assemble();

        auto cryptoPart = std::make_unique<Content>();
        setCryptoPartType(cryptoPart.get(), format, signing);
        setCryptoPartDisposition(cryptoPart.get(), format, signing);

        if (signing) {
            if (format & Sigvard::SmimeFormatsMask) {
                // An S/MIME signature is sent as base64 whatever its bytes are, while an OpenPGP
                // signature goes through the leaf job, which picks a suitable encoding.
                cryptoPart->contentTransferEncoding()->setEncoding(Headers::CEbase64);
                cryptoPart->setBody(cryptoOutput);
            } else {
                setBodyWithTransferEncoding(cryptoOutput, inputType, cryptoPart.get());
            }
            // The signed node must be the first part and the signature the second (RFC 1847).
            // release() passes ownership to the container, and because `input` is a reference, the
            // caller's pointer is null from here on.
            result->appendContent(input.release());
            result->appendContent(cryptoPart.release());
        } else {
            setBodyWithTransferEncoding(cryptoOutput, inputType, cryptoPart.get());
            // OpenPGP/MIME encryption fixes both parts and their order: first this control part
            // with the version line, then the encrypted data (RFC 3156). The input is not added,
            // as that would send the plain text along.
            auto versionPart = std::make_unique<Content>();
            versionPart->contentType()->setMimeType("application/pgp-encrypted");
            versionPart->contentDisposition()->setDisposition(Headers::CDattachment);
            versionPart->contentTransferEncoding()->setEncoding(Headers::CE7Bit);
            versionPart->setBody("Version: 1");
            result->appendContent(versionPart.release());
            result->appendContent(cryptoPart.release());
        }
        return result;
    }

    // Reached by opaque S/MIME signing and S/MIME encryption. The engine's output already contains
    // the input, so it alone becomes the body, under the same file name that
    // setCryptoContainerType() gave as the name parameter.
    result->contentTransferEncoding()->setEncoding(Headers::CEbase64);
    result->contentDisposition()->setDisposition(Headers::CDattachment);
    result->contentDisposition()->setFilename(QStringLiteral("smime.p7m"));
    result->assemble();
    result->setBody(cryptoOutput);
    return result;
}
}
