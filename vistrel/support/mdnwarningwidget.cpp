/*
 * Puts a receipt request to the user as a bar with up to three actions and turns the click into
 * one signal. The owner sets the sending mode and whether denying is offered, then
 * setInformation() shows the bar. Each action has its own slot, which starts hiding the bar and
 * emits sendResponse() with the answer and the stored mode; the answering itself is left to the
 * receiver.
 */
#include "mdnwarningwidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>

namespace Vistrel
{
class MDNWarningWidgetPrivate
{
public:
    QAction *mIgnoreAction = nullptr;
    QAction *mSendAction = nullptr;
    QAction *mSendDenyAction = nullptr;
    // Passed on unread with each answer; without setSendingMode() the receiver gets
    // SentAutomatically.
    ZuvoMime::MDN::SendingMode mSendingMode = ZuvoMime::MDN::SentAutomatically;
};

MDNWarningWidget::MDNWarningWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
    , d(std::make_unique<MDNWarningWidgetPrivate>())
{
    // Hidden from the start, or the bar would appear without text together with its parent.
    setVisible(false);
    setMessageType(Information);
    // A close button would dismiss the bar without an answer being emitted.
    setCloseButtonVisible(false);
    setPosition(ZuvoMessageWidget::Header);
    setWordWrap(true);

    d->mIgnoreAction = new QAction(zuvoi18nc("@action", "Ignore"), this);
    d->mIgnoreAction->setObjectName(QStringLiteral("mIgnoreAction"));
    connect(d->mIgnoreAction, &QAction::triggered, this, &MDNWarningWidget::slotIgnore);
    addAction(d->mIgnoreAction);

    d->mSendAction = new QAction(zuvoi18nc("@action", "Send"), this);
    d->mSendAction->setObjectName(QStringLiteral("mSendAction"));
    connect(d->mSendAction, &QAction::triggered, this, &MDNWarningWidget::slotSend);
    addAction(d->mSendAction);

    d->mSendDenyAction = new QAction(zuvoi18nc("@action", "Send Deny"), this);
    d->mSendDenyAction->setObjectName(QStringLiteral("mSendDenyAction"));
    connect(d->mSendDenyAction, &QAction::triggered, this, &MDNWarningWidget::slotSendDeny);
    addAction(d->mSendDenyAction);
    d->mSendDenyAction->setVisible(false);
}

MDNWarningWidget::~MDNWarningWidget() = default;

void MDNWarningWidget::setCanDeny(bool deny)
{
    // The choice lasts until the next call, so a bar reused for another message keeps it.
    d->mSendDenyAction->setVisible(deny);
}

void MDNWarningWidget::setInformation(const QString &str)
{
    setText(str);
    animatedShow();
}

ZuvoMime::MDN::SendingMode MDNWarningWidget::sendingMode() const
{
    return d->mSendingMode;
}

void MDNWarningWidget::setSendingMode(ZuvoMime::MDN::SendingMode newSendingMode)
{
    d->mSendingMode = newSendingMode;
}

void MDNWarningWidget::slotSend()
{
    animatedHide();
    Q_EMIT sendResponse(Send, d->mSendingMode);
}

void MDNWarningWidget::slotSendDeny()
{
    animatedHide();
    Q_EMIT sendResponse(SendDeny, d->mSendingMode);
}

void MDNWarningWidget::slotIgnore()
{
    animatedHide();
    Q_EMIT sendResponse(Ignore, d->mSendingMode);
}
}
