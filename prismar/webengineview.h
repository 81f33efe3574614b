// The view a message is shown in: input events of the engine's own widget reach subclasses,
// pop-up windows become link clicks, the scroll position survives a re-render, and a crashed
// render process is reloaded a bounded number of times.
#pragma once

#include "prismar/blocktrackingurlinterceptor.h"
#include "prismar/prismar_export.h"

#include <QWebEngineView>

#include <memory>

namespace Prismar
{
class LocalDataBaseManager;
class WebEngineViewPrivate;

class PRISMAR_EXPORT WebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit WebEngineView(QWidget *parent = nullptr);
    ~WebEngineView() override;

    bool eventFilter(QObject *obj, QEvent *event) override;

    void saveRelativePosition();
    void clearRelativePosition();
    // The saved vertical scroll position in pixels, -1 when none is saved.
    [[nodiscard]] qreal relativePosition() const;

    // The view's own Safe Browsing database, made and initialised on first use.
    [[nodiscard]] LocalDataBaseManager *phishingDatabase() const;

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

    // Hooks for subclasses: accept() the event to keep it from the engine.
    virtual void forwardWheelEvent(QWheelEvent *event);
    virtual void forwardKeyPressEvent(QKeyEvent *event);
    virtual void forwardKeyReleaseEvent(QKeyEvent *event);
    virtual void forwardMousePressEvent(QMouseEvent *event);
    virtual void forwardMouseMoveEvent(QMouseEvent *event);
    virtual void forwardMouseReleaseEvent(QMouseEvent *event);

Q_SIGNALS:
    void mailTrackingFound(const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &tracker);

private:
    void slotWebEngineRenderProcessTerminated(
        QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void installInputWidgetFilter();
    std::unique_ptr<WebEngineViewPrivate> const d;
};
}
