/*
 * Builds a menu in which each entry stands for one snippet variable, and reports a pick through
 * insertVariable. The constructor does the work: it lists pairs of label and type, turns them into
 * actions and keeps the resulting menu for menu(). A click passes on only the VariableType, not
 * the value shown in the label, so the receiver decides what to insert. With dateTimeOnly the
 * result is one flat menu, otherwise a menu with submenus by topic.
 */
#include "convertsnippetvariablemenu.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QMenu>
#include <QPointer>

using namespace Scrivel;
using namespace Scrivel::ConvertSnippetVariablesUtil;

class Scrivel::ConvertSnippetVariableMenuPrivate
{
public:
    QPointer<QWidget> parentWidget;
    // Deleted by parentWidget through Qt's parent link, so nothing here deletes it.
    QMenu *menu = nullptr;
};

namespace
{
struct Entry
{
    QString text;
    VariableType type;
};
}

ConvertSnippetVariableMenu::ConvertSnippetVariableMenu(
    bool dateTimeOnly, QWidget *parentWidget, QObject *parent)
    : QObject(parent)
    , d(new ConvertSnippetVariableMenuPrivate)
{
    d->parentWidget = parentWidget;
    auto add = [this](QMenu *menu, const QList<Entry> &entries) {
        for (const Entry &entry : entries) {
            QAction *action = menu->addAction(entry.text);
            // Copied by value into the lambda, because the entry lists are gone by the time the
            // user clicks.
            const VariableType type = entry.type;
            // With this object as the context, the connection ends when it is deleted, so the
            // actions of a menu that outlives it no longer call into it.
            connect(
                action, &QAction::triggered, this, [this, type] { Q_EMIT insertVariable(type); });
        }
    };
    // Used by both shapes: the whole content of the flat menu and the tail of the Date/Time
    // submenu. All of these can be converted without a composer view.
    const QList<Entry> lateDateTime = {
        { zuvoi18n("Last Year (%1)", lastYear()), LastYear },
        { zuvoi18n("Next Year (%1)", nextYear()), NextYear },
        { zuvoi18n("Month Number (%1)", monthNumber()), MonthNumber },
        { zuvoi18n("Day Number (%1)", dayNumber()), DayNumber },
        { zuvoi18n("Day Of Month (%1)", dayOfMonth()), DayOfMonth },
        { zuvoi18n("Week Number (%1)", weekNumber()), WeekNumber },
        { zuvoi18n("Month Name Short (%1)", monthNameShort()), MonthNameShort },
        { zuvoi18n("Month Name Long (%1)", monthNameLong()), MonthNameLong },
        { zuvoi18n("Last Month Name Long (%1)", lastMonthNameLong()), LastMonthNameLong },
        { zuvoi18n("Day Of Week Number (%1)", dayOfWeek()), DayOfWeek },
        { zuvoi18n("Day Of Week Name Short (%1)", dayOfWeekNameShort()), DayOfWeekNameShort },
        { zuvoi18n("Day Of Week Name Long (%1)", dayOfWeekNameLong()), DayOfWeekNameLong },
        { zuvoi18n("Year Last Month (%1)", yearLastMonth()), YearLastMonth },
    };
    if (dateTimeOnly) {
        d->menu = new QMenu(zuvoi18n("Date/Time"), parentWidget);
        add(d->menu, lateDateTime);
        return;
    }
    d->menu = new QMenu(parentWidget);
    // Set on the top menu only; the submenus and the flat menu keep their default policy.
    d->menu->setFocusPolicy(Qt::NoFocus);
    // Both steps are needed: the parent d->menu deletes the submenu in the end, and addMenu()
    // shows it but takes no ownership.
    auto subMenu = [this, &add](const QString &title, const QList<Entry> &entries) {
        auto *menu = new QMenu(title, d->menu);
        add(menu, entries);
        d->menu->addMenu(menu);
    };
    subMenu(zuvoi18n("To"),
        { { zuvoi18n("To Field Address"), ToAddr }, { zuvoi18n("To Field Last Name"), ToLname },
            { zuvoi18n("To Field First Name"), ToFname }, { zuvoi18n("To Field Name"), ToName } });
    subMenu(zuvoi18n("From"),
        { { zuvoi18n("From Field Address"), FromAddr },
            { zuvoi18n("From Field Last Name"), FromLname },
            { zuvoi18n("From Field First Name"), FromFname },
            { zuvoi18n("From Field Name"), FromName } });
    subMenu(zuvoi18n("CC"),
        { { zuvoi18n("CC Field Address"), CcAddr }, { zuvoi18n("CC Field Last Name"), CcLname },
            { zuvoi18n("CC Field First Name"), CcFname }, { zuvoi18n("CC Field Name"), CcName } });
    subMenu(zuvoi18n("Bcc"),
        { { zuvoi18n("BCC Field Address"), BccAddr }, { zuvoi18n("BCC Field Last Name"), BccLname },
            { zuvoi18n("BCC Field First Name"), BccFname },
            { zuvoi18n("BCC Field Name"), BccName } });
    subMenu(zuvoi18n("Attachment"),
        { { zuvoi18n("Number Of Attachments"), AttachmentCount },
            { zuvoi18n("Names"), AttachmentNames }, { zuvoi18n("Filenames"), AttachmentFileNames },
            { zuvoi18n("Names and Sizes"), AttachmentNamesAndSizes } });
    // The names cross over: Date goes with the long date, but Time with the short time, as in
    // converters(). With the shared list appended, the submenu has 7 + 13 = 20 entries.
    QList<Entry> dateTime = {
        { zuvoi18n("Day Of Week (%1)", insertDayOfWeek()), Dow },
        { zuvoi18n("Date (%1)", shortDate()), ShortDate },
        { zuvoi18n("Long Date (%1)", longDate()), Date },
        { zuvoi18n("Custom Date (%1)", customDate()), CustomDate },
        { zuvoi18n("Short Time (%1)", shortTime()), Time },
        { zuvoi18n("Time (%1)", longTime()), TimeLong },
        { zuvoi18n("Year (%1)", year()), Year },
    };
    dateTime += lateDateTime;
    subMenu(zuvoi18n("Date/Time"), dateTime);
    subMenu(zuvoi18n("Misc"), { { zuvoi18n("Subject"), FullSubject } });
}

ConvertSnippetVariableMenu::~ConvertSnippetVariableMenu() = default;

QMenu *ConvertSnippetVariableMenu::menu() const
{
    return d->menu;
}
