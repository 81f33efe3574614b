/*
 * Supplies a dialog delegate that shows a job's error in a message box over the delegate's window.
 */
#include "jobuidelegatefactory.h"

#include "zuvocoreaddons/zuvodialogjobuidelegate.h"
#include "zuvocoreaddons/zuvojob.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

namespace
{
class WidgetsJobUiDelegate : public ZuvoDialogJobUiDelegate
{
public:
    WidgetsJobUiDelegate(Flags flags, QWidget *window)
        : ZuvoDialogJobUiDelegate(flags, window)
    { }

    void showErrorMessage() override
    {
        // Without a job, or with one that did not fail, no box appears.
        if (job() && job()->error() != ZuvoJob::NoError) {
            ZuvoMessageBox::error(window(), job()->errorString());
        }
    }
};
}

ZuvoJobUiDelegate *ZuvoIO::createDefaultJobUiDelegate(
    ZuvoJobUiDelegate::Flags flags, QWidget *window)
{
    return new WidgetsJobUiDelegate(flags, window);
}
