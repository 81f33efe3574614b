// Turns message dates into the text the mail client shows: a fixed pattern, the locale's format,
// a relative form ("Today 10:15") or a pattern of the user's.
#pragma once

#include "medulo/medulo_export.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace Medulo
{
class DateFormatterPrivate;

class MEDULO_EXPORT DateFormatter
{
public:
    // Fixed to int: a type read from the settings may be any number, and an unknown one must
    // reach the formatter as a value it rejects, not as undefined behaviour.
    enum FormatType : int
    {
        FixedFormat = 0,
        LocaleFormat = 1,
        RelativeFormat = 2,
        CustomFormat = 3,
    };

    explicit DateFormatter(FormatType type = DateFormatter::RelativeFormat);
    ~DateFormatter();

    [[nodiscard]] FormatType format() const;
    void setFormat(FormatType type);

    // Stores the pattern and switches to CustomFormat.
    void setCustomFormat(const QString &format);
    [[nodiscard]] QString customFormat() const;

    // The relative form keeps "today" from its first use on; a long-lived formatter calls this
    // when the day may have changed.
    void invalidateReferenceDate() const;

    // lang names the locale of LocaleFormat (empty: the default locale); shortFormat picks its
    // short or long form. Both are ignored by the other types.
    [[nodiscard]] QString dateString(
        const QDateTime &dateTime, const QString &lang = QString(), bool shortFormat = true) const;

    // With CustomFormat, data is the pattern; it is passed on as the language name as well.
    static QString formatDate(DateFormatter::FormatType type, const QDateTime &dateTime,
        const QString &data = QString(), bool shortFormat = true);
    static QString formatCurrentDate(
        DateFormatter::FormatType type, const QString &data = QString(), bool shortFormat = true);

private:
    Q_DISABLE_COPY(DateFormatter)
    std::unique_ptr<DateFormatterPrivate> const d;
};
}
