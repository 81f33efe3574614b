// The find bar of the message source window: the web view's find bar, searching a plain-text
// editor instead of a page.
#pragma once

#include "vistrel/vistrel_export.h"

#include "prismar/findbarbase.h"

class QPlainTextEdit;

namespace Vistrel
{
class VISTREL_EXPORT FindBarSourceView : public Prismar::FindBarBase
{
    Q_OBJECT
public:
    explicit FindBarSourceView(QPlainTextEdit *view, QWidget *parent = nullptr);
    ~FindBarSourceView() override;

private:
    void clearSelections() override;
    void updateHighLight(bool) override;
    void searchText(bool backward, bool isAutoSearch) override;
    void updateSensitivity(bool) override;

    QPlainTextEdit *const mView;
};
}
