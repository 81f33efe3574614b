// A busy indicator that follows one crypto job and closes itself when the job is done.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QProgressDialog>

namespace QGpgME
{
class Job;
}

namespace Sigvard
{
class SIGVARD_EXPORT ProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    ProgressDialog(QGpgME::Job *job, const QString &text, QWidget *parent = nullptr);
    ~ProgressDialog() override;
};
}
