/*
 * Holds a source text with its domain, context, plural form and arguments, and runs the look-up
 * only in toString(). The data is shared between copies and detached on the first write, so subs()
 * and withDomain() change a fresh copy and leave the original alone. toString() translates,
 * substitutes and, for markup texts, renders, in that order.
 */
#include "zuvolocalizedstring.h"

#include <QSharedData>

class ZuvoLocalizedStringPrivate : public QSharedData
{
public:
    QByteArray domain;
    QByteArray context;
    QByteArray text;
    QByteArray plural;
    // A QByteArray made from nullptr still hands out a pointer to an empty string, so these flags
    // remember whether a context or plural was given at all.
    bool hasContext = false;
    bool hasPlural = false;
    bool markup = false;
    bool hasCount = false;
    qint64 count = 0;
    QStringList args;
};

ZuvoLocalizedString::ZuvoLocalizedString()
    : d(new ZuvoLocalizedStringPrivate)
{ }

// Defaulted here because copying and destroying the shared pointer need the complete private
// class.
ZuvoLocalizedString::ZuvoLocalizedString(const ZuvoLocalizedString &other) = default;
ZuvoLocalizedString &ZuvoLocalizedString::operator=(const ZuvoLocalizedString &other) = default;
ZuvoLocalizedString::~ZuvoLocalizedString() = default;

ZuvoLocalizedString ZuvoLocalizedString::make(
    const char *domain, const char *context, const char *text, const char *plural, bool markup)
{
    ZuvoLocalizedString s;
    s.d->domain = domain;
    s.d->hasContext = context != nullptr;
    s.d->context = context;
    s.d->text = text;
    s.d->hasPlural = plural != nullptr;
    s.d->plural = plural;
    s.d->markup = markup;
    return s;
}

bool ZuvoLocalizedString::isEmpty() const
{
    return d->text.isEmpty();
}

// The pointer leads into the shared data, so it must not be kept longer than this object.
const char *ZuvoLocalizedString::untranslatedText() const
{
    return d->text.constData();
}

const char *ZuvoLocalizedString::context() const
{
    return d->hasContext ? d->context.constData() : nullptr;
}

ZuvoLocalizedString ZuvoLocalizedString::subs(const QString &arg) const
{
    ZuvoLocalizedString s(*this);
    // Escaped now, because toString() renders markup after substitution and would take tags in the
    // argument for its own.
    s.d->args.append(d->markup ? arg.toHtmlEscaped() : arg);
    return s;
}

ZuvoLocalizedString ZuvoLocalizedString::subs(qint64 n) const
{
    ZuvoLocalizedString s(*this);
    // Only the first number given to a plural text selects the form; later numbers are plain
    // arguments.
    if (d->hasPlural && !d->hasCount) {
        s.d->hasCount = true;
        s.d->count = n;
    }
    s.d->args.append(QString::number(n));
    return s;
}

ZuvoLocalizedString ZuvoLocalizedString::withDomain(const char *domain) const
{
    ZuvoLocalizedString s(*this);
    s.d->domain = domain;
    return s;
}

QString ZuvoLocalizedString::toString() const
{
    if (d->text.isEmpty()) {
        return {};
    }
    const char *ctx = context();
    // Without a number the count is still 0, which selects the plural form.
    const QString source = d->hasPlural
        ? ZuvoI18n::translatePlural(
            d->domain.constData(), ctx, d->text.constData(), d->plural.constData(), d->count)
        : ZuvoI18n::translate(d->domain.constData(), ctx, d->text.constData());
    const QString text = ZuvoI18n::substitute(source, d->args);
    return d->markup ? ZuvoI18n::renderMarkup(text) : text;
}
