/*
 * Renders a QDateTime as text in one of four ways. dateString() picks the way from the stored
 * type: the fixed pattern and the locale's format go straight to Qt, the relative form goes to
 * fancy() and the user's pattern to custom(). The settings live in the private object, next to the
 * reference date that fancy() computes on first need and then keeps, so a change of day goes
 * unnoticed until invalidateReferenceDate() is called. The static functions take the same path
 * through a temporary formatter.
 */
#include "dateformatter.h"
#include "dateformatter_p.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QLocale>
#include <QTimeZone>

using namespace Medulo;

class Medulo::DateFormatterPrivate
{
public:
    [[nodiscard]] QString fancy(const QDateTime &dateTime) const;
    [[nodiscard]] QString custom(const QDateTime &dateTime) const;

    DateFormatter::FormatType type = DateFormatter::RelativeFormat;
    // Invalid means not computed yet. Mutable because fancy() is const and fills it on first use.
    mutable QDateTime referenceDate;
    QString customFormat;
};

namespace
{
// Shared by the whole process, and invalid until setToday() stores a date.
QDate &fixedToday()
{
    static QDate date;
    return date;
}

QDate today()
{
    const QDate fixed = fixedToday();
    return fixed.isValid() ? fixed : QDate::currentDate();
}

// "+0200", "-0500", "+0530": the value's offset from UTC.
QString zoneText(const QDateTime &dateTime)
{
    const int offset = dateTime.offsetFromUtc();
    // The sign is dropped before dividing, or both parts would come out negative: -12600 gives
    // 12600, then 3 hours and 30 minutes, and so "-0330".
    const int absolute = offset < 0 ? -offset : offset;
    const int hours = absolute / 3600;
    const int minutes = (absolute % 3600) / 60;
    return QStringLiteral("%1%2%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}
}

QString DateFormatterPrivate::fancy(const QDateTime &dateTime) const
{
    if (!dateTime.isValid()) {
        return zuvoi18nc("invalid time specified", "unknown");
    }
    if (!referenceDate.isValid()) {
        // The last millisecond of the day, so that a time later today still reads as today and not
        // as the future.
        referenceDate = QDateTime(today(), QTime(23, 59, 59, 999));
    }
    const QLocale locale;
    if (dateTime > referenceDate) {
        return locale.toString(dateTime, QLocale::ShortFormat);
    }
    // Counts calendar days, not spans of 24 hours: if today is 10 June, 9 June 23:50 gives 1.
    const qint64 days = dateTime.daysTo(referenceDate);
    const QString time = locale.toString(dateTime.time(), QLocale::ShortFormat);
    if (days == 0) {
        return zuvoi18n("Today %1", time);
    }
    if (days == 1) {
        return zuvoi18n("Yesterday %1", time);
    }
    // Stops at 6 because the weekday seven days back has the same name as today.
    if (days >= 2 && days <= 6) {
        return zuvoi18nc("1. weekday, 2. time", "%1 %2",
            locale.dayName(dateTime.date().dayOfWeek(), QLocale::LongFormat), time);
    }
    return locale.toString(dateTime, QLocale::ShortFormat);
}

QString DateFormatterPrivate::custom(const QDateTime &dateTime) const
{
    if (customFormat.isEmpty()) {
        return {};
    }
    // Works on a copy, so the stored pattern keeps its 'Z' for the next date.
    QString pattern = customFormat;
    const qsizetype z = pattern.indexOf(QLatin1Char('Z'));
    if (z >= 0) {
        // Sign and digits are no format letters, so they pass through toString() as they are.
        pattern.replace(z, 1, zoneText(dateTime));
    }
    return dateTime.toString(pattern);
}

// A formatter that already holds a reference date keeps it until it is invalidated.
void Medulo::DateFormatterTesting::setToday(const QDate &date)
{
    fixedToday() = date;
}

DateFormatter::DateFormatter(FormatType type)
    : d(std::make_unique<DateFormatterPrivate>())
{
    d->type = type;
}

DateFormatter::~DateFormatter() = default;

DateFormatter::FormatType DateFormatter::format() const
{
    return d->type;
}

void DateFormatter::setFormat(FormatType type)
{
    d->type = type;
}

void DateFormatter::setCustomFormat(const QString &format)
{
    d->customFormat = format;
    d->type = CustomFormat;
}

QString DateFormatter::customFormat() const
{
    return d->customFormat;
}

void DateFormatter::invalidateReferenceDate() const
{
    d->referenceDate = QDateTime();
}

QString DateFormatter::dateString(
    const QDateTime &dateTime, const QString &lang, bool shortFormat) const
{
    switch (d->type) {
    case FixedFormat:
        return dateTime.toString(QStringLiteral("ddd MMM dd hh:mm:ss yyyy"));
    case LocaleFormat: {
        const QLocale locale = lang.isEmpty() ? QLocale() : QLocale(lang);
        return locale.toString(dateTime, shortFormat ? QLocale::ShortFormat : QLocale::LongFormat);
    }
    case RelativeFormat:
        return d->fancy(dateTime);
    case CustomFormat:
        return d->custom(dateTime);
    }
    // Reached when the type is none of the enumerators.
    return {};
}

QString DateFormatter::formatDate(
    FormatType type, const QDateTime &dateTime, const QString &data, bool shortFormat)
{
    DateFormatter formatter(type);
    if (type == CustomFormat) {
        formatter.setCustomFormat(data);
    }
    return formatter.dateString(dateTime, data, shortFormat);
}

QString DateFormatter::formatCurrentDate(FormatType type, const QString &data, bool shortFormat)
{
    return formatDate(type, QDateTime::currentDateTime(), data, shortFormat);
}
