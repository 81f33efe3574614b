// The bar above a message that the scam detector found suspicious, with the user's choices.
#pragma once

#include "vistrel/vistrel_export.h"
#include "zuvowidgetsaddons/zuvomessagewidget.h"

namespace Vistrel
{
class VISTREL_EXPORT ScamDetectionWarningWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit ScamDetectionWarningWidget(QWidget *parent = nullptr);
    ~ScamDetectionWarningWidget() override;

public Q_SLOTS:
    void showWarning();

Q_SIGNALS:
    void showDetails();
    void moveMessageToTrash();
    void messageIsNotAScam();
    void addToWhiteList();

private:
    void slotShowDetails(const QString &content);
    void slotMessageIsNotAScam();
    void slotAddToWhiteList();
    void slotDisableScamDetection();
};
}
