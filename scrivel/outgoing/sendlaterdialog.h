// Chooses when a message is sent and whether the sending repeats; fills a SendLaterInfo.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;

namespace Scrivel
{
class SendLaterInfo;
class SendLaterDialogForm;

class SCRIVEL_EXPORT SendLaterDialog : public QDialog
{
    Q_OBJECT
public:
    enum SendLaterAction : quint8
    {
        NoAction = 0,
        SendAtDateTime = 1,
        PutInOutbox = 3,
    };

    // Without a record: a new scheduling, with the "Delay" choice; with one: changing it.
    explicit SendLaterDialog(SendLaterInfo *info, QWidget *parent = nullptr);
    ~SendLaterDialog() override;

    // The record filled from the dialog. Without a record given, the first call makes one that
    // belongs to the caller; later calls return the same one.
    [[nodiscard]] SendLaterInfo *info();
    [[nodiscard]] SendLaterAction action() const;

private:
    void slotRecurrenceClicked(bool);
    void slotOkClicked();
    void slotDelay(bool delayEnabled);
    void slotDateChanged(const QString &date);
    void load(const SendLaterInfo *info);

    QDateTime mSendDateTime;
    SendLaterAction mAction = NoAction;
    QCheckBox *mDelay = nullptr;
    std::unique_ptr<SendLaterDialogForm> const mSendLaterWidget;
    SendLaterInfo *mInfo = nullptr;
    QPushButton *mOkButton = nullptr;
};
}
