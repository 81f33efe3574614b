// Private to Medulo: not installed, not part of its API (tests may include it).
// The canonical body of a signature hashed in one pass over the body bytes as the message holds
// them: neither the line ends are converted nor the canonical form is built first.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QByteArrayView>

struct evp_md_st;

namespace Medulo
{
namespace DKIMBodyHash
{
struct Result
{
    // The raw digest; empty when the digest could not run.
    QByteArray digest;
    // The length of the whole canonical body, also when only a part of it was hashed.
    qint64 canonicalLength = 0;
};

// Hashes the simple or relaxed canonical form (as DKIMUtilPrivate::bodyCanonizationSimple and
// bodyCanonizationRelaxed build it) of body with md. limit, when not negative, hashes only the
// first limit bytes of that form (the l= tag).
[[nodiscard]] MEDULO_EXPORT Result hash(
    QByteArrayView body, bool relaxed, const evp_md_st *md, qint64 limit);
}
}
