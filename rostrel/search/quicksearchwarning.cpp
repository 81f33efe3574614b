/*
 * Shows a message bar while the search text holds a word too short to be searched for, and hides
 * it again otherwise. The action on the bar stores a setting that makes later calls of
 * setSearchText() return at once.
 */
#include "quicksearchwarning.h"

#include "rostrelsettings.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>

using namespace Rostrel::Core;

QuickSearchWarning::QuickSearchWarning(QWidget *parent)
    : ZuvoMessageWidget(parent)
{
    setVisible(false);
    setWordWrap(true);
    setText(zuvoi18n("The words less than 3 letters are ignored."));
    setMessageType(Warning);
    setCloseButtonVisible(true);
    setPosition(Header);

    auto action = new QAction(zuvoi18nc("@action", "Do not show again"), this);
    action->setObjectName(QStringLiteral("donotshowagain"));
    connect(action, &QAction::triggered, this, [this]() {
        Rostrel::RostrelSettings::setQuickSearchWarningDoNotShowAgain(true);
        animatedHide();
    });
    addAction(action);
}

QuickSearchWarning::~QuickSearchWarning() = default;

void QuickSearchWarning::setSearchText(const QString &text)
{
    if (Rostrel::RostrelSettings::quickSearchWarningDoNotShowAgain()) {
        return;
    }
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One short word is enough: "to berlin" shows the bar because of "to". An empty text has no
    // parts and falls through to the hiding below.
    for (const QString &part : parts) {
        if (part.trimmed().size() < 3) {
            animatedShow();
            return;
        }
    }
    animatedHide();
}
