#include "recipientspicker.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"

#include "adlet/loaddialogsizeutils.h"
#include "commora/ldapsearchdialog.h"
#include "olvenda/emailaddressselectionwidget.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Scrivel;

RecipientsPicker::RecipientsPicker(QWidget *parent)
    : QDialog(parent)
    , mView(new Olvenda::RecipientsPickerWidget(true, nullptr, this))
    , mSelectedLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("RecipientsPicker"));
    setWindowTitle(zuvoi18nc("@title:window", "Select Recipient"));

    auto *topLayout = new QVBoxLayout(this);
    topLayout->addWidget(mView, 1);
    connect(mView->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &RecipientsPicker::slotSelectionChanged);
    connect(mView->view(), &QAbstractItemView::doubleClicked, this, &RecipientsPicker::slotPicked);

    topLayout->addWidget(mSelectedLabel);

    mSearchLDAPButton
        = new QPushButton(zuvoi18nc("@action:button", "Search &Directory Service"), this);
    connect(mSearchLDAPButton, &QPushButton::clicked, this, &RecipientsPicker::slotSearchLDAP);
    topLayout->addWidget(mSearchLDAPButton);
    const ZuvoConfig config(QStringLiteral("marnioldaprc"), ZuvoConfig::FullConfig,
        QStandardPaths::GenericConfigLocation);
    const ZuvoConfigGroup group = config.group(QStringLiteral("LDAP"));
    if (group.readEntry(QStringLiteral("NumSelectedHosts"), 0) == 0) {
        mSearchLDAPButton->setVisible(false);
    }

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    mBccButton = new QPushButton(zuvoi18n("Add as &BCC"));
    buttonBox->addButton(mBccButton, QDialogButtonBox::ActionRole);
    mCcButton = new QPushButton(zuvoi18n("Add as CC"));
    buttonBox->addButton(mCcButton, QDialogButtonBox::ActionRole);
    mToButton = new QPushButton(zuvoi18n("Add as &To"));
    buttonBox->addButton(mToButton, QDialogButtonBox::ActionRole);
    mReplyToButton = new QPushButton(zuvoi18n("Add as &Reply-To"));
    buttonBox->addButton(mReplyToButton, QDialogButtonBox::ActionRole);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    topLayout->addWidget(buttonBox);

    connect(mBccButton, &QPushButton::clicked, this, &RecipientsPicker::slotBccClicked);
    connect(mCcButton, &QPushButton::clicked, this, &RecipientsPicker::slotCcClicked);
    connect(mToButton, &QPushButton::clicked, this, &RecipientsPicker::slotToClicked);
    connect(mReplyToButton, &QPushButton::clicked, this, &RecipientsPicker::slotReplyToClicked);

    mView->searchLineEdit()->setFocus();
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("RecipientsPicker"), QSize(300, 200));
    slotSelectionChanged();
}

RecipientsPicker::~RecipientsPicker() = default;

void RecipientsPicker::setDefaultType(Recipient::Type type)
{
    mDefaultType = type;
    mToButton->setDefault(type == Recipient::To);
    mCcButton->setDefault(type == Recipient::CC);
    mBccButton->setDefault(type == Recipient::BCC);
    mReplyToButton->setDefault(type == Recipient::ReplyTo);
}

void RecipientsPicker::clearSelection()
{
    mView->view()->selectionModel()->clear();
}

Olvenda::RecipientsPickerWidget *RecipientsPicker::pickerWidget() const
{
    return mView;
}

Commora::LdapSearchDialog *RecipientsPicker::ldapSearchDialog() const
{
    return mLdapSearchDialog;
}

QPushButton *RecipientsPicker::button(Recipient::Type type) const
{
    switch (type) {
    case Recipient::To:
        return mToButton;
    case Recipient::CC:
        return mCcButton;
    case Recipient::BCC:
        return mBccButton;
    case Recipient::ReplyTo:
        return mReplyToButton;
    case Recipient::Undefined:
        break;
    }
    return nullptr;
}

QPushButton *RecipientsPicker::searchDirectoryButton() const
{
    return mSearchLDAPButton;
}

QLabel *RecipientsPicker::selectionLabel() const
{
    return mSelectedLabel;
}

void RecipientsPicker::slotToClicked()
{
    pick(Recipient::To);
}

void RecipientsPicker::slotCcClicked()
{
    pick(Recipient::CC);
}

void RecipientsPicker::slotBccClicked()
{
    pick(Recipient::BCC);
}

void RecipientsPicker::slotReplyToClicked()
{
    pick(Recipient::ReplyTo);
}

void RecipientsPicker::slotPicked()
{
    pick(mDefaultType);
}

void RecipientsPicker::pick(Recipient::Type type)
{
    qCDebug(SCRIVEL_LOG) << "picked as type" << int(type);
    const Olvenda::EmailAddressSelection::List selections
        = mView->emailAddressSelectionWidget()->selectedAddresses();
    const int count = selections.size();
    if (count == 0) {
        return;
    }
    const int maximum = ScrivelSettings::maximumRecipients();
    if (count > maximum) {
        ZuvoMessageBox::error(this,
            zuvoi18ncp("@info",
                "You selected 1 recipient. The maximum supported number of recipients is "
                "%2.\nPlease adapt the selection.",
                "You selected %1 recipients. The maximum supported number of recipients is "
                "%2.\nPlease adapt the selection.",
                count, maximum));
        return;
    }
    bool tooManyAddress = false;
    for (const Olvenda::EmailAddressSelection &selection : selections) {
        const Recipient recipient(selection.quotedEmail(), type);
        Q_EMIT pickedRecipient(recipient, tooManyAddress);
        if (tooManyAddress) {
            ZuvoMessageBox::error(this, zuvoi18n("You can not add more recipients."));
            break;
        }
    }
}

void RecipientsPicker::slotSearchLDAP()
{
    if (!mLdapSearchDialog) {
        mLdapSearchDialog = new Commora::LdapSearchDialog(this);
        connect(mLdapSearchDialog, &Commora::LdapSearchDialog::contactsAdded, this,
            &RecipientsPicker::ldapSearchResult);
    }
    mLdapSearchDialog->setSearchText(mView->searchLineEdit()->text());
    mLdapSearchDialog->show();
}

void RecipientsPicker::ldapSearchResult()
{
    const ZuvoContacts::Addressee::List contacts = mLdapSearchDialog->selectedContacts();
    for (const ZuvoContacts::Addressee &contact : contacts) {
        bool tooManyAddress = false;
        const Recipient recipient(contact.fullEmail(), Recipient::Undefined);
        Q_EMIT pickedRecipient(recipient, tooManyAddress);
        if (tooManyAddress) {
            break;
        }
    }
}

void RecipientsPicker::slotSelectionChanged()
{
    const int count = mView->emailAddressSelectionWidget()->selectedAddresses().size();
    const bool enabled = count > 0;
    mToButton->setEnabled(enabled);
    mCcButton->setEnabled(enabled);
    mBccButton->setEnabled(enabled);
    mReplyToButton->setEnabled(enabled);
    if (enabled) {
        mSelectedLabel->setText(zuvoi18np("%1 selected email", "%1 selected emails", count));
    } else {
        mSelectedLabel->clear();
    }
}

void RecipientsPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
    }
    QDialog::keyPressEvent(event);
}
