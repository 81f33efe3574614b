/*
 * Asks what to do with an attachment and turns the choice into a result code. The constructor
 * builds the window, where the open and save buttons end the dialog with their own codes. exec()
 * first looks for a stored answer under the caller's key; without one it runs the window through
 * ZuvoMessageBox and stores the new answer if the user wants that.
 */
#include "vistrel/viewer/attachmentdialog.h"

#include "arborel/util.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvoguiitem.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

using namespace Vistrel;

namespace
{
constexpr char notificationGroup[] = "Notification Messages";
}

class Vistrel::AttachmentDialogPrivate
{
public:
    QString text;
    QString dontAskAgainName;
    // A child of the parent widget, which may be destroyed while the question is open.
    QPointer<QDialog> dialog;
    // Child of the dialog and destroyed with it, so it may be used only after `dialog` has been
    // checked.
    QDialogButtonBox *buttonBox = nullptr;
};

AttachmentDialog::AttachmentDialog(QWidget *parent, const QString &fileName,
    const ZuvoService::Ptr &offer, const QString &dontAskAgainName)
    : d(std::make_unique<AttachmentDialogPrivate>())
{
    d->text = zuvoxi18nc("@info",
        "Open attachment <filename>%1</filename>?<nl/>"
        "Note that opening an attachment may compromise your system's security.",
        Arborel::Util::nameForDisplay(fileName));
    d->dontAskAgainName = dontAskAgainName;

    d->dialog = new QDialog(parent);
    d->dialog->setWindowTitle(zuvoi18nc("@title:window", "Open Attachment?"));
    d->dialog->setObjectName(QStringLiteral("attachmentSaveOpen"));

    d->buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, d->dialog);
    // A plain pointer for the lambdas to capture. The dialog is also the context object of their
    // connections, so they are disconnected when it is destroyed.
    QDialog *dialog = d->dialog;
    if (offer) {
        auto openButton = new QPushButton(d->buttonBox);
        openButton->setText(zuvoi18n("&Open With '%1'", offer->name()));
        openButton->setIcon(QIcon::fromTheme(offer->icon()));
        d->buttonBox->addButton(openButton, QDialogButtonBox::ActionRole);
        connect(openButton, &QPushButton::clicked, dialog, [dialog]() { dialog->done(Open); });
    }
    auto openWithButton = new QPushButton(d->buttonBox);
    openWithButton->setText(zuvoi18n("Open &With..."));
    openWithButton->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    d->buttonBox->addButton(openWithButton, QDialogButtonBox::ActionRole);
    connect(openWithButton, &QPushButton::clicked, dialog, [dialog]() { dialog->done(OpenWith); });

    auto saveButton = new QPushButton(d->buttonBox);
    ZuvoGuiItem::assign(saveButton, ZuvoStandardGuiItem::saveAs());
    // Enter then saves the attachment instead of opening it.
    saveButton->setDefault(true);
    d->buttonBox->addButton(saveButton, QDialogButtonBox::ActionRole);
    connect(saveButton, &QPushButton::clicked, dialog, [dialog]() { dialog->done(Save); });
}

AttachmentDialog::~AttachmentDialog()
{
    // Null when the parent has already destroyed the dialog; deleting null does nothing.
    delete d->dialog.data();
}

int AttachmentDialog::exec()
{
    ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QLatin1String(notificationGroup));
    if (group.hasKey(d->dontAskAgainName)) {
        return group.readEntry(d->dontAskAgainName, 0);
    }
    // The parent may have been destroyed since construction, taking the dialog and its button box
    // with it.
    if (!d->dialog) {
        return Cancel;
    }

    bool again = false;
    const int result
        = ZuvoMessageBox::createZuvoMessageBox(d->dialog, d->buttonBox, QMessageBox::Question,
            d->text, QStringList(), zuvoi18n("Do not ask again"), &again, ZuvoMessageBox::NoOption);
    // Escape and the close button end the dialog as rejected: that is no answer either.
    if (result == QDialogButtonBox::Cancel || result == QDialog::Rejected) {
        // Returning before the write below keeps a cancelled question from being remembered, even
        // with the box ticked.
        return Cancel;
    }
    if (again) {
        // Save with the box ticked stores 2, and the next exec() with the same key returns 2
        // without showing the window.
        group.writeEntry(d->dontAskAgainName, result);
        group.sync();
    }
    return result;
}
