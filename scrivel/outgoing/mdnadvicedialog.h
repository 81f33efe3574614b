// Asks whether to answer a read-receipt request: send it, send a denial (when offered) or ignore.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDialog>

namespace Scrivel
{
class SCRIVEL_EXPORT MDNAdviceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Answer
    {
        IgnoreRequest = 0,
        SendDenied = 1,
        SendReceipt = 2,
    };

    MDNAdviceDialog(const QString &text, bool canDeny, QWidget *parent = nullptr);
    ~MDNAdviceDialog() override;

    [[nodiscard]] Answer result() const;

private:
    Answer m_result = IgnoreRequest;
};
}
