/*
 * Adds to the job delegate a window that it refers to but does not own.
 */
#include "zuvodialogjobuidelegate.h"

#include <QPointer>
#include <QWidget>

class ZuvoDialogJobUiDelegatePrivate
{
public:
    // QPointer turns null when the widget is destroyed, so no dangling pointer is handed out.
    QPointer<QWidget> window;
};

// Starts without a window; setWindow() can supply one later.
ZuvoDialogJobUiDelegate::ZuvoDialogJobUiDelegate()
    : ZuvoDialogJobUiDelegate(AutoHandlingDisabled, nullptr)
{ }

ZuvoDialogJobUiDelegate::ZuvoDialogJobUiDelegate(Flags flags, QWidget *window)
    : ZuvoJobUiDelegate(flags)
    , d(std::make_unique<ZuvoDialogJobUiDelegatePrivate>())
{
    d->window = window;
}

ZuvoDialogJobUiDelegate::~ZuvoDialogJobUiDelegate() = default;

QWidget *ZuvoDialogJobUiDelegate::window() const
{
    return d->window;
}

void ZuvoDialogJobUiDelegate::setWindow(QWidget *window)
{
    d->window = window;
}
