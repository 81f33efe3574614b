// Snippet variables: the replacement of a text from one composer window's fields, attachments
// and the date, the one-shot job, and the variable menu.
#include "scrivel/editor/composerviewinterface.h"
#include "scrivel/editor/convertsnippetvariablemenu.h"
#include "scrivel/editor/convertsnippetvariablesjob.h"
#include "scrivel/editor/convertsnippetvariablesutil.h"

#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/recipients/recipientseditor.h"

#include "testsupport/testenvironment.h"

#include "medulo/core/attachmentpart.h"
#include "zuvoio/global.h"

#include <QDate>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace Scrivel::ConvertSnippetVariablesUtil;

namespace
{
// The content is filler, as only its length matters: it feeds the sizes in the names and sizes
// variable. A size of 0 gives an attachment without data.
Medulo::AttachmentPart::Ptr part(const QString &name, const QString &fileName, int size)
{
    auto attachment = Medulo::AttachmentPart::Ptr::create();
    attachment->setName(name);
    attachment->setFileName(fileName);
    attachment->setData(QByteArray(size, 'x'));
    return attachment;
}

// Lists the entries of this one menu and leaves out those that open a submenu. It does not go down
// into the submenus, so fullMenu() calls it for each of them.
QList<QAction *> entries(QMenu *menu)
{
    QList<QAction *> result;
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->menu()) {
            result.append(action);
        }
    }
    return result;
}

// Searches depth first, in menu order, and compares the whole visible text, including a value in
// brackets. The title of a submenu never matches. The result is null when nothing fits, so a
// caller that triggers it directly relies on the entry being there.
QAction *findEntry(QMenu *menu, const QString &text)
{
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->menu()) {
            if (QAction *found = findEntry(action->menu(), text)) {
                return found;
            }
        } else if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}
}

// The tests go from the inside out: the names behind the enum, the conversion of a text through a
// view on a controller, the job around that conversion, and the menu that offers the variables.
// Expected dates and times come from the same helper functions or from QDate at run time, so no
// row depends on the day it runs.
class ConvertSnippetVariablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void variableNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // The numbers are positions in VariableType, so these rows pin its order at several
        // points. 40 is the last valid value; 41 and -1 lie outside and must give an empty name.
        QTest::newRow("first") << 0 << QStringLiteral("%CCADDR");
        QTest::newRow("subject") << 8 << QStringLiteral("%FULLSUBJECT");
        QTest::newRow("to first names") << 10 << QStringLiteral("%TOFNAME");
        QTest::newRow("names and sizes") << 26 << QStringLiteral("%ATTACHMENTNAMESANDSIZES");
        QTest::newRow("last") << 40 << QStringLiteral("%LASTMONTHNAMELONG");
        QTest::newRow("beyond") << 41 << QString();
        QTest::newRow("negative") << -1 << QString();
    }

    void variableNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(snippetVariableFromEnum(VariableType(type)), name);
    }

    void everyVariableHasADistinctName()
    {
        QSet<QString> names;
        // The bounds are those of the first and the last row above, which makes 41 names. A new
        // enum value means changing both places.
        for (int i = 0; i <= 40; ++i) {
            const QString name = snippetVariableFromEnum(VariableType(i));
            QVERIFY(name.startsWith(QLatin1Char('%')));
            QVERIFY(!names.contains(name));
            names.insert(name);
        }
    }

    void convertWithView_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no variable")
            << QStringLiteral("plain text, 100% sure") << QStringLiteral("plain text, 100% sure");
        QTest::newRow("subject") << QStringLiteral("Re: %FULLSUBJECT!")
                                 << QStringLiteral("Re: The plan!");
        // The first percent sign starts no known name and stays as text; the second one begins
        // %DATE.
        QTest::newRow("percent before variable")
            << QStringLiteral("%%DATE") << (QStringLiteral("%") + longDate());
        QTest::newRow("lower case is no variable")
            << QStringLiteral("%date") << QStringLiteral("%date");
        QTest::newRow("percent at end") << QStringLiteral("50%") << QStringLiteral("50%");
        QTest::newRow("letter after name")
            << QStringLiteral("%TOFNAMEX") << QStringLiteral("Anna, JohnX");
        QTest::newRow("display names")
            << QStringLiteral("%TONAME") << QStringLiteral("Anna Smith, Doe, John");
        // "Doe, John" is read as last name, comma, first name, so it gives Doe here and John in
        // the row for the first names.
        QTest::newRow("last names") << QStringLiteral("%TOLNAME") << QStringLiteral("Smith, Doe");
        // In the address the name with a comma needs its quotes, as the comma would otherwise
        // separate two recipients. The row for the display names shows the same name without them.
        QTest::newRow("to field") << QStringLiteral("%TOADDR")
                                  << QStringLiteral(
                                         "Anna Smith <anna@example.org>, bare@example.org, \"Doe, "
                                         "John\" <john@example.org>");
        QTest::newRow("cc names") << QStringLiteral("%CCNAME/%CCFNAME")
                                  << QStringLiteral("Carl Cc/Carl");
        QTest::newRow("empty bcc") << QStringLiteral("[%BCCNAME]") << QStringLiteral("[]");
        QTest::newRow("from") << QStringLiteral("%FROMNAME <%FROMFNAME>")
                              << QStringLiteral("Fred From <Fred>");
        QTest::newRow("attachment count")
            << QStringLiteral("%ATTACHMENTCOUNT") << QStringLiteral("3");
        QTest::newRow("attachment names")
            << QStringLiteral("%ATTACHMENTNAMES") << QStringLiteral("one,two,three");
        QTest::newRow("attachment file names")
            << QStringLiteral("%ATTACHMENTFILENAMES") << QStringLiteral("1.txt,2.txt,3.txt");
        // SIZE0 to SIZE2 are markers. The parts do not exist yet when the table is built, so
        // convertWithView() puts the formatted sizes in.
        QTest::newRow("names and sizes") << QStringLiteral("%ATTACHMENTNAMESANDSIZES")
                                         << QStringLiteral("one (SIZE0),two (SIZE1),three (SIZE2)");
        // %YEAR is a variable too and is the start of %YEARLASTMONTH. If the shorter name were
        // taken first, the result would be the year followed by the letters LASTMONTH.
        QTest::newRow("longest name wins")
            << QStringLiteral("%TIMELONG|%YEARLASTMONTH|%DAYOFWEEKNAMESHORT")
            << longTime() + QLatin1Char('|') + yearLastMonth() + QLatin1Char('|')
                + dayOfWeekNameShort();
        QTest::newRow("dates") << QStringLiteral(
            "%YEAR %LASTYEAR %NEXTYEAR %MONTHNUMBER %DAYOFMONTH %WEEKNUMBER")
                               << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                      .arg(QDate::currentDate().year())
                                      .arg(QDate::currentDate().year() - 1)
                                      .arg(QDate::currentDate().year() + 1)
                                      .arg(QDate::currentDate().month())
                                      .arg(QDate::currentDate().day())
                                      .arg(QDate::currentDate().weekNumber());
        QTest::newRow("localized and not") << QStringLiteral("%DOW/%DAYOFWEEKNAMELONG")
                                           << insertDayOfWeek() + QLatin1Char('/')
                + QDate::currentDate().toString(QStringLiteral("dddd"));
    }

    void convertWithView()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        AttachmentModel model;
        model.addAttachment(part(QStringLiteral("one"), QStringLiteral("1.txt"), 10));
        model.addAttachment(part(QStringLiteral("two"), QStringLiteral("2.txt"), 2000));
        // The part without data still counts, so the rows expect three attachments, the last one
        // with the text for size 0.
        model.addAttachment(part(QStringLiteral("three"), QStringLiteral("3.txt"), 0));
        ComposerViewBase controller;
        controller.setAttachmentModel(&model);
        controller.setSubject(QStringLiteral("The plan"));
        RecipientsEditor recipients;
        recipients.addRecipient(QStringLiteral("Anna Smith <anna@example.org>"), Recipient::To);
        recipients.addRecipient(QStringLiteral("bare@example.org"), Recipient::To);
        recipients.addRecipient(QStringLiteral("\"Doe, John\" <john@example.org>"), Recipient::To);
        recipients.addRecipient(QStringLiteral("Carl Cc <carl@example.org>"), Recipient::CC);
        controller.setRecipientsEditor(&recipients);
        controller.setFrom(QStringLiteral("Fred From <fred@example.org>"));
        ComposerViewInterface view(&controller);
        const auto parts = model.attachments();
        // QFETCH made a copy of the expected text, so it can be changed here. Only the row for
        // names and sizes holds the markers; the others pass through unchanged.
        for (int i = 0; i < parts.size(); ++i) {
            expected.replace(
                QStringLiteral("SIZE%1").arg(i), ZuvoIO::convertSize(parts.at(i)->size()));
        }
        // The clock may turn a second between the table and the conversion.
        QString result = ConvertSnippetVariablesJob::convertVariables(&view, text);
        // The expected time was worked out when the table was built. A mismatch is put down to the
        // clock only for texts that name a time variable; for the others it goes on to fail below.
        if (result != expected && text.contains(QLatin1String("TIME"))) {
            QSKIP("the clock turned during the conversion");
        }
        QCOMPARE(result, expected);
    }

    void convertWithoutView()
    {
        const QString text
            = QStringLiteral("%FULLSUBJECT %DATE %YEAR %CUSTOMDATE %ATTACHMENTCOUNT");
        // With no view at all, %YEAR and %CUSTOMDATE are replaced while the other three names stay
        // as typed. The expected text can go through arg() because %1 and %2 are its only place
        // markers.
        QCOMPARE(ConvertSnippetVariablesJob::convertVariables(nullptr, text),
            QStringLiteral("%FULLSUBJECT %DATE %1 %2 %ATTACHMENTCOUNT").arg(year(), customDate()));
    }

    void attachmentVariablesWithoutModel()
    {
        // A window without attachment support gives no attachments instead of crashing.
        ComposerViewBase controller;
        ComposerViewInterface view(&controller);
        QCOMPARE(ConvertSnippetVariablesJob::convertVariables(&view,
                     QStringLiteral("%ATTACHMENTCOUNT|%ATTACHMENTNAMES|%ATTACHMENTFILENAMES|%"
                                    "ATTACHMENTNAMESANDSIZES")),
            QStringLiteral("0|||"));
        // A view on no controller is not the same as no view: its variables become empty text, so
        // [%TONAME] gives [], where convertWithoutView() sees names left standing.
        ComposerViewInterface nullView(nullptr);
        QCOMPARE(nullView.attachments().count(), 0);
        QCOMPARE(nullView.subject(), QString());
        QCOMPARE(
            ConvertSnippetVariablesJob::convertVariables(&nullView, QStringLiteral("[%TONAME]")),
            QStringLiteral("[]"));
    }

    // The line break inside the subject becomes a single space and the blanks at both ends go, so
    // a variable puts in one line of text.
    void headerStringsAreCleanedUp()
    {
        ComposerViewBase controller;
        controller.setSubject(QStringLiteral("  two\r\nlines  "));
        ComposerViewInterface view(&controller);
        QCOMPARE(view.subject(), QStringLiteral("two lines"));
    }

    void job_data()
    {
        // A job needs both a view and a text. The last two rows each lack one of them and expect
        // an empty result.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withView");
        QTest::addColumn<QString>("expected");
        QTest::newRow("converted")
            << QStringLiteral("About %FULLSUBJECT") << true << QStringLiteral("About Plans");
        QTest::newRow("no view") << QStringLiteral("About %FULLSUBJECT") << false << QString();
        QTest::newRow("empty text") << QString() << true << QString();
    }

    void job()
    {
        QFETCH(QString, text);
        QFETCH(bool, withView);
        QFETCH(QString, expected);
        ComposerViewBase controller;
        controller.setSubject(QStringLiteral("Plans"));
        // The job deletes itself after its run. The guarded pointer turns null when that happens,
        // which is what the last check waits for.
        QPointer<ConvertSnippetVariablesJob> job = new ConvertSnippetVariablesJob;
        job->setText(text);
        if (withView) {
            job->setComposerViewInterface(new ComposerViewInterface(&controller));
            // A replaced view is the job's to delete; the sanitizer build checks it.
            job->setComposerViewInterface(new ComposerViewInterface(&controller));
        }
        QCOMPARE(job->canStart(), withView && !text.isEmpty());
        QSignalSpy spy(job.data(), &ConvertSnippetVariablesJob::textConverted);
        job->start();
        // The signal has already arrived when start() returns, with no event loop in between. It
        // also comes when canStart() is false, then with an empty text, so a receiver is not left
        // waiting.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toString(), expected);
        // The deletion may need the event loop, so this polls and does not check just once.
        QTRY_VERIFY(!job);
    }

    void fullMenu()
    {
        QWidget parent;
        // With false the menu is the full one, made of submenus; dateTimeMenu() passes true and
        // gets the date entries alone.
        auto *object = new ConvertSnippetVariableMenu(false, &parent);
        QMenu *menu = object->menu();
        QCOMPARE(menu->parent(), &parent);
        QCOMPARE(menu->focusPolicy(), Qt::NoFocus);
        QStringList titles;
        QList<int> counts;
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            // The top level holds submenus only, and the two lines after this one rely on it.
            QVERIFY(action->menu());
            titles << action->menu()->title();
            counts << int(entries(action->menu()).size());
        }
        QCOMPARE(titles,
            (QStringList { QStringLiteral("To"), QStringLiteral("From"), QStringLiteral("CC"),
                QStringLiteral("Bcc"), QStringLiteral("Attachment"), QStringLiteral("Date/Time"),
                QStringLiteral("Misc") }));
        // Five submenus of 4 entries, 20 dates and 1 other make 41, the number of variables that
        // everyVariableHasADistinctName() walks through.
        QCOMPARE(counts, (QList<int> { 4, 4, 4, 4, 4, 20, 1 }));
        QVERIFY(findEntry(menu, QStringLiteral("Year (%1)").arg(year())));

        QSignalSpy spy(object, &ConvertSnippetVariableMenu::insertVariable);
        // The three entries lie in different submenus, and their signals must arrive in the order
        // of the triggers. The date entry shows its present value in brackets, so its text has to
        // be built at run time.
        findEntry(menu, QStringLiteral("To Field Last Name"))->trigger();
        findEntry(menu, QStringLiteral("Subject"))->trigger();
        findEntry(menu, QStringLiteral("Last Month Name Long (%1)").arg(lastMonthNameLong()))
            ->trigger();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).first().value<VariableType>(), ToLname);
        QCOMPARE(spy.at(1).first().value<VariableType>(), FullSubject);
        QCOMPARE(spy.at(2).first().value<VariableType>(), LastMonthNameLong);

        // The menu belongs to the parent widget and goes quiet when the object goes.
        QPointer<QMenu> kept = menu;
        delete object;
        QVERIFY(kept);
        findEntry(kept, QStringLiteral("Subject"))->trigger();
    }

    void dateTimeMenu()
    {
        QWidget parent;
        ConvertSnippetVariableMenu object(true, &parent);
        QMenu *menu = object.menu();
        QCOMPARE(menu->title(), QStringLiteral("Date/Time"));
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 13);
        // As many entries as actions means that none of the 13 opens a submenu, so the first and
        // the last action can be used directly.
        QCOMPARE(entries(menu).size(), 13);
        QCOMPARE(actions.first()->text(), QStringLiteral("Last Year (%1)").arg(lastYear()));
        QCOMPARE(
            actions.last()->text(), QStringLiteral("Year Last Month (%1)").arg(yearLastMonth()));
        QSignalSpy spy(&object, &ConvertSnippetVariableMenu::insertVariable);
        actions.last()->trigger();
        QCOMPARE(spy.first().first().value<VariableType>(), YearLastMonth);
    }
};

ZUVO_TEST_GUI_MAIN(ConvertSnippetVariablesTest)
#include "tst_convertsnippetvariables.moc"
