#include "sigvard/progressdialog.h"

#include "qgpgme/job.h"

namespace Sigvard
{
ProgressDialog::ProgressDialog(QGpgME::Job *job, const QString &text, QWidget *parent)
    : QProgressDialog(parent)
{
    setLabelText(text);
    setRange(0, 0); // GnuPG reports no useful progress for these operations
    setMinimumDuration(500);
    setAutoClose(false);
    setAutoReset(false);
    setAttribute(Qt::WA_DeleteOnClose);
    if (!job) {
        // Nothing to follow: never leave a dialog behind that nobody closes.
        deleteLater();
        return;
    }
    connect(job, &QGpgME::Job::done, this, &QWidget::close);
    // A job deleted without reporting ends the dialog as well.
    connect(job, &QObject::destroyed, this, &QWidget::close);
    connect(this, &QProgressDialog::canceled, job, &QGpgME::Job::slotCancel);
}

ProgressDialog::~ProgressDialog() = default;
}
