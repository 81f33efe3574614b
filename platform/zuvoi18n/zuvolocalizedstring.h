// A text whose translation is deferred until it is shown: settings labels, menu entries.
#pragma once

#include "zuvoi18n/zuvoi18n.h"

#include <QSharedDataPointer>

class ZuvoLocalizedStringPrivate;

// A value that is built up by chaining, each step returning a new object. With the default
// translator, zuvoki18np("%1 file", "%1 files").subs(3).toString() gives "3 files", and subs(1)
// gives "1 file".
class ZUVOI18N_EXPORT ZuvoLocalizedString
{
public:
    // Has no text: isEmpty() is true and toString() gives an empty string, whatever arguments are
    // added.
    ZuvoLocalizedString();
    ZuvoLocalizedString(const ZuvoLocalizedString &other);
    ZuvoLocalizedString &operator=(const ZuvoLocalizedString &other);
    ~ZuvoLocalizedString();

    // The strings are copied, so the caller's buffers need not outlive the call. A null plural
    // makes a text with one form only.
    static ZuvoLocalizedString make(const char *domain, const char *context, const char *text,
        const char *plural = nullptr, bool markup = false);

    bool isEmpty() const;
    const char *untranslatedText() const;
    const char *context() const;

    // Returns a copy with one more argument; the first argument of a plural text is its count.
    ZuvoLocalizedString subs(const QString &arg) const;
    ZuvoLocalizedString subs(qint64 n) const;
    // Widened so that an int can also serve as the count. An unsigned argument needs a cast, since
    // it converts equally well to int and qint64.
    ZuvoLocalizedString subs(int n) const { return subs(qint64(n)); }

    // Arguments and count are carried over.
    ZuvoLocalizedString withDomain(const char *domain) const;

    // Translates now, in the current language.
    QString toString() const;

private:
    QSharedDataPointer<ZuvoLocalizedStringPrivate> d;
};

inline ZuvoLocalizedString zuvoki18nd(const char *domain, const char *text)
{
    return ZuvoLocalizedString::make(domain, nullptr, text);
}
inline ZuvoLocalizedString zuvoki18ndc(const char *domain, const char *context, const char *text)
{
    return ZuvoLocalizedString::make(domain, context, text);
}
// The singular takes the place of the plain text, so untranslatedText() returns it.
inline ZuvoLocalizedString zuvoki18ndp(const char *domain, const char *singular, const char *plural)
{
    return ZuvoLocalizedString::make(domain, nullptr, singular, plural);
}
inline ZuvoLocalizedString zuvoki18ndcp(
    const char *domain, const char *context, const char *singular, const char *plural)
{
    return ZuvoLocalizedString::make(domain, context, singular, plural);
}

#ifdef TRANSLATION_DOMAIN
// These exist only if TRANSLATION_DOMAIN is defined before this header is included.
#define zuvoki18n(text) zuvoki18nd(TRANSLATION_DOMAIN, text)
#define zuvoki18nc(context, text) zuvoki18ndc(TRANSLATION_DOMAIN, context, text)
#define zuvoki18np(singular, plural) zuvoki18ndp(TRANSLATION_DOMAIN, singular, plural)
#define zuvoki18ncp(context, singular, plural)                                                     \
    zuvoki18ndcp(TRANSLATION_DOMAIN, context, singular, plural)
#endif
