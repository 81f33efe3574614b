// Saves the composer's recipients as a contact group (a distribution list) in an address book:
// every address is looked up in the address book and listed as a check-box row, the list gets a
// name no other group has, and the user picks the folder.
#pragma once

#include "scrivel/recipients/recipient.h"
#include "scrivel/scrivel_export.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class ZuvoJob;

namespace Scrivel
{
class SCRIVEL_EXPORT DistributionListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DistributionListDialog(QWidget *parent);
    ~DistributionListDialog() override;

    // Starts the look-ups that fill the list; called once, before exec().
    void setRecipients(const Recipient::List &recipients);

    [[nodiscard]] QLineEdit *nameEdit() const;
    [[nodiscard]] QTreeWidget *recipientTree() const;
    [[nodiscard]] QPushButton *saveListButton() const;

Q_SIGNALS:
    // Every address of setRecipients() has its answer.
    void lookupsFinished();

private Q_SLOTS:
    void slotSaveList();
    void slotNameChanged(const QString &text);

private:
    void slotContactSearchResult(ZuvoJob *job);
    void slotGroupSearchResult(ZuvoJob *job);
    void slotCreateResult(ZuvoJob *job);
    void readConfig();
    void writeConfig();

    QLineEdit *mTitle = nullptr;
    QTreeWidget *mRecipientsList = nullptr;
    QPushButton *mUser1Button = nullptr;
    int mPendingLookups = 0;
};
}
