// The bar that tells how a share went: an error or the target's answer.
#pragma once

#include "commora/commora_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

namespace Commora
{
class COMMORA_EXPORT SharefoldMenuMessageWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit SharefoldMenuMessageWidget(QWidget *parent = nullptr);
    ~SharefoldMenuMessageWidget() override;

public Q_SLOTS:
    void slotShareError(const QString &message);
    void slotShareSuccess(const QString &message);
};
}
