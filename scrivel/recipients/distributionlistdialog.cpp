/*
 * Turns a set of recipients into a stored contact group through a chain of asynchronous steps.
 * setRecipients() starts one contact search per address, and each answer adds rows to the tree.
 * Saving then runs from slotSaveList() to a search for the name, to slotGroupSearchResult(), which
 * asks for a folder and builds the group from the checked rows, and to slotCreateResult(), which
 * closes the dialog on success. When a step stops early, the dialog stays open with its rows, so
 * the user can try again.
 */
#include "distributionlistdialog.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "olvenda/collectiondialog.h"
#include "olvenda/contactgroupsearchjob.h"
#include "olvenda/contactsearchjob.h"
#include "olvenda/item.h"
#include "olvenda/itemcreatejob.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Scrivel;

namespace
{
const QString groupName = QStringLiteral("DistributionListDialog");

// One row of the tree, with the contact and the address it was found by. An id of -1 marks a
// contact that exists only in this dialog; such rows are saved as plain name and address, the
// others as references to the stored item.
class DistributionListItem : public QTreeWidgetItem
{
public:
    explicit DistributionListItem(QTreeWidget *tree)
        : QTreeWidgetItem(tree)
    {
        setFlags(flags() | Qt::ItemIsUserCheckable);
    }

    void setAddressee(const ZuvoContacts::Addressee &a, const QString &email)
    {
        mAddressee = a;
        mEmail = email;
        // Resets the id, so setId() has to come after this call; the other way round, a stored
        // contact would be saved as a transient one.
        mId = -1;
        setText(0, mAddressee.realName());
        setText(1, mEmail);
    }

    [[nodiscard]] ZuvoContacts::Addressee addressee() const { return mAddressee; }
    [[nodiscard]] QString email() const { return mEmail; }
    [[nodiscard]] bool isTransient() const { return mId == -1; }
    void setId(Olvenda::Item::Id id) { mId = id; }
    [[nodiscard]] Olvenda::Item::Id id() const { return mId; }

private:
    ZuvoContacts::Addressee mAddressee;
    QString mEmail;
    Olvenda::Item::Id mId = -1;
};
}

DistributionListDialog::DistributionListDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(zuvoi18nc("@title:window", "Save Distribution List"));
    auto *mainLayout = new QVBoxLayout(this);
    auto *mainWidget = new QWidget(this);
    mainLayout->addWidget(mainWidget);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    mUser1Button = new QPushButton(zuvoi18nc("@action:button", "Save List"), this);
    // A button with the action role neither accepts nor rejects the dialog by itself. The dialog
    // is closed by accept() once the group is stored.
    buttonBox->addButton(mUser1Button, QDialogButtonBox::ActionRole);
    // The name starts empty and textChanged comes only with a change, so the button has to be
    // disabled here by hand.
    mUser1Button->setEnabled(false);
    mUser1Button->setDefault(true);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);

    auto *topLayout = new QVBoxLayout(mainWidget);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleLayout = new QHBoxLayout;
    topLayout->addLayout(titleLayout);
    auto *label = new QLabel(
        zuvoi18nc("@label:textbox Name of the distribution list.", "&Name:"), mainWidget);
    titleLayout->addWidget(label);
    mTitle = new QLineEdit(mainWidget);
    mTitle->setPlaceholderText(zuvoi18nc("@info:placeholder", "Name of Distribution List"));
    mTitle->setClearButtonEnabled(true);
    titleLayout->addWidget(mTitle);
    mTitle->setFocus();
    label->setBuddy(mTitle);

    mRecipientsList = new QTreeWidget(mainWidget);
    mRecipientsList->setHeaderLabels({ zuvoi18nc("@title:column Name of the recipient", "Name"),
        zuvoi18nc("@title:column Email of the recipient", "Email") });
    mRecipientsList->setRootIsDecorated(false);
    mRecipientsList->header()->setSectionsMovable(false);
    topLayout->addWidget(mRecipientsList);

    connect(mUser1Button, &QPushButton::clicked, this, &DistributionListDialog::slotSaveList);
    connect(mTitle, &QLineEdit::textChanged, this, &DistributionListDialog::slotNameChanged);
    // Comes last because it restores the header state of the tree, which must exist with its two
    // columns by then.
    readConfig();
}

// Runs however the dialog was closed, so size and columns are kept after Cancel too. The child
// widgets still exist at this point; the base class destroys them later.
DistributionListDialog::~DistributionListDialog()
{
    writeConfig();
}

QLineEdit *DistributionListDialog::nameEdit() const
{
    return mTitle;
}

QTreeWidget *DistributionListDialog::recipientTree() const
{
    return mRecipientsList;
}

QPushButton *DistributionListDialog::saveListButton() const
{
    return mUser1Button;
}

void DistributionListDialog::readConfig()
{
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
    const ZuvoConfigGroup group(config, groupName);
    // Without a stored size the default of -1 by -1 fails the test below, and the dialog keeps the
    // size its layout gives it.
    const QSize size = group.readEntry(QStringLiteral("Size"), QSize(-1, -1));
    if (size.width() > 0 && size.height() > 0) {
        resize(size);
    }
    mRecipientsList->header()->restoreState(
        group.readEntry(QStringLiteral("Header"), QByteArray()));
}

void DistributionListDialog::writeConfig()
{
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
    ZuvoConfigGroup group(config, groupName);
    group.writeEntry(QStringLiteral("Size"), size());
    group.writeEntry(QStringLiteral("Header"), mRecipientsList->header()->saveState());
    config->sync();
}

void DistributionListDialog::slotNameChanged(const QString &text)
{
    // Blanks alone do not count as a name.
    mUser1Button->setEnabled(!text.trimmed().isEmpty());
}

void DistributionListDialog::setRecipients(const Recipient::List &recipients)
{
    for (const Recipient::Ptr &recipient : recipients) {
        // One recipient may hold several addresses; each gets its own search and its own rows.
        const QStringList emails = ZuvoEmailAddress::splitAddressList(recipient->email());
        for (const QString &entry : emails) {
            QString name;
            QString email;
            ZuvoContacts::Addressee::parseEmailAddress(entry, name, email);
            // A text without an address (a bare name) has nothing to look up or to store.
            if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
                continue;
            }
            auto *job = new Olvenda::ContactSearchJob(this);
            // Only the query is in lower case. The property keeps the address as typed, and that
            // spelling is what the row shows and the group stores.
            job->setQuery(Olvenda::ContactSearchJob::Email, email.toLower(),
                Olvenda::ContactSearchJob::ExactMatch);
            job->setProperty("name", name);
            job->setProperty("email", email);
            connect(job, &ZuvoJob::result, this, &DistributionListDialog::slotContactSearchResult);
            // Counts the searches still open; slotContactSearchResult() lowers it and emits
            // lookupsFinished() at zero.
            ++mPendingLookups;
        }
    }
    // With no address to look up, no search result would ever emit the signal. It is queued so
    // that it arrives after this call has returned, and a caller may connect to it afterwards.
    if (mPendingLookups == 0) {
        QMetaObject::invokeMethod(
            this, &DistributionListDialog::lookupsFinished, Qt::QueuedConnection);
    }
}

// Adds the rows for one address: one for each contact found, or a transient one made from the
// typed name and address if the search brought no items.
void DistributionListDialog::slotContactSearchResult(ZuvoJob *job)
{
    auto *search = static_cast<Olvenda::ContactSearchJob *>(job);
    const QString email = search->property("email").toString();
    QString name = search->property("name").toString();
    if (name.isEmpty()) {
        const int index = email.indexOf(QLatin1Char('@'));
        name = index >= 0 ? email.left(index) : email;
    }
    const Olvenda::Item::List items = search->items();
    if (!items.isEmpty()) {
        bool isFirst = true;
        for (const Olvenda::Item &item : items) {
            if (!item.hasPayload<ZuvoContacts::Addressee>()) {
                continue;
            }
            auto *row = new DistributionListItem(mRecipientsList);
            row->setAddressee(item.payload<ZuvoContacts::Addressee>(), email);
            row->setId(item.id());
            // Several contacts may share an address. Only the first is checked, so the address
            // goes into the group once unless the user checks more rows.
            row->setCheckState(0, isFirst ? Qt::Checked : Qt::Unchecked);
            isFirst = false;
        }
    } else {
        ZuvoContacts::Addressee contact;
        contact.setNameFromString(name);
        contact.insertEmail(email);
        auto *row = new DistributionListItem(mRecipientsList);
        row->setAddressee(contact, email);
        row->setCheckState(0, Qt::Checked);
    }
    if (--mPendingLookups == 0) {
        Q_EMIT lookupsFinished();
    }
}

// Checks that at least one row is selected, then starts the search for a group of the same name.
// Nothing is stored yet; slotGroupSearchResult() goes on from here.
void DistributionListDialog::slotSaveList()
{
    bool isEmpty = true;
    for (int i = 0; i < mRecipientsList->topLevelItemCount(); ++i) {
        if (mRecipientsList->topLevelItem(i)->checkState(0) == Qt::Checked) {
            isEmpty = false;
            break;
        }
    }
    if (isEmpty) {
        ZuvoMessageBox::information(this,
            zuvoi18nc("@info",
                "There are no recipients in your list. First select some recipients, then try "
                "again."),
            QString(), QString(), ZuvoMessageBox::Notify);
        return;
    }
    auto *job = new Olvenda::ContactGroupSearchJob();
    job->setQuery(Olvenda::ContactGroupSearchJob::Name, mTitle->text());
    // The name travels with the job, so the one that was searched for is also the one stored, even
    // if the user edits the field while the search runs.
    job->setProperty("name", mTitle->text());
    connect(job, &ZuvoJob::result, this, &DistributionListDialog::slotGroupSearchResult);
}

// Second step of saving: stops if the name is taken, otherwise asks for the folder, builds the
// group from the checked rows and starts the job that stores it.
void DistributionListDialog::slotGroupSearchResult(ZuvoJob *job)
{
    auto *search = static_cast<Olvenda::ContactGroupSearchJob *>(job);
    const QString name = search->property("name").toString();
    if (job->error() == 0 && !search->contactGroups().isEmpty()) {
        ZuvoMessageBox::information(this,
            zuvoxi18nc("@info",
                "<para>Distribution list with the given name <resource>%1</resource> already "
                "exists. Please select a different name.</para>",
                name),
            QString(), QString(), ZuvoMessageBox::Notify);
        return;
    }
    // exec() runs its own event loop, in which the folder dialog can be destroyed together with
    // its parent. The QPointer then turns null, which the test after exec() catches; deleting a
    // null pointer does nothing.
    QPointer<Olvenda::CollectionDialog> dlg
        = new Olvenda::CollectionDialog(Olvenda::CollectionDialog::KeepTreeExpanded, nullptr, this);
    dlg->setMimeTypeFilter(
        { ZuvoContacts::Addressee::mimeType(), ZuvoContacts::ContactGroup::mimeType() });
    // Offers only folders in which new items may be created, since the group is stored as one.
    dlg->setAccessRightsFilter(Olvenda::Collection::CanCreateItem);
    dlg->setWindowTitle(zuvoi18nc("@title:window", "Select Address Book"));
    dlg->setDescription(zuvoi18n("Select the address book folder to store the contact group in:"));
    if (!dlg->exec() || !dlg) {
        delete dlg;
        return;
    }
    // Read before the folder dialog is deleted.
    const Olvenda::Collection targetCollection = dlg->selectedCollection();
    delete dlg;

    ZuvoContacts::ContactGroup group(name);
    for (int i = 0; i < mRecipientsList->topLevelItemCount(); ++i) {
        // The cast relies on each top-level row being a DistributionListItem, as
        // slotContactSearchResult() makes them. Code that adds rows through recipientTree() must
        // keep to this.
        auto *row = static_cast<DistributionListItem *>(mRecipientsList->topLevelItem(i));
        if (row->checkState(0) != Qt::Checked) {
            continue;
        }
        qCDebug(SCRIVEL_LOG) << row->addressee().fullEmail(row->email()) << row->addressee().uid();
        // A transient contact has no item to refer to, so its name and address are copied into the
        // group.
        if (row->isTransient()) {
            group.append(
                ZuvoContacts::ContactGroup::Data(row->addressee().realName(), row->email()));
        } else {
            ZuvoContacts::ContactGroup::ContactReference reference(QString::number(row->id()));
            if (row->email() != row->addressee().preferredEmail()) {
                reference.setPreferredEmail(row->email());
            }
            group.append(reference);
        }
    }

    Olvenda::Item groupItem(ZuvoContacts::ContactGroup::mimeType());
    groupItem.setPayload<ZuvoContacts::ContactGroup>(group);
    auto *createJob = new Olvenda::ItemCreateJob(groupItem, targetCollection);
    connect(createJob, &ZuvoJob::result, this, &DistributionListDialog::slotCreateResult);
}

// Last step of saving. A failure is shown and logged and leaves the dialog open with the name and
// the checked rows intact; only success accepts it.
void DistributionListDialog::slotCreateResult(ZuvoJob *job)
{
    if (job->error()) {
        ZuvoMessageBox::information(this,
            zuvoi18n("Unable to create distribution list: %1", job->errorString()), QString(),
            QString(), ZuvoMessageBox::Notify);
        qCWarning(SCRIVEL_LOG) << "Unable to create distribution list:" << job->errorText();
        return;
    }
    accept();
}
