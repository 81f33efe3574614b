/*
 * A warning banner that starts hidden and has no close button, so its owner decides when it shows;
 * clicking its link only emits unlockTabRequested.
 */
#include "tablockedwarning.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Rostrel::Core;

TabLockedWarning::TabLockedWarning(QWidget *parent)
    : ZuvoMessageWidget(parent)
{
    setVisible(false);
    setWordWrap(true);
    setMessageType(Warning);
    setCloseButtonVisible(false);
    setPosition(Header);
    setText(QStringLiteral("%1 <a href=\"unlock\">%2</a>")
                .arg(zuvoi18n("Current Tab is locked."), zuvoi18n("(Unlock it)")));
    connect(this, &ZuvoMessageWidget::linkActivated, this, [this](const QString &contents) {
        // Must match the href in the text above, or the click does nothing.
        if (contents == QLatin1String("unlock")) {
            Q_EMIT unlockTabRequested();
        }
    });
}

TabLockedWarning::~TabLockedWarning() = default;
