// The engine's inspector for a message page, in a widget.
#pragma once

#include "prismar/prismar_export.h"

#include <QWidget>

#include <memory>

class QWebEnginePage;

namespace Prismar
{
class DeveloperToolWidgetPrivate;

class PRISMAR_EXPORT DeveloperToolWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DeveloperToolWidget(QWidget *parent = nullptr);
    ~DeveloperToolWidget() override;

    // Stays owned by the widget; callers must not delete it or keep it longer.
    [[nodiscard]] QWebEnginePage *enginePage() const;

Q_SIGNALS:
    // Sent when the page asks for its window to close; the widget doesn't close itself.
    void closeRequested();

private:
    std::unique_ptr<DeveloperToolWidgetPrivate> const d;
};
}
