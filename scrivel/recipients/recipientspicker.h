// The non-modal "Select Recipient" dialog: the address book with a search line, buttons that add
// the selected addresses as To, CC, BCC or Reply-To, and the hand-over to a directory-service
// search. Chosen addresses leave as pickedRecipient(); the receiver answers through the bool
// whether it is full.
#pragma once

#include "scrivel/recipients/recipient.h"
#include "scrivel/scrivel_export.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace Commora
{
class LdapSearchDialog;
}
namespace Olvenda
{
class RecipientsPickerWidget;
}

namespace Scrivel
{
class SCRIVEL_EXPORT RecipientsPicker : public QDialog
{
    Q_OBJECT
public:
    explicit RecipientsPicker(QWidget *parent);
    ~RecipientsPicker() override;

    // The type a double-click adds with; its button becomes the default button.
    void setDefaultType(Recipient::Type type);
    void clearSelection();

    // The parts, for the side widget and for tests.
    [[nodiscard]] Olvenda::RecipientsPickerWidget *pickerWidget() const;
    [[nodiscard]] Commora::LdapSearchDialog *ldapSearchDialog() const;
    [[nodiscard]] QPushButton *button(Recipient::Type type) const;
    [[nodiscard]] QPushButton *searchDirectoryButton() const;
    [[nodiscard]] QLabel *selectionLabel() const;

Q_SIGNALS:
    void pickedRecipient(const Scrivel::Recipient &recipient, bool &tooManyAddress);

private Q_SLOTS:
    void slotToClicked();
    void slotCcClicked();
    void slotBccClicked();
    void slotReplyToClicked();
    void slotPicked();
    void slotSearchLDAP();
    void ldapSearchResult();
    void slotSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(Recipient::Type type);

    Olvenda::RecipientsPickerWidget *mView = nullptr;
    Commora::LdapSearchDialog *mLdapSearchDialog = nullptr;
    Recipient::Type mDefaultType = Recipient::To;
    QPushButton *mBccButton = nullptr;
    QPushButton *mCcButton = nullptr;
    QPushButton *mToButton = nullptr;
    QPushButton *mReplyToButton = nullptr;
    QPushButton *mSearchLDAPButton = nullptr;
    QLabel *mSelectedLabel = nullptr;
};
}
