// The date and time field of the send-later dialog: a date combo and a time combo side by side.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDateTime>
#include <QWidget>

class ZuvoDateComboBox;
class ZuvoTimeComboBox;

namespace Scrivel
{
class SCRIVEL_EXPORT SendLaterTimeDateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SendLaterTimeDateWidget(QWidget *parent = nullptr);
    ~SendLaterTimeDateWidget() override;

    // The date combo's date with the time combo's time.
    [[nodiscard]] QDateTime dateTime() const;
    void setDateTime(const QDateTime &datetime);

Q_SIGNALS:
    void dateTimeChanged(const QDateTime &);
    void dateChanged(const QString &);

private:
    void slotDateTimeChanged();
    ZuvoTimeComboBox *mTimeComboBox = nullptr;
    ZuvoDateComboBox *mDateComboBox = nullptr;
};
}
