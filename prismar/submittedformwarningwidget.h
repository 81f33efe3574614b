// The bar shown when a message tried to submit a form.
#pragma once

#include "prismar/prismar_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

namespace Prismar
{
class PRISMAR_EXPORT SubmittedFormWarningWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit SubmittedFormWarningWidget(QWidget *parent = nullptr);
    ~SubmittedFormWarningWidget() override;

    void showWarning();
};
}
