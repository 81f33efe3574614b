// The folder choosers and the address pickers over a real store: filters, defaults that appear
// later, and the addresses a selection gives.
#include "testsupport/testenvironment.h"

#include "olvenda/collectioncombobox.h"
#include "olvenda/collectiondialog.h"
#include "olvenda/emailaddressselectionwidget.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/testing/store.h"

#include "zuvocontacts/addressee.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace Olvenda;
using ZuvoContacts::Addressee;

namespace
{
// Keeps the row order, so comparing the result with a list checks the order too.
QStringList entries(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) {
        out.append(box.itemText(i));
    }
    return out;
}

// Gives back the item as the store returned it, so its id can be compared later. An empty email
// list makes a contact without an address.
Item storeContact(const QString &name, const QStringList &emails, const Collection &book)
{
    Addressee a;
    a.setNameFromString(name);
    for (const QString &email : emails) {
        a.insertEmail(email);
    }
    Item item(Addressee::mimeType());
    item.setPayload(a);
    return Testing::Store::createItem(item, book);
}
}

class WidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The two extra folders each fail a filter for a different reason: the archive holds
        // messages but is read-only, and the contacts folder does not hold messages. The tests
        // below count on both being left out.
        Testing::Store::reset();
        mLocal = Testing::Store::setUpLocalFolders();
        Collection readOnly;
        readOnly.setName(QStringLiteral("archive"));
        readOnly.setContentMimeTypes({ QStringLiteral("message/rfc822") });
        readOnly.setRights(Collection::ReadOnly);
        mReadOnly = Testing::Store::createCollection(readOnly);
        Collection book;
        book.setName(QStringLiteral("contacts"));
        book.setContentMimeTypes({ Addressee::mimeType() });
        mBook = Testing::Store::createCollection(book);
    }

    void theComboBoxListsWhatPassesItsFilters()
    {
        CollectionComboBox box;
        box.setMimeTypeFilter({ QStringLiteral("message/rfc822") });
        box.setAccessRightsFilter(Collection::CanCreateItem);
        // The list may fill only while the event loop runs, so the test waits for it. It then
        // holds the local parent and its six folders; the archive is stopped by the rights filter
        // and the contacts folder by the MIME type filter.
        QTRY_VERIFY(box.count() > 0);
        QCOMPARE(entries(box),
            QStringList({ QStringLiteral("Local Folders"), QStringLiteral("Local Folders/inbox"),
                QStringLiteral("Local Folders/outbox"), QStringLiteral("Local Folders/sent-mail"),
                QStringLiteral("Local Folders/drafts"), QStringLiteral("Local Folders/templates"),
                QStringLiteral("Local Folders/trash") }));

        const Collection sent
            = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::SentMail);
        // The spy is made once the list is filled, so it counts just the change to sent-mail. The
        // count must still be 1 after a folder is added below, as an insertion is not a new
        // choice.
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.setDefaultCollection(sent);
        QCOMPARE(box.currentCollection().id(), sent.id());
        QCOMPARE(changed.size(), 1);

        // A folder made later is listed; the choice stays.
        const Collection lists = Testing::Store::createCollection(QStringLiteral("lists"), mLocal);
        QTRY_VERIFY(entries(box).contains(QStringLiteral("Local Folders/lists")));
        QCOMPARE(box.currentCollection().id(), sent.id());
        QCOMPARE(changed.size(), 1);
    }

    void aDefaultFolderIsChosenOnceItIsListed()
    {
        CollectionComboBox box;
        const Collection drafts
            = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Drafts);
        // The default is set right after construction, when the folder may not be listed yet, so
        // the box has to remember it until the folder appears.
        box.setDefaultCollection(drafts);
        QTRY_COMPARE(box.currentCollection().id(), drafts.id());
        // The new filter drops the chosen drafts folder and leaves contacts as the single entry,
        // which becomes the current one. Nothing waits here, so the box must have filtered again
        // by the time the call returns.
        box.setMimeTypeFilter({ Addressee::mimeType() });
        QCOMPARE(entries(box), QStringList({ QStringLiteral("contacts") }));
        QCOMPARE(box.currentCollection().id(), mBook.id());
    }

    void theDialogOffersOnlyFoldersThatPass()
    {
        CollectionDialog dialog(CollectionDialog::KeepTreeExpanded);
        dialog.setMimeTypeFilter({ QStringLiteral("message/rfc822") });
        dialog.setAccessRightsFilter(Collection::CanCreateItem);
        dialog.setDescription(QStringLiteral("Where should the message go?"));
        QTRY_VERIFY(dialog.view()->topLevelItemCount() > 0);
        // The read-only archive and the address book are not offered.
        QCOMPARE(dialog.view()->topLevelItemCount(), 1);
        QTreeWidgetItem *local = dialog.view()->topLevelItem(0);
        QCOMPARE(local->childCount(), 6);
        QVERIFY(!dialog.selectedCollection().isValid());

        // exec() does not return until the dialog is closed, so the selection and accept() are
        // queued beforehand and run in the dialog's own event loop. Child 0 is the inbox, which
        // the check after exec() expects.
        QTimer::singleShot(0, &dialog, [&dialog, local] {
            local->child(0)->setSelected(true);
            dialog.accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedCollection().id(),
            SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Inbox).id());
    }

    void thePickerGivesQuotedAddressesWithTheirContacts()
    {
        const Item anna = storeContact(QStringLiteral("Berg, Anna"),
            { QStringLiteral("anna@example.org"), QStringLiteral("anna@work.example") }, mBook);
        storeContact(QStringLiteral("Ben Carr"), { QStringLiteral("ben@example.org") }, mBook);
        storeContact(QStringLiteral("Nobody Withoutmail"), {}, mBook);

        RecipientsPickerWidget picker(true, nullptr);
        QTreeView *view = picker.view();
        // There is one row for each address, not for each contact: two for the first, one for the
        // second and none for the one without mail, so 2 + 1 + 0 = 3.
        QTRY_COMPARE(view->model()->rowCount(), 3);
        view->selectAll();
        const EmailAddressSelection::List selected
            = picker.emailAddressSelectionWidget()->selectedAddresses();
        QCOMPARE(selected.size(), 3);
        QStringList quoted;
        for (const EmailAddressSelection &s : selected) {
            quoted.append(s.quotedEmail());
        }
        QVERIFY2(quoted.contains(QStringLiteral("Anna Berg <anna@work.example>")),
            qPrintable(quoted.join(QLatin1Char('|'))));
        QVERIFY(quoted.contains(QStringLiteral("Ben Carr <ben@example.org>")));
        QCOMPARE(selected.constFirst().item().id(), anna.id());

        // The search line narrows the list.
        picker.searchLineEdit()->setText(QStringLiteral("work"));
        // The search works on single rows: of the first contact's two addresses, just the one with
        // "work" in its domain stays.
        QCOMPARE(view->model()->rowCount(), 1);

        // New contacts appear.
        storeContact(QStringLiteral("Cleo Dahl"), { QStringLiteral("cleo@example.org") }, mBook);
        // The contact is stored while the search still hides it, so the line has to be cleared
        // before 3 + 1 = 4 rows can show.
        picker.searchLineEdit()->clear();
        QTRY_COMPARE(view->model()->rowCount(), 4);
    }

    void theDialogReturnsTheSelection()
    {
        storeContact(
            QStringLiteral("\"Quote\" Person"), { QStringLiteral("q@example.org") }, mBook);
        EmailAddressSelectionDialog dialog;
        // selectAll() follows the view's selection mode, so the mode is set first.
        dialog.view()->view()->setSelectionMode(QAbstractItemView::MultiSelection);
        QTRY_COMPARE(dialog.view()->view()->model()->rowCount(), 1);
        dialog.view()->view()->selectAll();
        const EmailAddressSelection::List selected = dialog.selectedAddresses();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.constFirst().email(), QStringLiteral("q@example.org"));
        QVERIFY(selected.constFirst().quotedEmail().endsWith(QStringLiteral(" <q@example.org>")));
        // A display name that itself holds quotes must come out quoted, while email() gives the
        // bare address.
        QVERIFY(selected.constFirst().quotedEmail().startsWith(QLatin1Char('"')));
    }

private:
    Collection mLocal;
    Collection mReadOnly;
    Collection mBook;
};

ZUVO_TEST_GUI_MAIN(WidgetsTest)

#include "tst_widgets.moc"
