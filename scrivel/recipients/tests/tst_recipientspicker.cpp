// The recipients picker over a real address book and a real directory server, and the window
// positioner on a layout of two monitors of different sizes, the second offset from the first.
#include "scrivel/recipients/recipientseditor.h"
#include "scrivel/recipients/recipientspicker.h"
#include "scrivel/recipients/zuvowindowpositioner.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "commora/ldapsearchdialog.h"
#include "olvenda/emailaddressselectionwidget.h"
#include "olvenda/item.h"
#include "olvenda/testing/store.h"
#include "testsupport/requirements.h"
#include "testsupport/slapdfixture.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvocontacts/addressee.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using Olvenda::Testing::Store;
using Scrivel::Recipient;
using Scrivel::RecipientsPicker;
using Scrivel::ScrivelSettings;
using Scrivel::ZuvoWindowPositioner;

namespace
{
// Screen A at the origin, screen B to its right and lower, smaller.
const QRect screenA(0, 0, 1000, 800);
// As QRect counts, its right edge is 1799 and its bottom edge 899. Both rectangles repeat the
// numbers in writeScreens() and must be changed together with them.
const QRect screenB(1000, 300, 800, 600);

// Writes the layout that the offscreen platform plugin reads at startup. With a device pixel ratio
// of 1, the coordinates in the tests are the same as those given here.
void writeScreens(const QString &path)
{
    QFile file(path);
    // This runs from main() before any test does, so there is no test to fail yet and the program
    // ends instead.
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the screen layout");
    }
    file.write(R"({"screens": [
        {"name": "A", "x": 0, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "B", "x": 1000, "y": 300, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
}

// A count of -1 leaves the LDAP group out altogether, while 0 writes it with no host selected.
// Host 0 is described in both remaining cases, so it is the count that tells "none" from "one".
void setHosts(int count, int port = 389)
{
    ZuvoConfig config(QStringLiteral("marnioldaprc"), ZuvoConfig::SimpleConfig,
        QStandardPaths::GenericConfigLocation);
    // The configuration outlives a single test, so entries written by an earlier call are dropped
    // first.
    config.deleteGroup(QStringLiteral("LDAP"));
    if (count >= 0) {
        ZuvoConfigGroup group = config.group(QStringLiteral("LDAP"));
        group.writeEntry(QStringLiteral("NumSelectedHosts"), count);
        group.writeEntry(QStringLiteral("SelectedHost0"), QStringLiteral("127.0.0.1"));
        group.writeEntry(QStringLiteral("SelectedPort0"), port);
        group.writeEntry(QStringLiteral("SelectedBase0"), ZuvoTest::SlapdFixture::baseDn());
    }
    // Written out at once, so that the picker, which reads the configuration through an object of
    // its own, finds the new values.
    QVERIFY(config.sync());
}

// Keeps what the tests compare from a picked recipient, so that the list can be checked after the
// signal has been delivered.
struct Picked
{
    QString email;
    int type;
};
}

// There is no shared member state: init() prepares the address book and the directory settings,
// and each test that needs a picker builds its own.
class RecipientsPickerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes sure that the platform plugin took the layout from main(). Without the second screen
    // the positioner rows would fail for a reason that has nothing to do with the positioner, and
    // a failure here keeps the tests from running.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens().at(1)->geometry(), screenB);
    }

    void init()
    {
        Store::reset();
        // Back to no directory at all, since an earlier test may have left a host selected.
        setHosts(-1);
        Olvenda::Collection c;
        c.setName(QStringLiteral("Contacts"));
        c.setParentCollection(Olvenda::Collection::root());
        // The collection accepts contacts, and the items created below carry that same mime type.
        c.setContentMimeTypes({ ZuvoContacts::Addressee::mimeType() });
        c.setRights(Olvenda::Collection::AllRights);
        const Olvenda::Collection book = Store::createCollection(c);
        for (int i = 0; i < 5; ++i) {
            ZuvoContacts::Addressee contact;
            contact.setNameFromString(QStringLiteral("Person %1").arg(i));
            contact.insertEmail(QStringLiteral("p%1@example.org").arg(i), true);
            Olvenda::Item item(ZuvoContacts::Addressee::mimeType());
            item.setPayload(contact);
            QVERIFY(Store::createItem(item, book).isValid());
        }
    }

    void cleanup()
    {
        ZuvoMessageBox::Testing::reset();
        ZuvoTest::resetSingletons();
    }

    // A missing group and a count of 0 must both hide the button; one selected host is enough to
    // show it.
    void directoryButton_data()
    {
        QTest::addColumn<int>("hosts");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << -1 << false;
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << true;
    }

    void directoryButton()
    {
        QFETCH(int, hosts);
        QFETCH(bool, shown);
        // The settings are written before the picker is built, so that it finds them from the
        // start.
        setHosts(hosts);
        QWidget parent;
        RecipientsPicker picker(&parent);
        // The parent is not shown, so isVisible() would be false in all three rows. isHidden()
        // tells whether the button itself was hidden.
        QCOMPARE(!picker.searchDirectoryButton()->isHidden(), shown);
    }

    void selectionDrivesButtons()
    {
        QWidget parent;
        RecipientsPicker picker(&parent);
        QTreeView *view = picker.pickerWidget()->view();
        // The contacts reach the model through the event loop, so the count is polled until it is
        // 5 instead of being checked once.
        QTRY_COMPARE(view->model()->rowCount(), 5);
        // Without a selection there is nothing to pick, so the four type buttons start disabled
        // and the label is empty.
        for (auto type : { Recipient::To, Recipient::CC, Recipient::BCC, Recipient::ReplyTo }) {
            QVERIFY(!picker.button(type)->isEnabled());
        }
        QVERIFY(picker.selectionLabel()->text().isEmpty());
        select(picker, 1);
        for (auto type : { Recipient::To, Recipient::CC, Recipient::BCC, Recipient::ReplyTo }) {
            QVERIFY(picker.button(type)->isEnabled());
        }
        QCOMPARE(picker.selectionLabel()->text(), QStringLiteral("1 selected email"));
        // select() clears what was selected before, so the label goes from 1 to 3 and not to 4. It
        // also changes from "email" to "emails".
        select(picker, 3);
        QCOMPARE(picker.selectionLabel()->text(), QStringLiteral("3 selected emails"));
        // Clearing takes both back to the initial state: an empty label and disabled buttons.
        picker.clearSelection();
        QVERIFY(picker.selectionLabel()->text().isEmpty());
        QVERIFY(!picker.button(Recipient::To)->isEnabled());
    }

    void pickAsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("to") << int(Recipient::To);
        QTest::newRow("cc") << int(Recipient::CC);
        QTest::newRow("bcc") << int(Recipient::BCC);
        QTest::newRow("reply-to") << int(Recipient::ReplyTo);
    }

    // Two selected contacts must give two signals, with the type of the button that was clicked.
    void pickAsType()
    {
        QFETCH(int, type);
        QWidget parent;
        RecipientsPicker picker(&parent);
        QList<Picked> picked;
        record(picker, &picked);
        QTRY_COMPARE(picker.pickerWidget()->view()->model()->rowCount(), 5);
        select(picker, 2);
        picker.button(Recipient::Type(type))->click();
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked.at(0).type, type);
        // The recipient is picked with name and address, hence the closing bracket. Only the
        // ending is compared, so the order of the contacts in the view does not matter.
        QVERIFY(picked.at(0).email.endsWith(QLatin1String("@example.org>")));
    }

    // With a maximum of 3, a selection of 3 is picked whole. A selection of 4 gives no recipient
    // at all, unlike RecipientsEditor::setRecipientString(), which keeps the ones that fit.
    void maximumSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("emitted");
        QTest::newRow("exactly the maximum") << 3 << 3;
        QTest::newRow("one more") << 4 << 0;
    }

    void maximumSelection()
    {
        QFETCH(int, selected);
        QFETCH(int, emitted);
        ScrivelSettings::setMaximumRecipients(3);
        QWidget parent;
        RecipientsPicker picker(&parent);
        QList<Picked> picked;
        record(picker, &picked);
        QTRY_COMPARE(picker.pickerWidget()->view()->model()->rowCount(), 5);
        select(picker, selected);
        // The box comes up during the click below, so the answer is queued first, and only for the
        // row that is refused.
        if (emitted == 0) {
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        }
        picker.button(Recipient::To)->click();
        QCOMPARE(picked.size(), emitted);
        const auto questions = ZuvoMessageBox::Testing::questions();
        // Either everything is picked without a question, or nothing is picked and one box
        // explains why.
        QCOMPARE(questions.size(), emitted == 0 ? 1 : 0);
        if (emitted == 0) {
            QCOMPARE(questions.constFirst().text,
                QStringLiteral(
                    "You selected 4 recipients. The maximum supported number of recipients is 3.\n"
                    "Please adapt the selection."));
        }
    }

    void doubleClickUsesTheDefaultType()
    {
        QWidget parent;
        RecipientsPicker picker(&parent);
        // A double click names no type, so the pick falls back on the default one. BCC is used
        // because it differs from To, which the editor gives to recipients without a type.
        picker.setDefaultType(Recipient::BCC);
        QVERIFY(picker.button(Recipient::BCC)->isDefault());
        QVERIFY(!picker.button(Recipient::To)->isDefault());
        QList<Picked> picked;
        record(picker, &picked);
        QTRY_COMPARE(picker.pickerWidget()->view()->model()->rowCount(), 5);
        select(picker, 1);
        // The signal is emitted by hand for the row that select() has just selected, so the test
        // needs neither a shown window nor mouse positions.
        Q_EMIT picker.pickerWidget()->view()->doubleClicked(
            picker.pickerWidget()->view()->model()->index(0, 0));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).type, int(Recipient::BCC));
    }

    // The receiver can end a pick by setting the bool. Five contacts are selected, the counter
    // goes 1, 2, 3, and the third call answers true, so the last two are not offered.
    void receiverFullStopsThePick()
    {
        QWidget parent;
        RecipientsPicker picker(&parent);
        int count = 0;
        // Counts before comparing, so the flag is false for the first two recipients and true for
        // the third.
        connect(&picker, &RecipientsPicker::pickedRecipient, this,
            [&count](const Recipient &, bool &full) { full = ++count >= 3; });
        QTRY_COMPARE(picker.pickerWidget()->view()->model()->rowCount(), 5);
        select(picker, 5);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        picker.button(Recipient::CC)->click();
        QCOMPARE(count, 3);
        // The user is told once that no more fit, not once for each contact left over.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constFirst().text,
            QStringLiteral("You can not add more recipients."));
    }

    void escapeHides()
    {
        QWidget parent;
        // Created on the heap because the parent owns it. The last check looks it up among the
        // parent's children, which shows that Escape did not delete it.
        auto *picker = new RecipientsPicker(&parent);
        picker->show();
        QVERIFY(picker->isVisible());
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        // Closing hides; the picker stays for the next time.
        QCOMPARE(parent.findChild<RecipientsPicker *>(), picker);
    }

    void directoryResultsArriveAsTo()
    {
        // Needs a real directory server, so the test is skipped where the tools for it are not
        // installed.
        if (!ZuvoTest::SlapdFixture::toolsAvailable()) {
            ZUVO_SKIP_MISSING("slapd and ldap-utils are not installed");
        }
        // Declared before the editor, so it is destroyed after it and the server is still there
        // while the editor and its dialog go away.
        ZuvoTest::SlapdFixture slapd;
        QVERIFY2(slapd.start(), qPrintable(slapd.errorString()));
        QVERIFY2(
            slapd.addEntries("dn: cn=Dora Directory,dc=example,dc=org\nobjectClass: inetOrgPerson\n"
                             "cn: Dora Directory\nsn: Directory\nmail: dora@dir.example\n"),
            qPrintable(slapd.errorString()));
        // The server's port has to be in the settings before the editor creates its picker;
        // otherwise the button for the directory search would stay hidden.
        setHosts(1, slapd.port());

        // A whole editor instead of a picker alone, so that the result can be followed from the
        // search dialog into a recipient line.
        Scrivel::RecipientsEditor editor;
        RecipientsPicker *picker = editor.picker();
        QVERIFY(!picker->searchDirectoryButton()->isHidden());
        // What was typed into the picker's search line is carried over to the dialog, so the user
        // does not have to type it again.
        picker->pickerWidget()->searchLineEdit()->setText(QStringLiteral("dora"));
        picker->searchDirectoryButton()->click();
        Commora::LdapSearchDialog *dialog = picker->ldapSearchDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->searchLine()->text(), QStringLiteral("dora"));
        // The click has already started the search, but its answer arrives through the event loop,
        // which runs again only in the wait below.
        QSignalSpy done(dialog, &Commora::LdapSearchDialog::searchDone);
        QVERIFY(done.wait(30000));
        QCOMPARE(dialog->resultView()->topLevelItemCount(), 1);
        QList<int> types;
        // Looks at the type as the picker sends it. Directory results leave the picker as
        // Undefined, and it is the editor that turns them into To, as the last check on the
        // recipient shows.
        connect(picker, &RecipientsPicker::pickedRecipient, this,
            [&types](const Recipient &r, bool &) { types << int(r.type()); });
        dialog->resultView()->topLevelItem(0)->setSelected(true);
        dialog->addSelectedButton()->click();
        QCOMPARE(types, QList<int> { int(Recipient::Undefined) });
        const auto recipients = editor.recipients();
        QCOMPARE(recipients.size(), 1);
        QCOMPARE(
            recipients.constFirst()->email(), QStringLiteral("Dora Directory <dora@dir.example>"));
        QCOMPARE(recipients.constFirst()->type(), Recipient::To);
        // A second search reuses the same dialog.
        picker->searchDirectoryButton()->click();
        QCOMPARE(picker->ldapSearchDialog(), dialog);
        // Waits for the second search as well, so that it has ended before the dialog and the
        // server are destroyed.
        QVERIFY(done.wait(30000));
    }

    // The picker stays inside the screen that holds the anchor, bounded by that screen's edges.
    void positioner_data()
    {
        // The window is 300 x 200. The anchor is 80 x 30 and sits 10 to the right of "anchorPos",
        // so x 1400 gives an anchor from 1410 to 1489. "where" names the place expected for the
        // window.
        QTest::addColumn<QPoint>("anchorPos");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("where");
        // The anchor ends at y 429, so the window starts at 430. Its right edge is the anchor's,
        // 1489, which puts its left edge at 1190, well inside the second screen.
        QTest::newRow("below, middle of the second screen")
            << QPoint(1400, 400) << int(ZuvoWindowPositioner::Bottom) << QStringLiteral("below");
        // Below the anchor the window would reach from 870 to 1069, past the screen's bottom at
        // 899. It flips to the other side and ends at 839, just above the anchor.
        QTest::newRow("below, near the second screen's bottom")
            << QPoint(1400, 840) << int(ZuvoWindowPositioner::Bottom) << QStringLiteral("above");
        // Aligned with the anchor's right edge at 1094, the window would start at 795, on the
        // first screen. It is moved right to 1000 instead.
        QTest::newRow("below, near the second screen's left edge") << QPoint(
            1005, 400) << int(ZuvoWindowPositioner::Bottom) << QStringLiteral("left edge");
        // Right of the anchor the window would start at 1780 and end at 2079. It is pushed back to
        // end at 1799, even though it then covers the anchor.
        QTest::newRow("right, near the second screen's right edge") << QPoint(
            1690, 400) << int(ZuvoWindowPositioner::Right) << QStringLiteral("right edge");
        // Level with the anchor's top at 860, the window would end at 1059. It is moved up to end
        // at 899 and keeps its place to the right, starting at 1290.
        QTest::newRow("right, near the second screen's bottom") << QPoint(
            1200, 860) << int(ZuvoWindowPositioner::Right) << QStringLiteral("bottom edge");
        QTest::newRow("below, first screen")
            << QPoint(400, 100) << int(ZuvoWindowPositioner::Bottom) << QStringLiteral("below");
    }

    void positioner()
    {
        QFETCH(QPoint, anchorPos);
        QFETCH(int, mode);
        QFETCH(QString, where);
        QWidget host;
        // Without frames, frameGeometry() has just the size that was set, so the edges can be
        // compared to the pixel.
        host.setWindowFlags(Qt::FramelessWindowHint);
        host.setGeometry(QRect(anchorPos, QSize(100, 30)));
        auto *anchor = new QPushButton(QStringLiteral("Select"), &host);
        anchor->setGeometry(10, 0, 80, 30);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.resize(300, 200);
        ZuvoWindowPositioner positioner(anchor, &window, mode);
        positioner.reposition();

        // The anchor is a child widget, so its position has to be turned into screen coordinates
        // before it is compared with the window's.
        const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        // The anchor's centre decides which screen counts. In these rows it lies on one of the
        // two, so not being on the first means being on the second.
        const QRect screen = screenA.contains(a.center()) ? screenA : screenB;
        const QRect w = window.frameGeometry();
        // Holds for all rows, before the exact place is checked: no part of the window may lie
        // outside the anchor's screen.
        QVERIFY2(screen.contains(w),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(w.x())
                           .arg(w.y())
                           .arg(w.width())
                           .arg(w.height())));
        if (where == QLatin1String("below")) {
            QCOMPARE(w.top(), a.bottom() + 1);
            QCOMPARE(w.right(), a.right());
        } else if (where == QLatin1String("above")) {
            // The window's last row is the one directly above the anchor's first, the mirror image
            // of the "below" case.
            QCOMPARE(w.bottom(), a.top() - 1);
            QCOMPARE(w.right(), a.right());
        } else if (where == QLatin1String("left edge")) {
            QCOMPARE(w.left(), screen.left());
            QCOMPARE(w.top(), a.bottom() + 1);
        } else if (where == QLatin1String("right edge")) {
            QCOMPARE(w.right(), screen.right());
            QCOMPARE(w.top(), a.top());
        } else if (where == QLatin1String("bottom edge")) {
            QCOMPARE(w.bottom(), screen.bottom());
            QCOMPARE(w.left(), a.right() + 1);
        }
    }

    // The mode is a plain int, so a value like 7 can be passed. The positioner then logs an error
    // and puts the window on the anchor's own top left corner.
    void illegalMode()
    {
        QWidget host;
        host.setGeometry(100, 100, 80, 30);
        host.show();
        QWidget window;
        window.resize(50, 50);
        ZuvoWindowPositioner positioner(&host, &window, 7);
        // Announced before reposition() runs; the test also fails if the message does not come.
        QTest::ignoreMessage(QtCriticalMsg, "ZuvoWindowPositioner: Illegal mode");
        positioner.reposition();
        QCOMPARE(window.frameGeometry().topLeft(), host.mapToGlobal(QPoint(0, 0)));
    }

private:
    // Selects the first rows of the view. It is called after the contacts have arrived, because
    // index() is invalid for a row that does not exist yet and selecting it would do nothing.
    static void select(RecipientsPicker &picker, int rows)
    {
        QTreeView *view = picker.pickerWidget()->view();
        // Without this the rows of an earlier call would stay selected, and the count would not be
        // the one asked for.
        view->selectionModel()->clear();
        for (int i = 0; i < rows; ++i) {
            view->selectionModel()->select(view->model()->index(i, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Plays a receiver with unlimited room: it notes the recipient and answers that it is not
    // full, so the pick runs on to the last selected contact.
    void record(RecipientsPicker &picker, QList<Picked> *picked)
    {
        connect(&picker, &RecipientsPicker::pickedRecipient, this,
            [picked](const Recipient &r, bool &full) {
                picked->append({ r.email(), int(r.type()) });
                full = false;
            });
    }
};

// Written out by hand because the platform plugin is chosen when QApplication is constructed: the
// layout must be on disk and QT_QPA_PLATFORM set before that. The test environment comes first of
// all, since the layout is stored under its root.
int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    const QString layout = ZuvoTest::testRoot() + QStringLiteral("/screens.json");
    writeScreens(layout);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + layout.toUtf8());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    RecipientsPickerTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_recipientspicker.moc"
