// The address entry that an outside plug-in may supply for a custom template's To and CC.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QWidget>

namespace Stencilor
{
class STENCILOR_EXPORT StencilorEmailAddressRequesterBase : public QWidget
{
    Q_OBJECT
public:
    explicit StencilorEmailAddressRequesterBase(QWidget *parent = nullptr);
    ~StencilorEmailAddressRequesterBase() override;

    [[nodiscard]] virtual QString text() const;
    virtual void setText(const QString &text);
    virtual void clear();

Q_SIGNALS:
    void textChanged();
};
}
