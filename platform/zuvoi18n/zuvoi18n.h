// Translation look-ups: every user-visible text passes through here with its domain and context.
// No catalogues ship, so a look-up yields the source text with its arguments substituted.
#pragma once

#include "zuvoi18n/zuvoi18n_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace ZuvoI18n
{
// Turns one argument of a look-up into its text. Numbers use plain digits without grouping.
inline QString toArg(const QString &s)
{
    return s;
}
inline QString toArg(QStringView s)
{
    return s.toString();
}
inline QString toArg(const char *s)
{
    return QString::fromUtf8(s);
}
inline QString toArg(const QByteArray &s)
{
    return QString::fromUtf8(s);
}
inline QString toArg(QChar c)
{
    return QString(c);
}
inline QString toArg(char c)
{
    return QString(QLatin1Char(c));
}
inline QString toArg(int n)
{
    return QString::number(n);
}
inline QString toArg(unsigned n)
{
    return QString::number(n);
}
inline QString toArg(long n)
{
    return QString::number(n);
}
inline QString toArg(unsigned long n)
{
    return QString::number(n);
}
inline QString toArg(long long n)
{
    return QString::number(n);
}
inline QString toArg(unsigned long long n)
{
    return QString::number(n);
}
inline QString toArg(double d)
{
    return QString::number(d);
}

// Replaces %1…%99 in one pass: a value that itself contains "%2" is not substituted again.
// A placeholder without an argument stays as it is.
ZUVOI18N_EXPORT QString substitute(const QString &text, const QStringList &args);

// Renders the semantic markup of "x" look-ups to rich text; arguments were escaped before.
ZUVOI18N_EXPORT QString renderMarkup(const QString &text);

// What a look-up does with a source text. The default returns the text unchanged; tests install
// their own to prove that a text went through the look-up, and in which domain.
using Translator
    = std::function<QString(const char *domain, const char *context, const char *text)>;
ZUVOI18N_EXPORT void setTranslator(Translator translator);
ZUVOI18N_EXPORT QString translate(const char *domain, const char *context, const char *text);
ZUVOI18N_EXPORT QString translatePlural(
    const char *domain, const char *context, const char *singular, const char *plural, qint64 n);

template <typename... Args> QStringList argList(const Args &...args)
{
    return QStringList { toArg(args)... };
}
template <typename... Args> QStringList markupArgList(const Args &...args)
{
    return QStringList { toArg(args).toHtmlEscaped()... };
}
}

template <typename... Args>
QString zuvoi18nd(const char *domain, const char *text, const Args &...args)
{
    return ZuvoI18n::substitute(
        ZuvoI18n::translate(domain, nullptr, text), ZuvoI18n::argList(args...));
}

template <typename... Args>
QString zuvoi18ndc(const char *domain, const char *context, const char *text, const Args &...args)
{
    return ZuvoI18n::substitute(
        ZuvoI18n::translate(domain, context, text), ZuvoI18n::argList(args...));
}

// The count always fills %1; further arguments fill %2 onwards.
template <typename... Args>
QString zuvoi18ndp(
    const char *domain, const char *singular, const char *plural, qint64 n, const Args &...args)
{
    return ZuvoI18n::substitute(ZuvoI18n::translatePlural(domain, nullptr, singular, plural, n),
        ZuvoI18n::argList(n, args...));
}

template <typename... Args>
QString zuvoi18ndcp(const char *domain, const char *context, const char *singular,
    const char *plural, qint64 n, const Args &...args)
{
    return ZuvoI18n::substitute(ZuvoI18n::translatePlural(domain, context, singular, plural, n),
        ZuvoI18n::argList(n, args...));
}

template <typename... Args>
QString zuvoxi18nd(const char *domain, const char *text, const Args &...args)
{
    return ZuvoI18n::renderMarkup(ZuvoI18n::substitute(
        ZuvoI18n::translate(domain, nullptr, text), ZuvoI18n::markupArgList(args...)));
}

template <typename... Args>
QString zuvoxi18ndc(const char *domain, const char *context, const char *text, const Args &...args)
{
    return ZuvoI18n::renderMarkup(ZuvoI18n::substitute(
        ZuvoI18n::translate(domain, context, text), ZuvoI18n::markupArgList(args...)));
}

template <typename... Args>
QString zuvoxi18ndp(
    const char *domain, const char *singular, const char *plural, qint64 n, const Args &...args)
{
    return ZuvoI18n::renderMarkup(
        ZuvoI18n::substitute(ZuvoI18n::translatePlural(domain, nullptr, singular, plural, n),
            ZuvoI18n::markupArgList(n, args...)));
}

// The library-bound forms: each library compiles with its own TRANSLATION_DOMAIN.
#ifdef TRANSLATION_DOMAIN
#define zuvoi18n(text, ...) zuvoi18nd(TRANSLATION_DOMAIN, text __VA_OPT__(, ) __VA_ARGS__)
#define zuvoi18nc(context, text, ...)                                                              \
    zuvoi18ndc(TRANSLATION_DOMAIN, context, text __VA_OPT__(, ) __VA_ARGS__)
#define zuvoi18np(singular, plural, ...)                                                           \
    zuvoi18ndp(TRANSLATION_DOMAIN, singular, plural, __VA_ARGS__)
#define zuvoi18ncp(context, singular, plural, ...)                                                 \
    zuvoi18ndcp(TRANSLATION_DOMAIN, context, singular, plural, __VA_ARGS__)
#define zuvoxi18n(text, ...) zuvoxi18nd(TRANSLATION_DOMAIN, text __VA_OPT__(, ) __VA_ARGS__)
#define zuvoxi18nc(context, text, ...)                                                             \
    zuvoxi18ndc(TRANSLATION_DOMAIN, context, text __VA_OPT__(, ) __VA_ARGS__)
#define zuvoxi18np(singular, plural, ...)                                                          \
    zuvoxi18ndp(TRANSLATION_DOMAIN, singular, plural, __VA_ARGS__)
#endif
