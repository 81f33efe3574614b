// Canonicalisation, hashing and domain helpers shared by the DKIM and DMARC code. Texts stand for
// bytes (Latin-1); line ends on input are line feeds, canonical forms use carriage return plus
// line feed.
#pragma once

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace Medulo
{
namespace DKIMUtil
{
// Simple body form: the body with its trailing empty lines removed and exactly one line end at
// the end; an empty body becomes one line end.
[[nodiscard]] MEDULO_EXPORT QString bodyCanonizationSimple(QString body);
// Relaxed body form: blanks at line ends removed, runs of blanks reduced to one space, trailing
// empty lines removed, and a line end after the last line; an empty body stays empty.
[[nodiscard]] MEDULO_EXPORT QString bodyCanonizationRelaxed(QString body);
// Simple header form: the name and value exactly as they stand in the message (a value may be
// given with CRLF or LF line ends; each is a line end of the field).
[[nodiscard]] MEDULO_EXPORT QString headerCanonizationSimple(
    const QString &name, const QString &value);
// Relaxed header form: lower-case name, unfolded value with runs of blanks reduced to one space
// and trimmed. removeQuoteOnContentType drops the double quotes of a Content-Type value that holds
// a quoted charset, to meet signers that hash it that way.
[[nodiscard]] MEDULO_EXPORT QString headerCanonizationRelaxed(
    const QString &name, const QString &value, bool removeQuoteOnContentType);
// Base64 text of the digest of data.
[[nodiscard]] MEDULO_EXPORT QByteArray generateHash(
    const QByteArray &data, QCryptographicHash::Algorithm algorithm);
// The text without folding whitespace.
[[nodiscard]] MEDULO_EXPORT QString cleanString(QString text);
// The text after the first "@", or the whole text.
[[nodiscard]] MEDULO_EXPORT QString emailDomain(const QString &address);
// The organisational domain of a domain name.
[[nodiscard]] MEDULO_EXPORT QString emailSubDomain(const QString &domain);
// "dkimsettingsrc".
[[nodiscard]] MEDULO_EXPORT QString defaultConfigFileName();
[[nodiscard]] MEDULO_EXPORT QString convertAuthenticationMethodEnumToString(
    DKIMCheckSignatureJob::AuthenticationMethod method);
[[nodiscard]] MEDULO_EXPORT DKIMCheckSignatureJob::AuthenticationMethod
convertAuthenticationMethodStringToEnum(const QString &keyword);
}
}
