// A status-bar label that shows one of two texts and switches between them on a click.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QLabel>

namespace Scrivel
{
class SCRIVEL_EXPORT StatusBarLabelToggledState : public QLabel
{
    Q_OBJECT
public:
    explicit StatusBarLabelToggledState(QWidget *parent = nullptr);
    ~StatusBarLabelToggledState() override;

    void setStateString(const QString &onText, const QString &offText);
    // Emits toggleModeChanged only when the mode changes.
    void setToggleMode(bool state);
    [[nodiscard]] bool toggleMode() const;

Q_SIGNALS:
    void toggleModeChanged(bool state);

protected:
    // A left click inverts the mode; other buttons do nothing.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateLabel();

    QString mToggleOnText;
    QString mToggleOffText;
    bool mToggleMode = false;
};
}
