/*
 * Shows contacts as a searchable table of names and addresses and hands back the rows the user
 * selected. Data runs from a source model, either the caller's or one filled by a
 * ContactSearchJob, through a filter proxy driven by the search line, to the tree view.
 * selectedAddresses() reads its custom roles back through that proxy, so a caller's model has to
 * supply them in column 0 as reload() does. The dialog and the recipients picker wrap this widget
 * and forward to it.
 */
#include "emailaddressselectionwidget.h"

#include "olvenda/contactsearchjob.h"
#include "olvenda/monitor.h"

#include "zuvocontacts/addressee.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Olvenda;
using ZuvoContacts::Addressee;

EmailAddressSelection::EmailAddressSelection(
    const QString &name, const QString &email, const Item &item)
    : mName(name)
    , mEmail(email)
    , mItem(item)
{ }

QString EmailAddressSelection::quotedEmail() const
{
    if (mName.isEmpty()) {
        return mEmail;
    }
    // A name such as Sales, North needs quotes, because a bare comma separates addresses in a
    // recipient list. The address itself goes in unchanged.
    return ZuvoEmailAddress::quoteNameIfNecessary(mName) + QStringLiteral(" <") + mEmail
        + QLatin1Char('>');
}

class Olvenda::EmailAddressSelectionWidgetPrivate
{
public:
    explicit EmailAddressSelectionWidgetPrivate(EmailAddressSelectionWidget *q)
        : q(q)
    { }

    // The stored contacts, one row per address, read again whenever a contact changes.
    void reload()
    {
        // No query is set, so the job finds every contact.
        auto *job = new ContactSearchJob(q);
        // With q as the context object, Qt drops the connection when the widget goes, and a late
        // result cannot reach a deleted model.
        QObject::connect(job, &ZuvoJob::result, q, [this](ZuvoJob *j) {
            auto *search = static_cast<ContactSearchJob *>(j);
            // Clearing waits for the result, so the old rows stay visible while the job runs, and
            // two overlapping reloads do not double the list. Unlike clear(), removeRows() keeps
            // the header labels. Any selection is lost with the rows.
            own->removeRows(0, own->rowCount());
            const Item::List items = search->items();
            for (const Item &item : items) {
                const Addressee contact = item.payload<Addressee>();
                QStringList emails = contact.emails();
                // A contact with two addresses gets two rows. One with none gets a single row with
                // an empty address if such contacts are wanted; otherwise the loop below does not
                // run for it and it is left out.
                if (emails.isEmpty() && !onlyWithEmail) {
                    emails.append(QString());
                }
                const QString name
                    = contact.realName().isEmpty() ? contact.formattedName() : contact.realName();
                for (const QString &email : std::as_const(emails)) {
                    auto *nameCell = new QStandardItem(name);
                    // The roles sit on the name cell alone, which is why selectedAddresses() asks
                    // for column 0.
                    nameCell->setData(name, EmailAddressSelectionWidget::NameRole);
                    nameCell->setData(email, EmailAddressSelectionWidget::EmailRole);
                    nameCell->setData(
                        QVariant::fromValue(item), EmailAddressSelectionWidget::ItemRole);
                    // Standard items are editable by default, and a double click would then open
                    // an editor in the cell.
                    nameCell->setEditable(false);
                    auto *emailCell = new QStandardItem(email);
                    emailCell->setEditable(false);
                    own->appendRow({ nameCell, emailCell });
                }
            }
        });
    }

    EmailAddressSelectionWidget *const q;
    bool onlyWithEmail = true;
    // This and the monitor stay null when the caller brings a model. Nothing is reloaded then,
    // onlyWithEmail has no effect, and keeping the rows current is up to that model.
    std::unique_ptr<QStandardItemModel> own;
    std::unique_ptr<Monitor> monitor;
    // These three are children of q, so Qt deletes them, after d and the model in it are gone. The
    // proxy copes with losing its source model first.
    QSortFilterProxyModel *filter = nullptr;
    QTreeView *view = nullptr;
    QLineEdit *search = nullptr;
};

EmailAddressSelectionWidget::EmailAddressSelectionWidget(QWidget *parent)
    : EmailAddressSelectionWidget(true, nullptr, parent)
{ }

EmailAddressSelectionWidget::EmailAddressSelectionWidget(
    bool showOnlyContactWithEmail, QAbstractItemModel *model, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<EmailAddressSelectionWidgetPrivate>(this))
{
    d->onlyWithEmail = showOnlyContactWithEmail;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->search = new QLineEdit(this);
    d->search->setPlaceholderText(zuvoi18n("Search…"));
    d->search->setClearButtonEnabled(true);
    layout->addWidget(d->search);
    d->view = new QTreeView(this);
    d->view->setRootIsDecorated(false);
    d->view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(d->view);

    if (!model) {
        d->own = std::make_unique<QStandardItemModel>();
        d->own->setHorizontalHeaderLabels({ zuvoi18n("Name"), zuvoi18n("Email") });
        d->monitor = std::make_unique<Monitor>();
        // A change to a message must not rebuild the list.
        d->monitor->setMimeTypeMonitored(Addressee::mimeType());
        for (auto signal : { &Monitor::itemAdded }) {
            connect(d->monitor.get(), signal, this, [this] { d->reload(); });
        }
        // The changed item is ignored and everything is read again, since one edit to a contact
        // can add, drop or rename several rows.
        connect(d->monitor.get(), &Monitor::itemChanged, this, [this] { d->reload(); });
        connect(d->monitor.get(), &Monitor::itemRemoved, this, [this] { d->reload(); });
        // The rows arrive with the job's result. The proxy follows rows inserted into its source,
        // so the set-up below does not depend on when that happens.
        d->reload();
        model = d->own.get();
    }
    d->filter = new QSortFilterProxyModel(this);
    d->filter->setSourceModel(model);
    d->filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // -1 makes the proxy search all columns, so part of an address finds a row as well as part of
    // a name.
    d->filter->setFilterKeyColumn(-1);
    d->view->setModel(d->filter);
    // As a fixed string, the dots and plus signs common in addresses match literally and not as a
    // pattern.
    connect(d->search, &QLineEdit::textChanged, d->filter,
        &QSortFilterProxyModel::setFilterFixedString);
}

EmailAddressSelectionWidget::~EmailAddressSelectionWidget() = default;

QTreeView *EmailAddressSelectionWidget::view() const
{
    return d->view;
}

QLineEdit *EmailAddressSelectionWidget::searchLineEdit() const
{
    return d->search;
}

QAbstractItemModel *EmailAddressSelectionWidget::model() const
{
    return d->filter;
}

EmailAddressSelection::List EmailAddressSelectionWidget::selectedAddresses() const
{
    EmailAddressSelection::List out;
    if (!d->view->selectionModel()) {
        return out;
    }
    QModelIndexList rows = d->view->selectionModel()->selectedRows(0);
    // The selection model makes no promise about order. Sorting by proxy row gives the order on
    // screen: rows picked as 5, 2, 3 come out as 2, 3, 5.
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : std::as_const(rows)) {
        const QString email = row.data(EmailRole).toString();
        // Rows of contacts without an address can be selected but give no result, so the list may
        // be shorter than the selection.
        if (email.isEmpty()) {
            continue;
        }
        out.append(EmailAddressSelection(
            row.data(NameRole).toString(), email, row.data(ItemRole).value<Item>()));
    }
    return out;
}

EmailAddressSelectionDialog::EmailAddressSelectionDialog(QWidget *parent)
    : EmailAddressSelectionDialog(nullptr, parent)
{ }

EmailAddressSelectionDialog::EmailAddressSelectionDialog(QAbstractItemModel *model, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(zuvoi18n("Select Addresses"));
    auto *layout = new QVBoxLayout(this);
    // The first argument leaves out contacts without an address; it matters only when model is
    // null and the widget fills its own.
    mWidget = new EmailAddressSelectionWidget(true, model, this);
    layout->addWidget(mWidget);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The press that begins a double click has already selected the row, so accepting at once
    // returns it.
    connect(mWidget->view(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

EmailAddressSelectionDialog::~EmailAddressSelectionDialog() = default;

// The inner widget lives as long as the dialog, so this still works after the dialog was closed,
// until it is deleted.
EmailAddressSelection::List EmailAddressSelectionDialog::selectedAddresses() const
{
    return mWidget->selectedAddresses();
}

EmailAddressSelectionWidget *EmailAddressSelectionDialog::view() const
{
    return mWidget;
}

// Puts the selection widget into a layout without margins and keeps no state of its own. The
// accessors reach through to the inner widget, so callers work on the same view and search line
// that it uses.
RecipientsPickerWidget::RecipientsPickerWidget(
    bool onlyShowEmailWithAddress, QAbstractItemModel *model, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mWidget = new EmailAddressSelectionWidget(onlyShowEmailWithAddress, model, this);
    layout->addWidget(mWidget);
}

RecipientsPickerWidget::~RecipientsPickerWidget() = default;

QTreeView *RecipientsPickerWidget::view() const
{
    return mWidget->view();
}

QLineEdit *RecipientsPickerWidget::searchLineEdit() const
{
    return mWidget->searchLineEdit();
}

EmailAddressSelectionWidget *RecipientsPickerWidget::emailAddressSelectionWidget() const
{
    return mWidget;
}
