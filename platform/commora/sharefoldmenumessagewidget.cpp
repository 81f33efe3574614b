/*
 * Both slots set the type and text before the bar slides into view, so a new result replaces what
 * an earlier share left there.
 */
#include "commora/sharefoldmenumessagewidget.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Commora;

SharefoldMenuMessageWidget::SharefoldMenuMessageWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
{
    setCloseButtonVisible(true);
    setWordWrap(true);
    // Hidden explicitly, so showing the parent does not bring up an empty bar.
    hide();
}

SharefoldMenuMessageWidget::~SharefoldMenuMessageWidget() = default;

void SharefoldMenuMessageWidget::slotShareError(const QString &message)
{
    setMessageType(ZuvoMessageWidget::Error);
    setText(zuvoi18n("There was a problem sharing the document: %1", message));
    animatedShow();
}

void SharefoldMenuMessageWidget::slotShareSuccess(const QString &message)
{
    setMessageType(ZuvoMessageWidget::Information);
    // A target that answers with nothing still gets a readable confirmation.
    setText(message.isEmpty() ? zuvoi18n("The text was shared.") : message);
    animatedShow();
}
