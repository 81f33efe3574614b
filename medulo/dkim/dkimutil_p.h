// Private to Medulo: not installed, not part of its API (tests may include it).
// Byte-level forms of the canonicalisations, used by the verification job so that a check does
// not go through text conversions and regular expressions.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QByteArrayView>

struct evp_md_st;

namespace Medulo
{
namespace DKIMUtilPrivate
{
MEDULO_EXPORT QByteArray bodyCanonizationSimple(QByteArrayView body);
MEDULO_EXPORT QByteArray bodyCanonizationRelaxed(QByteArrayView body);
// name and value as they stand in the message's head in the LF form: each line feed inside the
// value (a fold) becomes carriage return plus line feed, and a carriage return before it is a
// byte of the value.
QByteArray headerCanonizationSimple(QByteArrayView name, QByteArrayView value);
QByteArray headerCanonizationRelaxed(
    QByteArrayView name, QByteArrayView value, bool removeQuoteOnContentType);
// The same forms appended to out, so that the header input is written into one buffer.
void appendHeaderCanonizationSimple(QByteArray &out, QByteArrayView name, QByteArrayView value);
void appendHeaderCanonizationRelaxed(
    QByteArray &out, QByteArrayView name, QByteArrayView value, bool removeQuoteOnContentType);
// The digests, fetched once: an implicit fetch on every use costs more than hashing a short
// header block.
MEDULO_EXPORT const evp_md_st *sha256Digest();
MEDULO_EXPORT const evp_md_st *sha1Digest();
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
}
}
