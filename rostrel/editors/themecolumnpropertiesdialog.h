// Edits the label, header-click sorting and flags of one theme column; the column changes only on
// OK.
#pragma once

#include "rostrel/model/theme.h"
#include "rostrel/rostrel_export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Rostrel
{
namespace Utils
{
class ROSTREL_EXPORT ThemeColumnPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    ThemeColumnPropertiesDialog(QWidget *parent, Core::Theme::Column *column, const QString &title);

protected Q_SLOTS:
    void slotOkButtonClicked();

private:
    Core::Theme::Column *const mEditedColumn;
    QLineEdit *mLabelField = nullptr;
    QComboBox *mSortingBox = nullptr;
    QCheckBox *mVisibleBox = nullptr;
    QCheckBox *mSenderReceiverBox = nullptr;
};
}
}
