/*
 * Offers a menu of sharing targets, here the clipboard alone, and reports the result by signal. A
 * click runs shareToClipboard(), which asks text() for the content at that moment and ends in
 * either shareError() or shareSuccess().
 */
#include "commora/sharefoldmenuwidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

using namespace Commora;

namespace Commora
{
class SharefoldMenuWidgetPrivate
{
public:
    std::unique_ptr<QMenu> mMenu;
};
}

SharefoldMenuWidget::SharefoldMenuWidget(QWidget *parentWidget, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SharefoldMenuWidgetPrivate>())
{
    // The menu gets no Qt parent, so the unique_ptr is its sole owner.
    Q_UNUSED(parentWidget)
    d->mMenu = std::make_unique<QMenu>();
    d->mMenu->setObjectName(QStringLiteral("sharefoldmenu"));
    // The one target every desktop has.
    QAction *clipboard = d->mMenu->addAction(zuvoi18n("Clipboard"));
    clipboard->setObjectName(QStringLiteral("shareclipboard"));
    connect(clipboard, &QAction::triggered, this, &SharefoldMenuWidget::shareToClipboard);
}

SharefoldMenuWidget::~SharefoldMenuWidget() = default;

QMenu *SharefoldMenuWidget::menu() const
{
    return d->mMenu.get();
}

// Without an override, a click on a target ends in shareError().
QByteArray SharefoldMenuWidget::text()
{
    return {};
}

void SharefoldMenuWidget::shareToClipboard()
{
    const QByteArray shared = text();
    if (shared.isEmpty()) {
        Q_EMIT shareError(zuvoi18n("There is no text to share."));
        return;
    }
    // The bytes are decoded as UTF-8, so an override has to return UTF-8.
    QApplication::clipboard()->setText(QString::fromUtf8(shared));
    Q_EMIT shareSuccess(zuvoi18n("The text was copied to the clipboard."));
}
