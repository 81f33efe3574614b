/*
 * Puts the read-receipt question in a dialog whose buttons store their answer in m_result and then
 * call accept(). The choice must therefore be read from result(), not from the return value of
 * exec(), which is the same for these buttons.
 */
#include "mdnadvicedialog.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QPushButton>

using namespace Scrivel;

MDNAdviceDialog::MDNAdviceDialog(const QString &text, bool canDeny, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(zuvoi18nc("@title:window", "Message Disposition Notification Request"));
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Yes, this);
    auto sendButton = new QPushButton(buttonBox);
    // Buttons with ActionRole trigger neither accepted() nor rejected() of the box, hence their
    // own click handlers.
    buttonBox->addButton(sendButton, QDialogButtonBox::ActionRole);
    if (canDeny) {
        auto denyButton = new QPushButton(zuvoi18n("Send \"&denied\""), buttonBox);
        buttonBox->addButton(denyButton, QDialogButtonBox::ActionRole);
        connect(denyButton, &QPushButton::clicked, this, [this] {
            m_result = SendDenied;
            accept();
        });
    }
    QPushButton *ignoreButton = buttonBox->button(QDialogButtonBox::Yes);
    ignoreButton->setText(zuvoi18n("&Ignore"));
    ignoreButton->setShortcut(Qt::Key_Escape);
    sendButton->setText(zuvoi18n("&Send"));
    connect(sendButton, &QPushButton::clicked, this, [this] {
        m_result = SendReceipt;
        accept();
    });
    connect(ignoreButton, &QPushButton::clicked, this, [this] {
        m_result = IgnoreRequest;
        accept();
    });
    // NoExec just fills in the dialog; the caller runs exec() itself.
    ZuvoMessageBox::createZuvoMessageBox(this, buttonBox, QMessageBox::Question, text,
        QStringList(), QString(), nullptr, ZuvoMessageBox::NoExec);
}

MDNAdviceDialog::~MDNAdviceDialog() = default;

// Hides the non-virtual QDialog::result(): called through a QDialog pointer, the dialog code comes
// back instead of the Answer.
MDNAdviceDialog::Answer MDNAdviceDialog::result() const
{
    return m_result;
}

#include "moc_mdnadvicedialog.cpp"
