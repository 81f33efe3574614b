// Saving the composer's recipients as a contact group in a real store: the rows the address book
// look-ups give, the group as stored, the name and folder checks and a failing store.
#include "scrivel/recipients/aliasesexpandjob.h"
#include "scrivel/recipients/distributionlistdialog.h"

#include "olvenda/collectiondialog.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using Olvenda::Testing::Store;
using Scrivel::DistributionListDialog;
using Scrivel::Recipient;
using ZuvoContacts::Addressee;
using ZuvoContacts::ContactGroup;

namespace
{
// Returns the store's id for the new contact. savedGroup() compares these ids, written as text,
// with the uids of the group's contact references.
Olvenda::Item::Id storeContact(
    const Olvenda::Collection &book, const QString &name, const QStringList &emails)
{
    Addressee contact;
    contact.setNameFromString(name);
    for (const QString &email : emails) {
        contact.insertEmail(email);
    }
    Olvenda::Item item(Addressee::mimeType());
    item.setPayload(contact);
    return Store::createItem(item, book).id();
}

// Makes one To recipient from each text without splitting it, so a text with two addresses reaches
// the dialog as one recipient and the dialog has to take it apart.
Recipient::List recipients(const QStringList &texts)
{
    Recipient::List out;
    for (const QString &text : texts) {
        out << Recipient::Ptr::create(text, Recipient::To);
    }
    return out;
}

QStringList rows(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        out << QStringLiteral("%1|%2|%3")
                   .arg(item->text(0), item->text(1),
                       item->checkState(0) == Qt::Checked ? QStringLiteral("on")
                                                          : QStringLiteral("off"));
    }
    out.sort();
    return out;
}

// Answers the folder dialog the save opens: picks the folder of that name, or cancels.
void answerFolderDialog(QWidget *parent, const QString &folder)
{
    // Polls because the folder dialog does not exist yet when this is called, before the click on
    // save. As a child of the parent, the timer also ends with it if no folder dialog ever comes.
    auto *timer = new QTimer(parent);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, parent, [parent, folder, timer] {
        auto *dialog = parent->findChild<Olvenda::CollectionDialog *>();
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        // The timer goes once the dialog has been found, so it is answered only once.
        // folderCancelledStoresNothing() also takes the missing timer as its sign that the answer
        // was given.
        timer->deleteLater();
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        // The search goes through all levels, since folders sit below others in the tree. If the
        // name is not found, the dialog is accepted with the selection it already had.
        const auto items = dialog->view()->findItems(folder, Qt::MatchExactly | Qt::MatchRecursive);
        if (!items.isEmpty()) {
            dialog->view()->setCurrentItem(items.constFirst());
            items.constFirst()->setSelected(true);
        }
        dialog->accept();
    });
    timer->start();
}

// Looks through every collection and not just mBook, so a group saved in the wrong folder would be
// counted too.
ContactGroup::List storedGroups()
{
    ContactGroup::List out;
    for (const auto &collection : Store::collections()) {
        for (const auto &item : Store::items(collection)) {
            // The listing is used only for the ids; each item is read again by its id before its
            // payload is looked at. Contacts are passed over by the payload check.
            const Olvenda::Item full = Store::item(item.id());
            if (full.hasPayload<ContactGroup>()) {
                out << full.payload<ContactGroup>();
            }
        }
    }
    return out;
}
}

// The tests share one path: create the dialog, hand it recipients, wait for lookupsFinished, and
// only then read the tree or press save. Where a save gets as far as the folder dialog, the answer
// is set up before the click. What was saved is then read from the store, not from the dialog.
class DistributionListDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Store::reset();
        Olvenda::Collection c;
        c.setName(QStringLiteral("Address Book"));
        c.setParentCollection(Olvenda::Collection::root());
        // The folder takes both kinds, so it can hold the contacts and also be chosen as the place
        // for a new group.
        c.setContentMimeTypes({ Addressee::mimeType(), ContactGroup::mimeType() });
        c.setRights(Olvenda::Collection::AllRights);
        mBook = Store::createCollection(c);
        QVERIFY(mBook.isValid());
        mAnn = storeContact(
            mBook, QStringLiteral("Ann Example"), { QStringLiteral("ann@example.org") });
        mDupOne
            = storeContact(mBook, QStringLiteral("Dup One"), { QStringLiteral("dup@example.org") });
        storeContact(mBook, QStringLiteral("Dup Two"), { QStringLiteral("dup@example.org") });
        mPref = storeContact(mBook, QStringLiteral("Pref Person"),
            { QStringLiteral("pref@example.org"), QStringLiteral("alt@example.org") });
        // A negative id means that the contact was not stored, and later comparisons would then be
        // meaningless.
        QVERIFY(mAnn >= 0 && mDupOne >= 0 && mPref >= 0);
    }

    void cleanup()
    {
        // Drops recorded questions and unused answers, since the tests count questions from zero.
        ZuvoMessageBox::Testing::reset();
        ZuvoTest::resetSingletons();
    }

    void lookupRows_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("address list gives two rows")
            << QStringList { QStringLiteral("ANN@example.org, Someone <someone@else.example>") }
            << QStringList { QStringLiteral("Ann Example|ANN@example.org|on"),
                   QStringLiteral("Someone|someone@else.example|on") };
        // With neither a contact nor a display name, the part before the @ serves as the name.
        QTest::newRow("unknown without name")
            << QStringList { QStringLiteral("stranger@else.example") }
            << QStringList { QStringLiteral("stranger|stranger@else.example|on") };
        // Both contacts are shown but only one is checked, so a save without further clicks takes
        // the address once.
        QTest::newRow("two contacts, one address")
            << QStringList { QStringLiteral("dup@example.org") }
            << QStringList { QStringLiteral("Dup One|dup@example.org|on"),
                   QStringLiteral("Dup Two|dup@example.org|off") };
        // A name alone makes no row, yet lookupsFinished must still come, because lookupRows()
        // waits for it.
        QTest::newRow("no address at all")
            << QStringList { QStringLiteral("\"Only a name\"") } << QStringList();
    }

    void lookupRows()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients(texts));
        // wait() succeeds only for a signal sent while it is waiting, so the look-ups have to
        // finish from the event loop and not inside setRecipients().
        QVERIFY(done.wait(5000));
        QCOMPARE(rows(dialog.recipientTree()), expected);
    }

    void savedGroup()
    {
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients({ QStringLiteral("Ann Example <ann@example.org>"),
            QStringLiteral("dup@example.org"), QStringLiteral("alt@example.org"),
            QStringLiteral("pref@example.org"), QStringLiteral("New One <new@else.example>") }));
        QVERIFY(done.wait(5000));
        QVERIFY(!dialog.saveListButton()->isEnabled());
        // A name made only of blanks counts as no name, so the button stays off.
        dialog.nameEdit()->setText(QStringLiteral("   "));
        QVERIFY(!dialog.saveListButton()->isEnabled());
        dialog.nameEdit()->setText(QStringLiteral(" Team "));
        QVERIFY(dialog.saveListButton()->isEnabled());

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // Has to be set up before the click, which starts the save that opens the folder dialog.
        answerFolderDialog(&dialog, QStringLiteral("Address Book"));
        dialog.saveListButton()->click();
        QVERIFY(accepted.wait(5000));

        const ContactGroup::List groups = storedGroups();
        QCOMPARE(groups.size(), 1);
        const ContactGroup group = groups.constFirst();
        // Blanks matter only when deciding whether there is a name; the name itself is stored as
        // typed.
        QCOMPARE(group.name(), QStringLiteral(" Team "));
        // Of the five recipients only New One has no contact, so it alone is stored with its own
        // name and address. The other four become references to contacts.
        QCOMPARE(group.dataCount(), 1);
        QCOMPARE(group.data(0).email(), QStringLiteral("new@else.example"));
        QCOMPARE(group.data(0).name(), QStringLiteral("New One"));
        QStringList references;
        for (int i = 0; i < group.contactReferenceCount(); ++i) {
            // Joins the uid and the preferred address, so a reference without an address ends in a
            // bare "|".
            references << group.contactReference(i).uid() + QLatin1Char('|')
                    + group.contactReference(i).preferredEmail();
        }
        references.sort();
        QStringList expected { QString::number(mAnn) + QLatin1Char('|'),
            QString::number(mDupOne) + QLatin1Char('|'), QString::number(mPref) + QLatin1Char('|'),
            QString::number(mPref) + QStringLiteral("|alt@example.org") };
        // Ids are sorted as text here, where "10|" comes before "9|", so both lists need the same
        // sort.
        expected.sort();
        QCOMPARE(references, expected);
    }

    // A saved list works as a distribution list when the composer sends to it.
    void savedListExpands()
    {
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients({ QStringLiteral("Ann Example <ann@example.org>"),
            QStringLiteral("alt@example.org"), QStringLiteral("New One <new@else.example>") }));
        QVERIFY(done.wait(5000));
        dialog.nameEdit()->setText(QStringLiteral("Crew"));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        answerFolderDialog(&dialog, QStringLiteral("Address Book"));
        dialog.saveListButton()->click();
        QVERIFY(accepted.wait(5000));

        // The list was saved as "Crew"; asking for "crew" shows that its name is found without
        // regard to case.
        auto *expand = new Scrivel::AliasesExpandJob(QStringLiteral("crew"), QString());
        // The job must outlive its result signal, since its error and addresses are read
        // afterwards. The test then deletes it itself.
        expand->setAutoDelete(false);
        QSignalSpy result(expand, &ZuvoJob::result);
        expand->start();
        QVERIFY(result.wait(5000));
        QCOMPARE(expand->error(), 0);
        // Splitting at the comma works only because none of these names contains one.
        QStringList members = expand->addresses().split(QStringLiteral(", "));
        members.sort();
        QCOMPARE(members,
            QStringList({ QStringLiteral("Ann Example <ann@example.org>"),
                QStringLiteral("New One <new@else.example>"),
                QStringLiteral("Pref Person <alt@example.org>") }));
        delete expand;
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("uncheckAll");
        QTest::addColumn<bool>("existingName");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing checked")
            << true << false
            << QStringLiteral("There are no recipients in your list. First select some recipients, "
                              "then try again.");
        // The stored group is "friends" and the typed name "Friends": the check ignores case, and
        // the message repeats the name as typed.
        QTest::newRow("name taken")
            << false << true
            << QStringLiteral("<p>Distribution list with the given name \u201CFriends\u201D "
                              "already exists. Please select a different name.</p>");
    }

    void refusals()
    {
        QFETCH(bool, uncheckAll);
        QFETCH(bool, existingName);
        QFETCH(QString, message);
        if (existingName) {
            Olvenda::Item item(ContactGroup::mimeType());
            item.setPayload(ContactGroup(QStringLiteral("friends")));
            QVERIFY(Store::createItem(item, mBook).isValid());
        }
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients({ QStringLiteral("ann@example.org") }));
        QVERIFY(done.wait(5000));
        if (uncheckAll) {
            // One recipient with one matching contact gives a single row, so this unchecks the
            // whole list.
            dialog.recipientTree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        }
        dialog.nameEdit()->setText(QStringLiteral("Friends"));
        // One group when the name is taken and none otherwise, so the test compares with this
        // count rather than with zero.
        const int before = storedGroups().size();
        // Queued before the click, so that the message box finds its answer waiting.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        dialog.saveListButton()->click();
        // Polled, because the refusal may come after click() has returned.
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        const QString text = ZuvoMessageBox::Testing::questions().constFirst().text;
        QCOMPARE(text, message);
        QCOMPARE(storedGroups().size(), before);
        // The refusal comes before any folder is asked for.
        QVERIFY(!dialog.findChild<Olvenda::CollectionDialog *>());
    }

    void folderCancelledStoresNothing()
    {
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients({ QStringLiteral("ann@example.org") }));
        QVERIFY(done.wait(5000));
        dialog.nameEdit()->setText(QStringLiteral("Later"));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        answerFolderDialog(&dialog, QString());
        dialog.saveListButton()->click();
        // The timer from answerFolderDialog() removes itself when it rejects the folder dialog, so
        // its absence shows that the cancel took place. This works only while the dialog has no
        // other QTimer among its children.
        QTRY_VERIFY(!dialog.findChild<QTimer *>());
        // Leaves time for a save that wrongly went on to show itself before the checks that
        // nothing happened.
        QTest::qWait(50);
        QVERIFY(accepted.isEmpty());
        QVERIFY(storedGroups().isEmpty());
        // Cancelling is the user's own choice and brings no message.
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    void failingStoreKeepsTheDialogOpen()
    {
        DistributionListDialog dialog(nullptr);
        QSignalSpy done(&dialog, &DistributionListDialog::lookupsFinished);
        dialog.setRecipients(recipients({ QStringLiteral("ann@example.org") }));
        QVERIFY(done.wait(5000));
        dialog.nameEdit()->setText(QStringLiteral("Broken"));
        // Set after the contacts are stored and the look-ups are done, so the job that fails is
        // the one that saves the group.
        Store::failNextJob(
            "Olvenda::ItemCreateJob", Olvenda::Job::StoreFailed, QStringLiteral("disk full"));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        answerFolderDialog(&dialog, QStringLiteral("Address Book"));
        // Must come before the warning is logged. The test also fails if the warning never
        // appears.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Unable to create distribution list:.*disk full")));
        dialog.saveListButton()->click();
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constFirst().text,
            QStringLiteral("Unable to create distribution list: disk full"));
        // The dialog is not accepted after the failure, so the user's name and selection are still
        // there for another try.
        QVERIFY(accepted.isEmpty());
        QVERIFY(storedGroups().isEmpty());
    }

    void rememberedSize_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("used");
        // QSize() is invalid, and rememberedSize() then writes no entry at all.
        QTest::newRow("absent") << QSize() << false;
        // QSize(0, 0) counts as valid for Qt and is written, but the dialog must not open at that
        // size.
        QTest::newRow("zero") << QSize(0, 0) << false;
        QTest::newRow("real") << QSize(640, 480) << true;
    }

    void rememberedSize()
    {
        QFETCH(QSize, stored);
        QFETCH(bool, used);
        {
            ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
            ZuvoConfigGroup group(config, QStringLiteral("DistributionListDialog"));
            group.deleteGroup();
            if (stored.isValid()) {
                group.writeEntry(QStringLiteral("Size"), stored);
            }
            config->sync();
        }
        // The size a dialog takes by itself, compared only in the rows where the stored size is
        // not used.
        QSize natural;
        {
            DistributionListDialog plain(nullptr);
            natural = plain.size();
        }
        {
            // Destroying the plain dialog wrote its own size into the state, so the row's starting
            // point has to be set up again. Without this, "absent" would find an entry.
            ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
            ZuvoConfigGroup group(config, QStringLiteral("DistributionListDialog"));
            if (stored.isValid()) {
                group.writeEntry(QStringLiteral("Size"), stored);
            } else {
                group.deleteEntry(QStringLiteral("Size"));
            }
            config->sync();
        }
        // Created on the heap so that the test can destroy it and then read what it left in the
        // state file.
        auto *dialog = new DistributionListDialog(nullptr);
        QCOMPARE(dialog->size(), used ? stored : natural);
        dialog->resize(500, 400);
        delete dialog;
        const ZuvoConfigGroup group(
            ZuvoSharedConfig::openStateConfig(), QStringLiteral("DistributionListDialog"));
        QCOMPARE(group.readEntry(QStringLiteral("Size"), QSize()), QSize(500, 400));
        // The state of the column header is saved along with the size.
        QVERIFY(!group.readEntry(QStringLiteral("Header"), QByteArray()).isEmpty());
    }

private:
    // Made anew by init() for each test; refusals() also stores its existing group here.
    Olvenda::Collection mBook;
    // These ids belong to the contacts of the current test, and -1 stands for not stored.
    Olvenda::Item::Id mAnn = -1;
    Olvenda::Item::Id mDupOne = -1;
    Olvenda::Item::Id mPref = -1;
};

ZUVO_TEST_GUI_MAIN(DistributionListDialogTest)
#include "tst_distributionlistdialog.moc"
