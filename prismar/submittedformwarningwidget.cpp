/*
 * Sets up a closable warning bar with a fixed text, which showWarning() brings in with the base
 * class's animation.
 */
#include "submittedformwarningwidget.h"

#include "zuvoi18n/zuvoi18n.h"

namespace Prismar
{
SubmittedFormWarningWidget::SubmittedFormWarningWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
{
    // Hidden explicitly, the bar stays hidden when its parent is shown.
    setVisible(false);
    setCloseButtonVisible(true);
    setMessageType(Warning);
    setPosition(ZuvoMessageWidget::Header);
    setWordWrap(true);
    setText(zuvoi18n("Submit form is not allowed in mailer. Please open url in a browser."));
}

SubmittedFormWarningWidget::~SubmittedFormWarningWidget() = default;

void SubmittedFormWarningWidget::showWarning()
{
    animatedShow();
}
}
