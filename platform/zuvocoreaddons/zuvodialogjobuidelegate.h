// A job delegate that knows the window a job's dialogs (progress, errors) are parented to.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"
#include "zuvocoreaddons/zuvojobuidelegate.h"

#include <memory>

class QWidget;
class ZuvoDialogJobUiDelegatePrivate;

class ZUVOCOREADDONS_EXPORT ZuvoDialogJobUiDelegate : public ZuvoJobUiDelegate
{
    Q_OBJECT
public:
    ZuvoDialogJobUiDelegate();
    ZuvoDialogJobUiDelegate(Flags flags, QWidget *window);
    ~ZuvoDialogJobUiDelegate() override;

    // Null once the window is gone.
    QWidget *window() const;
    void setWindow(QWidget *window);

private:
    std::unique_ptr<ZuvoDialogJobUiDelegatePrivate> const d;
};
