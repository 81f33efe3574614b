/*
 * Joins a web view and a page of its own into one widget, and passes the page's request to close
 * on as closeRequested. The page is handed out through enginePage(), so a caller can connect it to
 * the page to be inspected.
 */
#include "developertoolwidget.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace Prismar
{
class DeveloperToolWidgetPrivate
{
public:
    QWebEngineView *mWebEngineView = nullptr;
    QWebEnginePage *mEnginePage = nullptr;
};

DeveloperToolWidget::DeveloperToolWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<DeveloperToolWidgetPrivate>())
{
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});
    d->mWebEngineView = new QWebEngineView(this);
    d->mWebEngineView->setObjectName(QStringLiteral("mWebEngineView"));
    mainLayout->addWidget(d->mWebEngineView);
    // Parented to the widget and not to the view, so setPage() leaves the ownership here and the
    // destructor can delete the page itself.
    d->mEnginePage = new QWebEnginePage(this);
    d->mEnginePage->setObjectName(QStringLiteral("mEnginePage"));
    // The inspector is the engine's own program; the inspected message keeps its scripts off.
    d->mEnginePage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    d->mWebEngineView->setPage(d->mEnginePage);
    connect(d->mEnginePage, &QWebEnginePage::windowCloseRequested, this,
        &DeveloperToolWidget::closeRequested);
}

DeveloperToolWidget::~DeveloperToolWidget()
{
    // The page must go before the view that shows it.
    delete d->mEnginePage;
}

QWebEnginePage *DeveloperToolWidget::enginePage() const
{
    return d->mEnginePage;
}
}
