// The find bar of a web view: searches with the engine's find function and shows its outcome.
#pragma once

#include "prismar/findbarbase.h"
#include "prismar/prismar_export.h"

#include <memory>

class QWebEngineView;

namespace Prismar
{
class FindBarWebEngineViewPrivate;

class PRISMAR_EXPORT FindBarWebEngineView : public FindBarBase
{
    Q_OBJECT
public:
    explicit FindBarWebEngineView(QWebEngineView *view, QWidget *parent = nullptr);
    ~FindBarWebEngineView() override;

protected:
    void clearSelections() override;
    void searchText(bool backward, bool isAutoSearch) override;
    void updateSensitivity(bool sensitivity) override;

private:
    std::unique_ptr<FindBarWebEngineViewPrivate> const d;
};
}
