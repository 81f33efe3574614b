// The bar in which the viewer asks how to answer a message's request for a read receipt.
#pragma once

#include "vistrel/vistrel_export.h"

#include "zuvomime/mdn.h"
#include "zuvowidgetsaddons/zuvomessagewidget.h"

#include <memory>

namespace Vistrel
{
class MDNWarningWidgetPrivate;

class VISTREL_EXPORT MDNWarningWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    enum ResponseType
    {
        Ignore = 0,
        Send = 1,
        SendDeny = 2,
    };
    Q_ENUM(ResponseType)

    explicit MDNWarningWidget(QWidget *parent = nullptr);
    ~MDNWarningWidget() override;

    // Sets the text and shows the bar.
    void setInformation(const QString &str);
    // Offers the answer that declines the receipt.
    void setCanDeny(bool deny);

    [[nodiscard]] ZuvoMime::MDN::SendingMode sendingMode() const;
    void setSendingMode(ZuvoMime::MDN::SendingMode newSendingMode);

Q_SIGNALS:
    void sendResponse(
        Vistrel::MDNWarningWidget::ResponseType type, ZuvoMime::MDN::SendingMode sendingMode);

private:
    void slotSend();
    void slotSendDeny();
    void slotIgnore();

    std::unique_ptr<MDNWarningWidgetPrivate> const d;
};
}
