/*
 * Maps each VariableType to its text form and formats the current date and time. The value
 * functions keep no state and read the clock at each call, so two calls around midnight can
 * disagree. Those built on QLocale follow the default locale (customDate() only for the month's
 * name), those that give QDate::toString() a pattern use English names in any locale, and the
 * others return plain numbers.
 */
#include "convertsnippetvariablesutil.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

using namespace Scrivel;

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new one that has no name here. converters() strips the first character of the result, so each
// name has to begin with one "%".
QString ConvertSnippetVariablesUtil::snippetVariableFromEnum(VariableType type)
{
    switch (type) {
    case CcAddr:
        return QStringLiteral("%CCADDR");
    case CcLname:
        return QStringLiteral("%CCLNAME");
    case CcFname:
        return QStringLiteral("%CCFNAME");
    case CcName:
        return QStringLiteral("%CCNAME");
    case BccAddr:
        return QStringLiteral("%BCCADDR");
    case BccLname:
        return QStringLiteral("%BCCLNAME");
    case BccFname:
        return QStringLiteral("%BCCFNAME");
    case BccName:
        return QStringLiteral("%BCCNAME");
    case FullSubject:
        return QStringLiteral("%FULLSUBJECT");
    case ToAddr:
        return QStringLiteral("%TOADDR");
    case ToFname:
        return QStringLiteral("%TOFNAME");
    case ToLname:
        return QStringLiteral("%TOLNAME");
    case ToName:
        return QStringLiteral("%TONAME");
    case FromAddr:
        return QStringLiteral("%FROMADDR");
    case FromLname:
        return QStringLiteral("%FROMLNAME");
    case FromFname:
        return QStringLiteral("%FROMFNAME");
    case FromName:
        return QStringLiteral("%FROMNAME");
    case Dow:
        return QStringLiteral("%DOW");
    case AttachmentNames:
        return QStringLiteral("%ATTACHMENTNAMES");
    case Date:
        return QStringLiteral("%DATE");
    case ShortDate:
        return QStringLiteral("%SHORTDATE");
    case CustomDate:
        return QStringLiteral("%CUSTOMDATE");
    case Time:
        return QStringLiteral("%TIME");
    case TimeLong:
        return QStringLiteral("%TIMELONG");
    case AttachmentCount:
        return QStringLiteral("%ATTACHMENTCOUNT");
    case AttachmentFileNames:
        return QStringLiteral("%ATTACHMENTFILENAMES");
    case AttachmentNamesAndSizes:
        return QStringLiteral("%ATTACHMENTNAMESANDSIZES");
    case Year:
        return QStringLiteral("%YEAR");
    case LastYear:
        return QStringLiteral("%LASTYEAR");
    case NextYear:
        return QStringLiteral("%NEXTYEAR");
    case MonthNumber:
        return QStringLiteral("%MONTHNUMBER");
    case DayNumber:
        return QStringLiteral("%DAYNUMBER");
    case DayOfMonth:
        return QStringLiteral("%DAYOFMONTH");
    case WeekNumber:
        return QStringLiteral("%WEEKNUMBER");
    case MonthNameShort:
        return QStringLiteral("%MONTHNAMESHORT");
    case MonthNameLong:
        return QStringLiteral("%MONTHNAMELONG");
    case DayOfWeek:
        return QStringLiteral("%DAYOFWEEK");
    case DayOfWeekNameShort:
        return QStringLiteral("%DAYOFWEEKNAMESHORT");
    case DayOfWeekNameLong:
        return QStringLiteral("%DAYOFWEEKNAMELONG");
    case YearLastMonth:
        return QStringLiteral("%YEARLASTMONTH");
    case LastMonthNameLong:
        return QStringLiteral("%LASTMONTHNAMELONG");
    }
    // Reached only by numbers that match no enumerator, such as 41, one past LastMonthNameLong.
    return {};
}

QString ConvertSnippetVariablesUtil::shortDate()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString ConvertSnippetVariablesUtil::longDate()
{
    return QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
}

// The order of the fields is fixed and the day has two digits, but the short month name comes from
// the locale: in English, the fifth of March starts with "05 Mar".
QString ConvertSnippetVariablesUtil::customDate()
{
    return QLocale().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
}

QString ConvertSnippetVariablesUtil::shortTime()
{
    return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
}

QString ConvertSnippetVariablesUtil::longTime()
{
    return QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
}

// dayOfWeek() counts from 1 for Monday to 7 for Sunday, the numbering that dayName() expects.
// Unlike dayOfWeekNameLong(), this gives the name in the locale's language.
QString ConvertSnippetVariablesUtil::insertDayOfWeek()
{
    return QLocale().dayName(
        QDateTime::currentDateTime().toLocalTime().date().dayOfWeek(), QLocale::LongFormat);
}

// QString::number() ignores the locale, so the year gets no group separator.
QString ConvertSnippetVariablesUtil::year()
{
    return QString::number(QDate::currentDate().year());
}

// Subtracts from the year's number alone, so 29 February needs no special case.
QString ConvertSnippetVariablesUtil::lastYear()
{
    return QString::number(QDate::currentDate().year() - 1);
}

QString ConvertSnippetVariablesUtil::nextYear()
{
    return QString::number(QDate::currentDate().year() + 1);
}

// From 1 to 12 without a leading zero: March gives "3".
QString ConvertSnippetVariablesUtil::monthNumber()
{
    return QString::number(QDate::currentDate().month());
}

QString ConvertSnippetVariablesUtil::dayNumber()
{
    return QString::number(QDate::currentDate().day());
}

// Computed like dayNumber(), so on the same day both variables give the same digits.
QString ConvertSnippetVariablesUtil::dayOfMonth()
{
    return QString::number(QDate::currentDate().day());
}

// These are ISO 8601 weeks: they start on Monday, and week 1 holds the year's first Thursday. The
// first days of January can thus belong to the last week of the year before: a 1 January on a
// Friday gives "53".
QString ConvertSnippetVariablesUtil::weekNumber()
{
    return QString::number(QDate::currentDate().weekNumber());
}

// The short English form, such as "Mar".
QString ConvertSnippetVariablesUtil::monthNameShort()
{
    return QDate::currentDate().toString(QStringLiteral("MMM"));
}

QString ConvertSnippetVariablesUtil::monthNameLong()
{
    return QDate::currentDate().toString(QStringLiteral("MMMM"));
}

// addMonths() limits the day to the length of the target month, so 31 March lands on the last day
// of February and gives "February", not "March". In January the result is "December".
QString ConvertSnippetVariablesUtil::lastMonthNameLong()
{
    return QDate::currentDate().addMonths(-1).toString(QStringLiteral("MMMM"));
}

// From "1" for Monday to "7" for Sunday, whatever day the locale starts its week with.
QString ConvertSnippetVariablesUtil::dayOfWeek()
{
    return QString::number(QDate::currentDate().dayOfWeek());
}

// The short English form, from "Mon" to "Sun".
QString ConvertSnippetVariablesUtil::dayOfWeekNameShort()
{
    return QDate::currentDate().toString(QStringLiteral("ddd"));
}

QString ConvertSnippetVariablesUtil::dayOfWeekNameLong()
{
    return QDate::currentDate().toString(QStringLiteral("dddd"));
}

QString ConvertSnippetVariablesUtil::yearLastMonth()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MMM"));
}
