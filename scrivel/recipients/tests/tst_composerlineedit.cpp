// The composer's address field over the platform's address line edit: completion of the address
// being typed from recent addresses and the address book, as the composer settings allow, and
// the recent-address store itself.
#include "scrivel/recipients/composerlineedit.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "commora/recentaddresses.h"
#include "olvenda/item.h"
#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvocontacts/addressee.h"

#include <QAction>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using Commora::RecentAddresses;
using Olvenda::Testing::Store;
using Scrivel::ComposerLineEdit;
using Scrivel::ScrivelSettings;

// init() gives every test the same start: one address book with a single contact that has two
// addresses, and no recent addresses. Tests that type show the field in an active window and first
// wait until that contact can be completed, because the contacts are not there at once.
class ComposerLineEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Store::reset();
        Olvenda::Collection c;
        c.setName(QStringLiteral("Contacts"));
        c.setParentCollection(Olvenda::Collection::root());
        c.setContentMimeTypes({ ZuvoContacts::Addressee::mimeType() });
        c.setRights(Olvenda::Collection::AllRights);
        const Olvenda::Collection book = Store::createCollection(c);
        ZuvoContacts::Addressee contact;
        contact.setNameFromString(QStringLiteral("Zoe Zimmer"));
        contact.insertEmail(QStringLiteral("zoe@example.org"), true);
        contact.insertEmail(QStringLiteral("zoe@work.example"));
        Olvenda::Item item(ZuvoContacts::Addressee::mimeType());
        item.setPayload(contact);
        QVERIFY(Store::createItem(item, book).isValid());
        // Recent addresses outlast resetSingletons(), as recentAddresses() shows, so entries left
        // by an earlier test have to be cleared here.
        RecentAddresses::self(ScrivelSettings::self()->config())->clear();
    }

    void cleanup() { ZuvoTest::resetSingletons(); }

    void recentAddresses()
    {
        RecentAddresses *recent = RecentAddresses::self(ScrivelSettings::self()->config());
        recent->add(QStringLiteral("Ann <ann@example.org>, bob@example.org"));
        recent->add(QStringLiteral("ANN@example.org"));
        // Newest first, one entry per address.
        QCOMPARE(recent->addresses(),
            QStringList({ QStringLiteral("ANN@example.org"), QStringLiteral("bob@example.org") }));
        // Lowering the limit trims the list at once from its old end: bob goes, ANN stays.
        recent->setMaxCount(1);
        QCOMPARE(recent->addresses(), QStringList { QStringLiteral("ANN@example.org") });
        // Text without an address is dropped. If it were taken, it would push out ANN, as the
        // limit is now 1.
        recent->add(QStringLiteral("not an address"));
        QCOMPARE(recent->addresses(), QStringList { QStringLiteral("ANN@example.org") });
        // Kept in the composer's file.
        ZuvoTest::resetSingletons();
        // A second config object on the composer's file, used after the reset, shows that the list
        // came through the file and not from memory.
        ZuvoConfig file(QStringLiteral("mailcomposerrc"));
        QCOMPARE(RecentAddresses::self(&file)->addresses(),
            QStringList { QStringLiteral("ANN@example.org") });
    }

    void completion_data()
    {
        QTest::addColumn<bool>("showRecent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("recent by name")
            << true << QStringLiteral("an")
            << QStringList { QStringLiteral("Ann Other <ann@example.org>") };
        // completion() adds Ann in this row too, so the empty result comes from the setting and
        // not from an empty store.
        QTest::newRow("recent switched off") << false << QStringLiteral("an") << QStringList();
        // "zim" begins the family name but neither the full name nor an address, and the contact
        // gives one entry for each of its addresses.
        QTest::newRow("contact by family name")
            << true << QStringLiteral("zim")
            << QStringList { QStringLiteral("Zoe Zimmer <zoe@example.org>"),
                   QStringLiteral("Zoe Zimmer <zoe@work.example>") };
        QTest::newRow("after a comma")
            << true << QStringLiteral("\"Doe, J\" <j@example.org>, zoe@w")
            << QStringList { QStringLiteral("Zoe Zimmer <zoe@work.example>") };
        // A blank behind the comma leaves nothing to search for, and that offers nothing rather
        // than everything.
        QTest::newRow("nothing typed after the comma")
            << true << QStringLiteral("j@example.org, ") << QStringList();
    }

    void completion()
    {
        QFETCH(bool, showRecent);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        // Set before the field is made, because a field takes its settings when it is constructed.
        ScrivelSettings::setShowRecentAddressesInComposer(showRecent);
        RecentAddresses::self(ScrivelSettings::self()->config())
            ->add(QStringLiteral("Ann Other <ann@example.org>"));
        QWidget window;
        auto *edit = new ComposerLineEdit(true, &window);
        QCOMPARE(edit->showRecentAddresses(), showRecent);
        window.show();
        // Keyboard focus is only given to a widget in an active window, so this comes before
        // setFocus().
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // The address book loads in the background. Typing before Zoe can be found would compare
        // against an incomplete list.
        QTRY_VERIFY(!edit->completionsFor(QStringLiteral("zoe")).isEmpty());
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->completionItems(), offered);
        // Offering completions must leave the typed text alone.
        QCOMPARE(edit->text(), typed);
    }

    void choosingACompletion()
    {
        QWidget window;
        auto *edit = new ComposerLineEdit(true, &window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(!edit->completionsFor(QStringLiteral("zoe")).isEmpty());
        QSignalSpy addAddress(edit, &Commora::AddresseeLineEdit::addAddress);

        QTest::keyClicks(edit, QStringLiteral("zim"));
        QListWidget *box = edit->completionBox(false);
        QVERIFY(box && box->isVisible());
        // With the completion box open the line must not be removed under the user; after the
        // choice it may be.
        QVERIFY(!edit->canDeleteLineEdit());
        // Row 1 is the work address, in the order that the "contact by family name" row expects.
        box->setCurrentRow(1);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("Zoe Zimmer <zoe@work.example>"));
        QVERIFY(addAddress.isEmpty());
        QVERIFY(edit->canDeleteLineEdit());

        // A completion chosen behind an address already in the line wants a line of its own.
        QTest::keyClicks(edit, QStringLiteral(", zoe@e"));
        QVERIFY(edit->completionBox(false)->isVisible());
        edit->completionBox(false)->setCurrentRow(0);
        QTest::keyClick(edit, Qt::Key_Return);
        // The typed ", zoe@e" is taken out together with its comma, and the chosen address leaves
        // only through addAddress.
        QCOMPARE(edit->text(), QStringLiteral("Zoe Zimmer <zoe@work.example>"));
        QCOMPARE(addAddress.size(), 1);
        QCOMPARE(addAddress.at(0).at(0).toString(), QStringLiteral("Zoe Zimmer <zoe@example.org>"));
    }

    void withoutCompletion()
    {
        QWidget window;
        // With false, the same "zim" that brings two entries elsewhere brings none.
        auto *edit = new ComposerLineEdit(false, &window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("zim"));
        QVERIFY(edit->completionItems().isEmpty());
    }

    // The field keeps the value it found at construction: after the setting is switched on, the
    // existing field still says false and only a new one says true.
    void settingsReadOnce()
    {
        ScrivelSettings::setShowFendrelSearchInComposer(false);
        ComposerLineEdit edit(true);
        QVERIFY(!edit.enableFendrelSearch());
        ScrivelSettings::setShowFendrelSearchInComposer(true);
        QVERIFY(!edit.enableFendrelSearch());
        QVERIFY(ComposerLineEdit(true).enableFendrelSearch());
    }

    void iconAndClearButton()
    {
        ComposerLineEdit edit(true);
        QSignalSpy icon(&edit, &Commora::AddresseeLineEdit::iconClicked);
        QSignalSpy cleared(&edit, &Commora::AddresseeLineEdit::clearButtonClicked);
        edit.setIcon(
            QIcon::fromTheme(QStringLiteral("mail-encrypted")), QStringLiteral("Encrypted"));
        edit.setClearButtonEnabled(true);
        edit.setText(QStringLiteral("x@example.org"));
        // The icon is an action inside the line edit, found here by the tool tip given to
        // setIcon(); triggering it stands for a click.
        for (QAction *action : edit.actions()) {
            if (action->toolTip() == QLatin1String("Encrypted")) {
                action->trigger();
            }
        }
        QCOMPARE(icon.size(), 1);
        // This is the object name QLineEdit gives its own clear action, which exists only after
        // setClearButtonEnabled(true).
        const auto clearActions
            = edit.findChildren<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        QCOMPARE(clearActions.size(), 1);
        clearActions.constFirst()->trigger();
        // Polled, since the signal may come after trigger() has returned.
        QTRY_COMPARE(cleared.size(), 1);
    }
};

ZUVO_TEST_GUI_MAIN(ComposerLineEditTest)
#include "tst_composerlineedit.moc"
