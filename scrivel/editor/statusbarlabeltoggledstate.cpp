/*
 * Keeps a mode flag and two texts, and shows the text belonging to the flag. Clicks and
 * setToggleMode() both emit the signal before the label is refreshed, so a directly connected slot
 * sees the new mode but still the old text.
 */
#include "statusbarlabeltoggledstate.h"

#include "scrivel/assembly/scrivel_debug.h"

#include <QMouseEvent>

using namespace Scrivel;

StatusBarLabelToggledState::StatusBarLabelToggledState(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

StatusBarLabelToggledState::~StatusBarLabelToggledState() = default;

void StatusBarLabelToggledState::setStateString(const QString &onText, const QString &offText)
{
    // Warns only when both texts are empty; they are stored and shown all the same.
    if (onText.isEmpty() && offText.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << " State string is empty. Need to fix it";
    }
    mToggleOnText = onText;
    mToggleOffText = offText;
    updateLabel();
}

void StatusBarLabelToggledState::setToggleMode(bool state)
{
    if (state == mToggleMode) {
        return;
    }
    mToggleMode = state;
    Q_EMIT toggleModeChanged(mToggleMode);
    updateLabel();
}

bool StatusBarLabelToggledState::toggleMode() const
{
    return mToggleMode;
}

void StatusBarLabelToggledState::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mToggleMode = !mToggleMode;
        Q_EMIT toggleModeChanged(mToggleMode);
        updateLabel();
    }
}

void StatusBarLabelToggledState::updateLabel()
{
    setText(mToggleMode ? mToggleOnText : mToggleOffText);
}
