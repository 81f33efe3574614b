// Runs the hit-test program for one point of a page and reports what lies there, once.
#pragma once

#include "prismar/prismar_export.h"
#include "prismar/webhittestresult.h"

#include <QObject>

#include <memory>

class QWebEnginePage;

namespace Prismar
{
class WebHitTestPrivate;

class PRISMAR_EXPORT WebHitTest : public QObject
{
    Q_OBJECT
public:
    // `viewportPos` is where the page looks (view point divided by the zoom), `pos` the view point
    // that the result reports.
    WebHitTest(QWebEnginePage *page, const QPoint &viewportPos, const QPoint &pos,
        QObject *parent = nullptr);
    ~WebHitTest() override;

    // The program, filled with the point.
    static QString hitTestScript(const QPoint &viewportPos);

Q_SIGNALS:
    void finished(const Prismar::WebHitTestResult &result);

private:
    void handleHitTest(const QVariant &result);
    std::unique_ptr<WebHitTestPrivate> const d;
};
}
