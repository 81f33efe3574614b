// The crypto enumerations the composer and the key resolution share, and their stored text forms.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QFlags>
#include <QString>

#include <gpgme++/global.h>

namespace Sigvard
{
// A bit set: a mask of allowed formats or one concrete format.
enum CryptoMessageFormat
{
    FormatInlineOpenPgp = 1,
    FormatOpenPgpMime = 2,
    FormatSmime = 4,
    FormatSmimeOpaque = 8,
    FormatAny = 15,
};
constexpr unsigned OpenPgpFormatsMask = FormatInlineOpenPgp | FormatOpenPgpMime;
constexpr unsigned SmimeFormatsMask = FormatSmime | FormatSmimeOpaque;
// A set of formats, where a single value may also be a set (FormatAny).
Q_DECLARE_FLAGS(CryptoMessageFormats, CryptoMessageFormat)

// Outcome of a signing or encryption decision.
enum Action
{
    Conflict = 0,
    Perform = 1,
    Omit = 2,
    AskUser = 3,
    AskAllKeysFound = 4,
    Impossible = 5,
};

enum SigningPreference
{
    SigningPrefUnset = 0,
    SigningPrefNever = 1,
    SigningPrefAlways = 2,
    SigningPrefIfPossible = 3,
    SigningPrefAsk = 4,
    SigningPrefAskIfPossible = 5,
};

enum EncryptionPreference
{
    EncryptionPrefUnset = 0,
    EncryptionPrefNever = 1,
    EncryptionPrefAlways = 2,
    EncryptionPrefIfPossible = 3,
    EncryptionPrefAsk = 4,
    EncryptionPrefAskIfPossible = 5,
};

// Text forms stored in contacts. Each value has one stable text ("" for Unset); reading an
// empty or unknown text gives Unset.
SIGVARD_EXPORT QString encryptionPreferenceToString(EncryptionPreference pref);
SIGVARD_EXPORT EncryptionPreference stringToEncryptionPreference(const QString &str);
SIGVARD_EXPORT QString signingPreferenceToString(SigningPreference pref);
SIGVARD_EXPORT SigningPreference stringToSigningPreference(const QString &str);

// Formats are written as a comma-separated list of "inline openpgp", "openpgp/mime", "s/mime"
// and "s/mime opaque"; FormatAny is "auto". Reading an empty or unknown text gives FormatAny.
SIGVARD_EXPORT QString cryptoMessageFormatToString(CryptoMessageFormat format);
SIGVARD_EXPORT CryptoMessageFormat stringToCryptoMessageFormat(const QString &str);

// The protocol of a format (mask): OpenPGP for the OpenPGP formats, CMS for the S/MIME formats,
// UnknownProtocol when the mask holds both kinds or neither.
SIGVARD_EXPORT GpgME::Protocol protocolForFormat(unsigned format);
}
