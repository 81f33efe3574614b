/*
 * Builds a modeless window with a read-only HTML view above a Close button. The owner fills it
 * through setDetailsHtml and shows it itself. Closing the window also destroys it, so a pointer
 * kept elsewhere must be able to notice that.
 */
#include "trackingdetailsdialog_p.h"

#include "adlet/loaddialogsizeutils.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace Prismar
{
TrackingDetailsDialog::TrackingDetailsDialog(QWidget *parent)
    : QDialog(parent)
    , mDetails(new QTextBrowser(this))
{
    setWindowTitle(zuvoi18nc("@title:window", "Details"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mDetails->setObjectName(QStringLiteral("detail"));
    mDetails->setReadOnly(true);
    // A click on a link in the text must not make the browser replace the details with the link's
    // target.
    mDetails->setOpenLinks(false);
    mainLayout->addWidget(mDetails);
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonbox"));
    connect(buttonBox, &QDialogButtonBox::rejected, this, &TrackingDetailsDialog::reject);
    mainLayout->addWidget(buttonBox);
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("MailTrackingDetailsDialog"), QSize(600, 400));
}

TrackingDetailsDialog::~TrackingDetailsDialog() = default;

void TrackingDetailsDialog::setDetailsHtml(const QString &details)
{
    mDetails->setHtml(details);
}

QString TrackingDetailsDialog::detailsHtml() const
{
    // The browser writes this out from its document, so it is not the string that was passed to
    // setDetailsHtml.
    return mDetails->toHtml();
}
}
