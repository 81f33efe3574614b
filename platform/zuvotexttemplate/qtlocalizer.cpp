/*
 * Implements the four localizer calls in the same two steps: look the text up in the application's
 * domain, then substitute the arguments into the translation. Texts are passed to the look-up as
 * UTF-8, with a null context where the tag has none. Arguments are inserted as they come, so any
 * escaping must already be done by the caller.
 */
#include "qtlocalizer.h"

#include "zuvoi18n/zuvoi18n.h"

namespace ZuvoTextTemplate
{
class QtLocalizerPrivate
{
public:
    QByteArray domain;
};

QtLocalizer::QtLocalizer()
    : d(new QtLocalizerPrivate)
{ }

QtLocalizer::~QtLocalizer() = default;

// The domain is read on every look-up, so a change takes effect from the next translation on.
void QtLocalizer::setApplicationDomain(const QByteArray &domain)
{
    d->domain = domain;
}

QByteArray QtLocalizer::applicationDomain() const
{
    return d->domain;
}

QString QtLocalizer::localizeString(const QString &string, const QStringList &arguments) const
{
    return ZuvoI18n::substitute(
        ZuvoI18n::translate(d->domain.constData(), nullptr, string.toUtf8().constData()),
        arguments);
}

QString QtLocalizer::localizeContextString(
    const QString &string, const QString &context, const QStringList &arguments) const
{
    return ZuvoI18n::substitute(ZuvoI18n::translate(d->domain.constData(),
                                    context.toUtf8().constData(), string.toUtf8().constData()),
        arguments);
}

QString QtLocalizer::localizePluralString(const QString &singular, const QString &plural,
    qint64 count, const QStringList &arguments) const
{
    const QString translated = ZuvoI18n::translatePlural(d->domain.constData(), nullptr,
        singular.toUtf8().constData(), plural.toUtf8().constData(), count);
    // The count is put in front of the tag's own arguments: a count of 3 with the argument "Ann"
    // is substituted as "3", "Ann". The first placeholder therefore belongs to the count, and the
    // others move up by one.
    return ZuvoI18n::substitute(translated, QStringList { QString::number(count) } + arguments);
}

QString QtLocalizer::localizePluralContextString(const QString &singular, const QString &plural,
    const QString &context, qint64 count, const QStringList &arguments) const
{
    const QString translated
        = ZuvoI18n::translatePlural(d->domain.constData(), context.toUtf8().constData(),
            singular.toUtf8().constData(), plural.toUtf8().constData(), count);
    // Same numbering as in localizePluralString(): the count first, then the arguments.
    return ZuvoI18n::substitute(translated, QStringList { QString::number(count) } + arguments);
}
}
