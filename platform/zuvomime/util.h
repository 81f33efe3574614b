// Free functions over bytes and MIME trees: line ends, transfer-encoding choice, boundaries and
// the structural tests (attachments, crypto parts, signed and encrypted messages).
#pragma once

#include "zuvomime/headers.h"
#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ZuvoMime
{
class Content;
class Message;

// "\n" → "\r\n"; an existing "\r\n" is not doubled.
ZUVOMIME_EXPORT QByteArray LFtoCRLF(const QByteArray &s);
// "\r\n" → "\n"; a bare "\r" stays.
ZUVOMIME_EXPORT QByteArray CRLFtoLF(const QByteArray &s);

// The node's encoded bytes for a copy that something reads back (a file, a record, a new node
// made with setContent()): the LF form, unless a line of it ends in a CR ("\r\r\n" as received,
// which a signature may cover). That LF form holds "\r\n", which every reader takes for a CRLF
// line end and so drops the CR; the CRLF form is given instead, which keeps every byte.
ZUVOMIME_EXPORT QByteArray losslessContent(const Content &content);
// Whether losslessContent(content) gives exactly `bytes` (those it was parsed from, say), found
// without making it: a caller that holds the bytes keeps them instead of an equal copy. False
// also for bytes with a CRLF line end, whose copy is made in either case.
ZUVOMIME_EXPORT bool losslessContentIs(const Content &content, QByteArrayView bytes);

// Where the head of a message ends, for LF and CRLF line ends alike: one past the line end of
// its last field line, before the blank line ("\n" or "\r\n") that starts the body; 0 when the
// message starts with a blank line, -1 when it has none (all of it is head). bodyStart, when
// given, is set to one past the blank line (or to the message's size).
ZUVOMIME_EXPORT qsizetype headEnd(QByteArrayView message, qsizetype *bodyStart = nullptr);

// The raw values of the named fields of a message's head (the message's bytes, or its head
// alone), as a message parsed from the same bytes gives them (Base::as7BitString(false) of its
// first header of each name, names compared case-insensitively): unfolded, or nothing for a name
// the head lacks. No header object is made, so reading a few fields of many heads costs only
// those fields.
ZUVOMIME_EXPORT QList<std::optional<QByteArray>> headFieldValues(
    const QByteArray &message, const QList<QByteArrayView> &names);

// The transfer encodings that carry the bytes unchanged, most preferred first; never only 8bit:
// - 7-bit text (no NUL, no bare CR, lines of at most 998 bytes): 7bit, quoted-printable, base64;
// - text with 8-bit bytes under the same limits: 8bit, quoted-printable, base64 while at most one
//   byte in six is 8-bit (quoted-printable is then the shorter form), else 8bit, base64,
//   quoted-printable;
// - NUL, CR (bare or in CRLF: line ends are LF inside), lines over 998 bytes or many control
//   bytes: base64 only.
ZUVOMIME_EXPORT QList<Headers::contentEncoding> encodingsForData(const QByteArray &data);
// The RFC 2045 token: "7bit", "8bit", "quoted-printable", "base64", "binary".
ZUVOMIME_EXPORT QString nameForEncoding(Headers::contentEncoding enc);

// A fresh boundary per call ("nextPart" and random characters); it can not occur in a
// quoted-printable or base64 body because it holds characters those never produce next to each
// other.
ZUVOMIME_EXPORT QByteArray multiPartBoundary();
// A fresh unique local part for Message-IDs.
ZUVOMIME_EXPORT QByteArray uniqueString();
// Test hook: boundaries and Message-IDs from a counter instead of time and randomness, so golden
// outputs stay stable; false returns to random output.
ZUVOMIME_EXPORT void setDeterministicIds(bool deterministic);

// application/pgp-encrypted, application/pgp-signature, application/(x-)pkcs7-mime,
// application/(x-)pkcs7-signature, and application/octet-stream directly inside
// multipart/encrypted.
ZUVOMIME_EXPORT bool isCryptoPart(const Content *content);
// Not a multipart, not a crypto part, not the main body part; and a disposition "attachment",
// or a file name, or neither text nor an image embedded in multipart/related.
ZUVOMIME_EXPORT bool isAttachment(const Content *content);
ZUVOMIME_EXPORT bool hasAttachment(const Content *content);
// The node or a descendant is multipart/signed, application/pkcs7-signature or pkcs7-mime of
// smime-type signed-data.
ZUVOMIME_EXPORT bool isSigned(const Message *message);
// The node or a descendant is multipart/encrypted, application/pgp-encrypted or pkcs7-mime of
// smime-type enveloped-data.
ZUVOMIME_EXPORT bool isEncrypted(const Message *message);
ZUVOMIME_EXPORT bool isSigned(const std::shared_ptr<Message> &message);
ZUVOMIME_EXPORT bool isEncrypted(const std::shared_ptr<Message> &message);

// Text with RFC 2047 words decoded (ZuvoCodecs does the work; here for callers of this layer).
ZUVOMIME_EXPORT QString decodeRFC2047String(const QByteArray &src, QByteArray *usedCS = nullptr);
ZUVOMIME_EXPORT QByteArray encodeRFC2047String(const QString &src, const QByteArray &charset);
}
