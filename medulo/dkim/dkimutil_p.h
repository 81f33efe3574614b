// Byte-level forms of the canonicalisations, used by the verification job so that a check does
// not go through text conversions and regular expressions.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct evp_md_st;

namespace Medulo
{
namespace DKIMUtilPrivate
{
QByteArray bodyCanonizationSimple(QByteArrayView body);
QByteArray bodyCanonizationRelaxed(QByteArrayView body);
// name and value as they stand in the message; line feeds inside the value (folds) become
// carriage return plus line feed.
QByteArray headerCanonizationSimple(QByteArrayView name, QByteArrayView value);
QByteArray headerCanonizationRelaxed(
    QByteArrayView name, QByteArrayView value, bool removeQuoteOnContentType);
// The digests, fetched once: an implicit fetch on every use costs more than hashing a short
// header block.
const evp_md_st *sha256Digest();
const evp_md_st *sha1Digest();
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
}
}
