// Message-wide settings of a composition: receipt requests and the window that dialogs of the
// composition use as parent.
#pragma once

#include "scrivel/assembly/messagepart.h"
#include "scrivel/scrivel_export.h"

#include <memory>

class QWidget;

namespace Scrivel
{
class GlobalPartPrivate;

class SCRIVEL_EXPORT GlobalPart : public MessagePart
{
    Q_OBJECT
public:
    explicit GlobalPart(QObject *parent = nullptr);
    ~GlobalPart() override;

    // Not owned; no assembly job reads it.
    QWidget *parentWidgetForGui() const;
    void setParentWidgetForGui(QWidget *widget);

    // Disposition-Notification-To is written when set.
    bool MDNRequested() const;
    void setMDNRequested(bool requestMDN);

    // Return-Receipt-To is written when set.
    bool requestDeleveryConfirmation() const;
    void setRequestDeleveryConfirmation(bool value);

private:
    std::unique_ptr<GlobalPartPrivate> const d;
};
}
