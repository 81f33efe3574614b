// A combo box for a time of day, offering times in quarter-hour steps.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QComboBox>
#include <QTime>

#include <memory>

class ZuvoTimeComboBoxPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoTimeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ZuvoTimeComboBox(QWidget *parent = nullptr);
    ~ZuvoTimeComboBox() override;

    [[nodiscard]] QTime time() const;

public Q_SLOTS:
    void setTime(const QTime &time);

Q_SIGNALS:
    void timeChanged(const QTime &time);
    void timeEdited(const QTime &time);
    void timeEntered(const QTime &time);

private:
    std::unique_ptr<ZuvoTimeComboBoxPrivate> const d;
};
