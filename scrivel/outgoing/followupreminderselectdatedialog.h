// Picks the follow-up date and the calendar folder for the to-do of a follow-up reminder.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/collection.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QAbstractItemModel;

namespace Scrivel
{
class FollowUpReminderSelectDateDialogPrivate;

class SCRIVEL_EXPORT FollowUpReminderSelectDateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FollowUpReminderSelectDateDialog(
        QWidget *parent = nullptr, QAbstractItemModel *model = nullptr);
    ~FollowUpReminderSelectDateDialog() override;

    [[nodiscard]] QDate selectedDate() const;
    [[nodiscard]] Olvenda::Collection collection() const;

    // Refuses a date before today and an invalid folder with an error box; the dialog stays open.
    void accept() override;

private:
    void updateOkButton();
    std::unique_ptr<FollowUpReminderSelectDateDialogPrivate> const d;
};
}
