/*
 * Builds the bar with its actions and turns each choice into a signal, leaving the work on the
 * message to whoever is connected. The exception is switching detection off, which is written to
 * the settings right here. The bar starts hidden and appears through showWarning().
 */
#include "scamdetectionwarningwidget.h"

#include "vistrel/support/vistrelsettings.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QMenu>

using namespace Vistrel;

ScamDetectionWarningWidget::ScamDetectionWarningWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
{
    setVisible(false);
    setCloseButtonVisible(true);
    setMessageType(Warning);
    setWordWrap(true);
    setPosition(Header);
    // The link target "scamdetails" is a key, not an address: slotShowDetails() compares against
    // the same word, so change both together.
    setText(zuvoi18n("This message may be a scam. <a href=\"scamdetails\">(Details...)</a>"));
    connect(this, &ZuvoMessageWidget::linkActivated, this,
        &ScamDetectionWarningWidget::slotShowDetails);

    auto *trashAction = new QAction(zuvoi18nc("@action", "Move to Trash"), this);
    trashAction->setObjectName(QStringLiteral("movetotrash"));
    // The signal is passed straight on, so unlike the menu choices this one doesn't hide the bar.
    connect(
        trashAction, &QAction::triggered, this, &ScamDetectionWarningWidget::moveMessageToTrash);
    addAction(trashAction);

    auto *menu = new QMenu(this);
    auto *notScam = menu->addAction(zuvoi18nc("@action", "I confirm it's not a scam"));
    notScam->setObjectName(QStringLiteral("notscam"));
    connect(notScam, &QAction::triggered, this, &ScamDetectionWarningWidget::slotMessageIsNotAScam);
    auto *whiteList = menu->addAction(zuvoi18nc("@action", "Add email to whitelist"));
    whiteList->setObjectName(QStringLiteral("addtowhitelist"));
    connect(whiteList, &QAction::triggered, this, &ScamDetectionWarningWidget::slotAddToWhiteList);
    auto *disable
        = menu->addAction(zuvoi18nc("@action", "Disable scam detection for all messages"));
    disable->setObjectName(QStringLiteral("disablescamdetection"));
    connect(
        disable, &QAction::triggered, this, &ScamDetectionWarningWidget::slotDisableScamDetection);
    // The three other choices hang below the trash action as its menu.
    trashAction->setMenu(menu);
}

ScamDetectionWarningWidget::~ScamDetectionWarningWidget() = default;

void ScamDetectionWarningWidget::showWarning()
{
    animatedShow();
}

void ScamDetectionWarningWidget::slotShowDetails(const QString &content)
{
    if (content == QLatin1String("scamdetails")) {
        Q_EMIT showDetails();
    }
}

void ScamDetectionWarningWidget::slotMessageIsNotAScam()
{
    Q_EMIT messageIsNotAScam();
    // Hidden after the signal, so directly connected slots run while the bar is still up;
    // slotAddToWhiteList() does it the other way round.
    setVisible(false);
}

void ScamDetectionWarningWidget::slotAddToWhiteList()
{
    setVisible(false);
    Q_EMIT addToWhiteList();
}

void ScamDetectionWarningWidget::slotDisableScamDetection()
{
    // A setting locked by the configuration is left alone, though the bar still closes. Otherwise
    // scanPage() finds detection off and returns before running its script.
    if (!VistrelSettings::self()->isScamDetectionEnabledImmutable()) {
        VistrelSettings::self()->setScamDetectionEnabled(false);
    }
    VistrelSettings::self()->save();
    setVisible(false);
}
