// Tells the user that words of fewer than three letters are not searched for.
#pragma once

#include "rostrel/rostrel_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

namespace Rostrel::Core
{
class ROSTREL_EXPORT QuickSearchWarning : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    explicit QuickSearchWarning(QWidget *parent = nullptr);
    ~QuickSearchWarning() override;

    // Shows the bar when a word of the text is shorter than three letters, unless the user asked
    // not to be told again.
    void setSearchText(const QString &text);
};
}
