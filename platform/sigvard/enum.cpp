/*
 * Converts preferences and message formats to and from their stored texts, and maps formats to a
 * protocol. Signing and encryption preferences share one text table through two integer helpers,
 * with casts at the public functions. Formats are bit sets, so their text is a list built and
 * parsed bit by bit.
 */
#include "sigvard/enum.h"

#include <QStringList>

#include <array>
#include <utility>

namespace
{
// The index is the enum value, for both SigningPreference and EncryptionPreference. Reordering
// entries would change the meaning of stored texts.
constexpr std::array<const char *, 6> preferenceTexts = {
    "",
    "never",
    "always",
    "alwaysIfPossible",
    "askAlways",
    "askWhenPossible",
};

constexpr std::array<std::pair<Sigvard::CryptoMessageFormat, const char *>, 4> formatTexts = { {
    { Sigvard::FormatInlineOpenPgp, "inline openpgp" },
    { Sigvard::FormatOpenPgpMime, "openpgp/mime" },
    { Sigvard::FormatSmime, "s/mime" },
    { Sigvard::FormatSmimeOpaque, "s/mime opaque" },
} };

int preferenceFromString(const QString &str)
{
    // Surrounding spaces are ignored but case counts: " never " gives 1, "Never" gives 0, which is
    // Unset. The search starts at 1 because 0 is already the fallback.
    const QString s = str.trimmed();
    for (size_t i = 1; i < preferenceTexts.size(); ++i) {
        if (s == QLatin1String(preferenceTexts[i])) {
            return int(i);
        }
    }
    return 0;
}

QString preferenceToString(int value)
{
    // Rejects values outside the table, which a cast could produce, before they are used as an
    // index.
    if (value < 0 || size_t(value) >= preferenceTexts.size()) {
        return QString();
    }
    return QLatin1String(preferenceTexts[size_t(value)]);
}
}

QString Sigvard::encryptionPreferenceToString(EncryptionPreference pref)
{
    return preferenceToString(pref);
}

Sigvard::EncryptionPreference Sigvard::stringToEncryptionPreference(const QString &str)
{
    return EncryptionPreference(preferenceFromString(str));
}

QString Sigvard::signingPreferenceToString(SigningPreference pref)
{
    return preferenceToString(pref);
}

Sigvard::SigningPreference Sigvard::stringToSigningPreference(const QString &str)
{
    return SigningPreference(preferenceFromString(str));
}

QString Sigvard::cryptoMessageFormatToString(CryptoMessageFormat format)
{
    // Drops bits outside the four known formats. No bits and all bits both become "auto", while 3
    // becomes "inline openpgp,openpgp/mime".
    const unsigned bits = unsigned(format) & FormatAny;
    if (bits == FormatAny || bits == 0) {
        return QStringLiteral("auto");
    }
    QStringList parts;
    for (const auto &[value, text] : formatTexts) {
        if (bits & value) {
            parts << QLatin1String(text);
        }
    }
    return parts.join(QLatin1Char(','));
}

Sigvard::CryptoMessageFormat Sigvard::stringToCryptoMessageFormat(const QString &str)
{
    unsigned bits = 0;
    const QStringList parts = str.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString p = part.trimmed().toLower();
        // "auto" anywhere in the list outweighs the formats named beside it.
        if (p == QLatin1String("auto")) {
            return FormatAny;
        }
        bool known = false;
        for (const auto &[value, text] : formatTexts) {
            if (p == QLatin1String(text)) {
                bits |= value;
                known = true;
            }
        }
        // One unknown part discards what was already collected, so "s/mime,foo" reads as FormatAny
        // and not as FormatSmime.
        if (!known) {
            return FormatAny;
        }
    }
    // No bits are left when the text had no parts, as with an empty string or only commas.
    return bits ? CryptoMessageFormat(bits) : FormatAny;
}

GpgME::Protocol Sigvard::protocolForFormat(unsigned format)
{
    // A mask of 3 has only OpenPGP bits and gives OpenPGP; 6 mixes OpenPGP/MIME with S/MIME and
    // gives UnknownProtocol, as 0 does.
    const bool pgp = format & OpenPgpFormatsMask;
    const bool cms = format & SmimeFormatsMask;
    if (pgp && !cms) {
        return GpgME::OpenPGP;
    }
    if (cms && !pgp) {
        return GpgME::CMS;
    }
    return GpgME::UnknownProtocol;
}
