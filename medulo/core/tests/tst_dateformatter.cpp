/*
 * Checks date strings for the fixed, locale, relative and custom formats, both through a
 * DateFormatter object and through the static formatDate(). Relative results depend on the current
 * day, so those tests pin it with setToday() before they build a formatter, and cleanup() clears
 * the pin. An object remembers its reference day until invalidateReferenceDate(), while the static
 * call picks up a newly pinned day at once. Expected times are built with the same English locale
 * that initTestCase() makes the default, so they follow Qt's locale data instead of being spelled
 * out.
 */
#include "medulo/core/dateformatter.h"
#include "medulo/core/dateformatter_p.h"
#include "testsupport/testenvironment.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

using Medulo::DateFormatter;

class DateFormatterTest : public QObject
{
    Q_OBJECT
private:
    // Serves both as the default locale of the run and as the source of expected strings; the two
    // must agree, or calls that name no language would not match.
    const QLocale english { QLocale::English, QLocale::UnitedStates };

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(english); }
    // Runs after every function and data row, so a day pinned by one test does not carry over to
    // the next.
    void cleanup() { Medulo::DateFormatterTesting::setToday(QDate()); }

    void fixedFormat()
    {
        const QDateTime dt(QDate(2023, 3, 5), QTime(7, 8, 9));
        QCOMPARE(DateFormatter::formatDate(DateFormatter::FixedFormat, dt),
            QStringLiteral("Sun Mar 05 07:08:09 2023"));
    }

    void localeFormat()
    {
        const QDateTime dt(QDate(2023, 3, 5), QTime(7, 8, 9));
        DateFormatter formatter(DateFormatter::LocaleFormat);
        QCOMPARE(
            formatter.dateString(dt, QString(), true), english.toString(dt, QLocale::ShortFormat));
        QCOMPARE(
            formatter.dateString(dt, QString(), false), english.toString(dt, QLocale::LongFormat));
        // A language named in the call wins over the default locale, which is still English here.
        const QLocale german(QStringLiteral("de_DE"));
        QCOMPARE(DateFormatter::formatDate(
                     DateFormatter::LocaleFormat, dt, QStringLiteral("de_DE"), true),
            german.toString(dt, QLocale::ShortFormat));
        // Guards the check above: if both locales gave the same text, it would pass even with the
        // language ignored.
        QVERIFY(german.toString(dt, QLocale::ShortFormat)
            != english.toString(dt, QLocale::ShortFormat));
    }

    void relative_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // A Monday that is also New Year's Day, so the rows for past days fall in the previous
        // year and the distance has to be counted in calendar days. Six days back is Tuesday 26
        // December and still gets a weekday name; seven days back is a Monday again, the same name
        // as today, and gets the full date.
        const QDate monday(2024, 1, 1);
        auto time = [this](const QDateTime &dt) {
            return english.toString(dt.time(), QLocale::ShortFormat);
        };
        auto full
            = [this](const QDateTime &dt) { return english.toString(dt, QLocale::ShortFormat); };

        const QDateTime justAfterMidnight(monday, QTime(0, 0, 1));
        QTest::newRow("today after midnight")
            << monday << justAfterMidnight << QStringLiteral("Today ") + time(justAfterMidnight);
        const QDateTime lastMilli(monday, QTime(23, 59, 59, 999));
        QTest::newRow("today last millisecond")
            << monday << lastMilli << QStringLiteral("Today ") + time(lastMilli);
        const QDateTime newYearsEve(QDate(2023, 12, 31), QTime(23, 59));
        QTest::newRow("yesterday across the year end")
            << monday << newYearsEve << QStringLiteral("Yesterday ") + time(newYearsEve);
        const QDateTime sixDays(monday.addDays(-6), QTime(12, 0));
        QTest::newRow("six days ago")
            << monday << sixDays << QStringLiteral("Tuesday ") + time(sixDays);
        const QDateTime twoDays(monday.addDays(-2), QTime(9, 30));
        QTest::newRow("two days ago")
            << monday << twoDays << QStringLiteral("Saturday ") + time(twoDays);
        const QDateTime sevenDays(monday.addDays(-7), QTime(12, 0));
        QTest::newRow("seven days ago") << monday << sevenDays << full(sevenDays);
        // The first moment of the next day already counts as future and gets the full date, with
        // no word such as "Tomorrow".
        const QDateTime tomorrow(monday.addDays(1), QTime(0, 0));
        QTest::newRow("future") << monday << tomorrow << full(tomorrow);
        QTest::newRow("invalid") << monday << QDateTime() << QStringLiteral("unknown");
    }
    void relative()
    {
        QFETCH(QDate, today);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        // Must come before the constructor below, since a formatter may hold on to the day it
        // first sees.
        Medulo::DateFormatterTesting::setToday(today);
        DateFormatter formatter(DateFormatter::RelativeFormat);
        QCOMPARE(formatter.dateString(value), expected);
        QCOMPARE(DateFormatter::formatDate(DateFormatter::RelativeFormat, value), expected);
    }

    void referenceDateIsCached()
    {
        const QDate yesterday(2024, 2, 28);
        const QDate today(2024, 2, 29);
        const QDateTime morning(today, QTime(8, 15));
        Medulo::DateFormatterTesting::setToday(yesterday);
        DateFormatter formatter;
        QCOMPARE(formatter.format(), DateFormatter::RelativeFormat);
        // Compares the six characters of "Today " and leaves out the time, which other rows cover.
        QCOMPARE(formatter.dateString(QDateTime(yesterday, QTime(10, 0))).left(6),
            QStringLiteral("Today "));

        // The day changes; the formatter still thinks it is yesterday and sees a future date.
        Medulo::DateFormatterTesting::setToday(today);
        QCOMPARE(formatter.dateString(morning), english.toString(morning, QLocale::ShortFormat));
        // The static call keeps no day from the object above, so the same moment is already
        // "Today".
        QCOMPARE(DateFormatter::formatDate(DateFormatter::RelativeFormat, morning),
            QStringLiteral("Today ") + english.toString(morning.time(), QLocale::ShortFormat));

        formatter.invalidateReferenceDate();
        QCOMPARE(formatter.dateString(morning),
            QStringLiteral("Today ") + english.toString(morning.time(), QLocale::ShortFormat));
    }

    // Offsets are in seconds: 5 * 3600 + 1800 = 19800 gives +0530, and -18000 gives -0500. The
    // first Z in the pattern becomes the offset; a second one stays as a letter.
    void customFormat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plus two") << "yyyy-MM-dd hh:mm Z" << 7200 << "2023-03-05 07:08 +0200";
        QTest::newRow("minus five") << "hh:mm Z" << -5 * 3600 << "07:08 -0500";
        QTest::newRow("half hour") << "Z" << 5 * 3600 + 1800 << "+0530";
        QTest::newRow("utc") << "Z" << 0 << "+0000";
        QTest::newRow("only first Z replaced") << "Z|Z" << 3600 << "+0100|Z";
        QTest::newRow("no zone") << "dd.MM.yyyy" << 3600 << "05.03.2023";
    }
    void customFormat()
    {
        QFETCH(QString, pattern);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        // A fixed offset from UTC keeps the result independent of the time zone of the machine
        // running the test.
        const QDateTime dt(QDate(2023, 3, 5), QTime(7, 8, 9), Qt::OffsetFromUTC, offset);
        DateFormatter formatter(DateFormatter::FixedFormat);
        // Setting a pattern also switches the format, here from FixedFormat to CustomFormat,
        // without a call to setFormat().
        formatter.setCustomFormat(pattern);
        QCOMPARE(formatter.format(), DateFormatter::CustomFormat);
        QCOMPARE(formatter.customFormat(), pattern);
        QCOMPARE(formatter.dateString(dt), expected);
        // The third argument is the pattern here, while for LocaleFormat the same argument names
        // the language.
        QCOMPARE(DateFormatter::formatDate(DateFormatter::CustomFormat, dt, pattern), expected);
    }

    void customFormatEdges()
    {
        const QDateTime dt(QDate(2023, 3, 5), QTime(7, 8, 9));
        DateFormatter formatter;
        // A null pattern yields a null string, not a fallback format.
        formatter.setCustomFormat(QString());
        QVERIFY(formatter.dateString(dt).isNull());

        formatter.setCustomFormat(QStringLiteral("yyyy"));
        // Switching away and back must not lose the pattern, so "yyyy" still gives 2023.
        formatter.setFormat(DateFormatter::FixedFormat);
        formatter.setFormat(DateFormatter::CustomFormat);
        QCOMPARE(formatter.dateString(dt), QStringLiteral("2023"));
    }

    void unknownType()
    {
        // Values outside the known formats give a null string from the object and the static call
        // alike. The last check shows that a known format does produce text; its content depends
        // on the clock, so just its presence is tested.
        DateFormatter formatter(DateFormatter::FormatType(7));
        QVERIFY(formatter.dateString(QDateTime::currentDateTime()).isNull());
        QVERIFY(DateFormatter::formatCurrentDate(DateFormatter::FormatType(-1)).isNull());
        QVERIFY(!DateFormatter::formatCurrentDate(DateFormatter::FixedFormat).isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(DateFormatterTest)
#include "tst_dateformatter.moc"
