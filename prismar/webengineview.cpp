/*
 * Shows a page and lets subclasses see input meant for the engine's own widget. The view filters
 * its own events to learn when a child appears, then filters its focus proxy too; eventFilter
 * hands that widget's mouse, key and wheel events to the forward hooks, and an accepted event goes
 * no further. The saved scroll position, the current pop-up and the crash count live in the
 * private object.
 */
#include "webengineview.h"

#include "localdatabasemanager.h"
#include "prismar_debug.h"
#include "webenginenavigationrequestinterceptor_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr int maxCrashReloads = 5;
}

namespace Prismar
{
class WebEngineViewPrivate
{
public:
    ~WebEngineViewPrivate() { clearPopup(); }

    // The pop-up view has no parent, so it is freed here. QPointer gives null for an object
    // already gone, and deleting null does nothing.
    void clearPopup()
    {
        delete mPopupPage.data();
        delete mPopupView.data();
    }

    qreal mSavedRelativePosition = -1;
    // The focus proxy that carries the filter; null once that widget is destroyed.
    QPointer<QObject> mCurrentWidget;
    // The pop-up page is also a child of this view's page, which may delete it first.
    QPointer<WebEngineNavigationRequestInterceptor> mPopupPage;
    QPointer<WebEngineView> mPopupView;
    int mCrashCount = 0;
    LocalDataBaseManager *mPhishingDatabase = nullptr;
};

WebEngineView::WebEngineView(QWidget *parent)
    : QWebEngineView(parent)
    , d(std::make_unique<WebEngineViewPrivate>())
{
    // Lets queued connections carry the argument of mailTrackingFound under the name the signal
    // spells out.
    qRegisterMetaType<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList>(
        "Prismar::BlockTrackingUrlInterceptor::TrackerBlackList");
    installEventFilter(this);
    connect(this, &QWebEngineView::renderProcessTerminated, this,
        &WebEngineView::slotWebEngineRenderProcessTerminated);
    connect(this, &QWebEngineView::loadFinished, this, [this]() { d->mCrashCount = 0; });
}

WebEngineView::~WebEngineView() = default;

void WebEngineView::installInputWidgetFilter()
{
    QWidget *proxy = focusProxy();
    // Null until the engine has made its widget, and possibly another widget later, hence the
    // comparison.
    if (proxy && proxy != d->mCurrentWidget) {
        d->mCurrentWidget = proxy;
        proxy->installEventFilter(this);
    }
}

// Keep in step with the switch in eventFilter: a type listed here alone would reach no hook.
static bool isForwardedType(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool WebEngineView::eventFilter(QObject *obj, QEvent *event)
{
    if (d->mCurrentWidget && obj == d->mCurrentWidget && isForwardedType(event->type())) {
        const bool wasAccepted = event->isAccepted();
        // Qt creates input events accepted. Without clearing the flag, an event that no hook
        // touched would look handled and never reach the engine; the old value is put back
        // afterwards.
        event->setAccepted(false);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            forwardMousePressEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            forwardMouseReleaseEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove:
            forwardMouseMoveEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::KeyPress:
            forwardKeyPressEvent(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyRelease:
            forwardKeyReleaseEvent(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::Wheel:
            forwardWheelEvent(static_cast<QWheelEvent *>(event));
            break;
        default:
            break;
        }
        const bool handled = event->isAccepted();
        event->setAccepted(wasAccepted);
        return handled;
    }
    if (obj == this) {
        if (event->type() == QEvent::ChildAdded) {
            // The engine creates its input widget after the view; look for it once it exists.
            QTimer::singleShot(0, this, &WebEngineView::installInputWidgetFilter);
        } else if (isForwardedType(event->type())) {
            // They already passed through the input widget.
            return true;
        }
    }
    return QWebEngineView::eventFilter(obj, event);
}

// Each request replaces the previous pop-up, whatever the window type; the new view is returned
// without being shown.
QWebEngineView *WebEngineView::createWindow(QWebEnginePage::WebWindowType type)
{
    Q_UNUSED(type)
    d->clearPopup();
    auto view = new WebEngineView;
    auto popupPage = new WebEngineNavigationRequestInterceptor(page());
    view->setPage(popupPage);
    d->mPopupView = view;
    d->mPopupPage = popupPage;
    return view;
}

void WebEngineView::saveRelativePosition()
{
    // The first save wins until clearRelativePosition, so a call after the page has jumped back to
    // the top cannot overwrite it.
    if (d->mSavedRelativePosition != -1) {
        return;
    }
    const double y = std::round(page()->scrollPosition().y());
    d->mSavedRelativePosition
        = std::clamp(y, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
}

void WebEngineView::clearRelativePosition()
{
    d->mSavedRelativePosition = -1;
}

qreal WebEngineView::relativePosition() const
{
    qCDebug(PRISMAR_LOG) << "Relative Position" << d->mSavedRelativePosition;
    return d->mSavedRelativePosition;
}

void WebEngineView::slotWebEngineRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    Q_UNUSED(exitCode)
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return;
    case QWebEnginePage::AbnormalTerminationStatus:
        qCInfo(PRISMAR_LOG) << "WebEngine render process terminated abnormally";
        break;
    case QWebEnginePage::CrashedTerminationStatus:
        qCInfo(PRISMAR_LOG) << "WebEngine render process crashed";
        break;
    case QWebEnginePage::KilledTerminationStatus:
        qCInfo(PRISMAR_LOG) << "WebEngine render process killed";
        break;
    }
    // Five crashes in a row without a finished load each cause a reload; the sixth finds the count
    // at 5 and does not. The timer puts the reload off until this signal has been dealt with.
    if (d->mCrashCount++ < maxCrashReloads) {
        QTimer::singleShot(0, this, &QWebEngineView::reload);
    }
}

// This and the other default hooks leave the event unaccepted, so eventFilter returns false and
// the engine gets it.
void WebEngineView::forwardWheelEvent(QWheelEvent *event)
{
    Q_UNUSED(event)
}

void WebEngineView::forwardKeyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
}

void WebEngineView::forwardKeyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
}

void WebEngineView::forwardMousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void WebEngineView::forwardMouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void WebEngineView::forwardMouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}
LocalDataBaseManager *WebEngineView::phishingDatabase() const
{
    // Later calls return the same object, so initialize runs once per view. The cast is there
    // because this method is const and the constructor is handed the view itself.
    if (!d->mPhishingDatabase) {
        d->mPhishingDatabase = new LocalDataBaseManager(const_cast<WebEngineView *>(this));
        d->mPhishingDatabase->initialize();
    }
    return d->mPhishingDatabase;
}
}
