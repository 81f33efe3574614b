// Filters with Django's rules for safe input and output.
#include "builtins_p.h"

#include "safestring.h"
#include "util_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ZuvoTextTemplate::Builtins
{
namespace
{
class SafeFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        return SafeString::markSafe(input);
    }
};

// Escapes now and marks the result safe, so it is not escaped a second time; input that is
// already safe stays as it is.
class EscapeFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        if (SafeString::isSafeString(input)) {
            return input;
        }
        return QVariant::fromValue(
            SafeString(Util::htmlEscape(Util::toText(input)), SafeString::IsSafe));
    }
};

// Goes by truth, not by presence: any input that Util::isTrue counts as false is replaced by the
// argument, not just a missing variable.
class DefaultFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &argument, bool) const override
    {
        return Util::isTrue(input) ? input : argument;
    }
};

class LengthFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        // Strings are measured as text before iteration is tried. The size counts UTF-16 units, so
        // a character outside the basic plane counts as two. Input that is neither a string nor
        // iterable has length 0.
        if (Util::isStringLike(input)) {
            return int(Util::toText(input).size());
        }
        QVariantList items;
        if (Util::iterate(input, &items, false)) {
            return int(items.size());
        }
        return 0;
    }
};

class UpperFilter : public Filter
{
public:
    // Not safe: Django lets upper-casing drop the mark (entities would change meaning).
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        return Util::toText(input).toUpper();
    }
};

// Unlike UpperFilter this one declares itself safe: an escape such as `&lt;` comes out of
// lower-casing unchanged.
class LowerFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        return Util::toText(input).toLower();
    }
    bool isSafe() const override { return true; }
};

class JoinFilter : public Filter
{
public:
    QVariant doFilter(
        const QVariant &input, const QVariant &argument, bool autoescape) const override
    {
        QVariantList items;
        // Input that cannot be iterated passes through unchanged, with whatever safe mark it has.
        if (!Util::iterate(input, &items, true)) {
            return input;
        }
        // Escapes piece by piece, because the joined result is marked safe and gets no later
        // escaping. The separator goes through the same lambda. With auto-escaping on, the items
        // `a<b` and a safe `<br>` joined by `, ` give `a&lt;b, <br>`.
        auto text = [autoescape](const QVariant &value) {
            const QString s = Util::toText(value);
            return autoescape && !SafeString::isSafeString(value) ? Util::htmlEscape(s) : s;
        };
        QStringList parts;
        parts.reserve(items.size());
        for (const QVariant &item : std::as_const(items)) {
            parts.append(text(item));
        }
        return QVariant::fromValue(SafeString(parts.join(text(argument)), SafeString::IsSafe));
    }
    bool isSafe() const override { return true; }
};

// The format follows QDateTime::toString.
class DateFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &argument, bool) const override
    {
        const QString format = Util::toText(argument);
        // Goes by the exact type held, without conversion, so a string that spells a date ends in
        // the default case and gives empty text. Invalid values give empty text too.
        switch (input.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = input.toDateTime();
            return dt.isValid()
                ? (format.isEmpty() ? dt.toString(Qt::ISODate) : dt.toString(format))
                : QString();
        }
        case QMetaType::QDate: {
            const QDate date = input.toDate();
            return date.isValid()
                ? (format.isEmpty() ? date.toString(Qt::ISODate) : date.toString(format))
                : QString();
        }
        // An empty format selects the ISO form, here as for the other two types: five past nine
        // gives `09:05:00` without a format and `09:05` with `hh:mm`.
        case QMetaType::QTime: {
            const QTime time = input.toTime();
            return time.isValid()
                ? (format.isEmpty() ? time.toString(Qt::ISODate) : time.toString(format))
                : QString();
        }
        default:
            return QString();
        }
    }
};
}

// The keys are the names templates use; an entry already in the hash under the same name is
// replaced. The filter classes have no data members, so one instance can serve many expressions.
void addDefaultFilters(QHash<QString, QSharedPointer<Filter>> *filters)
{
    filters->insert(QStringLiteral("safe"), QSharedPointer<SafeFilter>::create());
    filters->insert(QStringLiteral("escape"), QSharedPointer<EscapeFilter>::create());
    filters->insert(QStringLiteral("default"), QSharedPointer<DefaultFilter>::create());
    filters->insert(QStringLiteral("length"), QSharedPointer<LengthFilter>::create());
    filters->insert(QStringLiteral("upper"), QSharedPointer<UpperFilter>::create());
    filters->insert(QStringLiteral("lower"), QSharedPointer<LowerFilter>::create());
    filters->insert(QStringLiteral("join"), QSharedPointer<JoinFilter>::create());
    filters->insert(QStringLiteral("date"), QSharedPointer<DateFilter>::create());
}
}
