// Texts for signatures and GpgME errors, as the viewer and the composer show them.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QString>

#include <gpgme++/error.h>
#include <gpgme++/verificationresult.h>

namespace Sigvard
{
namespace Formatting
{
// One HTML line on the state of a signature: good, bad, by an unknown key, with the signer's
// name and the key's validity, and a note when `sender` (a mail address, may be empty) is not
// among the key's addresses. Every name, address and ID in it is HTML-escaped, since they come
// from the signer's key or the message; the text is safe to insert into a page unescaped.
// Empty for a null signature.
SIGVARD_EXPORT QString prettySignature(const GpgME::Signature &signature, const QString &sender);

// GpgME's (localised) text for the error; empty when there is no error.
SIGVARD_EXPORT QString errorAsString(const GpgME::Error &error);
}
}
