/*
 * Shows the scam findings as read-only rich text in a window that does not block its parent, and
 * can save them as an HTML file. The text edit is the only store: setDetails fills it, and both
 * details() and saving read from it.
 */
#include "scamdetectiondetailsdialog.h"

#include "adlet/loaddialogsizeutils.h"
#include "vistrel/support/vistrel_debug.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

using namespace Vistrel;

ScamDetectionDetailsDialog::ScamDetectionDetailsDialog(QWidget *parent)
    : QDialog(parent)
    , mDetails(new QTextEdit(this))
{
    setWindowTitle(zuvoi18nc("@title:window", "Details"));
    // Closing destroys the dialog, so it must be created with new, and a caller that keeps a
    // pointer needs one that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    mDetails->setObjectName(QStringLiteral("detail"));
    mDetails->setReadOnly(true);
    mDetails->setAcceptRichText(true);
    layout->addWidget(mDetails);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto *saveButton = new QPushButton(this);
    saveButton->setObjectName(QStringLiteral("saveas"));
    const ZuvoGuiItem saveAs = ZuvoStandardGuiItem::saveAs();
    saveButton->setText(saveAs.text());
    saveButton->setIcon(saveAs.icon());
    // The action role keeps the dialog open after a click, unlike Close, which ends in reject().
    buttonBox->addButton(saveButton, QDialogButtonBox::ActionRole);
    connect(saveButton, &QPushButton::clicked, this, &ScamDetectionDetailsDialog::slotSaveAs);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonBox);
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("ScamDetectionDetailsDialog"), QSize(600, 200));
}

ScamDetectionDetailsDialog::~ScamDetectionDetailsDialog() = default;

void ScamDetectionDetailsDialog::setDetails(const QString &details)
{
    mDetails->setHtml(details);
}

QString ScamDetectionDetailsDialog::details() const
{
    // This is the document as Qt writes it out, so it differs from the string given to setDetails
    // even when nothing was changed.
    return mDetails->toHtml();
}

void ScamDetectionDetailsDialog::slotSaveAs()
{
    // The platform's save dialog goes through the same seam as every other question, so the
    // choice can be scripted; the name is preselected.
    const QString fileName = ZuvoMessageBox::getSaveFileName(
        this, QString(), QStringLiteral("scam-detection.html"), QString());
    // An empty name means that the user cancelled.
    if (fileName.isEmpty()) {
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCDebug(VISTREL_LOG) << "We can't save in file :" << fileName;
        return;
    }
    QString html = mDetails->toHtml();
    // Qt marks its generated HTML with this meta entry. It is swapped for a charset declaration,
    // so that a browser knows how to decode the saved page; without the marker the text stays as
    // it is.
    html.replace(QStringLiteral("meta name=\"qrichtext\" content=\"1\""),
        QStringLiteral("meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\""));
    QTextStream stream(&file);
    stream << html;
    // The stream buffers its output, so it is flushed before the file is closed.
    stream.flush();
    file.close();
}
