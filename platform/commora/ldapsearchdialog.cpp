/*
 * Builds the search dialog and runs one LDAP job per configured server for each search.
 * startSearch() drops the previous search, then starts the jobs; each one ends in
 * searchFinished(), which adds its rows and, once the job list is empty, shows the total and emits
 * searchDone(). That list is the shared state behind isSearching(), restarting and destruction.
 * Selected rows become contacts only when the owner calls selectedContacts(), normally after
 * contactsAdded().
 */
#include "ldapsearchdialog.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoldap/ldapsearchjob.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using ZuvoLdap::LdapSearchJob;
using ZuvoLdap::LdapServer;

namespace
{
// Attributes requested from the server; searchFinished() builds its rows from displayName, cn and
// mail, so those must stay in the list.
const QStringList searchedAttributes = { QStringLiteral("cn"), QStringLiteral("displayName"),
    QStringLiteral("givenName"), QStringLiteral("sn"), QStringLiteral("mail") };

// Hosts as the address book's directory settings store them; a password is never read from
// there (it would lie in the file in clear), so a named bind needs one given some other way.
QList<LdapServer> readServers()
{
    QList<LdapServer> servers;
    const ZuvoConfig config(QStringLiteral("marnioldaprc"), ZuvoConfig::FullConfig,
        QStandardPaths::GenericConfigLocation);
    const ZuvoConfigGroup group = config.group(QStringLiteral("LDAP"));
    // Entries are numbered from zero: a count of 2 reads SelectedHost0 and SelectedHost1. Without
    // the key the count is 0 and the dialog finds no servers.
    const int count = group.readEntry(QStringLiteral("NumSelectedHosts"), 0);
    for (int i = 0; i < count; ++i) {
        LdapServer server;
        server.setHost(group.readEntry(QStringLiteral("SelectedHost%1").arg(i), QString()));
        server.setPort(group.readEntry(QStringLiteral("SelectedPort%1").arg(i), 0));
        server.setBaseDn(group.readEntry(QStringLiteral("SelectedBase%1").arg(i), QString()));
        server.setBindDn(group.readEntry(QStringLiteral("SelectedBind%1").arg(i), QString()));
        server.setSizeLimit(group.readEntry(QStringLiteral("SelectedSizeLimit%1").arg(i), 0));
        server.setTimeLimit(group.readEntry(QStringLiteral("SelectedTimeLimit%1").arg(i), 0));
        const QString security
            = group.readEntry(QStringLiteral("SelectedSecurity%1").arg(i), QString()).toLower();
        // The setting was lower-cased above, so "TLS" and "tls" match alike; any other text, or a
        // missing entry, selects None.
        server.setSecurity(security == QLatin1String("tls") ? LdapServer::TLS
                : security == QLatin1String("ssl")          ? LdapServer::SSL
                                                            : LdapServer::None);
        // Invalid entries are skipped, so the list can be shorter than the stored count.
        if (server.isValid()) {
            servers.append(server);
        }
    }
    return servers;
}

// Matches persons with the text anywhere in one of five attributes: "ann" gives (cn=*ann*),
// (mail=*ann*) and so on, as arg() fills every %1. The value is escaped before insertion because
// asterisks and parentheses have a meaning of their own in a filter.
QString filterFor(const QString &text)
{
    const QString value = ZuvoLdap::escapeFilterValue(text.trimmed());
    return QStringLiteral("(&(|(objectClass=person)(objectClass=inetOrgPerson))(|(cn=*%1*)("
                          "displayName=*%1*)(sn=*%1*)(givenName=*%1*)(mail=*%1*)))")
        .arg(value);
}

// Both roles are stored on column 0, so selectedContacts() needn't depend on the displayed
// columns.
enum Roles
{
    NameRole = Qt::UserRole + 1,
    EmailRole,
};
}

class Commora::LdapSearchDialogPrivate
{
public:
    void searchFinished(LdapSearchJob *job);

    LdapSearchDialog *q = nullptr;
    QList<LdapServer> servers;
    QLineEdit *searchLine = nullptr;
    QPushButton *searchButton = nullptr;
    QTreeWidget *results = nullptr;
    QLabel *status = nullptr;
    QPushButton *addButton = nullptr;
    // Jobs of the current search still to report. A QPointer turns null if its job is deleted,
    // hence the checks before kill().
    QList<QPointer<LdapSearchJob>> jobs;
    QStringList errors;
};

// Runs once per finished job. With two servers, the first call adds its rows and returns early;
// the second finds the list empty and completes the search.
void Commora::LdapSearchDialogPrivate::searchFinished(LdapSearchJob *job)
{
    // Must come first: the test for the last job below and isSearching() both rely on this list.
    jobs.removeAll(job);
    // An error doesn't end the handling: whatever objects the job holds are still listed, and its
    // message waits for the final status.
    if (job->error()) {
        errors.append(job->errorString());
    }
    const auto objects = job->objects();
    for (const ZuvoLdap::LdapObject &object : objects) {
        QString name = object.value(QStringLiteral("displayName"));
        if (name.isEmpty()) {
            name = object.value(QStringLiteral("cn"));
        }
        const QStringList mails = object.values(QStringLiteral("mail"));
        // One row per address: a person with two addresses gets two rows, one without any gets
        // none.
        for (const QString &mail : mails) {
            auto *item = new QTreeWidgetItem(results, { name, mail });
            item->setData(0, NameRole, name);
            item->setData(0, EmailRole, mail);
        }
    }
    if (!jobs.isEmpty()) {
        return;
    }
    searchButton->setEnabled(true);
    const int count = results->topLevelItemCount();
    QString text = zuvoi18ncp("@info:status", "One address found.", "%1 addresses found.", count);
    if (!errors.isEmpty()) {
        text += QLatin1Char('\n') + errors.join(QLatin1Char('\n'));
    }
    status->setText(text);
    // Emitted last, so that slots find the status text set and isSearching() false.
    Q_EMIT q->searchDone();
}

namespace Commora
{
LdapSearchDialog::LdapSearchDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<LdapSearchDialogPrivate>())
{
    d->q = this;
    d->servers = readServers();
    setWindowTitle(zuvoi18nc("@title:window", "Search for Addresses in Directory"));

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(zuvoi18nc("@label:textbox", "Search for:"), this));
    d->searchLine = new QLineEdit(this);
    d->searchLine->setClearButtonEnabled(true);
    d->searchLine->setPlaceholderText(zuvoi18nc("@info:placeholder", "Name or email address"));
    row->addWidget(d->searchLine, 1);
    d->searchButton = new QPushButton(zuvoi18nc("@action:button", "&Search"), this);
    row->addWidget(d->searchButton);
    layout->addLayout(row);

    d->results = new QTreeWidget(this);
    d->results->setHeaderLabels(
        { zuvoi18nc("@title:column", "Name"), zuvoi18nc("@title:column", "Email") });
    d->results->setRootIsDecorated(false);
    d->results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->results->setSortingEnabled(true);
    d->results->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(d->results, 1);

    d->status = new QLabel(this);
    d->status->setWordWrap(true);
    // Error messages from the jobs end up here; plain text keeps markup in them from being
    // rendered.
    d->status->setTextFormat(Qt::PlainText);
    layout->addWidget(d->status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    d->addButton = new QPushButton(zuvoi18nc("@action:button", "&Add Selected"), this);
    d->addButton->setEnabled(false);
    buttons->addButton(d->addButton, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(d->searchButton, &QPushButton::clicked, this, &LdapSearchDialog::startSearch);
    connect(d->searchLine, &QLineEdit::returnPressed, this, &LdapSearchDialog::startSearch);
    connect(d->results, &QTreeWidget::itemSelectionChanged, this,
        [this] { d->addButton->setEnabled(!d->results->selectedItems().isEmpty()); });
    connect(d->results, &QTreeWidget::itemDoubleClicked, this, &LdapSearchDialog::contactsAdded);
    // Button and double click merely announce the choice; the dialog stays open and the owner
    // fetches the contacts.
    connect(d->addButton, &QPushButton::clicked, this, &LdapSearchDialog::contactsAdded);

    if (d->servers.isEmpty()) {
        d->status->setText(zuvoi18nc("@info:status", "No directory server is configured."));
        // Return in the search line still reaches startSearch(), which itself gives up when there
        // are no servers.
        d->searchButton->setEnabled(false);
    }
    resize(600, 400);
}

LdapSearchDialog::~LdapSearchDialog()
{
    // The jobs are children of the dialog and would otherwise outlive d, which is destroyed before
    // QObject deletes the children; their result handler uses d.
    for (const QPointer<LdapSearchJob> &job : std::as_const(d->jobs)) {
        if (job) {
            job->kill(ZuvoJob::Quietly);
        }
    }
}

void LdapSearchDialog::setSearchText(const QString &text)
{
    d->searchLine->setText(text);
    if (!text.trimmed().isEmpty()) {
        startSearch();
    }
}

// Blank text or an empty server list returns before anything is touched, so earlier results and
// running jobs stay as they are.
void LdapSearchDialog::startSearch()
{
    const QString text = d->searchLine->text().trimmed();
    if (text.isEmpty() || d->servers.isEmpty()) {
        return;
    }
    // Stops the previous search, whose late answers would otherwise mix with the new rows.
    for (const QPointer<LdapSearchJob> &job : std::as_const(d->jobs)) {
        if (job) {
            job->kill(ZuvoJob::Quietly);
        }
    }
    d->jobs.clear();
    d->errors.clear();
    d->results->clear();
    d->addButton->setEnabled(false);
    d->searchButton->setEnabled(false);
    d->status->setText(zuvoi18nc("@info:status", "Searching..."));
    for (const LdapServer &server : std::as_const(d->servers)) {
        auto *job = new LdapSearchJob(this);
        job->setServer(server);
        job->setFilter(filterFor(text));
        job->setAttributes(searchedAttributes);
        // The cast holds because this handler is connected to LdapSearchJob objects only.
        connect(job, &ZuvoJob::result, this, [this](ZuvoJob *finished) {
            d->searchFinished(static_cast<LdapSearchJob *>(finished));
        });
        // Listed before starting, so searchFinished() finds the job to remove however soon it
        // ends.
        d->jobs.append(job);
        job->start();
    }
}

// Builds one contact per selected row, so two selected addresses of the same person give two
// contacts.
ZuvoContacts::Addressee::List LdapSearchDialog::selectedContacts() const
{
    ZuvoContacts::Addressee::List contacts;
    for (int i = 0; i < d->results->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = d->results->topLevelItem(i);
        if (!item->isSelected()) {
            continue;
        }
        ZuvoContacts::Addressee contact;
        contact.setNameFromString(item->data(0, NameRole).toString());
        contact.insertEmail(item->data(0, EmailRole).toString(), true);
        contacts.append(contact);
    }
    return contacts;
}

QList<ZuvoLdap::LdapServer> LdapSearchDialog::servers() const
{
    return d->servers;
}

bool LdapSearchDialog::isSearching() const
{
    return !d->jobs.isEmpty();
}

QLineEdit *LdapSearchDialog::searchLine() const
{
    return d->searchLine;
}

QTreeWidget *LdapSearchDialog::resultView() const
{
    return d->results;
}

QLabel *LdapSearchDialog::statusLabel() const
{
    return d->status;
}

QPushButton *LdapSearchDialog::addSelectedButton() const
{
    return d->addButton;
}
}
