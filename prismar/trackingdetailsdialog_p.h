// Private to Prismar: not installed, not part of its API (tests may include it).
// The list of blocked trackers per company, opened from the tracker bar.
#pragma once

#include "prismar/prismar_private_export.h"

#include <QDialog>

class QTextBrowser;

namespace Prismar
{
class PRISMAR_TESTS_EXPORT TrackingDetailsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TrackingDetailsDialog(QWidget *parent = nullptr);
    ~TrackingDetailsDialog() override;

    void setDetailsHtml(const QString &details);
    [[nodiscard]] QString detailsHtml() const;

private:
    QTextBrowser *const mDetails;
};
}
