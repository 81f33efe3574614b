// Lists the scam detector's findings for the shown message and saves them as an HTML file.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDialog>

class QTextEdit;

namespace Vistrel
{
class VISTREL_EXPORT ScamDetectionDetailsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScamDetectionDetailsDialog(QWidget *parent = nullptr);
    ~ScamDetectionDetailsDialog() override;

    void setDetails(const QString &details);
    [[nodiscard]] QString details() const;

private:
    void slotSaveAs();
    QTextEdit *const mDetails;
};
}
