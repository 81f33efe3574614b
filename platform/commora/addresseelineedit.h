// A line edit for a list of e-mail addresses that completes the address being typed (the part
// after the last separating comma) from the recent addresses and the address book, with an
// optional icon and a clear button whose click the owner hears about.
#pragma once

#include "commora/commora_export.h"

#include "zuvowidgetsaddons/zuvolineedit.h"

#include <QIcon>

#include <memory>

class ZuvoConfig;

namespace Commora
{
class AddresseeLineEditPrivate;

class COMMORA_EXPORT AddresseeLineEdit : public ZuvoLineEdit
{
    Q_OBJECT
public:
    explicit AddresseeLineEdit(QWidget *parent = nullptr, bool enableCompletion = true);
    ~AddresseeLineEdit() override;

    // Recent addresses come from (and go to) this file; null for the store's current one.
    void setRecentAddressConfig(ZuvoConfig *config);
    void setShowRecentAddresses(bool show);
    [[nodiscard]] bool showRecentAddresses() const;
    void setEnableOlvendaSearch(bool enable);
    [[nodiscard]] bool enableOlvendaSearch() const;
    // Completion from the desktop search index of mail addresses.
    void setEnableFendrelSearch(bool enable);
    [[nodiscard]] bool enableFendrelSearch() const;
    // Reads the address book's contacts for the completion (when the address book search is on).
    void loadContacts();
    // Extra completion candidates of the owner.
    void addCompletionItems(const QStringList &items);
    // Whether the edit itself replaces a completed distribution list by its members.
    void setExpandIntern(bool expand);
    [[nodiscard]] bool expandIntern() const;
    // An icon at the end of the edit; its click emits iconClicked().
    void setIcon(const QIcon &icon, const QString &tooltip = QString());
    // False while the completion box is open: the owner must not delete the edit under it.
    [[nodiscard]] bool canDeleteLineEdit() const;
    // Hides QLineEdit's function to hear the clear button's clicks.
    void setClearButtonEnabled(bool enable);
    [[nodiscard]] bool isCompletionEnabled() const;
    // The candidates that complete the fragment being typed, best first.
    [[nodiscard]] QStringList completionsFor(const QString &fragment) const;

Q_SIGNALS:
    void iconClicked();
    // A completion the user chose while the line already held an address: it wants a line of
    // its own.
    void addAddress(const QString &address);
    void clearButtonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<AddresseeLineEditPrivate> const d;
};
}
