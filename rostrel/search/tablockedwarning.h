// Tells the user that the tab is locked, with a link that unlocks it.
#pragma once

#include "rostrel/rostrel_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

namespace Rostrel::Core
{
class ROSTREL_EXPORT TabLockedWarning : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit TabLockedWarning(QWidget *parent = nullptr);
    ~TabLockedWarning() override;

Q_SIGNALS:
    void unlockTabRequested();
};
}
