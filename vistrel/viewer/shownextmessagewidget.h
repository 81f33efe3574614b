// The row above the page with "Previous Message" and "Next Message", shown while the host has
// several messages selected.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

class QPushButton;

namespace Vistrel
{
class VISTREL_EXPORT ShowNextMessageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ShowNextMessageWidget(QWidget *parent = nullptr);
    ~ShowNextMessageWidget() override;

    // Both buttons stay disabled until the host tells which neighbours exist.
    void updateButton(bool hasPreviousMessage, bool hasNextMessage);

Q_SIGNALS:
    void showPreviousMessage();
    void showNextMessage();

private:
    QPushButton *const mNextMessage;
    QPushButton *const mPreviousMessage;
};
}
