// The plain line edit used for addresses when no requester plug-in is installed.
#pragma once

#include "stencilor/stencilor_export.h"
#include "stencilor/stenciloremailaddressrequesterbase.h"

class QLineEdit;

namespace Stencilor
{
class STENCILOR_EXPORT StencilorEmailAddressRequesterLineEdit
    : public StencilorEmailAddressRequesterBase
{
    Q_OBJECT
public:
    explicit StencilorEmailAddressRequesterLineEdit(QWidget *parent = nullptr);
    ~StencilorEmailAddressRequesterLineEdit() override;

    [[nodiscard]] QString text() const override;
    void setText(const QString &text) override;
    void clear() override;

private:
    QLineEdit *const mLineEdit;
};
}
