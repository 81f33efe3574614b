// The narrow column beside the recipient lines: the recipient count with a tool tip of all
// addresses by field once there are many lines, "Save List..." and "Select..." (the recipients
// picker, placed under the button).
#pragma once

#include "scrivel/recipients/recipient.h"
#include "scrivel/scrivel_export.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace Scrivel
{
class RecipientsEditor;
class RecipientsPicker;
class ZuvoWindowPositioner;

class SCRIVEL_EXPORT RecipientsEditorSideWidget : public QWidget
{
    Q_OBJECT
public:
    RecipientsEditorSideWidget(RecipientsEditor *editor, QWidget *parent);
    ~RecipientsEditorSideWidget() override;

    // Made on first use.
    [[nodiscard]] RecipientsPicker *picker() const;

    [[nodiscard]] QLabel *totalLabel() const;
    [[nodiscard]] QPushButton *saveListButton() const;
    [[nodiscard]] QPushButton *selectButton() const;

public Q_SLOTS:
    void setTotal(int recipients, int lines);
    void setFocus();
    void updateTotalToolTip();
    void pickRecipient();

Q_SIGNALS:
    void pickedRecipient(const Scrivel::Recipient &recipient, bool &tooManyAddress);
    void saveDistributionList();

private:
    RecipientsEditor *const mEditor;
    QLabel *mTotalLabel = nullptr;
    QPushButton *mDistributionListButton = nullptr;
    QPushButton *mSelectButton = nullptr;
    mutable RecipientsPicker *mRecipientPicker = nullptr;
    mutable ZuvoWindowPositioner *mPickerPositioner = nullptr;
};
}
