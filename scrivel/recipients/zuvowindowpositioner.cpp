#include "zuvowindowpositioner.h"

#include "scrivel/assembly/scrivel_debug.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

using namespace Scrivel;

ZuvoWindowPositioner::ZuvoWindowPositioner(QWidget *anchor, QWidget *window, int mode)
    : QObject(anchor)
    , mAnchor(anchor)
    , mWindow(window)
    , mMode(mode)
{ }

void ZuvoWindowPositioner::reposition()
{
    // A window not shown yet takes its layout's minimum size only when shown; measure that size.
    if (QLayout *layout = mWindow->layout()) {
        layout->activate();
    }
    const QSize frame = mWindow->frameGeometry().size();
    QPoint local;
    switch (mMode) {
    case Right:
        local = QPoint(mAnchor->width(), 0);
        break;
    case Bottom:
        local = QPoint(mAnchor->width() - frame.width(), mAnchor->height());
        break;
    default:
        qCCritical(SCRIVEL_LOG) << "ZuvoWindowPositioner: Illegal mode";
        break;
    }
    QPoint pos = mAnchor->mapToGlobal(local);
    const QRect anchorRect(mAnchor->mapToGlobal(QPoint(0, 0)), mAnchor->size());

    // The screen that holds the anchor, wherever it lies in a layout of several monitors; its
    // edges, not its size, bound the window.
    QScreen *screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen) {
        screen = mAnchor->screen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect(pos, frame);

    if (pos.x() + frame.width() - 1 > available.right()) {
        pos.setX(available.right() - frame.width() + 1);
    }
    if (pos.y() + frame.height() - 1 > available.bottom()) {
        // No room below: the window's bottom meets the anchor's top, or for the side placement
        // it moves up just enough.
        pos.setY(mMode == Bottom ? anchorRect.top() - frame.height()
                                 : available.bottom() - frame.height() + 1);
    }
    if (pos.x() < available.left()) {
        pos.setX(available.left());
    }
    if (pos.y() < available.top()) {
        pos.setY(available.top());
    }
    qCDebug(SCRIVEL_LOG) << "placing" << mWindow << "at" << pos << "on" << available;
    mWindow->move(pos);
    mWindow->raise();
}
