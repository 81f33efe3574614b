/*
 * Scans a text for "%" and replaces each known variable name by the result of a function from one
 * table. The table takes its names from snippetVariableFromEnum(), so both spell the variables
 * alike. The static convertVariables() does the scan and can be called alone; the job wraps it:
 * set the text and the view, connect to textConverted, then call start(). A job serves for one
 * run, as start() also schedules its deletion.
 */
#include "convertsnippetvariablesjob.h"

#include "composerviewinterface.h"
#include "convertsnippetvariablesutil.h"

#include "stencilor/stencilorutil.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvomime/types.h"

#include <functional>

using namespace Scrivel;
using namespace Scrivel::ConvertSnippetVariablesUtil;

class Scrivel::ConvertSnippetVariablesJobPrivate
{
public:
    QString text;
    std::unique_ptr<ComposerViewInterface> view;
};

namespace
{
enum class NamePart
{
    First,
    Last,
    Display,
};

// Reduces an address field to names: splits it into addresses, reads the display name of each and,
// for First and Last, passes that name on to Stencilor. Two addresses with the display names
// "Sales" and "Support" give "Sales, Support" for Display.
QString namesOf(const QString &field, NamePart part)
{
    QStringList result;
    const QStringList addresses = ZuvoEmailAddress::splitAddressList(field);
    for (const QString &address : addresses) {
        ZuvoMime::Types::Mailbox mailbox;
        mailbox.fromUnicodeString(ZuvoEmailAddress::normalizeAddressesAndEncodeIdn(address));
        const QString name = mailbox.name();
        QString value;
        switch (part) {
        case NamePart::First:
            value = Stencilor::Util::getFirstNameFromEmail(name);
            break;
        case NamePart::Last:
            value = Stencilor::Util::getLastNameFromEmail(name);
            break;
        case NamePart::Display:
            value = name;
            break;
        }
        // Empty values are left out so that no stray separator appears; if all are empty, so is
        // the result.
        if (!value.isEmpty()) {
            result.append(value);
        }
    }
    return result.join(QStringLiteral(", "));
}

struct Converter
{
    QString name; // without the "%"
    // Must be true for each function that dereferences its argument, because convertVariables()
    // calls the others even with a null view.
    bool needsView;
    // Run at each replacement, so the value is that of the moment of conversion, not of when the
    // table was built.
    std::function<QString(const ComposerViewInterface *)> value;
};

const QList<Converter> &converters()
{
    // Built at the first call and constant from then on, so the pointers to elements that
    // convertVariables() holds stay valid.
    static const QList<Converter> table = [] {
        using View = const ComposerViewInterface *;
        // A type missing here would stay unreplaced in texts, even if snippetVariableFromEnum()
        // names it. The order has no effect, as the longest match wins.
        QList<std::pair<VariableType, std::pair<bool, std::function<QString(View)>>>> entries = {
            { CcAddr, { true, [](View v) { return v->cc(); } } },
            { CcLname, { true, [](View v) { return namesOf(v->cc(), NamePart::Last); } } },
            { CcFname, { true, [](View v) { return namesOf(v->cc(), NamePart::First); } } },
            { CcName, { true, [](View v) { return namesOf(v->cc(), NamePart::Display); } } },
            { BccAddr, { true, [](View v) { return v->bcc(); } } },
            { BccLname, { true, [](View v) { return namesOf(v->bcc(), NamePart::Last); } } },
            { BccFname, { true, [](View v) { return namesOf(v->bcc(), NamePart::First); } } },
            { BccName, { true, [](View v) { return namesOf(v->bcc(), NamePart::Display); } } },
            { FullSubject, { true, [](View v) { return v->subject(); } } },
            { ToAddr, { true, [](View v) { return v->to(); } } },
            { ToFname, { true, [](View v) { return namesOf(v->to(), NamePart::First); } } },
            { ToLname, { true, [](View v) { return namesOf(v->to(), NamePart::Last); } } },
            { ToName, { true, [](View v) { return namesOf(v->to(), NamePart::Display); } } },
            { FromAddr, { true, [](View v) { return v->from(); } } },
            { FromLname, { true, [](View v) { return namesOf(v->from(), NamePart::Last); } } },
            { FromFname, { true, [](View v) { return namesOf(v->from(), NamePart::First); } } },
            { FromName, { true, [](View v) { return namesOf(v->from(), NamePart::Display); } } },
            { Dow, { true, [](View v) { return v->insertDayOfWeek(); } } },
            { AttachmentNames,
                { true, [](View v) { return v->attachments().names().join(QLatin1Char(',')); } } },
            { Date, { true, [](View v) { return v->longDate(); } } },
            { ShortDate, { true, [](View v) { return v->shortDate(); } } },
            { CustomDate, { false, [](View) { return customDate(); } } },
            { Time, { true, [](View v) { return v->shortTime(); } } },
            { TimeLong, { true, [](View v) { return v->longTime(); } } },
            { AttachmentCount,
                { true, [](View v) { return QString::number(v->attachments().count()); } } },
            { AttachmentFileNames,
                { true,
                    [](View v) { return v->attachments().fileNames().join(QLatin1Char(',')); } } },
            { AttachmentNamesAndSizes,
                { true,
                    [](View v) {
                        // Attachment lists are joined by a bare comma, unlike the recipient names,
                        // which get a comma and a space.
                        return v->attachments().namesAndSize().join(QLatin1Char(','));
                    } } },
            { Year, { false, [](View) { return year(); } } },
            { LastYear, { false, [](View) { return lastYear(); } } },
            { NextYear, { false, [](View) { return nextYear(); } } },
            { MonthNumber, { false, [](View) { return monthNumber(); } } },
            { DayNumber, { false, [](View) { return dayNumber(); } } },
            { DayOfMonth, { false, [](View) { return dayOfMonth(); } } },
            { WeekNumber, { false, [](View) { return weekNumber(); } } },
            { MonthNameShort, { false, [](View) { return monthNameShort(); } } },
            { MonthNameLong, { false, [](View) { return monthNameLong(); } } },
            { DayOfWeek, { false, [](View) { return dayOfWeek(); } } },
            { DayOfWeekNameShort, { false, [](View) { return dayOfWeekNameShort(); } } },
            { DayOfWeekNameLong, { false, [](View) { return dayOfWeekNameLong(); } } },
            { YearLastMonth, { false, [](View) { return yearLastMonth(); } } },
            { LastMonthNameLong, { false, [](View) { return lastMonthNameLong(); } } },
        };
        QList<Converter> result;
        for (const auto &[type, entry] : entries) {
            // Drops the "%", which the scan has already passed when it compares names: "%TONAME"
            // is stored as "TONAME". Each type listed needs a name, since an empty one would match
            // behind any "%".
            result.append({ snippetVariableFromEnum(type).mid(1), entry.first, entry.second });
        }
        return result;
    }();
    return table;
}
}

ConvertSnippetVariablesJob::ConvertSnippetVariablesJob(QObject *parent)
    : QObject(parent)
    , d(new ConvertSnippetVariablesJobPrivate)
{ }

ConvertSnippetVariablesJob::~ConvertSnippetVariablesJob() = default;

void ConvertSnippetVariablesJob::setText(const QString &text)
{
    d->text = text;
}

QString ConvertSnippetVariablesJob::text() const
{
    return d->text;
}

void ConvertSnippetVariablesJob::setComposerViewInterface(ComposerViewInterface *interface)
{
    // Without this test, setting the current view again would delete it and keep a dangling
    // pointer.
    if (interface != d->view.get()) {
        d->view.reset(interface);
    }
}

ComposerViewInterface *ConvertSnippetVariablesJob::composerViewInterface() const
{
    return d->view.get();
}

bool ConvertSnippetVariablesJob::canStart() const
{
    return !d->text.isEmpty() && d->view;
}

void ConvertSnippetVariablesJob::start()
{
    if (canStart()) {
        Q_EMIT textConverted(convertVariables(d->view.get(), d->text));
    } else {
        Q_EMIT textConverted(QString());
    }
    // Deferred, so that the caller and the slots of textConverted can still use the job until
    // control returns to the event loop. The job therefore has to be created with new.
    deleteLater();
}

// Walks the text once from left to right. Values go straight to the result and are not scanned
// again, so a subject that contains "%DATE" is inserted literally. Names are case-sensitive and
// need no word boundary: with a view, "%DATES" becomes the date followed by "S".
QString ConvertSnippetVariablesJob::convertVariables(
    ComposerViewInterface *view, const QString &text)
{
    QString result;
    result.reserve(text.size());
    const QList<Converter> &table = converters();
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            result.append(c);
            ++i;
            continue;
        }
        // A "%" at the very end leaves an empty rest, which matches no name, so "100%" stays as it
        // is.
        const QStringView rest = QStringView(text).mid(i + 1);
        const Converter *best = nullptr;
        for (const Converter &converter : table) {
            if (converter.needsView && !view) {
                continue;
            }
            // In "%TIMELONG" both TIME (4 characters) and TIMELONG (8) match; the longer one is
            // kept, whichever comes first in the table.
            if (rest.startsWith(converter.name)
                && (!best || converter.name.size() > best->name.size())) {
                best = &converter;
            }
        }
        // Only the "%" is copied and the scan goes on right behind it, so "%%DATE" gives a "%" and
        // then the date.
        if (!best) {
            result.append(c);
            ++i;
            continue;
        }
        result.append(best->value(view));
        // Steps over the "%" and the name: 1 + 8 = 9 characters for "%TIMELONG".
        i += 1 + best->name.size();
    }
    return result;
}
