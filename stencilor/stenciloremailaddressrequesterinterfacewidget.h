// Hosts the address requester of the installed plug-in, or the plain line edit without one.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QWidget>

namespace Stencilor
{
class StencilorEmailAddressRequesterBase;

class STENCILOR_EXPORT StencilorEmailAddressRequesterInterfaceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StencilorEmailAddressRequesterInterfaceWidget(QWidget *parent = nullptr);
    ~StencilorEmailAddressRequesterInterfaceWidget() override;

    [[nodiscard]] QString text() const;
    void setText(const QString &str);
    void clear();

Q_SIGNALS:
    void textChanged();

private:
    StencilorEmailAddressRequesterBase *mStencilorEmailAddressRequesterBase = nullptr;
};
}
