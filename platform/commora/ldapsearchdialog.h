// Searches the address book's directory servers (the hosts of "marnioldaprc") for people by
// name or address and hands the chosen ones back as contacts. Searches run off the GUI thread;
// the dialog stays usable while they do.
#pragma once

#include "commora/commora_export.h"

#include "zuvocontacts/addressee.h"
#include "zuvoldap/ldapserver.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Commora
{
class LdapSearchDialogPrivate;

class COMMORA_EXPORT LdapSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LdapSearchDialog(QWidget *parent = nullptr);
    ~LdapSearchDialog() override;

    // Puts the text into the search line and, when it is not empty, searches for it.
    void setSearchText(const QString &text);
    // The contacts of the selected result rows, in row order: name and the row's address.
    [[nodiscard]] ZuvoContacts::Addressee::List selectedContacts() const;

    // The servers read from "marnioldaprc" group "LDAP" when the dialog was made.
    [[nodiscard]] QList<ZuvoLdap::LdapServer> servers() const;
    // True while searches are running.
    [[nodiscard]] bool isSearching() const;

    [[nodiscard]] QLineEdit *searchLine() const;
    [[nodiscard]] QTreeWidget *resultView() const;
    [[nodiscard]] QLabel *statusLabel() const;
    [[nodiscard]] QPushButton *addSelectedButton() const;

public Q_SLOTS:
    void startSearch();

Q_SIGNALS:
    // The user chose to add the selected contacts.
    void contactsAdded();
    // Every server answered (or failed) for the last search.
    void searchDone();

private:
    std::unique_ptr<LdapSearchDialogPrivate> const d;
};
}
