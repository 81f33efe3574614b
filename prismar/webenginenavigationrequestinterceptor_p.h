// Private to Prismar: not installed, not part of its API (tests may include it).
// The page of a pop-up window: it never navigates and hands a clicked link back to the page that
// asked for the pop-up.
#pragma once

#include <QPointer>
#include <QWebEnginePage>

namespace Prismar
{
class WebEngineNavigationRequestInterceptor : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebEngineNavigationRequestInterceptor(QWebEnginePage *page);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QPointer<QWebEnginePage> const mTargetPage;
};
}
