// The snippet variables ("%TOFNAME", "%DATE" …) and the date and time values they stand for.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>

namespace Scrivel
{
namespace ConvertSnippetVariablesUtil
{
// Gives the namespace a meta-object, which Q_ENUM_NS below needs; the export macro makes it usable
// from outside the library.
Q_NAMESPACE_EXPORT(SCRIVEL_EXPORT)

enum VariableType : std::uint8_t
{
    // A new variable needs a name in snippetVariableFromEnum() and an entry in converters() to be
    // replaced in texts, and an entry in ConvertSnippetVariableMenu to be offered there.
    CcAddr = 0,
    CcLname,
    CcFname,
    CcName,
    BccAddr,
    BccLname,
    BccFname,
    BccName,
    FullSubject,
    ToAddr,
    ToFname,
    ToLname,
    ToName,
    FromAddr,
    FromLname,
    FromFname,
    FromName,
    // Taken from the composer view, whereas DayOfWeek gives the number from 1 to 7 and needs no
    // view.
    Dow,
    AttachmentNames,
    // The long form of the date; ShortDate is the short one.
    Date,
    ShortDate,
    CustomDate,
    // The short form, the other way round from Date; TimeLong is the long one.
    Time,
    TimeLong,
    AttachmentCount,
    AttachmentFileNames,
    AttachmentNamesAndSizes,
    Year,
    LastYear,
    NextYear,
    MonthNumber,
    DayNumber,
    DayOfMonth,
    WeekNumber,
    MonthNameShort,
    MonthNameLong,
    DayOfWeek,
    DayOfWeekNameShort,
    DayOfWeekNameLong,
    YearLastMonth,
    LastMonthNameLong,
};
// Lets QMetaEnum translate between values and enumerator names, which are not the names used in
// texts: ToAddr as against "%TOADDR".
Q_ENUM_NS(VariableType)

// "%" and the variable's name; empty for a value outside the enumeration.
[[nodiscard]] SCRIVEL_EXPORT QString snippetVariableFromEnum(VariableType type);

// Today and now in the default locale (localized) or by Qt's own patterns (not localized).
[[nodiscard]] SCRIVEL_EXPORT QString shortDate();
[[nodiscard]] SCRIVEL_EXPORT QString longDate();
[[nodiscard]] SCRIVEL_EXPORT QString customDate();
[[nodiscard]] SCRIVEL_EXPORT QString shortTime();
[[nodiscard]] SCRIVEL_EXPORT QString longTime();
[[nodiscard]] SCRIVEL_EXPORT QString insertDayOfWeek();
[[nodiscard]] SCRIVEL_EXPORT QString year();
[[nodiscard]] SCRIVEL_EXPORT QString lastYear();
[[nodiscard]] SCRIVEL_EXPORT QString nextYear();
[[nodiscard]] SCRIVEL_EXPORT QString monthNumber();
[[nodiscard]] SCRIVEL_EXPORT QString dayNumber();
[[nodiscard]] SCRIVEL_EXPORT QString dayOfMonth();
[[nodiscard]] SCRIVEL_EXPORT QString weekNumber();
[[nodiscard]] SCRIVEL_EXPORT QString monthNameShort();
[[nodiscard]] SCRIVEL_EXPORT QString monthNameLong();
[[nodiscard]] SCRIVEL_EXPORT QString lastMonthNameLong();
[[nodiscard]] SCRIVEL_EXPORT QString dayOfWeek();
[[nodiscard]] SCRIVEL_EXPORT QString dayOfWeekNameShort();
[[nodiscard]] SCRIVEL_EXPORT QString dayOfWeekNameLong();
[[nodiscard]] SCRIVEL_EXPORT QString yearLastMonth();
}
}

// Makes the type known to Qt's meta-type system, so that a QVariant can hold it.
Q_DECLARE_METATYPE(Scrivel::ConvertSnippetVariablesUtil::VariableType)
